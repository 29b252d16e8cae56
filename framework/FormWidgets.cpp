/*
 * Turns a tree of form nodes into Qt widgets and keeps the two in step afterwards.
 * BuildFormWidgets lets Builder create the widgets recursively and note them in their nodes; then
 * AttachAll binds the controls and applies the enabled, visible and colour state the nodes hold.
 * The SetNode functions write the node first and the widget second, so they also work before a
 * form is built. ValidateModelControls walks the same tree to check the values. Mark-up nodes go
 * through two replaceable global hooks, with a plain QLabel as the fallback.
 */
#include "FormWidgets.h"

#include "Colors.h"
#include "Module.h"
#include "ModuleSubDlg.h"
#include "SetCtrl.h"
#include "UserInteraction.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>

namespace {

// Both hooks stay empty until their setters are called. The factory is consulted while a form is
// built, the text setter whenever a mark-up text changes later.
MarkupWidgetFactory g_markupFactory;
MarkupTextSetter g_markupSetter;

// The lowest byte is red, then green, then blue: 0x0080FF gives red 255, green 128, blue 0.
QColor ToQColor(int c)
{
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

QString Q(const std::string& s)
{
    return QString::fromStdString(s);
}

// A label without a buddy shows its text as the dialog did: "&&" is "&", a lone "&" marks nothing.
QString PlainText(const std::string& s)
{
    QString out;
    const QString in = Q(s);
    for (qsizetype i = 0; i < in.size(); ++i) {
        if (in[i] == '&') {
            // Looks one character ahead: "R&&D &Clock" becomes "R&D Clock". An ampersand at the
            // very end has no partner and is dropped.
            if (i + 1 < in.size() && in[i + 1] == '&') {
                out += '&';
                ++i;
            }
            continue;
        }
        out += in[i];
    }
    return out;
}

// Until the mark-up label exists: links become rich-text anchors that report to the form.
QString MarkupToRichText(const std::string& text)
{
    // Escaping comes first so that ampersands in the text stay literal. After the brackets and
    // quotes are turned back, the ampersands are what remains escaped.
    QString s = Q(text).toHtmlEscaped();
    // Undo the escaping of the tags we understand.
    s.replace("&lt;", "<").replace("&gt;", ">").replace("&quot;", "\"");
    // Group 2 catches a quoted address and group 3 an unquoted one. Just one of them can match, so
    // writing both in the replacement yields whichever was found: HREF="a b" gives a b,
    // HREF=page.htm gives page.htm.
    QRegularExpression href("<A\\s+HREF\\s*=\\s*(\"([^\"]*)\"|([^\\s>]*))[^>]*>", QRegularExpression::CaseInsensitiveOption);
    s.replace(href, "<a href=\"\\2\\3\">");
    s.replace(QRegularExpression("</A>", QRegularExpression::CaseInsensitiveOption), "</a>");
    s.replace(QRegularExpression("<OVERLINE>", QRegularExpression::CaseInsensitiveOption), "<span style=\"text-decoration: overline\">");
    s.replace(QRegularExpression("</OVERLINE>", QRegularExpression::CaseInsensitiveOption), "</span>");
    // Rich text treats a line feed as a mere blank, so each one needs an explicit break.
    s.replace("\n", "<br>");
    return s;
}

// The fallback when no mark-up factory is installed. The sub-dialog is not used here; links go to
// the module.
QWidget* DefaultMarkup(FormNode& n, CModule* module, CModuleSubDlg*, QWidget* parent)
{
    auto* l = new QLabel(parent);
    l->setWordWrap(true);
    l->setTextFormat(Qt::RichText);
    l->setText(MarkupToRichText(n.text));
    // The node is captured by reference, so it must outlive the label. In return the link text is
    // taken from the node at the time of the click and follows a later SetNodeText. Without a
    // module a click does nothing.
    QObject::connect(l, &QLabel::linkActivated, l, [module, &n, l](const QString& href) {
        if (!module)
            return;
        LinkNotify ln;
        ln.sender = l;
        ln.controlId = n.id;
        ln.address = href.toStdString();
        ln.labelText = StripMarkupTags(n.text);
        module->FollowLink(ln);
    });
    return l;
}

// Carries what the recursion shares. radioGroup is the group the next radio button joins; columns
// and grids save it, work with their own and restore it, while rows and placeholders leave it
// running.
struct Builder {
    CModule* module;
    CModuleSubDlg* sub;
    QButtonGroup* radioGroup = nullptr;

    // Creates the bare input widget for the types a user edits, and null for a type it does not
    // know. Values are not filled in here; the node's control is attached after the whole tree
    // exists.
    QWidget* Input(FormNode& n, QWidget* parent)
    {
        QWidget* w = nullptr;
        switch (n.type) {
        case NodeType::Check: {
            auto* b = new QCheckBox(Q(n.text), parent);
            w = b;
            break;
        }
        case NodeType::Radio: {
            auto* b = new QRadioButton(Q(n.text), parent);
            // Qt's automatic exclusivity only works among buttons with the same parent. The
            // explicit group replaces it, so radio buttons spread over several rows of a column
            // can still exclude each other.
            b->setAutoExclusive(false);
            // A new group begins at a node marked groupStart or when the enclosing column or grid
            // record has none yet. The group belongs to the parent widget and is deleted with it.
            if (n.groupStart || !radioGroup) {
                radioGroup = new QButtonGroup(parent);
                radioGroup->setExclusive(true);
            }
            radioGroup->addButton(b);
            w = b;
            break;
        }
        case NodeType::List:
        case NodeType::EditList: {
            auto* c = new QComboBox(parent);
            c->setEditable(n.type == NodeType::EditList);
            // StrongFocus accepts Tab and click but not the mouse wheel, so scrolling over the box
            // does not give it the focus.
            c->setFocusPolicy(Qt::StrongFocus);
            c->setSizeAdjustPolicy(QComboBox::AdjustToContents);
            w = c;
            break;
        }
        case NodeType::Number:
        case NodeType::Text: {
            auto* e = new QLineEdit(parent);
            // Widths are counted in digits of the current font: minWidth 8 reserves at least 10
            // digits. A number without a minimum is capped at 16 digits, and a text without one is
            // left to the layout.
            if (n.minWidth > 0)
                e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QChar('0')) * (n.minWidth + 2));
            else if (n.type == NodeType::Number)
                e->setMaximumWidth(e->fontMetrics().horizontalAdvance(QChar('0')) * 16);
            w = e;
            break;
        }
        default:
            break;
        }
        if (w)
            w->setObjectName(QString("ctrl_%1").arg(n.id));
        return w;
    }

    // The widget of a node without its label; containers recurse.
    QWidget* Make(FormNode& n, QWidget* parent)
    {
        // Stays null for a sub-dialog node without its dialog and for a type Input does not know;
        // the containers then leave the node out.
        QWidget* w = nullptr;
        switch (n.type) {
        case NodeType::Column:
            w = ColumnWidget(n, parent, nullptr);
            break;
        case NodeType::Row: {
            w = new QWidget(parent);
            auto* lay = new QHBoxLayout(w);
            lay->setContentsMargins(0, 0, 0, 0);
            // A row does not reset radioGroup, so its radio buttons continue the group begun above
            // it unless one is marked groupStart.
            for (auto& c : n.children)
                AddInline(*c, w, lay);
            lay->addStretch(1);
            break;
        }
        case NodeType::Grid:
            w = GridWidget(n, parent);
            break;
        case NodeType::GridRow: {
            // Outside a grid a record reads as a row.
            w = new QWidget(parent);
            auto* lay = new QHBoxLayout(w);
            lay->setContentsMargins(0, 0, 0, 0);
            for (auto& c : n.children)
                AddInline(*c, w, lay);
            lay->addStretch(1);
            break;
        }
        case NodeType::Group: {
            auto* g = new QGroupBox(Q(n.text), parent);
            // The column is laid out directly inside the group box, so the returned pointer is the
            // box itself and can be ignored.
            ColumnWidget(n, parent, g);
            w = g;
            break;
        }
        case NodeType::Static: {
            auto* l = new QLabel(PlainText(n.text), parent);
            l->setWordWrap(true);
            w = l;
            break;
        }
        case NodeType::Markup:
            w = g_markupFactory ? g_markupFactory(n, module, sub, parent) : DefaultMarkup(n, module, sub, parent);
            break;
        case NodeType::Computed: {
            auto* l = new QLabel(Q(n.text), parent);
            l->setTextInteractionFlags(Qt::TextSelectableByMouse);
            w = l;
            break;
        }
        case NodeType::Warning: {
            w = g_markupFactory ? g_markupFactory(n, module, sub, parent) : DefaultMarkup(n, module, sub, parent);
            break;
        }
        case NodeType::Placeholder: {
            w = new QWidget(parent);
            auto* lay = new QVBoxLayout(w);
            lay->setContentsMargins(0, 0, 0, 0);
            lay->setSpacing(2);
            for (auto& c : n.children)
                if (QWidget* cw = Make(*c, w))
                    lay->addWidget(cw);
            break;
        }
        case NodeType::SubDialog:
            // The nested dialog gets a Builder of its own, so its radio buttons never join a group
            // outside it. It is also attached and told OnWidgetsBuilt before the outer form has
            // finished.
            if (n.sub)
                w = BuildFormWidgets(n.sub->Model(), module, n.sub, parent);
            break;
        case NodeType::Separator: {
            auto* f = new QFrame(parent);
            f->setFrameShape(QFrame::HLine);
            f->setFrameShadow(QFrame::Sunken);
            w = f;
            break;
        }
        case NodeType::Stretch:
            // A stretch has no widget; each container turns it into spacing of its own kind before
            // it would call here.
            return nullptr;
        case NodeType::ListBox: {
            auto* lw = new QListWidget(parent);
            // The items are the lines of the list here, whereas a grid uses the same field for its
            // column headings.
            for (const auto& line : n.items)
                lw->addItem(Q(line));
            lw->setMinimumHeight(200);
            w = lw;
            break;
        }
        case NodeType::Button: {
            auto* b = new QPushButton(Q(n.text), parent);
            // The handler is copied when the button is built, so a later change of the node's
            // onClick does not reach this button.
            auto cb = n.onClick;
            QObject::connect(b, &QPushButton::clicked, b, [cb] {
                if (cb)
                    cb();
            });
            w = b;
            break;
        }
        default:
            w = Input(n, parent);
            break;
        }
        // Names given by Input or by a mark-up factory are kept. Id 17 yields "ctrl_17"; id 0
        // means no id, and the widget stays unnamed here.
        if (w && n.id && w->objectName().isEmpty())
            w->setObjectName(QString("ctrl_%1").arg(n.id));
        // This link is what AttachAll and the SetNode functions use later to reach the widget.
        n.widget = w;
        return w;
    }

    // Returns null when the node has no unit, which the callers take as nothing to place.
    QWidget* MakeUnit(FormNode& n, QWidget* parent)
    {
        if (n.unit.empty())
            return nullptr;
        auto* u = new QLabel(Q(n.unit), parent);
        n.unitWidget = u;
        return u;
    }

    // Builds the up and down arrows as two stacked buttons in one box. They do not edit the field:
    // each click reports the node's id with +1 or -1 to the module's OnSpin.
    QWidget* MakeSpin(FormNode& n, QWidget* parent)
    {
        if (!n.spin)
            return nullptr;
        auto* box = new QWidget(parent);
        auto* lay = new QVBoxLayout(box);
        lay->setContentsMargins(0, 0, 0, 0);
        lay->setSpacing(0);
        auto* up = new QToolButton(box);
        up->setArrowType(Qt::UpArrow);
        // Holding the arrow down repeats the click, so one press can make many steps.
        up->setAutoRepeat(true);
        // Without this a click on the arrow would take the focus away from the field being
        // changed.
        up->setFocusPolicy(Qt::NoFocus);
        up->setMaximumHeight(12);
        auto* down = new QToolButton(box);
        down->setArrowType(Qt::DownArrow);
        down->setAutoRepeat(true);
        down->setFocusPolicy(Qt::NoFocus);
        down->setMaximumHeight(12);
        lay->addWidget(up);
        lay->addWidget(down);
        CModule* m = module;
        const int id = n.id;
        QObject::connect(up, &QToolButton::clicked, box, [m, id] { m->OnSpin(id, +1); });
        QObject::connect(down, &QToolButton::clicked, box, [m, id] { m->OnSpin(id, -1); });
        n.spinWidget = box;
        return box;
    }

    // Only these types get a separate label widget. Check boxes, radio buttons, groups and buttons
    // show their own text, so a label set on them is not drawn.
    static bool HasLabel(const FormNode& n)
    {
        return !n.label.empty()
            && (n.type == NodeType::List || n.type == NodeType::EditList || n.type == NodeType::Number
                || n.type == NodeType::Text || n.type == NodeType::Computed);
    }

    // A field with its label, spin and unit inside a row.
    void AddInline(FormNode& n, QWidget* parent, QHBoxLayout* lay)
    {
        if (n.type == NodeType::Stretch) {
            lay->addStretch(1);
            return;
        }
        if (HasLabel(n)) {
            auto* l = new QLabel(Q(n.label), parent);
            n.labelWidget = l;
            lay->addWidget(l);
        }
        if (QWidget* w = Make(n, parent)) {
            lay->addWidget(w);
            // With a buddy, an ampersand in the label becomes a shortcut that moves the focus to
            // the field. That is why the label text is passed on raw and not through PlainText.
            if (auto* l = qobject_cast<QLabel*>(n.labelWidget))
                l->setBuddy(w);
        }
        if (QWidget* s = MakeSpin(n, parent))
            lay->addWidget(s);
        if (QWidget* u = MakeUnit(n, parent))
            lay->addWidget(u);
    }

    // One cell of a grid: the field with its spin and unit, without the label.
    QWidget* GridCell(FormNode& c, QWidget* parent)
    {
        QWidget* field = Make(c, parent);
        QWidget* spin = MakeSpin(c, parent);
        QWidget* unit = MakeUnit(c, parent);
        // A lone field needs no box around it and goes into the grid directly.
        if (!spin && !unit)
            return field;
        auto* box = new QWidget(parent);
        auto* hl = new QHBoxLayout(box);
        hl->setContentsMargins(0, 0, 0, 0);
        // With a spin but no unit the arrows sit flush against the field; otherwise the style's
        // normal spacing is kept.
        hl->setSpacing(spin && !unit ? 0 : hl->spacing());
        for (QWidget* p : {field, spin, unit})
            if (p) {
                // The parts were created as children of the grid widget and must move into the box
                // that now lays them out.
                p->setParent(box);
                hl->addWidget(p);
            }
        hl->addStretch(1);
        return box;
    }

    // Headings, if one is not empty, take row 0. Each GridRow child then fills one row cell by
    // cell, and a child of another type spans the whole width.
    QWidget* GridWidget(FormNode& n, QWidget* parent)
    {
        auto* w = new QWidget(parent);
        auto* grid = new QGridLayout(w);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setHorizontalSpacing(6);
        grid->setVerticalSpacing(2);
        int row = 0;
        int columns = static_cast<int>(n.items.size());
        bool anyHeading = false;
        for (const auto& h : n.items)
            anyHeading = anyHeading || !h.empty();
        if (anyHeading) {
            for (int col = 0; col < columns; ++col)
                if (!n.items[col].empty())
                    grid->addWidget(new QLabel(PlainText(n.items[col]), w), row, col, Qt::AlignLeft | Qt::AlignBottom);
            ++row;
        }
        QButtonGroup* saved = radioGroup;
        for (auto& rp : n.children) {
            FormNode& r = *rp;
            if (r.type != NodeType::GridRow) {
                // A column span of -1 reaches to the right edge, however many columns the records
                // turn out to have. The row is only used up when there is a widget.
                if (QWidget* cw = Make(r, w))
                    grid->addWidget(cw, row++, 0, 1, -1);
                continue;
            }
            // Each record starts without a group, so its radio buttons exclude each other but not
            // those of the next record.
            radioGroup = nullptr;
            int col = 0;
            for (auto& cp : r.children) {
                // Inside a record a stretch means an empty cell: nothing is placed, but the
                // following cells keep their columns.
                if (cp->type == NodeType::Stretch) {
                    ++col;
                    continue;
                }
                if (QWidget* cw = GridCell(*cp, w))
                    grid->addWidget(cw, row, col, Qt::AlignLeft | Qt::AlignVCenter);
                ++col;
            }
            columns = std::max(columns, col);
            ++row;
        }
        radioGroup = saved;
        // The first column after the last used one takes the spare width and keeps the cells
        // packed to the left. With 3 headings and a record of 4 cells, columns is 4 and the cells
        // occupy 0 to 3.
        grid->setColumnStretch(columns, 1);
        return w;
    }

    // Labelled fields line up: label, field (with spin), unit.
    QWidget* ColumnWidget(FormNode& n, QWidget* parent, QWidget* into)
    {
        // A group box passes itself as the target and keeps its style's margins. A bare column
        // creates its own widget without margins, so nested columns are not indented.
        QWidget* w = into ? into : new QWidget(parent);
        auto* grid = new QGridLayout(w);
        if (!into)
            grid->setContentsMargins(0, 0, 0, 0);
        // Labels use column 0, fields 1 and units 2. Column 3 stays empty and absorbs the spare
        // width.
        grid->setColumnStretch(3, 1);
        int row = 0;
        QButtonGroup* saved = radioGroup;
        // A column is a fresh scope for radio buttons; the enclosing group comes back once all
        // children are done.
        radioGroup = nullptr;
        for (auto& cp : n.children) {
            FormNode& c = *cp;
            if (c.type == NodeType::Stretch) {
                // A stretch occupies a grid row of its own that takes the spare height.
                grid->setRowStretch(row++, 1);
                continue;
            }
            if (HasLabel(c)) {
                auto* l = new QLabel(Q(c.label), w);
                c.labelWidget = l;
                grid->addWidget(l, row, 0);
                QWidget* field = Make(c, w);
                QWidget* spin = MakeSpin(c, w);
                if (spin) {
                    // Field and arrows share one box in the field column, so the arrows stay next
                    // to the field however wide the column grows.
                    auto* box = new QWidget(w);
                    auto* hl = new QHBoxLayout(box);
                    hl->setContentsMargins(0, 0, 0, 0);
                    hl->setSpacing(0);
                    hl->addWidget(field);
                    hl->addWidget(spin);
                    hl->addStretch(1);
                    field->setParent(box);
                    spin->setParent(box);
                    grid->addWidget(box, row, 1);
                } else if (field) {
                    grid->addWidget(field, row, 1, Qt::AlignLeft);
                }
                // A computed value takes no input, so its label needs no shortcut to it.
                if (field && c.type != NodeType::Computed)
                    l->setBuddy(field);
                if (QWidget* u = MakeUnit(c, w)) {
                    // A computed value reads with its unit; an input's unit lines up in its column.
                    if (c.type == NodeType::Computed && field) {
                        auto* box = new QWidget(w);
                        auto* hl = new QHBoxLayout(box);
                        hl->setContentsMargins(0, 0, 0, 0);
                        field->setParent(box);
                        u->setParent(box);
                        hl->addWidget(field);
                        hl->addWidget(u);
                        hl->addStretch(1);
                        // The box spans the field and unit columns and replaces separate cells
                        // there, so the unit follows the value at once.
                        grid->addWidget(box, row, 1, 1, 2);
                    } else {
                        grid->addWidget(u, row, 2);
                    }
                }
            } else if (QWidget* cw = Make(c, w)) {
                // A node without a label covers all four columns. Its spin and unit are not
                // created on this path.
                grid->addWidget(cw, row, 0, 1, 4);
            }
            ++row;
        }
        radioGroup = saved;
        return w;
    }
};

// Runs after the whole tree exists, because it brings over state that was set on the nodes while
// there were no widgets. Attaching the control comes first; the node's own enabled and visible
// flags are applied after it.
void AttachAll(FormModel& model, CModule* module, CModuleSubDlg* sub)
{
    model.ForEach([&](FormNode& n) {
        if (n.ctrl && n.widget)
            n.ctrl->AttachWidget(n.widget);
        if (n.widget) {
            n.widget->setEnabled(n.enabled);
            if (n.labelWidget)
                n.labelWidget->setEnabled(n.enabled);
            if (n.spinWidget)
                n.spinWidget->setEnabled(n.enabled);
            if (!n.visible)
                SetNodeVisible(n, false);
        }
        if (n.id) {
            // The sub-dialog decides the colours if there is one, otherwise the module; with
            // neither, the default holds. The palette is only touched when a colour differs from
            // the default.
            int tc = sub ? sub->TextColor(n.id) : (module ? module->TextColor(n.id) : kDefaultColor);
            int bc = sub ? sub->BackColor(n.id) : (module ? module->BackColor(n.id) : kDefaultColor);
            if (tc != kDefaultColor || bc != kDefaultColor)
                ApplyNodeColors(n, tc, bc);
        }
    });
}

} // namespace

// The order matters: widgets first, then attaching, and OnWidgetsBuilt last, so a sub-dialog finds
// its controls attached when it is called. The caller's parent, if given, owns the result.
QWidget* BuildFormWidgets(FormModel& model, CModule* module, CModuleSubDlg* sub, QWidget* parent)
{
    Builder b{module, sub};
    QWidget* w = b.ColumnWidget(model.root, parent, nullptr);
    model.root.widget = w;
    AttachAll(model, module, sub);
    if (sub)
        sub->OnWidgetsBuilt();
    return w;
}

// Before the form is built this only stores the flag and tells the control; AttachAll carries the
// flag over to the widget later.
void SetNodeEnabled(FormNode& n, bool on)
{
    n.enabled = on;
    if (n.ctrl) {
        n.ctrl->SetWindowEnabled(on);
        // While switching on, an existing widget is brought up to date before it becomes usable.
        // Switching off triggers no update.
        if (on && n.widget)
            n.ctrl->UpdateFromRegister();
    }
    if (n.widget)
        n.widget->setEnabled(on);
    if (n.labelWidget)
        n.labelWidget->setEnabled(on);
    if (n.unitWidget)
        n.unitWidget->setEnabled(on);
    if (n.spinWidget)
        n.spinWidget->setEnabled(on);
}

// Shows or hides the field together with its label, unit and arrows. The stored flag also matters
// without widgets: ValidateModelControls skips a hidden node with everything below it.
void SetNodeVisible(FormNode& n, bool show)
{
    n.visible = show;
    if (n.ctrl)
        n.ctrl->SetShown(show);
    for (QWidget* w : {n.widget, n.labelWidget, n.unitWidget, n.spinWidget})
        if (w)
            w->setVisible(show);
}

void SetNodeText(FormNode& n, const std::string& text)
{
    // Stored even without a widget, so that the next build shows the new text.
    n.text = text;
    if (!n.widget)
        return;
    if (n.type == NodeType::Markup || n.type == NodeType::Warning) {
        // The installed setter gets the first try. If it returns false, the widget is taken for
        // the fallback label and updated as such.
        if (g_markupSetter && g_markupSetter(n.widget, text))
            return;
        if (auto* l = qobject_cast<QLabel*>(n.widget))
            l->setText(MarkupToRichText(text));
        return;
    }
    // Uses the same conversion as Make did: a static text loses its ampersand marks, other texts
    // are passed raw. For a widget of no listed kind, such as a combo box, only the node changes.
    if (auto* l = qobject_cast<QLabel*>(n.widget))
        l->setText(n.type == NodeType::Static ? PlainText(text) : Q(text));
    else if (auto* g = qobject_cast<QGroupBox*>(n.widget))
        g->setTitle(Q(text));
    else if (auto* b = qobject_cast<QAbstractButton*>(n.widget))
        b->setText(Q(text));
    else if (auto* e = qobject_cast<QLineEdit*>(n.widget))
        e->setText(Q(text));
}

void SetNodeLabel(FormNode& n, const std::string& label)
{
    n.label = label;
    // The label widget is created only if the label was not empty at build time; a label given
    // later appears with the next build.
    if (auto* l = qobject_cast<QLabel*>(n.labelWidget))
        l->setText(Q(label));
}

// Needs an existing widget and stores no colour in the node; AttachAll asks the module or
// sub-dialog again when a form is built.
void ApplyNodeColors(FormNode& n, int textColor, int backColor)
{
    QWidget* w = n.widget;
    if (!w)
        return;
    // Remember the palette the style gave, so the default colours can come back.
    if (!w->property("ormixPalette").isValid())
        w->setProperty("ormixPalette", QVariant::fromValue(w->palette()));
    // Starting from the remembered palette each time keeps earlier colours from adding up. Two
    // default colours therefore restore the original look.
    QPalette p = w->property("ormixPalette").value<QPalette>();
    // Labels draw with WindowText, input fields with Text and buttons with ButtonText, so all
    // three roles are set.
    if (textColor != kDefaultColor) {
        p.setColor(QPalette::WindowText, ToQColor(textColor));
        p.setColor(QPalette::Text, ToQColor(textColor));
        p.setColor(QPalette::ButtonText, ToQColor(textColor));
    }
    if (backColor != kDefaultColor) {
        p.setColor(QPalette::Base, ToQColor(backColor));
        // A fixed background needs a fixed text colour, or the light text of a dark desktop could
        // vanish on it. This comes second and wins for Text: with red text and a yellow
        // background, an input field writes in black.
        p.setColor(QPalette::Text, QColor(0, 0, 0));
    }
    w->setPalette(p);
    w->update();
}

// A node that is itself a text is shown or hidden; any other node only changes its colour. A
// non-empty detail replaces the text and shows the node even when the condition is false, but then
// in the default colour. With a false condition and no detail the text is hidden.
void ShowWarningNode(FormNode& n, bool condition, const std::string& detail,
                     const std::function<void(int, int)>& setTextColor)
{
    const bool textual = n.type == NodeType::Warning || n.type == NodeType::Static || n.type == NodeType::Markup;
    if (textual) {
        if (!detail.empty())
            SetNodeText(n, detail);
        SetNodeVisible(n, condition || !detail.empty());
    }
    // "Black" is the palette's own text colour, so dark desktops stay readable.
    setTextColor(n.id, condition ? kWarningTextColor : kDefaultColor);
}

// Works in two modes. Without a problems list it stops at the first bad value and returns false;
// with a list it goes on and collects a text for every bad control it meets.
bool ValidateModelControls(FormModel& model, bool interactive, CModule* module, std::vector<std::string>* problems)
{
    // The text goes to the list if there is one, else to standard error in a batch run. An
    // interactive check without a list writes nothing here.
    auto refuse = [&](const std::string& label, const char* what) {
        const std::string text = "\"" + label + "\" " + what;
        if (problems)
            problems->push_back(text);
        else if (!interactive && module)
            std::fprintf(stderr, "ormixcfg: %s: %s\n", module->DisplayName().c_str(), text.c_str());
    };
    bool ok = true;
    // A std::function is used because the lambda has to call itself.
    std::function<bool(FormNode&)> walk = [&](FormNode& n) -> bool {
        if (!n.visible)
            return true;
        // A nested dialog checks its own model, under the same mode and with the same list.
        if (n.type == NodeType::SubDialog && n.sub)
            return n.sub->ValidateControls(interactive, problems);
        // A disabled or unattached control is not checked, but the walk still goes on to the
        // children of its node.
        if (n.ctrl && n.enabled && n.ctrl->IsAttached()) {
            if (auto* v = dynamic_cast<CSetValue*>(n.ctrl)) {
                bool good = false;
                v->GetValue(&good, interactive);
                if (!good) {
                    if (interactive && v->GetWnd())
                        v->GetWnd()->setFocus();
                    refuse(v->Label(), "holds a value outside its range");
                    if (!problems)
                        return false;
                    ok = false;
                }
            } else if (auto* m = dynamic_cast<CSetMode*>(n.ctrl)) {
                // Two different failures are told apart: good is false when the value is out of
                // range, and a negative selection means that no item matches it.
                bool good = false;
                int sel = m->GetSelection(&good, interactive);
                if (!good) {
                    refuse(m->Label(), "holds a value outside its range");
                } else if (sel < 0) {
                    if (interactive) {
                        ShowMessage("Selection is not valid", MsgIcon::Error);
                        if (m->GetWnd())
                            m->GetWnd()->setFocus();
                    }
                    refuse(m->Label(), "holds a value none of its items has");
                }
                if (!good || sel < 0) {
                    if (!problems)
                        return false;
                    ok = false;
                }
            }
        }
        // With a list, a failing child does not end the loop, so its siblings are still checked.
        for (auto& c : n.children)
            if (!walk(*c) && !problems)
                return false;
        return true;
    };
    return walk(model.root) && ok;
}

// Affects forms built from now on; existing widgets stay. An empty factory brings DefaultMarkup
// back.
void SetMarkupWidgetFactory(MarkupWidgetFactory factory)
{
    g_markupFactory = std::move(factory);
}

// Belongs with the factory: if that creates something other than a QLabel, SetNodeText can change
// its text only through this setter.
void SetMarkupTextSetter(MarkupTextSetter setter)
{
    g_markupSetter = std::move(setter);
}

// Drops everything from an opening bracket to the next closing one, brackets included. An opening
// bracket that is never closed swallows the rest: "5 < 6" gives "5 ".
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
