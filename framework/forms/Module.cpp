/*
 * Runs a module's form as a tree of nodes that exists with or without a window. Initialize has the
 * module declare the tree once; CreateForm attaches a view with widgets, and DestroyForm or
 * FormWindowGone detaches it while the tree remains. Controls are refreshed from the registers,
 * and a user's change arrives through ControlWritten, which updates other affected controls, the
 * enabling states and the validation. Nodes are addressed by id, those of embedded sub dialogs by
 * a composite id. The last part builds, parses and follows links between modules.
 */
#include "forms/Module.h"

#include "core/SelfTestLog.h"
#include "core/TextUtil.h"
#include "core/UserInteraction.h"
#include "forms/FormBuilder.h"
#include "forms/FormColors.h"
#include "forms/FormNodes.h"
#include "forms/ModuleSubDlg.h"
#include "forms/SetCtrl.h"

#include <algorithm>
#include <cstdio>

using namespace ormix;

namespace {
// Neither object is owned here. The setters store the pointer as given, null included, so the code
// below tests it before use.
IModuleHost* g_host = nullptr;
IFormWidgets* g_widgets = nullptr;
} // namespace

IFormWidgets* FormWidgets()
{
    return g_widgets;
}

void SetFormWidgets(IFormWidgets* widgets)
{
    g_widgets = widgets;
}

IModuleHost* ModuleHost()
{
    return g_host;
}

void SetModuleHost(IModuleHost* host)
{
    g_host = host;
}

CModule::CModule(CModuleBase* parent, const ModuleDescriptor* desc, const REGDEF* table, int count)
    : CModuleBase(parent, desc, table, count)
{
}

CModule::~CModule()
{
    // Set before DestroyForm because a derived module's members, controls and rows among them, are
    // destroyed before this body runs. The flag keeps DestroyForm from walking them and
    // FormWindowGone from reacting.
    m_dying = true;
    DestroyForm();
}

void CModule::DeclareForm(FormBuilder&) {}

void CModule::Initialize(CProjDocBase* doc)
{
    CModuleBase::Initialize(doc);
    // The base part runs on each call, but the form is declared once; a second run would declare
    // it again into the same model.
    if (m_declared)
        return;
    FormBuilder f(this, nullptr, m_model);
    DeclareForm(f);
    // Summary items given with their settings, in the order of the form.
    m_model.ForEach([this](FormNode& n) {
        if (!n.inSummary)
            return;
        // A node's summaryItem takes precedence over its control; a node with neither adds
        // nothing.
        if (ISummaryControl* item = n.summaryItem ? n.summaryItem : n.ctrl)
            AddSummaryItem(item, n.summaryFlags);
    });
    // Sub dialogs queued by EmbedSubDialog wait until here because their placeholders exist only
    // after DeclareForm. One whose placeholder is not found goes under the root.
    for (auto& [placeholder, sub] : m_embedded) {
        FormNode* p = m_model.Find(placeholder);
        FormNode* n = (p ? p : &m_model.root)->Add(NodeType::SubDialog);
        n->id = sub->Id();
        n->sub = sub;
        sub->Join(this);
    }
    m_embedded.clear();
    m_declared = true;
}

void CModule::EmbedSubDialog(int placeholderId, CModuleSubDlg* sub)
{
    if (!m_declared) {
        m_embedded.emplace_back(placeholderId, sub);
        return;
    }
    FormNode* p = m_model.Find(placeholderId);
    FormNode* n = (p ? p : &m_model.root)->Add(NodeType::SubDialog);
    n->id = sub->Id();
    n->sub = sub;
    sub->Join(this);
    // With the window already up, the new node needs widgets as well. The snapshot is retaken so
    // that ShowWrittenRegisters also watches the registers of the added controls.
    if (p && p->widget && m_formView) {
        m_formView->EmbedLate(*p, *n, *sub);
        sub->RefreshControls();
        TakeShownValues();
    }
}

void CModule::PrepareForm()
{
    // The form's enabling rules decide which settings are active, with or without a window;
    // the computed values (and the summary texts) are current as well.
    UpdateControlStates();
    Recalculate();
}

// Follows sub dialogs recursively, so controls of nested ones are included, while SubDialogs()
// gives just those placed in this module's own model.
std::vector<CSetCtrl*> CModule::Controls()
{
    std::vector<CSetCtrl*> out;
    std::function<void(FormModel&)> walk = [&](FormModel& m) {
        m.ForEach([&](FormNode& n) {
            if (n.ctrl)
                out.push_back(n.ctrl);
            if (n.type == NodeType::SubDialog && n.sub)
                walk(n.sub->Model());
        });
    };
    walk(m_model);
    return out;
}

std::vector<CModuleSubDlg*> CModule::SubDialogs()
{
    std::vector<CModuleSubDlg*> out;
    m_model.ForEach([&](FormNode& n) {
        if (n.type == NodeType::SubDialog && n.sub)
            out.push_back(n.sub);
    });
    return out;
}

bool CModule::ValidateControls(bool interactive)
{
    PrepareForm();
    return ValidateModelControls(m_model, interactive, this);
}

std::vector<std::string> CModule::SaveProblems()
{
    PrepareForm();
    std::vector<std::string> problems;
    ValidateModelControls(m_model, false, this, &problems);
    return problems;
}

void CModule::RefreshControls()
{
    if (m_formView) {
        m_model.ForEach([](FormNode& n) {
            if (n.ctrl)
                n.ctrl->UpdateFromRegister();
        });
        for (CModuleSubDlg* s : SubDialogs())
            if (s->HasWidgets())
                s->RefreshControls();
        TakeShownValues();
    }
    // The registers changed behind the controls: the states and computed values follow.
    UpdateControlStates();
    Recalculate();
    if (m_doc)
        m_doc->UpdateAllViews(static_cast<CModuleBase*>(this), HINT_FORM_REFRESHED, this);
}

// Works in the opposite direction to RefreshControls: values go from the controls to the
// registers. Without a form nothing is copied, yet the document's views are still notified.
void CModule::ApplyControls()
{
    if (m_formView) {
        m_model.ForEach([](FormNode& n) {
            if (n.ctrl)
                n.ctrl->UpdateRegister();
        });
        for (CModuleSubDlg* s : SubDialogs())
            s->ApplyControls();
    }
    if (m_doc)
        m_doc->UpdateAllViews(static_cast<CModuleBase*>(this), HINT_FORM_APPLIED, this);
}

void CModule::SelfTestControls()
{
    // The steps go through the controls' windows: make a form for the test when none is shown.
    const bool temporary = !m_formView && FormWidgets() && FormWidgets()->CanCreateForms();
    if (temporary)
        CreateForm(nullptr);
    // Every computed display explains itself, and the explanation gives the value shown.
    Recalculate();
    for (const std::string& line : CheckDerivations())
        SelfTestLog::Instance().WriteLog(line, true);
    std::function<void(FormModel&)> walk = [&](FormModel& m) {
        m.ForEach([&](FormNode& n) {
            if (n.ctrl)
                n.ctrl->SelfTest();
            if (n.type == NodeType::SubDialog && n.sub)
                walk(n.sub->Model());
        });
    };
    walk(m_model);
    // Only a form made for the test is removed; one that was already open stays.
    if (temporary)
        DestroyForm();
}

void CModule::WriteSummary(std::string& out)
{
    UpdateControlStates();
    Recalculate();
    // Has to follow the two calls above, so that the summary is composed from current states and
    // computed values.
    ComposeSummary();
    CModuleBase::WriteSummary(out);
}

// An id above 0xFFFF carries the sub dialog's id in its high 16 bits and the control's id in the
// low 16: 0x30004 means control 4 of sub dialog 3. A plain id searches the module's own model
// only. A composite id that matches no sub dialog gives null and does not fall back to that model.
FormNode* CModule::FindNode(int id)
{
    const int high = (id >> 16) & 0xFFFF;
    if (high) {
        // The direct hit counts only if the sub dialog's own Id() agrees; otherwise the loop below
        // compares the current ids one by one.
        if (FormNode* s = m_model.FindSubDialog(high); s && s->sub->Id() == high)
            return s->sub->Model().Find(id & 0xFFFF);
        for (CModuleSubDlg* s : SubDialogs())
            if (s->Id() == high)
                return s->Model().Find(id & 0xFFFF);
        return nullptr;
    }
    if (FormNode* n = m_model.Find(id))
        return n;
    return nullptr;
}

QWidget* CModule::FindControl(int id, QWidget* parent)
{
    (void)parent;
    FormNode* n = FindNode(id);
    // A plain id that the module's own model lacks goes to the first sub dialog that has it. Ids
    // repeat between sub dialogs (interrupt rows all use 1 to 5), so reaching a particular row
    // takes the composite id.
    if (!n) {
        // Depth first through embedded forms, as the form's children are searched.
        for (CModuleSubDlg* s : SubDialogs())
            if (FormNode* sn = s->Model().Find(id))
                return sn->widget;
        return nullptr;
    }
    return n->widget;
}

void CModule::SetControlText(int id, const std::string& text)
{
    if (FormNode* n = FindNode(id)) {
        SetNodeText(*n, text);
        // The explanation belongs to the value shown, so a new text on a computed display has to
        // be announced to its widget too.
        if (n->type == NodeType::Computed)
            OnDerivationChanged(id);
    }
}

void CModule::OnDerivationChanged(int id)
{
    if (FormNode* n = FindNode(id); n && n->widget)
        if (IFormWidgets* w = FormWidgets())
            w->NodeExplained(*this, *n, id);
}

// Nodes of sub dialogs are reported with composite ids, which the callback can pass to FindNode.
// Nodes with id 0 are left out because they have no id to look up.
void CModule::ForEachComputed(const std::function<void(FormNode&, int)>& fn)
{
    m_model.ForEach([&](FormNode& n) {
        if (n.type == NodeType::Computed && n.id)
            fn(n, n.id);
    });
    for (CModuleSubDlg* s : SubDialogs())
        s->Model().ForEach([&](FormNode& n) {
            if (n.type == NodeType::Computed && n.id)
                fn(n, (s->Id() << 16) | n.id);
        });
}

std::vector<std::string> CModule::CheckDerivations()
{
    std::vector<std::string> lines;
    ForEachComputed([&](FormNode& n, int id) {
        // A page that is not shown has nothing to explain.
        if (!n.IsVisibleInTree())
            return;
        const std::string name = StrFormat("%s (%d)", DisplayCaption(id).c_str(), id);
        const Derivation* d = GetDerivation(id);
        if (!d || d->Empty()) {
            lines.push_back("No derivation: " + name);
            return;
        }
        // ShownValue is asked first; only if it gives nothing is a number read from the text. A
        // display without a readable number is not checked.
        std::optional<double> shown = ShownValue(id, n.text);
        if (!shown)
            shown = derivation::ParseShown(n.text);
        if (!shown)
            return;
        const std::string why = derivation::Mismatch(*d, *shown);
        if (!why.empty())
            lines.push_back("Derivation mismatch: " + name + ": " + why);
    });
    return lines;
}

namespace {

// Strips trailing colons and blanks, so a label can stand inside a longer name: "Slice Timer 1: "
// becomes "Slice Timer 1".
std::string CaptionText(std::string c)
{
    while (!c.empty() && (c.back() == ':' || c.back() == ' '))
        c.pop_back();
    return c;
}

// Counts the node itself and its whole subtree, because a computed display may sit deeper inside a
// cell.
int CountComputed(const FormNode& n)
{
    int count = n.type == NodeType::Computed ? 1 : 0;
    for (const auto& c : n.children)
        count += CountComputed(*c);
    return count;
}

} // namespace

// Tries the node's explicit caption, then a name made from grid row and column, then its own
// label, and at last "Value". Unlike FindNode, it also accepts a plain id that only a sub dialog
// has. An unknown id gives an empty string.
std::string CModule::DisplayCaption(int id)
{
    FormNode* n = FindNode(id);
    if (!n) {
        for (CModuleSubDlg* s : SubDialogs())
            if ((n = s->Model().Find(id)))
                break;
    }
    if (!n)
        return {};
    if (!n->caption.empty())
        return n->caption;
    const std::string own = CaptionText(n->label);
    // A cell of a grid: the row is named by its first cell, the cell by its column's heading
    // (a heading stands over its column and the empty-headed ones after it).
    const FormNode* cell = n;
    // Climbs from a nested control to the direct child of the grid row, since only that node has a
    // column position. Outside a grid row the climb ends at the top and row is null.
    while (cell->parent && cell->parent->type != NodeType::GridRow)
        cell = cell->parent;
    const FormNode* row = cell->parent;
    if (row && row->parent && row->parent->type == NodeType::Grid && !row->children.empty()) {
        const FormNode& first = *row->children.front();
        const std::string rowName = CaptionText(first.type == NodeType::Static ? first.text : first.label);
        size_t column = 0;
        while (column < row->children.size() && row->children[column].get() != cell)
            ++column;
        const auto& headings = row->parent->items;
        std::string heading;
        // Walks left to the nearest heading that is not empty: with headings "Rate", "", "Error",
        // a cell in column 1 gets "Rate". The test comes before the decrement, so the unsigned
        // counter runs from column down to 0 and stops there.
        for (size_t c = column + 1; c-- > 0;)
            if (c < headings.size() && !headings[c].empty()) {
                heading = CaptionText(headings[c]);
                break;
            }
        if (rowName.empty())
            return own.empty() ? heading : own;
        // One computed value in the row needs no column name. With two unlabelled ones under
        // "Rate" and "Error", a row "Baud" gives "Baud Rate" and "Baud Error".
        if (CountComputed(*row) == 1)
            return rowName;
        return rowName + " " + (own.empty() ? heading : own);
    }
    return own.empty() ? std::string("Value") : own;
}

std::string CModule::ControlText(int id)
{
    FormNode* n = FindNode(id);
    if (!n)
        return {};
    std::string typed;
    // The widget's text goes first because it can be ahead of the model while the user types; the
    // model's text serves when no field text is available.
    if (n->widget)
        if (IFormWidgets* w = FormWidgets(); w && w->FieldText(*n, typed))
            return typed;
    return n->text;
}

void CModule::SetControlLabel(int id, const std::string& label)
{
    if (FormNode* n = FindNode(id))
        SetNodeLabel(*n, label);
}

std::string CModule::ControlLabel(int id)
{
    FormNode* n = FindNode(id);
    return n ? n->label : std::string();
}

void CModule::ShowWarningControl(int id, bool condition, const std::string& detail)
{
    if (FormNode* n = FindNode(id))
        ShowWarningNode(*n, condition, detail, [this](int cid, int color) { SetTextColor(cid, color); });
}

void CModule::EnableControl(int id, bool on)
{
    if (FormNode* n = FindNode(id))
        SetNodeEnabled(*n, on);
}

void CModule::EnableControls(std::initializer_list<int> ids, bool on)
{
    for (int id : ids)
        EnableControl(id, on);
}

void CModule::ShowControls(std::initializer_list<int> ids, bool show)
{
    for (int id : ids)
        ShowControl(id, show);
}

void CModule::ShowControl(int id, bool show)
{
    if (FormNode* n = FindNode(id))
        SetNodeVisible(*n, show);
}

bool CModule::IsControlEnabled(int id)
{
    FormNode* n = FindNode(id);
    return n && n->enabled;
}

bool CModule::IsControlShown(int id)
{
    FormNode* n = FindNode(id);
    return n && n->visible;
}

void CModule::SetSpinRange(int id, int lo, int hi)
{
    // The limits are only stored here; OnSpin reads them at the next spin.
    if (FormNode* n = FindNode(id)) {
        n->spinMin = lo;
        n->spinMax = hi;
    }
}

void CModule::SetSpinStep(int id, int step)
{
    if (FormNode* n = FindNode(id))
        n->spinStep = step;
}

void CModule::SetTextColor(int id, int color)
{
    // The default colour is kept as a missing entry, so the map holds overrides only. An override
    // is stored even if no node has the id yet.
    if (color == kDefaultColor)
        m_textColors.erase(id);
    else
        m_textColors[id] = color;
    if (FormNode* n = FindNode(id))
        ApplyNodeColors(*n, TextColor(id), BackColor(id));
}

void CModule::SetBackColor(int id, int color)
{
    if (color == kDefaultColor)
        m_backColors.erase(id);
    else
        m_backColors[id] = color;
    if (FormNode* n = FindNode(id))
        ApplyNodeColors(*n, TextColor(id), BackColor(id));
}

int CModule::TextColor(int id) const
{
    auto it = m_textColors.find(id);
    return it == m_textColors.end() ? kDefaultColor : it->second;
}

int CModule::BackColor(int id) const
{
    auto it = m_backColors.find(id);
    return it == m_backColors.end() ? kDefaultColor : it->second;
}

void CModule::SetListLines(int id, const std::vector<std::string>& lines)
{
    if (FormNode* n = FindNode(id))
        SetNodeLines(*n, lines);
}

void CModule::SetListSelection(int id, int row)
{
    if (FormNode* n = FindNode(id))
        SetNodeSelection(*n, row);
}

void CModule::SetListRows(int id, std::vector<std::vector<std::string>> rows, int selected)
{
    if (FormNode* n = FindNode(id))
        SetNodeRows(*n, std::move(rows), selected);
}

void CModule::ShowBitTiming(int id, int tseg1, int tseg2, const std::string& message)
{
    if (FormNode* n = FindNode(id)) {
        n->values = {tseg1, tseg2};
        SetNodeText(*n, message);
    }
}

void CModule::FocusControl(int id)
{
    if (FormNode* n = FindNode(id); n && n->widget)
        if (IFormWidgets* w = FormWidgets())
            w->NodeFocus(*n);
}

QWidget* CModule::Form() const
{
    return m_formView ? m_formView->Window() : nullptr;
}

QWidget* CModule::CreateForm(QWidget* parent)
{
    // A repeated call returns the existing window and ignores the parent given.
    if (m_formView)
        return m_formView->Window();
    IFormWidgets* widgets = FormWidgets();
    if (!widgets)
        return nullptr;
    std::unique_ptr<IFormView> view = widgets->CreateView(*this, parent);
    if (!view)
        return nullptr;
    // Has to be set before the calls below, because OnUpdate loads the controls from the registers
    // only while m_formView is set.
    m_formView = std::move(view);
    if (m_doc)
        m_doc->AddView(this);
    OnFormCreated();
    // The initial update: show the registers, recompute, validate.
    OnUpdate(nullptr, HINT_SHOW_ALL, nullptr);
    UpdateControlStates();
    m_formView->Post([this] { AfterFormShown(); });
    return m_formView->Window();
}

void CModule::FormWindowGone()
{
    if (!m_formView || m_dying)
        return;
    // Moving the view out first makes the module formless at once, so a repeated call returns
    // early. The view object itself lives until this function ends.
    std::unique_ptr<IFormView> gone = std::move(m_formView);
    m_model.ClearWidgets();
    for (CModuleSubDlg* s : SubDialogs())
        s->Model().ClearWidgets();
    if (m_doc)
        m_doc->RemoveView(this);
}

void CModule::AfterFormShown()
{
    // Runs from a posted call, so the form may have been closed in the meantime.
    if (m_formView)
        UpdateControlStates();
}

void CModule::DestroyForm()
{
    if (!m_formView)
        return;
    // Moved out first, so that a FormWindowGone call during the teardown finds no form and
    // returns. The view is deleted last, after the nodes have dropped their widgets and the
    // document has dropped this view.
    std::unique_ptr<IFormView> view = std::move(m_formView);
    m_model.ClearWidgets();
    // While the module dies its controls and rows have already cut their links to the widgets.
    if (!m_dying) {
        for (CModuleSubDlg* s : SubDialogs())
            s->Model().ClearWidgets();
        for (CSetCtrl* c : Controls())
            c->AttachView(nullptr);
    }
    if (m_doc)
        m_doc->RemoveView(this);
    view.reset();
}

void CModule::OnUpdate(void*, int hint, void*)
{
    // Other hints, such as those sent by RefreshControls and ApplyControls, do not reload the
    // controls.
    if (hint != HINT_SHOW_ALL)
        return;
    if (m_formView) {
        for (CSetCtrl* c : Controls())
            c->UpdateFromRegister();
        TakeShownValues();
    }
    Recalculate();
    if (m_doc && m_doc->ValidationOn())
        Validate();
}

void CModule::OnControlChanged(CSetCtrl*) {}

void CModule::ControlWritten(CSetCtrl* control)
{
    // The hook goes first because a module's override may write further registers; the next two
    // calls then bring other controls and the enabling states in line. Without a document,
    // validation counts as switched on.
    OnControlChanged(control);
    ShowWrittenRegisters(control);
    UpdateControlStates();
    if (!m_doc || m_doc->ValidationOn())
        Validate();
    else
        Recalculate();
}

// Compares each register with the snapshot and refreshes only the controls that show a changed
// bit. If 0x14 was shown and the register now holds 0x1C, the XOR is 0x08: a control over bit 3 is
// refreshed, one over bit 4 is not. The control that made the change is passed as except and left
// alone.
void CModule::ShowWrittenRegisters(const CSetCtrl* except)
{
    if (!m_formView)
        return;
    const std::vector<CSetCtrl*> controls = Controls();
    std::vector<CSetCtrl*> refresh;
    for (const auto& [record, shown] : m_shownValues) {
        const uint32_t written = shown ^ record->value;
        if (!written)
            continue;
        for (CSetCtrl* c : controls)
            if (c != except && c->IsCreated() && (c->ShownBits(record) & written)
                && std::find(refresh.begin(), refresh.end(), c) == refresh.end())
                refresh.push_back(c);
    }
    for (CSetCtrl* c : refresh)
        c->UpdateFromRegister();
    // Sets the baseline for the next write; otherwise the same bits would count as changed again.
    TakeShownValues();
}

void CModule::TakeShownValues()
{
    m_shownValues.clear();
    // Keeps each record once even when several controls share it, and skips controls without a
    // register.
    auto add = [this](REGINFO* r) {
        if (r && std::find_if(m_shownValues.begin(), m_shownValues.end(), [r](const auto& v) { return v.first == r; })
                     == m_shownValues.end())
            m_shownValues.emplace_back(r, r->value);
    };
    for (CSetCtrl* c : Controls()) {
        add(c->Register());
        for (REGINFO* r : c->AlsoShown())
            add(r);
    }
}

void CModule::OnSpin(int id, int direction)
{
    FormNode* n = FindNode(id);
    if (!n) {
        for (CModuleSubDlg* s : SubDialogs())
            if ((n = s->Model().Find(id)))
                break;
    }
    IFormWidgets* widgets = n && n->widget ? FormWidgets() : nullptr;
    std::string typed;
    if (!widgets || !widgets->FieldText(*n, typed))
        return;
    // A spinStep of 0 counts as 1; direction -1 with spinStep 5 gives -5.
    const int step = direction * (n->spinStep ? n->spinStep : 1);
    widgets->SetFieldText(*n, SpinText(typed, n->spinMin, n->spinMax, step));
}

// ---- links ----

std::string CModule::MakeLinkAddress(unsigned controlId, const std::string& text, bool noNavigate) const
{
    // Built by hand: validations make thousands of these for their derivations.
    std::string a = noNavigate ? "ormixna:" : "ormix:";
    // The form is name/kind, then /id and ?text if present. Id 0 is left out, and Parse gives 0
    // for a missing id. Name and kind must not contain '/' or '?', since Parse splits there.
    a += Name();
    a += '/';
    a += Kind();
    if (controlId) {
        a += '/';
        a += std::to_string(controlId);
    }
    if (!text.empty()) {
        a += '?';
        a += text;
    }
    return a;
}

std::string CModule::MakeLink(const std::string& caption, unsigned controlId, const std::string& text, bool noNavigate) const
{
    std::string c = caption.empty() ? DisplayName() : caption;
    return StrFormat("<A HREF=\"%s\">%s</A>", MakeLinkAddress(controlId, text, noNavigate).c_str(), c.c_str());
}

std::string ControlLinkAddress(const std::string& name, const std::string& kind, int controlId)
{
    // Joined by hand: validations make many of these for their derivations.
    return "ormix:" + name + "/" + kind + "/" + std::to_string(controlId);
}

// The address "ormix:GPT0/GPT/12?why" gives navigate true, name "GPT0", kind "GPT", controlId 12
// and text "why". Missing parts come out empty or 0. An address with neither prefix returns false
// and leaves out unchanged.
bool LinkAddress::Parse(const std::string& address, LinkAddress& out)
{
    std::string rest;
    if (address.rfind("ormix:", 0) == 0) {
        out.navigate = true;
        rest = address.substr(6);
    } else if (address.rfind("ormixna:", 0) == 0) {
        out.navigate = false;
        rest = address.substr(8);
    } else {
        return false;
    }
    // Only the first '?' separates, so the text may itself contain question marks and slashes.
    size_t q = rest.find('?');
    out.text = q == std::string::npos ? std::string() : rest.substr(q + 1);
    std::string head = rest.substr(0, q);
    auto parts = Split(head, '/');
    out.name = parts.size() > 0 ? parts[0] : std::string();
    out.kind = parts.size() > 1 ? parts[1] : std::string();
    out.controlId = 0;
    // The first character must be a digit, so a part such as "-1" leaves the id at 0.
    if (parts.size() > 2 && !parts[2].empty() && parts[2][0] >= '0' && parts[2][0] <= '9') {
        uint32_t id = 0;
        if (ParseCInteger(parts[2], id))
            out.controlId = id;
    }
    return true;
}

int CModule::FollowLink(const LinkNotify& link)
{
    LinkAddress a;
    if (!LinkAddress::Parse(link.address, a)) {
        IModuleHost* h = ModuleHost();
        if (!h || !h->OpenExternal(link.address))
            ShowMessage(StrFormat("Can not open link \"%s\"", link.address.c_str()), MsgIcon::Error);
        return 0;
    }
    // A link to a module that is not found is dropped without a message.
    CModuleBase* target = FindModule(m_doc, a.name, a.kind);
    if (!target)
        return 0;
    // A host that declines to show the module ends the link before OnLink. For an ormixna:
    // address, or without a host, OnLink is called without showing the module first.
    if (a.navigate) {
        IModuleHost* h = ModuleHost();
        if (h && !h->ShowModule(target, false))
            return 0;
    }
    target->OnLink(this, link);
    return 0;
}

void CModule::OnLink(CModuleBase* source, const LinkNotify& link)
{
    LinkAddress a;
    LinkAddress::Parse(link.address, a);
    const std::string tip = (source ? source->DisplayName() : std::string()) + ": " + link.labelText;
    // The tip needs the form on screen and a widget for the control; the link's text below is
    // handled either way.
    if (a.controlId && m_formView && m_formView->IsOnScreen()) {
        if (QWidget* c = FindControl(static_cast<int>(a.controlId)))
            if (IModuleHost* h = ModuleHost())
                h->ShowControlTip(c, tip, std::string());
    }
    if (!a.text.empty())
        ShowLinkText(source, link, a.text);
}
