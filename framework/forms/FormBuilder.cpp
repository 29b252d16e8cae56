/*
 * Turns a form's declaration into a tree of nodes in the form model and ties the setting controls
 * to those nodes. New nodes go under m_cur: Leaf adds one there and leaves m_cur alone, while Nest
 * moves m_cur into the new node for as long as its body runs, so nested lambdas give nested nodes.
 * The input methods then fill the node, attach the control to the module and sub-dialog, and bind
 * it if a register was given. Nodes hold plain pointers to their controls, so a control must live
 * as long as its node is used.
 */
#include "forms/FormBuilder.h"

#include "forms/Module.h"
#include "forms/ModuleSubDlg.h"
#include "forms/SetCtrl.h"

// Declarations made outside a body land directly under the root. The model is held by reference
// and must outlive the builder.
FormBuilder::FormBuilder(CModule* module, CModuleSubDlg* sub, FormModel& model)
    : m_module(module), m_sub(sub), m_model(model), m_cur(&model.root)
{
}

// Gives the name a control is attached under: "&Baud rate:" becomes "Baud rate" and "R&&D:"
// becomes "R&D". The node itself keeps the text as declared.
std::string FormBuilder::CaptionOf(const std::string& label)
{
    // The accelerator marks of a dialog text are not part of the caption ("&&" is a plain "&").
    std::string c;
    c.reserve(label.size());
    for (size_t i = 0; i < label.size(); ++i) {
        if (label[i] == '&') {
            // The second "&" of a pair is stepped over here, or the next pass would read it as a
            // new mark. A single "&" at the very end is dropped.
            if (i + 1 < label.size() && label[i + 1] == '&')
                c += '&', ++i;
            continue;
        }
        c += label[i];
    }
    while (!c.empty() && c.back() == ':')
        c.pop_back();
    return c;
}

// The reference stays valid while further nodes are added, since the parent owns each child
// through a separate allocation.
FormNode& FormBuilder::Leaf(NodeType t, int id)
{
    FormNode* n = m_cur->Add(t);
    n->id = id;
    return *n;
}

FormNode& FormBuilder::Nest(NodeType t, const std::function<void()>& body, int id)
{
    FormNode* n = m_cur->Add(t);
    n->id = id; // before the body: it may look nodes up
    // The previous parent is kept on the stack, so bodies can nest to any depth and each one
    // returns to its own parent.
    FormNode* saved = m_cur;
    m_cur = n;
    if (body)
        body();
    m_cur = saved;
    return *n;
}

FormNode& FormBuilder::Group(const std::string& title, const std::function<void()>& body, int id)
{
    // The title is set after the body has run, so code in the body can find the group by its id
    // but sees no text yet.
    FormNode& n = Nest(NodeType::Group, body, id);
    n.text = title;
    return n;
}

FormNode& FormBuilder::Row(const std::function<void()>& body)
{
    return Nest(NodeType::Row, body);
}

FormNode& FormBuilder::Column(const std::function<void()>& body)
{
    return Nest(NodeType::Column, body);
}

FormNode& FormBuilder::Grid(const std::vector<std::string>& headings, const std::function<void()>& body, int id)
{
    // As with a group's title, the headings are filled in only once the rows exist.
    FormNode& n = Nest(NodeType::Grid, body, id);
    n.items = headings;
    return n;
}

FormNode& FormBuilder::GridRow(const std::function<void()>& body)
{
    return Nest(NodeType::GridRow, body);
}

// Adds no node of its own: Radio collects its buttons in the local list while the body runs. With
// three buttons, the first gets groupStart and the other two do not. The body must be callable, as
// it is not tested for being empty the way Nest does it.
void FormBuilder::RadioGroup(const std::function<void()>& body)
{
    std::vector<CSetBit*> group;
    auto* saved = m_radioGroup;
    m_radioGroup = &group;
    m_radioStart = true;
    body();
    m_radioGroup = saved;
    // Done after the body because every button is handed the complete list, which is not known
    // while buttons are still being declared.
    for (CSetBit* b : group)
        b->SetRadioGroup(group);
}

void FormBuilder::Separator()
{
    Leaf(NodeType::Separator, 0);
}

void FormBuilder::Stretch()
{
    Leaf(NodeType::Stretch, 0);
}

FormNode& FormBuilder::Check(int id, CSetBit& c, const std::string& caption, REGINFO* reg, int bit, bool invert,
                             const std::string& bindLabel)
{
    FormNode& n = Leaf(NodeType::Check, id);
    n.text = caption;
    n.ctrl = &c;
    c.Attach(m_module, m_sub, id, CaptionOf(caption));
    // Without a register the control is attached but stays unbound.
    if (reg)
        c.Bind(*reg, bit, invert, bindLabel);
    return n;
}

FormNode& FormBuilder::Flag(int id, CSetBit& c, const std::string& caption, bool& flag, const std::string& bindLabel)
{
    FormNode& n = Leaf(NodeType::Check, id);
    n.text = caption;
    n.ctrl = &c;
    c.Attach(m_module, m_sub, id, CaptionOf(caption));
    c.BindFlag(flag, bindLabel);
    return n;
}

FormNode& FormBuilder::Radio(int id, CSetBit& c, const std::string& caption, REGINFO* reg, int bit, bool invert,
                             const std::string& bindLabel)
{
    // Built as a check box and retyped afterwards, so both kinds share the same attaching and
    // binding.
    FormNode& n = Check(id, c, caption, reg, bit, invert, bindLabel);
    n.type = NodeType::Radio;
    c.SetRadio(true);
    if (m_radioGroup) {
        n.groupStart = m_radioStart;
        m_radioStart = false;
        m_radioGroup->push_back(&c);
    } else {
        // A button declared outside RadioGroup starts a group of its own.
        n.groupStart = true;
    }
    return n;
}

FormNode& FormBuilder::List(int id, CSetMode& c, const std::string& label, REGINFO* reg, int first, int last,
                            const std::vector<std::string>& items, const std::vector<uint32_t>& table, int offset,
                            const std::string& bindLabel)
{
    FormNode& n = Leaf(NodeType::List, id);
    n.label = label;
    n.items = items;
    n.ctrl = &c;
    c.Attach(m_module, m_sub, id, CaptionOf(label));
    c.SetTemplateItems(items);
    if (reg)
        c.Bind(*reg, first, last, offset, bindLabel, table);
    return n;
}

FormNode& FormBuilder::EditList(int id, CSetMode& c, const std::string& label, REGINFO* reg, int first, int last,
                                const std::vector<std::string>& items, int offset, const std::string& bindLabel)
{
    // Everything but the type and the editable state comes from List; no value table is passed on.
    FormNode& n = List(id, c, label, reg, first, last, items, {}, offset, bindLabel);
    n.type = NodeType::EditList;
    c.SetEditable(true);
    return n;
}

// Edit field for a number, where the offset separates the stored from the displayed value: with
// offset 1, a stored 0 is shown as 1.
FormNode& FormBuilder::Number(int id, CSetValue& c, const std::string& label, REGINFO* reg, int first, int last,
                              const NumberOpts& o)
{
    FormNode& n = Leaf(NodeType::Number, id);
    n.label = label;
    n.unit = o.unit;
    n.ctrl = &c;
    n.minWidth = o.width;
    c.Attach(m_module, m_sub, id, CaptionOf(label));
    c.SetZeroIsFull(o.zeroIsFull);
    // Bind already carries the summary label, so it is set separately only when there is no
    // register.
    if (reg)
        c.Bind(*reg, first, last, o.offset, o.bindLabel, o.hex, o.min, o.max, o.zeroAllowed);
    else if (!o.bindLabel.empty())
        c.SetLabel(o.bindLabel);
    if (o.spin) {
        n.spin = true;
        n.spinStep = o.spinStep;
        // The limits are read after Bind, which was given the range, and are shifted to displayed
        // values: a field of 0 to 7 with offset 1 spins from 1 to 8. The unsigned sum also works
        // for a negative offset: minimum 1 with offset -1 wraps round to 0.
        n.spinMin = static_cast<int>(c.Minimum() + static_cast<uint32_t>(o.offset));
        n.spinMax = static_cast<int>(c.Maximum() + static_cast<uint32_t>(o.offset));
    }
    return n;
}

FormNode& FormBuilder::Text(int id, CSetString& c, const std::string& label, REGINFO* reg, const std::string& bindLabel)
{
    FormNode& n = Leaf(NodeType::Text, id);
    n.label = label;
    n.ctrl = &c;
    c.Attach(m_module, m_sub, id, CaptionOf(label));
    if (reg)
        c.Bind(*reg, bindLabel);
    return n;
}

FormNode& FormBuilder::EditText(int id, CSetCtrl& c, const std::string& label, const std::vector<std::string>& items,
                                const std::string& unit)
{
    // Shares its node type with EditList though the control may be any CSetCtrl, so the type alone
    // does not prove that a CSetMode is behind the node.
    FormNode& n = Leaf(NodeType::EditList, id);
    n.label = label;
    n.items = items;
    n.unit = unit;
    n.ctrl = &c;
    c.Attach(m_module, m_sub, id, CaptionOf(label));
    return n;
}

FormNode& FormBuilder::Static(const std::string& text, int id)
{
    FormNode& n = Leaf(NodeType::Static, id);
    n.text = text;
    return n;
}

FormNode& FormBuilder::Markup(int id, const std::string& text)
{
    FormNode& n = Leaf(NodeType::Markup, id);
    n.text = text;
    return n;
}

FormNode& FormBuilder::Computed(int id, const std::string& label, const std::string& initial, const std::string& unit)
{
    FormNode& n = Leaf(NodeType::Computed, id);
    n.label = label;
    n.text = initial;
    n.unit = unit;
    return n;
}

FormNode& FormBuilder::Warning(int id, const std::string& text)
{
    FormNode& n = Leaf(NodeType::Warning, id);
    n.text = text;
    // Hidden from the start, even with a text; ShowWarningNode makes it visible.
    n.visible = false;
    return n;
}

FormNode& FormBuilder::ListBox(int id, std::function<void(int row)> onSelect)
{
    FormNode& n = Leaf(NodeType::ListBox, id);
    n.onSelect = std::move(onSelect);
    return n;
}

FormNode& FormBuilder::SortList(int id, const std::vector<std::string>& headings, std::function<void(int row)> onSelect,
                                std::function<void(int column)> onSort)
{
    FormNode& n = Leaf(NodeType::SortList, id);
    n.items = headings;
    n.onSelect = std::move(onSelect);
    n.onSort = std::move(onSort);
    return n;
}

FormNode& FormBuilder::BitTiming(int id, const std::string& initial)
{
    FormNode& n = Leaf(NodeType::BitTiming, id);
    n.text = initial;
    // Both segments start at 1, so the two entries exist before the first real values are set.
    n.values = {1, 1};
    return n;
}

FormNode& FormBuilder::Button(int id, const std::string& caption, std::function<void()> onClick)
{
    FormNode& n = Leaf(NodeType::Button, id);
    n.text = caption;
    n.onClick = std::move(onClick);
    return n;
}

FormNode& FormBuilder::Placeholder(int id)
{
    return Leaf(NodeType::Placeholder, id);
}

// Adds a node for the sub-dialog under the placeholder, after those already embedded there. With
// id 0, or when Find knows no such id, it goes under the current node instead. The node only
// points to the sub-dialog and does not own it.
FormNode& FormBuilder::Embed(CModuleSubDlg& sub, int placeholderId)
{
    FormNode* host = m_cur;
    if (placeholderId)
        if (FormNode* p = m_model.Find(placeholderId))
            host = p;
    FormNode* n = host->Add(NodeType::SubDialog);
    n->id = sub.Id();
    n->sub = &sub;
    if (m_module)
        sub.Join(m_module);
    return *n;
}
