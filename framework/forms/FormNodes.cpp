/*
 * Changes the state of form nodes and passes the change on to the widgets. Each setter writes the
 * model first and calls the widget side afterwards, because that side is handed the node and reads
 * the new state from it. When the node has no widgets, or no widget side is installed, the model
 * alone is updated.
 */
#include "forms/FormNodes.h"

#include "forms/FormColors.h"
#include "forms/FormView.h"
#include "forms/SetCtrl.h"

namespace {

// The widget side of a node, when it has widgets.
IFormWidgets* WidgetsOf(const FormNode& n)
{
    return n.widget ? FormWidgets() : nullptr;
}

// A node may have a label or cell without a field widget of its own.
IFormWidgets* AnyWidgetsOf(const FormNode& n)
{
    return n.widget || n.labelWidget || n.unitWidget || n.spinWidget || n.cellWidget ? FormWidgets() : nullptr;
}

} // namespace

void SetNodeEnabled(FormNode& n, bool on)
{
    n.enabled = on;
    if (n.ctrl) {
        n.ctrl->SetWindowEnabled(on);
        // A field that becomes usable again is refreshed from its register; without a widget there
        // is nothing to refresh.
        if (on && n.widget)
            n.ctrl->UpdateFromRegister();
    }
    if (IFormWidgets* w = AnyWidgetsOf(n))
        w->NodeEnabled(n);
}

void SetNodeVisible(FormNode& n, bool show)
{
    n.visible = show;
    if (n.ctrl)
        n.ctrl->SetShown(show);
    if (IFormWidgets* w = AnyWidgetsOf(n))
        w->NodeVisible(n);
}

void SetNodeText(FormNode& n, const std::string& text)
{
    n.text = text;
    if (IFormWidgets* w = WidgetsOf(n))
        w->NodeText(n);
}

void SetNodeLabel(FormNode& n, const std::string& label)
{
    n.label = label;
    // Tests the label's widget and not the field's, as either can exist without the other.
    if (n.labelWidget)
        if (IFormWidgets* w = FormWidgets())
            w->NodeLabel(n);
}

void ApplyNodeColors(FormNode& n, int textColor, int backColor)
{
    if (IFormWidgets* w = WidgetsOf(n))
        w->NodeColors(n, textColor, backColor);
}

// Text nodes are shown, hidden and coloured, while other nodes, such as inputs, only change
// colour. With a false condition and a detail text, the node stays visible in the default colour;
// with a false condition and no detail it is hidden and keeps its old text.
void ShowWarningNode(FormNode& n, bool condition, const std::string& detail,
                     const std::function<void(int, int)>& setTextColor)
{
    const bool textual = n.type == NodeType::Warning || n.type == NodeType::Static || n.type == NodeType::Markup;
    if (textual) {
        if (!detail.empty())
            SetNodeText(n, detail);
        // Set before the calls below, so that the widget side finds the new warning state in the
        // node.
        n.warningActive = condition;
        SetNodeVisible(n, condition || !detail.empty());
        if (n.type == NodeType::Warning && n.labelWidget)
            if (IFormWidgets* w = FormWidgets())
                w->NodeWarningMark(n);
    }
    // "Black" is the palette's own text colour, so dark desktops stay readable.
    setTextColor(n.id, condition ? kWarningTextColor : kDefaultColor);
}

void SetNodeLines(FormNode& n, const std::vector<std::string>& lines)
{
    n.items = lines;
    n.selected = -1; // new lines, no choice among them yet
    if (IFormWidgets* w = WidgetsOf(n))
        w->NodeRows(n);
}

void SetNodeRows(FormNode& n, std::vector<std::vector<std::string>> rows, int selected)
{
    n.rows = std::move(rows);
    n.selected = selected;
    if (IFormWidgets* w = WidgetsOf(n))
        w->NodeRows(n);
}

void SetNodeSelection(FormNode& n, int row)
{
    n.selected = row;
    if (IFormWidgets* w = WidgetsOf(n))
        w->NodeSelection(n);
}

// Drops everything from "<" to the next ">", so "a<b>c</b>" gives "ac". A "<" that is never closed
// takes the rest of the text with it, and character entities are left as they are.
std::string StripMarkupTags(const std::string& text)
{
    std::string out;
    bool tag = false;
    for (char c : text) {
        if (tag) {
            if (c == '>')
                tag = false;
        } else if (c == '<') {
            tag = true;
        } else {
            out += c;
        }
    }
    return out;
}
