/*
 * Explains computed values on a form. Install puts an event filter on a display and its label,
 * Refresh keeps the tooltip and keyboard focus in step with the value, and Show builds the popup
 * when a filter sees a mouse release or one of its keys. Each asks the module for the derivation
 * of the id; when that is missing or empty, there is no tooltip text and no popup. The latest
 * popup is remembered in one shared pointer, so opening another closes it first.
 */
#include "controls/WhyPopup.h"

#include "forms/FormModel.h"
#include "forms/Module.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace why {
namespace {

// The box deletes itself after closing, and QPointer then turns null instead of dangling.
QPointer<QFrame> g_popup;

std::string PlainExplanation(CModule* module, const FormNode& n, int id)
{
    const Derivation* d = module->GetDerivation(id);
    if (!d || d->Empty())
        return {};
    // The unit follows only a value that is there: "12" with unit "mm" gives "12 mm", while an
    // empty text stays empty.
    std::string shown = n.text;
    if (!n.unit.empty() && !shown.empty())
        shown += " " + n.unit;
    return derivation::Explain(*d, shown);
}

// Each filter is a child of the widget it watches and goes away with it. It keeps a bare module
// pointer, so the module must live as long as the widget takes input.
class Filter : public QObject {
public:
    Filter(CModule* module, int id, QObject* parent) : QObject(parent), m_module(module), m_id(id) {}

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override
    {
        // When the popup opens, the event is consumed; when there is nothing to explain, it goes
        // on to the widget as usual.
        if (ev->type() == QEvent::MouseButtonRelease)
            return Show(m_module, m_id) || QObject::eventFilter(obj, ev);
        if (ev->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(ev)->key();
            if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_F1)
                return Show(m_module, m_id) || QObject::eventFilter(obj, ev);
        }
        return QObject::eventFilter(obj, ev);
    }

private:
    CModule* m_module;
    int m_id;
};

} // namespace

void Install(CModule* module, FormNode& n, int id)
{
    if (n.type != NodeType::Computed || !n.widget || n.widget->property("ormixWhy").toBool())
        return;
    // Marks the widget as bound, so a second Install returns early instead of adding filters that
    // would open the popup twice.
    n.widget->setProperty("ormixWhy", true);
    auto* f = new Filter(module, id, n.widget);
    n.widget->installEventFilter(f);
    if (n.labelWidget)
        n.labelWidget->installEventFilter(new Filter(module, id, n.labelWidget));
    Refresh(module, n, id);
}

// Has to run again whenever the value or its derivation changes, since the tooltip holds finished
// text.
void Refresh(CModule* module, FormNode& n, int id)
{
    if (n.type != NodeType::Computed || !n.widget)
        return;
    const std::string text = PlainExplanation(module, n, id);
    const QString tip = QString::fromStdString(text);
    n.widget->setToolTip(tip);
    if (n.labelWidget)
        n.labelWidget->setToolTip(tip);
    // A display that can explain itself is a stop of the keyboard.
    n.widget->setFocusPolicy(text.empty() ? Qt::NoFocus : Qt::StrongFocus);
}

std::string Text(CModule* module, int id)
{
    FormNode* n = module ? module->FindNode(id) : nullptr;
    return n ? PlainExplanation(module, *n, id) : std::string();
}

bool Show(CModule* module, int id)
{
    FormNode* n = module ? module->FindNode(id) : nullptr;
    const Derivation* d = module ? module->GetDerivation(id) : nullptr;
    if (!n || !d || d->Empty())
        return false;
    if (g_popup)
        g_popup->close();
    std::string shown = n->text;
    if (!n->unit.empty() && !shown.empty())
        shown += " " + n->unit;
    std::string caption = n->label;
    while (!caption.empty() && caption.back() == ':')
        caption.pop_back();

    // A plain popup window: no translucency, so it draws the same with or without a compositor.
    auto* box = new QFrame(n->widget ? n->widget->window() : nullptr, Qt::Popup);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setFrameShape(QFrame::Box);
    box->setObjectName("whyPopup");
    auto* lay = new QVBoxLayout(box);
    auto* title = new QLabel(QString::fromStdString("Why? " + caption), box);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    lay->addWidget(title);
    auto* body = new QLabel(box);
    body->setObjectName("whyText");
    body->setTextFormat(Qt::RichText);
    body->setWordWrap(true);
    body->setMaximumWidth(420);
    // Short explanations stay on one line; long ones wrap at a readable width.
    body->setMinimumWidth(std::min(420, body->fontMetrics().horizontalAdvance(
                                            QString::fromStdString(derivation::Explain(*d, shown))) + 8));
    // Everything is escaped first and only the link tags are turned back, so a "less than" sign in
    // a name or value shows as text and is not read as mark-up.
    QString html = QString::fromStdString(derivation::Explain(*d, shown, true)).toHtmlEscaped();
    // Keep the links: the explanation's only mark-up is <A HREF="...">name</A>.
    html.replace("&lt;A HREF=&quot;", "<a href=\"").replace("&quot;&gt;", "\">").replace("&lt;/A&gt;", "</a>");
    body->setText(html);
    lay->addWidget(body);
    // Copied by value, so the click handler does not depend on the derivation still being there.
    std::vector<std::pair<std::string, std::string>> terms; // link, name
    for (const DerivationTerm& t : d->terms)
        if (!t.link.empty())
            terms.emplace_back(t.link, t.name);
    QObject::connect(body, &QLabel::linkActivated, box, [module, id, box, terms](const QString& href) {
        // Closing deletes the box only later, from the event loop, so the captured values can
        // still be used below.
        box->close();
        LinkNotify ln;
        ln.controlId = id;
        ln.address = href.toStdString();
        // As a label's link carries its label's text: the term names the setting it leads to.
        for (const auto& [link, name] : terms)
            if (link == ln.address)
                ln.labelText = name;
        module->FollowLink(ln);
    });
    // The size must be settled before the position, which is worked out from the box's width and
    // height.
    box->adjustSize();
    if (n->widget) {
        QPoint at = n->widget->mapToGlobal(QPoint(8, n->widget->height()));
        if (QScreen* s = n->widget->screen()) {
            const QRect area = s->availableGeometry();
            // Pulls the box back from the right edge: with the edge at 1919 and a box 300 wide, a
            // start at 1700 becomes 1619. The next line does the same at the bottom.
            at.setX(std::min(at.x(), area.right() - box->width()));
            at.setY(std::min(at.y(), area.bottom() - box->height()));
        }
        box->move(at);
    }
    g_popup = box;
    box->show();
    return true;
}

QWidget* Current()
{
    return g_popup.data();
}

} // namespace why
