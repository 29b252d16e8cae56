/*
 * Turns a form model, a tree of FormNode, into a tree of Qt widgets. BuildFormWidgets starts a
 * Builder at the root column; Make picks the widget by node type, recurses into containers and
 * writes the result back into the node, where later updates find it. Once the tree stands,
 * AttachAll walks the model again to bind the controls and apply the enabled, visible and colour
 * state. Tables register their rows with a CGridColumns, which is synced after the last one.
 * Signal handlers keep plain pointers to nodes and the module, so both must outlive the widgets.
 */
#include "controls/FormWidgets.h"

#include "controls/Colors.h"
#include "controls/FieldWidgets.h"
#include "controls/FlowLayout.h"
#include "controls/FormScrollArea.h"
#include "controls/MarkupStatic.h"
#include "core/UserInteraction.h"
#include "forms/Module.h"
#include "forms/ModuleSubDlg.h"
#include "forms/SetCtrl.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHash>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QProxyStyle>
#include <QPushButton>
#include <QRegularExpression>
#include <QRadioButton>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QToolButton>
#include <QToolTip>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QtMath>

#include <algorithm>
#include <cstdio>

using namespace fw;

namespace {

// The records a sub-dialog adds to a table: its own top-level grid rows.
void RecordsOf(FormNode& n, std::vector<QWidget*>& out)
{
    // Only columns and rows are searched further. The rows of a grid nested in the sub-dialog are
    // left out, since that grid lines up its own columns.
    for (auto& c : n.children) {
        if (c->type == NodeType::GridRow) {
            if (c->widget)
                out.push_back(c->widget);
        } else if (c->type == NodeType::Column || c->type == NodeType::Row) {
            RecordsOf(*c, out);
        }
    }
}

// Here n.items are the column headings and n.rows the data, while a ListBox keeps its lines in
// n.items.
QWidget* SortListWidget(FormNode& n, QWidget* parent)
{
    auto* list = new QTreeWidget(parent);
    list->setColumnCount(static_cast<int>(n.items.size()));
    QStringList headings;
    for (const std::string& h : n.items)
        headings << Q(h);
    list->setHeaderLabels(headings);
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setMinimumHeight(140);
    list->setMaximumHeight(180);
    list->header()->setSectionResizeMode(QHeaderView::Stretch);
    list->header()->setSectionsClickable(true);
    FormNode* node = &n;
    // The list does not sort by itself; onSort has to reorder the rows. The callback is looked up
    // at each click, so it may be assigned after the widget is built.
    QObject::connect(list->header(), &QHeaderView::sectionClicked, list, [node](int column) {
        if (node->onSort)
            node->onSort(column);
    });
    // The index is -1 when there is no current item, so onSelect must accept it.
    QObject::connect(list, &QTreeWidget::itemSelectionChanged, list, [node, list] {
        if (node->onSelect)
            node->onSelect(list->indexOfTopLevelItem(list->currentItem()));
    });
    // ShowSortListRows finds the list through n.widget, so it has to be set before the call; Make
    // would set it too late.
    n.widget = list;
    ShowSortListRows(n);
    return list;
}

// Builds the widgets of one model. A sub-dialog gets a Builder of its own, so its radio buttons do
// not join a group of the form around it.
struct Builder {
    CModule* module;
    CModuleSubDlg* sub;
    // The group that the next radio button joins. Columns and records set it aside and restore it
    // when done; a Row does not, so radio buttons in neighbouring rows of one column can share a
    // group.
    QButtonGroup* radioGroup = nullptr;

    QWidget* Input(FormNode& n, QWidget* parent)
    {
        QWidget* w = nullptr;
        switch (n.type) {
        case NodeType::Check: {
            auto* b = new QCheckBox(parent);
            b->setText(WrappedButtonText(Q(n.text), b->fontMetrics()));
            w = b;
            break;
        }
        case NodeType::Radio: {
            auto* b = new QRadioButton(parent);
            b->setText(WrappedButtonText(Q(n.text), b->fontMetrics()));
            // Exclusion is left to the QButtonGroup, not to the common parent: one parent may hold
            // several groups, and one group may span several rows.
            b->setAutoExclusive(false);
            // With groupStart set on the first and third of four radio buttons, the groups are {1,
            // 2} and {3, 4}. Without any groupStart, the first radio button of a column still
            // opens a group.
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
            auto* c = new CFormCombo(parent);
            c->setEditable(n.type == NodeType::EditList);
            // StrongFocus leaves out focus by wheel, so scrolling over a list does not move the
            // focus, and with it the form.
            c->setFocusPolicy(Qt::StrongFocus);
            c->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
            w = c;
            break;
        }
        case NodeType::Number:
        case NodeType::Text: {
            auto* e = new QLineEdit(parent);
            // Sized from the font, so a field keeps its width while it is typed in.
            const int chars = n.minWidth > 0 ? n.minWidth : (n.type == NodeType::Number ? 12 : 20);
            // minWidth counts characters, not pixels. A Number without one gets 12: with digits 7
            // pixels wide that is 12 * 7 + 10 = 94 pixels.
            e->setFixedWidth(e->fontMetrics().horizontalAdvance(QString(chars, QChar('0'))) + 10);
            // A text too long for the field shows its start (a name), not its end, until typed in.
            QObject::connect(e, &QLineEdit::cursorPositionChanged, e, [e](int, int now) {
                // Setting the cursor emits this signal again with now at 0, and there the test
                // ends the recursion.
                if (now != 0 && !e->hasFocus())
                    e->setCursorPosition(0);
            });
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
        // The result may be null, for a Stretch or a SubDialog without its sub, so callers test it
        // before they lay it out.
        QWidget* w = nullptr;
        switch (n.type) {
        case NodeType::Column:
            w = ColumnWidget(n, parent, nullptr);
            break;
        case NodeType::Row: {
            w = new QWidget(parent);
            auto* lay = new CFlowLayout(w);
            for (auto& c : n.children)
                AddInline(*c, w, lay);
            break;
        }
        case NodeType::Grid:
            w = GridWidget(n, parent);
            break;
        case NodeType::GridRow:
            w = RecordWidget(n, parent);
            break;
        case NodeType::Group: {
            auto* g = new QGroupBox(Q(n.text), parent);
            // With the group box passed as into, the column lays its grid directly on the box
            // instead of on a widget inside it.
            ColumnWidget(n, parent, g);
            w = g;
            break;
        }
        case NodeType::Static: {
            auto* l = new QLabel(PlainText(n.text), parent);
            l->setWordWrap(!n.keepsPlace);
            // Such a text shows and hides without moving its neighbours: it keeps its space while
            // hidden, and stays on one line so that its height does not depend on the width.
            if (n.keepsPlace) {
                QSizePolicy sp = l->sizePolicy();
                sp.setRetainSizeWhenHidden(true);
                l->setSizePolicy(sp);
            }
            w = l;
            break;
        }
        case NodeType::Markup:
            w = MakeMarkupLabel(n, module, parent);
            break;
        case NodeType::Computed: {
            w = new CComputedLabel(Q(n.text), parent);
            break;
        }
        case NodeType::Warning: {
            // A small warning sign beside the text: colour is not the only mark of a warning.
            auto* box = new QWidget(parent);
            auto* hl = new QHBoxLayout(box);
            hl->setContentsMargins(0, 0, 0, 0);
            hl->setSpacing(4);
            auto* icon = new QLabel(box);
            const int side = box->fontMetrics().height();
            icon->setPixmap(box->style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(side, side));
            icon->setObjectName("WarningIcon");
            icon->setVisible(n.warningActive);
            QWidget* text = MakeMarkupLabel(n, module, box);
            hl->addWidget(icon, 0, Qt::AlignTop);
            hl->addWidget(text, 1);
            if (n.id)
                text->setObjectName(QString("ctrl_%1").arg(n.id));
            // Leaves before the shared end of the function, which would set n.widget to the box.
            // Text updates need the label there; the box goes into cellWidget so that hiding the
            // node hides all of it.
            n.widget = text;
            n.labelWidget = icon;
            n.cellWidget = box;
            return box;
        }
        case NodeType::Placeholder: {
            w = new QWidget(parent);
            // The layout is made even without children, because PlaceEmbeddedWidgets adds a late
            // sub-dialog to the layout of its host.
            auto* lay = new QVBoxLayout(w);
            lay->setContentsMargins(0, 0, 0, 0);
            lay->setSpacing(2);
            for (auto& c : n.children)
                if (QWidget* cw = Make(*c, w))
                    lay->addWidget(cw);
            break;
        }
        case NodeType::SubDialog:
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
            return nullptr;
        case NodeType::ListBox: {
            auto* lw = new QListWidget(parent);
            for (const auto& line : n.items)
                lw->addItem(Q(line));
            lw->setMinimumHeight(200);
            FormNode* node = &n;
            // Connected after the lines are in, so filling the list does not reach onSelect.
            // Unlike the SortList handler, this one also stores the row in the node.
            QObject::connect(lw, &QListWidget::currentRowChanged, lw, [node](int row) {
                node->selected = row;
                if (node->onSelect)
                    node->onSelect(row);
            });
            w = lw;
            break;
        }
        case NodeType::SortList:
            w = SortListWidget(n, parent);
            break;
        case NodeType::BitTiming: {
            w = new CBitTimingGraph(parent);
            // TextNodeWidgets draws into n.widget, so the graph has to be there before the call.
            n.widget = w;
            TextNodeWidgets(n);
            break;
        }
        case NodeType::Button: {
            auto* b = new QPushButton(Q(n.text), parent);
            // The callback is copied now: an onClick assigned later does not reach this button,
            // unlike onSelect and onSort, which are read through the node.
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
        // An ID of 0 counts as none here. A name that is already set stays.
        if (w && n.id && w->objectName().isEmpty())
            w->setObjectName(QString("ctrl_%1").arg(n.id));
        n.widget = w;
        return w;
    }

    QWidget* MakeUnit(FormNode& n, QWidget* parent)
    {
        if (n.unit.empty())
            return nullptr;
        auto* u = new QLabel(Q(n.unit), parent);
        n.unitWidget = u;
        return u;
    }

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
        up->setAutoRepeat(true);
        // The arrows take no focus, so a click on one does not pull it out of the field and cause
        // a FocusLost report.
        up->setFocusPolicy(Qt::NoFocus);
        up->setMaximumHeight(12);
        auto* down = new QToolButton(box);
        down->setArrowType(Qt::DownArrow);
        down->setAutoRepeat(true);
        down->setFocusPolicy(Qt::NoFocus);
        down->setMaximumHeight(12);
        lay->addWidget(up);
        lay->addWidget(down);
        // Spin steps go to the module, also from inside a sub-dialog, so a model with spins must
        // be built with a module. Holding an arrow down repeats clicked, one step each time.
        CModule* m = module;
        const int id = n.id;
        QObject::connect(up, &QToolButton::clicked, box, [m, id] { m->OnSpin(id, +1); });
        QObject::connect(down, &QToolButton::clicked, box, [m, id] { m->OnSpin(id, -1); });
        n.spinWidget = box;
        return box;
    }

    // A label on another type, such as Check or Group, is not shown; these carry their caption in
    // n.text.
    static bool HasLabel(const FormNode& n)
    {
        return !n.label.empty()
            && (n.type == NodeType::List || n.type == NodeType::EditList || n.type == NodeType::Number
                || n.type == NodeType::Text || n.type == NodeType::Computed);
    }

    // A field with its label, spin and unit inside a row: one item that wraps as a whole.
    void AddInline(FormNode& n, QWidget* parent, QLayout* lay)
    {
        if (n.type == NodeType::Stretch)
            return; // rows lay out at their natural width
        QWidget* label = nullptr;
        if (HasLabel(n)) {
            auto* l = new QLabel(Q(n.label), parent);
            n.labelWidget = l;
            label = l;
        }
        QWidget* field = Make(n, parent);
        // The buddy lets a shortcut in the label focus the field; a computed value takes no input,
        // so it gets none.
        if (auto* l = qobject_cast<QLabel*>(label); l && field && n.type != NodeType::Computed)
            l->setBuddy(field);
        QWidget* spin = MakeSpin(n, parent);
        QWidget* unit = MakeUnit(n, parent);
        if (!label && !spin && !unit) {
            if (field) {
                lay->addWidget(field);
                if (n.type == NodeType::Column || n.type == NodeType::Group || n.type == NodeType::Grid)
                    lay->setAlignment(field, Qt::AlignTop);
            }
            return;
        }
        auto* box = new QWidget(parent);
        auto* hl = new QHBoxLayout(box);
        hl->setContentsMargins(0, 0, 0, 0);
        hl->setSpacing(4);
        for (QWidget* p : {label, field, spin, unit})
            if (p) {
                p->setParent(box);
                hl->addWidget(p, 0, Qt::AlignVCenter);
                if (p == field && spin)
                    hl->addSpacing(-4); // the spin buttons sit on the field
            }
        // n.widget stays the bare field, which enabling and text updates work on; the box is kept
        // apart so that ShowNodeWidgets can hide the whole item.
        n.cellWidget = box;
        lay->addWidget(box);
    }

    // Table cells are dense: texts stay on one line, check boxes and compound cells close up.
    static void Compact(QWidget* w, const FormNode& c)
    {
        if (auto* l = qobject_cast<QLabel*>(w); l && c.type == NodeType::Static)
            l->setWordWrap(false);
        // setStyle does not take ownership, so the style must live longer than the button.
        if (c.type == NodeType::Check || c.type == NodeType::Radio)
            w->setStyle(CompactButtonStyle());
        if ((c.type == NodeType::Row || c.type == NodeType::Column) && w) {
            // A Row has a flow layout and a Column a grid layout, so just one of these two tests
            // applies to a container.
            if (auto* flow = dynamic_cast<CFlowLayout*>(w->layout()))
                flow->SetHorizontalSpacing(4);
            if (auto* grid = qobject_cast<QGridLayout*>(w->layout()))
                grid->setVerticalSpacing(0);
            // Cells inside the container get the same treatment. Nodes without a widget, such as a
            // Stretch, are passed over.
            for (const auto& cc : c.children)
                if (cc->widget)
                    Compact(cc->widget, *cc);
        }
    }

    // One cell of a grid: the field with its spin and unit, without the label.
    QWidget* GridCell(FormNode& c, QWidget* parent)
    {
        QWidget* field = Make(c, parent);
        // Has to follow Make: Compact reaches nested cells through the widgets that Make stored in
        // their nodes.
        Compact(field, c);
        QWidget* spin = MakeSpin(c, parent);
        QWidget* unit = MakeUnit(c, parent);
        if (!spin && !unit)
            return field;
        auto* box = new QWidget(parent);
        auto* hl = new QHBoxLayout(box);
        hl->setContentsMargins(0, 0, 0, 0);
        hl->setSpacing(4);
        for (QWidget* p : {field, spin, unit})
            if (p) {
                p->setParent(box);
                hl->addWidget(p);
                // The layout's spacing of 4 and this -4 cancel out, so the spin buttons touch the
                // field.
                if (p == field && spin)
                    hl->addSpacing(-4);
            }
        c.cellWidget = box;
        return box;
    }

    // One record of a table: its cells in the columns of a one-row grid.
    QWidget* RecordWidget(FormNode& r, QWidget* parent)
    {
        auto* w = new QWidget(parent);
        auto* grid = new QGridLayout(w);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setHorizontalSpacing(kGridSpacing);
        grid->setVerticalSpacing(0);
        // Radio buttons in a record exclude each other only within that record; the group that was
        // open before goes on afterwards.
        QButtonGroup* saved = radioGroup;
        radioGroup = nullptr;
        int col = 0;
        for (auto& cp : r.children) {
            QWidget* cw = cp->type != NodeType::Stretch ? GridCell(*cp, w) : nullptr;
            if (!cw) {
                // An empty column would lose its spacing, and the cells after it their place.
                cw = new QWidget(w);
                cw->setFixedSize(0, 0);
            }
            grid->addWidget(cw, 0, col, Qt::AlignLeft | Qt::AlignVCenter);
            ++col;
        }
        // The column after the last cell takes the spare width: with five cells in columns 0 to 4,
        // column 5 stretches and the cells stay on the left.
        grid->setColumnStretch(col, 1);
        radioGroup = saved;
        r.widget = w;
        return w;
    }

    QWidget* GridWidget(FormNode& n, QWidget* parent)
    {
        auto* w = new QWidget(parent);
        auto* lay = new QVBoxLayout(w);
        lay->setContentsMargins(0, 0, 0, 0);
        lay->setSpacing(2);
        // Each record is a separate grid, so nothing in Qt lines up their columns; this object is
        // given every record for that. PlaceEmbeddedWidgets gets it back from the grid widget for
        // late rows.
        auto* columns = new CGridColumns(w);
        bool anyHeading = false;
        for (const auto& h : n.items)
            anyHeading = anyHeading || !h.empty();
        if (anyHeading) {
            auto* head = new QWidget(w);
            auto* grid = new QGridLayout(head);
            grid->setContentsMargins(0, 0, 0, 0);
            grid->setHorizontalSpacing(kGridSpacing);
            // A heading stands over its column and the columns without heading after it.
            for (size_t col = 0; col < n.items.size(); ++col) {
                if (n.items[col].empty())
                    continue;
                // Headings {"A", "", "B"} give A at column 0 with span 2 and B at column 2 with
                // span 1. Empty headings at the start belong to no label.
                size_t span = 1;
                while (col + span < n.items.size() && n.items[col + span].empty())
                    ++span;
                auto* label = new QLabel(PlainText(n.items[col]), head);
                // A heading takes the width of the columns it stands over, which make room for it
                // (whole, or wrapped where the form is narrow).
                label->setWordWrap(true);
                QSizePolicy policy(QSizePolicy::Ignored, QSizePolicy::Preferred);
                // A newly made policy lacks this flag, and without it the layout would not ask the
                // wrapped label how high it gets at its width.
                policy.setHeightForWidth(true);
                label->setSizePolicy(policy);
                // The whole width of its columns (an aligned label would get its own narrower hint).
                grid->addWidget(label, 0, static_cast<int>(col), 1, static_cast<int>(span), Qt::AlignBottom);
            }
            // Every column holds something, so the spacing between columns is the records' one.
            for (size_t col = 0; col < n.items.size(); ++col) {
                auto* stub = new QWidget(head);
                stub->setFixedSize(0, 0);
                grid->addWidget(stub, 0, static_cast<int>(col));
            }
            lay->addWidget(head);
            columns->AddRecord(head, true);
        }
        for (auto& rp : n.children) {
            FormNode& r = *rp;
            QWidget* cw = Make(r, w);
            // A sub-dialog that does not exist yet gives no widget; its records join later through
            // PlaceEmbeddedWidgets.
            if (!cw)
                continue;
            lay->addWidget(cw);
            AddRecords(columns, r);
        }
        // Once, after all records are registered, so that the widths can take each of them into
        // account.
        columns->Sync();
        return w;
    }

    // The rows of a sub-dialog sit below its own root column, so they are collected from its model
    // and registered one by one, like direct rows. Static, so that PlaceEmbeddedWidgets can use it
    // without a Builder.
    static void AddRecords(CGridColumns* columns, FormNode& r)
    {
        if (r.type == NodeType::GridRow) {
            columns->AddRecord(r.widget, false);
        } else if (r.type == NodeType::SubDialog && r.sub) {
            std::vector<QWidget*> records;
            RecordsOf(r.sub->Model().root, records);
            for (QWidget* rec : records)
                columns->AddRecord(rec, false);
        }
    }

    // Labelled fields line up: label, field (with spin), unit.
    QWidget* ColumnWidget(FormNode& n, QWidget* parent, QWidget* into)
    {
        QWidget* w = into ? into : new QWidget(parent);
        auto* grid = new QGridLayout(w);
        if (!into)
            grid->setContentsMargins(0, 0, 0, 0);
        else
            grid->setContentsMargins(6, 6, 6, 6); // a group's frame is margin enough
        // Column 3 holds no field of its own and takes the spare width, which keeps labels, fields
        // and units together on the left.
        grid->setColumnStretch(3, 1);
        int row = 0;
        // Each column starts without a group, so radio buttons inside a Group box do not exclude
        // those outside it.
        QButtonGroup* saved = radioGroup;
        radioGroup = nullptr;
        for (auto& cp : n.children) {
            FormNode& c = *cp;
            if (c.type == NodeType::Stretch) {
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
                if (field && c.type != NodeType::Computed)
                    l->setBuddy(field);
                if (QWidget* u = MakeUnit(c, w)) {
                    // A computed value reads with its unit; an input's unit lines up in its column.
                    if (c.type == NodeType::Computed && field) {
                        auto* box = new QWidget(w);
                        auto* hl = new QHBoxLayout(box);
                        hl->setContentsMargins(0, 0, 0, 0);
                        // The field was already placed in column 1 above. Moving it to the box
                        // takes it out of the grid, and the box then covers the field and unit
                        // columns.
                        field->setParent(box);
                        u->setParent(box);
                        hl->addWidget(field);
                        hl->addWidget(u);
                        hl->addStretch(1);
                        grid->addWidget(box, row, 1, 1, 2);
                    } else {
                        grid->addWidget(u, row, 2);
                    }
                }
            } else if (QWidget* cw = Make(c, w)) {
                // Nodes without a label span all four columns, so a wide one does not stretch the
                // label column alone.
                grid->addWidget(cw, row, 0, 1, 4);
            }
            ++row;
        }
        radioGroup = saved;
        return w;
    }
};

// Runs after the whole tree is built, since binding and state both need the widgets in the nodes.
// An embedded sub-dialog has gone through its own pass by then.
void AttachAll(FormModel& model, CModule* module, CModuleSubDlg* sub)
{
    model.ForEach([&](FormNode& n) {
        if (n.ctrl && n.widget)
            AttachWidget(*n.ctrl, n.widget);
        if (n.widget) {
            n.widget->setEnabled(n.enabled);
            if (n.labelWidget)
                n.labelWidget->setEnabled(n.enabled);
            if (n.spinWidget)
                n.spinWidget->setEnabled(n.enabled);
            // Only hidden nodes need a call: the other widgets appear with their parent, while one
            // hidden explicitly stays hidden.
            if (!n.visible)
                ShowNodeWidgets(n);
        }
        if (n.id) {
            // A sub-dialog answers for its own IDs and the module is not asked. Without either,
            // the default colours apply and the widget keeps its palette.
            int tc = sub ? sub->TextColor(n.id) : (module ? module->TextColor(n.id) : kDefaultColor);
            int bc = sub ? sub->BackColor(n.id) : (module ? module->BackColor(n.id) : kDefaultColor);
            if (tc != kDefaultColor || bc != kDefaultColor)
                ColorNodeWidgets(n, tc, bc);
        }
    });
}

} // namespace

QWidget* BuildFormWidgets(FormModel& model, CModule* module, CModuleSubDlg* sub, QWidget* parent)
{
    Builder b{module, sub};
    QWidget* w = b.ColumnWidget(model.root, parent, nullptr);
    model.root.widget = w;
    AttachAll(model, module, sub);
    // Comes last, so the sub-dialog finds its controls attached and its colours set.
    if (sub)
        sub->OnWidgetsBuilt();
    return w;
}


// Adds a sub-dialog built after its host to the host's layout. Nothing happens if the host has no
// widget yet.
void PlaceEmbeddedWidgets(FormNode& host, FormNode& subNode, QWidget* widget)
{
    if (!host.widget || !widget)
        return;
    if (QLayout* lay = host.widget->layout())
        lay->addWidget(widget);
    if (host.type == NodeType::Grid)
        if (CGridColumns* columns = GridColumnsOf(host.widget)) {
            // The new rows change what the columns must hold, so they are registered and the whole
            // table, old rows included, is synced again.
            Builder::AddRecords(columns, subNode);
            columns->Sync();
        }
}
