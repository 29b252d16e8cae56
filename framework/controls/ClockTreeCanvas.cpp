/*
 * Draws a clock graph as boxes and arrows and turns mouse, keyboard and tooltip events into focus
 * moves and opened links. A new graph or font runs the layout again, and painting, hit tests and
 * Tab order then read that one result, so graph and layout must change together: both are indexed
 * by the same node numbers. Opened links pass from the canvas through its callback to the hooks of
 * the surrounding view. That view also asks for a path, from a dialog or an installed chooser, and
 * hands it to the save hook.
 */
#include "controls/ClockTreeCanvas.h"

#include "controls/Colors.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

QColor Mix(const QColor& a, const QColor& b, double t)
{
    // Each channel moves the fraction t from a to b: white to black at 0.65 gives 255 - 165.75 =
    // 89.25, rounded to 89. Alpha is not carried over.
    auto m = [t](int x, int y) { return static_cast<int>(std::lround(x + (y - x) * t)); };
    return QColor(m(a.red(), b.red()), m(a.green(), b.green()), m(a.blue(), b.blue()));
}

QString Q(const std::string& s)
{
    return QString::fromStdString(s);
}

constexpr double kFaint = 0.45;

// Shared by all views; while it is empty, SaveSvg opens the file dialog.
std::function<std::string(QWidget*, const std::string&)> g_chooser;

} // namespace

CClockTreeCanvas::Colors CClockTreeCanvas::ColorsFor(const QPalette& pal)
{
    Colors c;
    c.back = pal.color(QPalette::Base);
    c.box = c.back;
    c.text = pal.color(QPalette::Text);
    c.border = Mix(c.back, c.text, 0.65);
    c.line = Mix(c.back, c.text, 0.55);
    c.warnFill = Mix(c.back, ToQColor(kWarningTextColor), 0.1);
    // The ink is chosen against the tinted fill it is drawn on, so warnFill has to be computed
    // first.
    c.warnInk = ReadableColor(kWarningTextColor, c.warnFill);
    c.focus = pal.color(QPalette::Highlight);
    return c;
}

CClockTreeCanvas::CClockTreeCanvas(QWidget* parent) : QWidget(parent)
{
    setObjectName("ClockTreeCanvas");
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, moves arrive only while a button is held, and the hand cursor over links
    // would not follow a plain hover.
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    Relayout();
}

void CClockTreeCanvas::SetGraph(const ClockGraph& graph)
{
    m_graph = graph;
    // The focus is kept as an index, not as an identity: index 3 stays 3 while the new graph has
    // at least four nodes, otherwise it falls back to node 0, or to -1 for an empty graph.
    if (m_focus >= static_cast<int>(m_graph.nodes.size()))
        m_focus = m_graph.nodes.empty() ? -1 : 0;
    Relayout();
}

void CClockTreeCanvas::Relayout()
{
    QFont bold = font();
    bold.setBold(true);
    const QFontMetricsF plain(font()), strong(bold);
    clockgraph::Metrics m;
    // The callback refers to the font metrics on this stack frame, so it must not be called after
    // Relayout returns.
    m.textWidth = [&](const std::string& s, bool isBold) {
        return (isBold ? strong : plain).horizontalAdvance(Q(s));
    };
    m.lineHeight = std::ceil(std::max(plain.height(), strong.height()));
    m_layout = clockgraph::LayOut(m_graph, m);
    // Rounded up so that a fractional extent is not cut off: 300.2 becomes 301. As the minimum
    // size, it also makes an enclosing scroll area show scroll bars instead of squeezing the
    // drawing.
    const QSize size(static_cast<int>(std::ceil(m_layout.width)), static_cast<int>(std::ceil(m_layout.height)));
    setMinimumSize(size);
    updateGeometry();
    update();
}

QSize CClockTreeCanvas::sizeHint() const
{
    return minimumSize();
}

QRectF CClockTreeCanvas::NodeRect(int node) const
{
    if (node < 0 || static_cast<size_t>(node) >= m_layout.nodes.size())
        return {};
    const clockgraph::Box& b = m_layout.nodes[static_cast<size_t>(node)];
    return {b.x, b.y, b.w, b.h};
}

QRectF CClockTreeCanvas::LabelRect(int node) const
{
    if (node < 0 || static_cast<size_t>(node) >= m_layout.labels.size())
        return {};
    const clockgraph::Box& b = m_layout.labels[static_cast<size_t>(node)];
    return {b.x, b.y, b.w, b.h};
}

void CClockTreeCanvas::SetFocusedNode(int node)
{
    // Callers rely on an index out of range being ignored: the Left key passes a node's parent
    // unchecked, and a negative parent leaves the focus where it is.
    if (node < 0 || static_cast<size_t>(node) >= m_graph.nodes.size())
        return;
    m_focus = node;
    // The form scrolls so that the box is in view, as it does for a focused control.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        auto* area = qobject_cast<QScrollArea*>(w);
        if (!area || !area->widget())
            continue;
        const QRectF r = NodeRect(node);
        const QPoint at = mapTo(area->widget(), r.center().toPoint());
        // The margins are counted from the box's centre, so half the box plus 12 pixels shows all
        // of it with a gap: a box 100 wide asks for 62 pixels on either side.
        area->ensureVisible(at.x(), at.y(), static_cast<int>(r.width() / 2) + 12, static_cast<int>(r.height() / 2) + 12);
        break;
    }
    update();
}

void CClockTreeCanvas::paintEvent(QPaintEvent*)
{
    const Colors c = ColorsFor(palette());
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.fillRect(rect(), c.back);
    QFont bold = font();
    bold.setBold(true);
    const double pad = m_layout.pad;
    const double arrow = m_layout.arrow;

    // Edges come first so that the boxes drawn afterwards cover them. Edge i belongs to node i,
    // and a node with fewer than two points has no line, arrowhead or label.
    for (size_t i = 0; i < m_graph.nodes.size(); ++i) {
        const std::vector<clockgraph::Point>& e = m_layout.edges[i];
        if (e.size() < 2)
            continue;
        QPainterPath line;
        line.moveTo(e[0].x, e[0].y);
        // The last point is left out here because the line ends at the base of the arrowhead, not
        // at its tip; with three points this loop adds only the middle one.
        for (size_t k = 1; k + 1 < e.size(); ++k)
            line.lineTo(e[k].x, e[k].y);
        const clockgraph::Point end = e.back();
        line.lineTo(end.x - arrow, end.y);
        p.setPen(QPen(c.line, 1));
        p.setBrush(Qt::NoBrush);
        p.drawPath(line);
        QPainterPath head;
        head.moveTo(end.x, end.y);
        head.lineTo(end.x - arrow, end.y - arrow / 2);
        head.lineTo(end.x - arrow, end.y + arrow / 2);
        head.closeSubpath();
        p.fillPath(head, c.line);
        p.setFont(font());
        p.setPen(c.text);
        p.drawText(LabelRect(static_cast<int>(i)).adjusted(0, 0, 4, 0), Qt::AlignLeft | Qt::AlignVCenter,
                   Q(m_graph.nodes[i].edgeLabel));
    }

    for (size_t i = 0; i < m_graph.nodes.size(); ++i) {
        const ClockNode& n = m_graph.nodes[i];
        const QRectF r = NodeRect(static_cast<int>(i));
        const bool warn = !n.warning.empty();
        // The opacity covers fill, border and text alike, so an excluded module fades as a whole.
        p.setOpacity(n.included ? 1.0 : kFaint);
        QPen border(warn ? c.warnInk : c.border, warn ? 2 : 1);
        if (!n.included)
            border.setStyle(Qt::DashLine);
        p.setPen(border);
        p.setBrush(warn ? c.warnFill : c.box);
        p.drawRoundedRect(r, 4, 4);

        const QColor ink = warn ? c.warnInk : c.text;
        // Two text lines share the height between the paddings: a box 44 high with a padding of 6
        // gives (44 - 12) / 2 = 16 for each.
        const double lh = (r.height() - 2 * pad) / 2;
        QRectF line(r.left() + pad, r.top() + pad, r.width() - pad, lh);
        p.setPen(ink);
        p.setFont(bold);
        p.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, Q(n.title));
        if (!n.caption.empty()) {
            // The title was drawn in bold, so its width is measured in bold too; the plain font
            // would put the caption in the wrong place.
            const double w = QFontMetricsF(bold).horizontalAdvance(Q(n.title));
            p.setFont(font());
            p.drawText(line.adjusted(w, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, " " + Q(n.caption));
        }
        p.setFont(bold);
        p.drawText(line.translated(0, lh), Qt::AlignLeft | Qt::AlignVCenter, Q(n.value));
        // Back to full strength before the focus ring, which must stay clear around a faint box as
        // well.
        p.setOpacity(1.0);
        if (static_cast<int>(i) == m_focus && hasFocus()) {
            p.setPen(QPen(c.focus, 2));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(r.adjusted(-3, -3, 3, 3), 6, 6);
        }
    }
}

void CClockTreeCanvas::mousePressEvent(QMouseEvent* ev)
{
    // Remembers what lies under the pointer, box or edge label, for the comparison when the button
    // is released.
    m_pressed = m_layout.NodeAt(ev->position().x(), ev->position().y(), &m_pressedLabel);
    if (m_pressed >= 0) {
        // Taking the focus can run focusInEvent, which picks the top box when none was chosen yet,
        // so the pressed box is set after it.
        setFocus(Qt::MouseFocusReason);
        SetFocusedNode(m_pressed);
    }
    QWidget::mousePressEvent(ev);
}

void CClockTreeCanvas::mouseReleaseEvent(QMouseEvent* ev)
{
    bool label = false;
    const int at = m_layout.NodeAt(ev->position().x(), ev->position().y(), &label);
    const int pressed = m_pressed;
    m_pressed = -1;
    // Pressing on one item and letting go over another opens nothing.
    if (ev->button() == Qt::LeftButton && at >= 0 && at == pressed && label == m_pressedLabel)
        OpenNode(at, label);
    // The base handler runs on this widget after the open callback, so the callback must not
    // delete the canvas directly.
    QWidget::mouseReleaseEvent(ev);
}

void CClockTreeCanvas::mouseMoveEvent(QMouseEvent* ev)
{
    bool label = false;
    const int at = m_layout.NodeAt(ev->position().x(), ev->position().y(), &label);
    bool linked = false;
    if (at >= 0) {
        const ClockNode& n = m_graph.nodes[static_cast<size_t>(at)];
        linked = !(label ? n.edgeLink : n.link).empty();
    }
    setCursor(linked ? Qt::PointingHandCursor : Qt::ArrowCursor);
    QWidget::mouseMoveEvent(ev);
}

// The node must be a valid index. Nothing happens when the link is empty or no callback is set. A
// label opens its own link but passes on the node's name: title "PLL" with caption "main" becomes
// "PLL main".
void CClockTreeCanvas::OpenNode(int node, bool label)
{
    const ClockNode& n = m_graph.nodes[static_cast<size_t>(node)];
    const std::string& link = label ? n.edgeLink : n.link;
    if (!link.empty() && open)
        open(link, n.title + (n.caption.empty() ? "" : " " + n.caption));
}

// Returns -1 for a node that is not in the order, including the -1 of no focus; focusNextPrevChild
// counts on that, since one step forward from there is row 0.
int CClockTreeCanvas::Row(int node) const
{
    const auto& order = m_layout.order;
    const auto it = std::find(order.begin(), order.end(), node);
    return it == order.end() ? -1 : static_cast<int>(it - order.begin());
}

// Clamping makes Down on the last box and Up on the first stay where they are.
void CClockTreeCanvas::FocusRow(int row)
{
    const auto& order = m_layout.order;
    if (!order.empty())
        SetFocusedNode(order[static_cast<size_t>(std::clamp(row, 0, static_cast<int>(order.size()) - 1))]);
}

void CClockTreeCanvas::keyPressEvent(QKeyEvent* ev)
{
    if (m_graph.nodes.empty()) {
        QWidget::keyPressEvent(ev);
        return;
    }
    // With no box chosen yet, keys act from the top one. This needs a layout whose order is not
    // empty whenever the graph has nodes.
    const int at = m_focus < 0 ? m_layout.order.front() : m_focus;
    switch (ev->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        OpenNode(at, false);
        return;
    case Qt::Key_Down:
        FocusRow(Row(at) + 1);
        return;
    case Qt::Key_Up:
        FocusRow(Row(at) - 1);
        return;
    case Qt::Key_Left:
        SetFocusedNode(m_graph.nodes[static_cast<size_t>(at)].parent);
        return;
    case Qt::Key_Right:
        if (const std::vector<int> kids = m_graph.Children(at); !kids.empty())
            SetFocusedNode(kids.front());
        return;
    case Qt::Key_Home:
        FocusRow(0);
        return;
    case Qt::Key_End:
        FocusRow(static_cast<int>(m_layout.order.size()) - 1);
        return;
    default:
        QWidget::keyPressEvent(ev);
        return;
    }
}

void CClockTreeCanvas::focusInEvent(QFocusEvent* ev)
{
    // Tab enters at the top and Shift+Tab at the bottom, so the walk goes on in the direction it
    // came from. Other reasons, such as the window becoming active again, keep the box chosen
    // before.
    if (!m_graph.nodes.empty()) {
        if (ev->reason() == Qt::TabFocusReason)
            FocusRow(0);
        else if (ev->reason() == Qt::BacktabFocusReason)
            FocusRow(static_cast<int>(m_layout.order.size()) - 1);
        else if (m_focus < 0)
            FocusRow(0);
    }
    QWidget::focusInEvent(ev);
    update();
}

bool CClockTreeCanvas::focusNextPrevChild(bool next)
{
    // Tab walks the boxes from top to bottom; past the last one it leaves the drawing as usual.
    if (hasFocus()) {
        // With five boxes, Tab on row 4 gives 5, which is out of range, so the base class moves
        // the focus to another widget; Shift+Tab on row 0 gives -1 and does the same.
        const int to = Row(m_focus) + (next ? 1 : -1);
        if (to >= 0 && to < static_cast<int>(m_layout.order.size())) {
            FocusRow(to);
            return true;
        }
    }
    return QWidget::focusNextPrevChild(next);
}

QString CClockTreeCanvas::TipOf(int node, bool label) const
{
    const ClockNode& n = m_graph.nodes[static_cast<size_t>(node)];
    if (!label)
        return Q(clockgraph::Tooltip(n));
    QString tip = Q(n.edgeLabel) + " \xE2\x86\x92 " + Q(clockgraph::Name(n));
    if (!n.why.empty())
        tip += "\n" + Q(n.why);
    return tip;
}

bool CClockTreeCanvas::event(QEvent* ev)
{
    if (ev->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(ev);
        bool label = false;
        const int at = m_layout.NodeAt(help->pos().x(), help->pos().y(), &label);
        // The rectangle passed along ties the tip to its item: Qt hides the tip once the pointer
        // leaves that area.
        if (at >= 0)
            QToolTip::showText(help->globalPos(), TipOf(at, label), this,
                               (label ? LabelRect(at) : NodeRect(at)).toAlignedRect());
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(ev);
}

void CClockTreeCanvas::changeEvent(QEvent* ev)
{
    // Box sizes were measured with the old font, so the layout has to be made again before the
    // next paint.
    if (ev->type() == QEvent::FontChange)
        Relayout();
    QWidget::changeEvent(ev);
}

// ---- the view: the "Save as SVG..." button above the drawing ----

namespace {

class CClockTreeViewWidget : public QWidget, public IClockTreeView {
public:
    CClockTreeViewWidget(QWidget* parent, ClockTreeViewHooks hooks) : QWidget(parent), m_hooks(std::move(hooks))
    {
        setObjectName("ClockTreeView");
        auto* lay = new QVBoxLayout(this);
        lay->setContentsMargins(0, 0, 0, 0);
        auto* buttons = new QHBoxLayout;
        auto* save = new QPushButton("Save as SVG\xE2\x80\xA6", this);
        save->setObjectName("SaveSvg");
        buttons->addWidget(save);
        buttons->addStretch(1);
        lay->addLayout(buttons);
        // The drawing scrolls on its own, so the form around it keeps the pane's width.
        auto* area = new QScrollArea(this);
        area->setObjectName("ClockTreeArea");
        // The canvas grows with the pane but does not shrink below its minimum size; from there on
        // the area scrolls.
        area->setWidgetResizable(true);
        area->setMinimumHeight(360);
        // Tab goes from the button straight to the boxes.
        area->setFocusPolicy(Qt::NoFocus);
        area->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        m_canvas = new CClockTreeCanvas(area);
        // The hook is tested at the time of the call, so a view made without one simply ignores
        // opened links.
        m_canvas->open = [this](const std::string& link, const std::string& what) {
            if (m_hooks.open)
                m_hooks.open(link, what);
        };
        area->setWidget(m_canvas);
        lay->addWidget(area, 1);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        QObject::connect(save, &QPushButton::clicked, this, [this] { SaveSvg(); });
    }
    // Qt deletes this widget along with its parent, so this hook is how a holder of the raw
    // interface pointer learns that it is no longer valid.
    ~CClockTreeViewWidget() override
    {
        if (m_hooks.gone)
            m_hooks.gone();
    }

    void SetGraph(const ClockGraph& graph) override { m_canvas->SetGraph(graph); }
    bool IsShown() const override { return isVisible(); }
    QWidget* Widget() override { return this; }

private:
    void SaveSvg()
    {
        const std::string suggested = m_hooks.suggestedSvgPath ? m_hooks.suggestedSvgPath() : std::string();
        std::string path;
        // A path from the chooser is used as it is; the suffix is added only to names from the
        // dialog.
        if (g_chooser) {
            path = g_chooser(this, suggested);
        } else {
            QString chosen = QFileDialog::getSaveFileName(this, "Save as SVG", Q(suggested), "SVG Drawings (*.svg)");
            // "tree" becomes "tree.svg" while "tree.txt" stays. A cancelled dialog gives an empty
            // name, which must stay empty or it would be saved as ".svg".
            if (!chosen.isEmpty() && QFileInfo(chosen).suffix().isEmpty())
                chosen += ".svg";
            path = chosen.toStdString();
        }
        if (!path.empty() && m_hooks.saveSvg)
            m_hooks.saveSvg(path);
    }

    ClockTreeViewHooks m_hooks;
    CClockTreeCanvas* m_canvas = nullptr;
};

} // namespace

// The parent owns the view, in a layout or not; without a parent, the caller has to delete it.
IClockTreeView* CreateClockTreeView(QWidget* parent, ClockTreeViewHooks hooks)
{
    auto* view = new CClockTreeViewWidget(parent, std::move(hooks));
    if (parent && parent->layout())
        parent->layout()->addWidget(view);
    return view;
}

// Passing an empty function brings the file dialog back.
void SetSvgFileChooser(std::function<std::string(QWidget*, const std::string&)> chooser)
{
    g_chooser = std::move(chooser);
}
