// The widget side of the forms layer: form windows, the widgets of setting controls, and
// the node operations that make widgets follow the form model.
#include "controls/ClockTreeCanvas.h"
#include "controls/Colors.h"
#include "controls/FieldWidgets.h"
#include "controls/FormScrollArea.h"
#include "controls/FormWidgets.h"
#include "controls/MarkupStatic.h"
#include "controls/WhyPopup.h"
#include "forms/FormView.h"
#include "forms/Module.h"
#include "forms/ModuleSubDlg.h"
#include "forms/SetCtrl.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace fw;

// ---- the widget of a setting control ----

namespace {

// The search starts at the parent, so a w that is itself a scroll area is not its own answer.
QScrollArea* EnclosingScrollArea(QWidget* w)
{
    for (QWidget* p = w ? w->parentWidget() : nullptr; p; p = p->parentWidget())
        if (auto* sa = qobject_cast<QScrollArea*>(p))
            return sa;
    return nullptr;
}

// Reports the user's edits and focus loss to the control, and turns the wheel over a closed
// list into scrolling of the form (the form pane scrolls to the focus). A child of its widget.
class CWidgetControlView : public QObject, public IControlView {
public:
    // w must not be null: it becomes the Qt parent of the view, so the view is deleted with it
    // unless Release comes first.
    CWidgetControlView(CSetCtrl& ctrl, QWidget* w) : QObject(w), m_ctrl(&ctrl), m_widget(w)
    {
        // Check boxes, radio buttons and push buttons all count as Button. A widget that passes
        // none of the tests keeps Kind::Other.
        if (qobject_cast<QAbstractButton*>(w))
            m_kind = Kind::Button;
        else if (qobject_cast<QComboBox*>(w))
            m_kind = Kind::List;
        else if (qobject_cast<QLineEdit*>(w))
            m_kind = Kind::Field;
        w->installEventFilter(this);
        if (auto* b = qobject_cast<QAbstractButton*>(w))
            connect(b, &QAbstractButton::clicked, this, [this] { Report(ViewEvent::Clicked); });
        if (auto* c = qobject_cast<QComboBox*>(w)) {
            if (c->lineEdit())
                c->lineEdit()->installEventFilter(this);
            // Qt does not emit clicked or activated for setChecked or setCurrentIndex, so those
            // setters are not reported back. The text signals differ: they also fire when the
            // program changes the text, so SetText can come back to the control as TextChanged
            // while it is still running.
            connect(c, &QComboBox::activated, this, [this] { Report(ViewEvent::Activated); });
            connect(c, &QComboBox::editTextChanged, this, [this] { Report(ViewEvent::TextChanged); });
        }
        if (auto* e = qobject_cast<QLineEdit*>(w))
            connect(e, &QLineEdit::textChanged, this, [this] { Report(ViewEvent::TextChanged); });
    }

    // Qt deletes children from the base destructor of their parent, so the widget may be half gone
    // here; nothing in this destructor touches m_widget.
    ~CWidgetControlView() override
    {
        // The widget goes first: the control forgets it.
        if (CSetCtrl* c = m_ctrl) {
            // Cleared before the call, so a report set off by OnViewGone would find no control.
            // After Release it is null already and the control is not told.
            m_ctrl = nullptr;
            c->OnViewGone(this);
        }
    }

    Kind ViewKind() const override { return m_kind; }
    QWidget* Widget() const override { return m_widget; }
    void SetEnabled(bool on) override { m_widget->setEnabled(on); }
    void FocusForRetry() override { FocusFailedControl(m_widget); }

    bool IsChecked() const override
    {
        auto* b = qobject_cast<QAbstractButton*>(m_widget);
        return b && b->isChecked();
    }
    bool IsPartiallyChecked() const override
    {
        auto* cb = qobject_cast<QCheckBox*>(m_widget);
        return cb && cb->checkState() == Qt::PartiallyChecked;
    }
    void SetChecked(bool on) override
    {
        if (auto* b = qobject_cast<QAbstractButton*>(m_widget))
            b->setChecked(on);
    }
    // An exclusive group refuses to uncheck its checked button, so clearing a radio button needs
    // exclusivity off for a moment. The old setting is returned so that the caller can put it
    // back; false also stands for a widget without a group.
    bool SetGroupExclusive(bool on) override
    {
        auto* b = qobject_cast<QAbstractButton*>(m_widget);
        QButtonGroup* group = b ? b->group() : nullptr;
        if (!group)
            return false;
        const bool was = group->exclusive();
        group->setExclusive(on);
        return was;
    }

    bool IsEditable() const override
    {
        auto* c = qobject_cast<QComboBox*>(m_widget);
        return c && c->isEditable();
    }
    std::string Text() const override
    {
        if (auto* e = qobject_cast<QLineEdit*>(m_widget))
            return e->text().toStdString();
        if (auto* c = qobject_cast<QComboBox*>(m_widget))
            return c->currentText().toStdString();
        return {};
    }
    void SetText(const std::string& text) override
    {
        if (auto* e = qobject_cast<QLineEdit*>(m_widget))
            e->setText(Q(text));
        else if (auto* c = qobject_cast<QComboBox*>(m_widget))
            c->setEditText(Q(text));
    }
    // A limit also cuts text that is already there: with "12345" in the field, a limit of 3 leaves
    // "123". Lists ignore the call.
    void SetMaxLength(int chars) override
    {
        if (auto* e = qobject_cast<QLineEdit*>(m_widget))
            e->setMaxLength(chars);
    }
    void SetItems(const std::vector<std::string>& items) override
    {
        auto* c = qobject_cast<QComboBox*>(m_widget);
        if (!c)
            return;
        // The selection does not survive the refill; a caller that wants to keep it has to set it
        // again.
        c->clear();
        QStringList list;
        list.reserve(static_cast<qsizetype>(items.size()));
        for (const auto& it : items)
            list.append(Q(it));
        c->addItems(list); // one insertion: long lists (the I2C dividers) are filled at once
    }
    void AddItem(const std::string& item) override
    {
        if (auto* c = qobject_cast<QComboBox*>(m_widget))
            c->addItem(Q(item));
    }
    int Count() const override
    {
        auto* c = qobject_cast<QComboBox*>(m_widget);
        return c ? c->count() : 0;
    }
    std::string ItemText(int index) const override
    {
        auto* c = qobject_cast<QComboBox*>(m_widget);
        return c ? c->itemText(index).toStdString() : std::string();
    }
    // -1 means either a list with no current item or a widget that is not a list.
    int CurrentIndex() const override
    {
        auto* c = qobject_cast<QComboBox*>(m_widget);
        return c ? c->currentIndex() : -1;
    }
    void SetCurrentIndex(int index) override
    {
        if (auto* c = qobject_cast<QComboBox*>(m_widget))
            c->setCurrentIndex(index);
    }

    // Ends the view from the control's side. With m_ctrl null, a late signal does nothing in
    // Report and the destructor does not call OnViewGone. The object may be deleted on return, so
    // the caller must not use it afterwards.
    void Release() override
    {
        m_ctrl = nullptr;
        m_widget->removeEventFilter(this);
        if (auto* c = qobject_cast<QComboBox*>(m_widget); c && c->lineEdit())
            c->lineEdit()->removeEventFilter(this);
        disconnect();
        // Inside one of its own reports the view cannot go at once.
        if (m_reporting)
            deleteLater();
        else
            delete this;
    }

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override
    {
        switch (ev->type()) {
        case QEvent::FocusOut:
            // Qt also sends FocusOut when a popup opens or the window loses activation, so
            // FocusLost does not prove that the user moved to another field. The event still goes
            // on to the widget.
            Report(ViewEvent::FocusLost);
            break;
        case QEvent::Wheel:
            if (m_kind == Kind::List) {
                if (QScrollArea* sa = EnclosingScrollArea(qobject_cast<QWidget*>(obj)))
                    QCoreApplication::sendEvent(sa->verticalScrollBar(), ev);
                // Swallowed even without a scroll area around, so the wheel does not change the
                // value of a closed list.
                return true;
            }
            break;
        default:
            break;
        }
        return QObject::eventFilter(obj, ev);
    }

private:
    void Report(ViewEvent event)
    {
        if (!m_ctrl)
            return;
        // A depth, not a flag, because reports can nest: if the control answers Activated by
        // changing the text, TextChanged arrives inside it and the count goes 1, 2, 1, 0. While it
        // is above 0, Release puts off the delete, so the decrement below still has an object to
        // work on.
        ++m_reporting;
        m_ctrl->OnViewEvent(event);
        --m_reporting;
    }

    CSetCtrl* m_ctrl;
    QWidget* m_widget;
    Kind m_kind = Kind::Other;
    int m_reporting = 0;
};

} // namespace

void AttachWidget(CSetCtrl& control, QWidget* widget)
{
    control.AttachView(widget ? new CWidgetControlView(control, widget) : nullptr);
}

// Selecting the whole text lets the user type over the rejected entry at once. Taking the focus
// also scrolls the form, as CFormScrollArea listens for focus changes.
void FocusFailedControl(QWidget* w)
{
    if (!w)
        return;
    w->setFocus(Qt::OtherFocusReason);
    QLineEdit* e = qobject_cast<QLineEdit*>(w);
    if (auto* c = qobject_cast<QComboBox*>(w))
        e = c->lineEdit();
    if (e)
        e->selectAll();
}

// ---- node widgets ----

void EnableNodeWidgets(FormNode& n)
{
    for (QWidget* w : {n.widget, n.labelWidget, n.unitWidget, n.spinWidget})
        if (w)
            w->setEnabled(n.enabled);
}

// cellWidget, the box around a compound cell, goes with its parts: left visible, the empty box
// would still be an item of its layout.
void ShowNodeWidgets(FormNode& n)
{
    for (QWidget* w : {n.widget, n.labelWidget, n.unitWidget, n.spinWidget, n.cellWidget})
        if (w)
            w->setVisible(n.visible);
}

namespace {

void ShowGraph(CBitTimingGraph& g, const FormNode& n)
{
    // A text wins over the graph: the two values are drawn only while n.text is empty.
    if (n.text.empty() && n.values.size() >= 2)
        g.ShowBit(n.values[0], n.values[1]);
    else
        g.ShowText(Q(n.text));
}

} // namespace

// The node type decides how the text is prepared: markup goes in raw, Static through PlainText,
// check boxes and radio buttons through WrappedButtonText. A node without a widget fails each
// cast, so nothing happens.
void TextNodeWidgets(FormNode& n)
{
    const std::string& text = n.text;
    if (n.type == NodeType::Markup || n.type == NodeType::Warning) {
        if (auto* label = dynamic_cast<CMarkupStatic*>(n.widget))
            label->SetMarkup(text);
        return;
    }
    if (auto* g = dynamic_cast<CBitTimingGraph*>(n.widget))
        ShowGraph(*g, n);
    else if (auto* l = qobject_cast<QLabel*>(n.widget))
        l->setText(n.type == NodeType::Static ? PlainText(text) : Q(text));
    else if (auto* gb = qobject_cast<QGroupBox*>(n.widget))
        gb->setTitle(Q(text));
    else if (auto* b = qobject_cast<QAbstractButton*>(n.widget))
        b->setText(n.type == NodeType::Button ? Q(text) : WrappedButtonText(Q(text), b->fontMetrics()));
    else if (auto* e = qobject_cast<QLineEdit*>(n.widget))
        e->setText(Q(text));
}

void LabelNodeWidgets(FormNode& n)
{
    if (auto* l = qobject_cast<QLabel*>(n.labelWidget))
        l->setText(Q(n.label));
}

void ColorNodeWidgets(FormNode& n, int textColor, int backColor)
{
    QWidget* w = n.widget;
    if (!w)
        return;
    // Default colours on a widget that never had others: nothing to bring back. (Every field
    // asks for its default background each time it shows its register.)
    const bool recolored = w->property("ormixPalette").isValid();
    if (!recolored && textColor == kDefaultColor && backColor == kDefaultColor)
        return;
    // Remember the palette the style gave, so the default colours can come back.
    if (!recolored)
        w->setProperty("ormixPalette", QVariant::fromValue(w->palette()));
    // Each call starts from the remembered palette, not the current one, so colours do not add up:
    // a text colour in one call and only a background in the next leaves no trace of the first.
    QPalette p = w->property("ormixPalette").value<QPalette>();
    if (textColor != kDefaultColor) {
        p.setColor(QPalette::WindowText, ReadableColor(textColor, p.color(QPalette::Window)));
        p.setColor(QPalette::Text, ReadableColor(textColor, p.color(QPalette::Base)));
        p.setColor(QPalette::ButtonText, ReadableColor(textColor, p.color(QPalette::Button)));
    }
    if (backColor != kDefaultColor) {
        p.setColor(QPalette::Base, ToQColor(backColor));
        // Comes after the text colour, so when both are given a field writes black on backColor,
        // while WindowText and ButtonText keep the text colour.
        p.setColor(QPalette::Text, QColor(0, 0, 0));
    }
    w->setPalette(p);
    w->update();
}

void ShowSortListRows(FormNode& n)
{
    if (auto* lw = qobject_cast<QListWidget*>(n.widget)) {
        // Without the blocker, clear() could fire currentRowChanged, whose handler writes the row
        // into n.selected, and the selection restored at the end would be lost.
        const QSignalBlocker quiet(lw);
        lw->clear();
        for (const auto& l : n.items)
            lw->addItem(Q(l));
    } else if (auto* list = qobject_cast<QTreeWidget*>(n.widget)) {
        const QSignalBlocker quiet(list);
        list->clear();
        for (const auto& row : n.rows) {
            auto* item = new QTreeWidgetItem(list);
            for (size_t c = 0; c < row.size(); ++c)
                item->setText(static_cast<int>(c), Q(row[c]));
        }
    }
    SelectNodeRow(n);
}

void SelectNodeRow(FormNode& n)
{
    if (auto* lw = qobject_cast<QListWidget*>(n.widget)) {
        const QSignalBlocker quiet(lw);
        lw->setCurrentRow(n.selected);
    } else if (auto* list = qobject_cast<QTreeWidget*>(n.widget)) {
        const QSignalBlocker quiet(list);
        // topLevelItem gives null for an index out of range, so a selected of -1, or of 5 with
        // three rows, ends in clearSelection.
        if (QTreeWidgetItem* item = list->topLevelItem(n.selected)) {
            list->setCurrentItem(item);
            list->scrollToItem(item);
        } else {
            list->clearSelection();
        }
    }
}

// ---- form windows ----

namespace {

class CWidgetFormView : public IFormView {
public:
    CWidgetFormView(CModule& module, QWidget* parent) : m_module(module)
    {
        auto* sa = new CFormScrollArea(parent);
        // The inner widget follows the width of the pane, which makes the flow rows wrap.
        sa->setWidgetResizable(true);
        sa->setFrameShape(QFrame::NoFrame);
        sa->setObjectName(Q("form_" + module.Name() + "_" + module.Kind()));
        // A heading line names the module above its form.
        auto* inner = new QWidget(sa);
        auto* lay = new QVBoxLayout(inner);
        lay->setContentsMargins(6, 6, 6, 6);
        lay->setSpacing(4);
        auto* heading = new QLabel(Q(module.DisplayName()), inner);
        heading->setObjectName("FormHeading");
        QFont hf = heading->font();
        hf.setBold(true);
        hf.setPointSizeF(hf.pointSizeF() * 1.2);
        heading->setFont(hf);
        heading->setWordWrap(true);
        auto* rule = new QFrame(inner);
        rule->setFrameShape(QFrame::HLine);
        rule->setFrameShadow(QFrame::Sunken);
        lay->addWidget(heading);
        lay->addWidget(rule);
        lay->addWidget(BuildFormWidgets(module.Model(), &module, nullptr, inner), 1);
        sa->setWidget(inner);
        m_window = sa;
        // The window can also go with its Qt parent. The flag is set before the module hears of
        // it, so if FormWindowGone destroys this view, the destructor does not delete the window a
        // second time.
        m_gone = QObject::connect(sa, &QObject::destroyed, sa, [this] {
            m_windowGone = true;
            m_module.FormWindowGone();
        });
        module.ForEachComputed([&module](FormNode& n, int id) { why::Install(&module, n, id); });
    }

    ~CWidgetFormView() override
    {
        // Disconnected first; otherwise the delete below would call FormWindowGone in the middle
        // of this destructor.
        QObject::disconnect(m_gone);
        if (!m_windowGone)
            delete m_window;
    }

    QWidget* Window() const override { return m_window; }
    bool IsOnScreen() const override { return m_window->isVisible(); }
    // m_window is the timer's context, so fn is dropped if the window goes before the event loop
    // gets to it.
    void Post(std::function<void()> fn) override { QTimer::singleShot(0, m_window, std::move(fn)); }
    void EmbedLate(FormNode& host, FormNode& subNode, CModuleSubDlg& sub) override
    {
        QWidget* w = BuildFormWidgets(sub.Model(), &m_module, &sub, host.widget);
        subNode.widget = w;
        PlaceEmbeddedWidgets(host, subNode, w);
    }

private:
    CModule& m_module;
    QScrollArea* m_window = nullptr;
    QMetaObject::Connection m_gone;
    bool m_windowGone = false;
};

class CWidgetForms : public IFormWidgets {
public:
    // Widgets need a QApplication; a plain QCoreApplication, or no application object, gives
    // false.
    bool CanCreateForms() const override { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }
    std::unique_ptr<IFormView> CreateView(CModule& module, QWidget* parent) override
    {
        return std::make_unique<CWidgetFormView>(module, parent);
    }
    void NodeEnabled(FormNode& n) override { EnableNodeWidgets(n); }
    void NodeVisible(FormNode& n) override { ShowNodeWidgets(n); }
    void NodeText(FormNode& n) override { TextNodeWidgets(n); }
    void NodeLabel(FormNode& n) override { LabelNodeWidgets(n); }
    void NodeColors(FormNode& n, int textColor, int backColor) override { ColorNodeWidgets(n, textColor, backColor); }
    void NodeWarningMark(FormNode& n) override
    {
        if (n.labelWidget)
            n.labelWidget->setVisible(n.warningActive && n.visible);
    }
    void NodeRows(FormNode& n) override { ShowSortListRows(n); }
    void NodeSelection(FormNode& n) override { SelectNodeRow(n); }
    void NodeFocus(FormNode& n) override
    {
        if (n.widget)
            n.widget->setFocus();
    }
    void NodeExplained(CModule& module, FormNode& n, int id) override { why::Refresh(&module, n, id); }
    // An editable list is not a QLineEdit, so it gives false too, and text is left as it was.
    bool FieldText(const FormNode& n, std::string& text) const override
    {
        auto* e = qobject_cast<QLineEdit*>(n.widget);
        if (!e)
            return false;
        text = e->text().toStdString();
        return true;
    }
    void SetFieldText(FormNode& n, const std::string& text) override
    {
        if (auto* e = qobject_cast<QLineEdit*>(n.widget))
            e->setText(Q(text));
    }
};

} // namespace

void InstallWidgetForms()
{
    // Static because only its address is handed over, and it has to outlive this call.
    static CWidgetForms widgets;
    SetFormWidgets(&widgets);
    SetClockTreeViewMaker(CreateClockTreeView);
}
