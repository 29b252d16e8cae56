#include "controls/FieldWidgets.h"

#include <QPainter>

#include <cmath>

namespace fw {

CBitTimingGraph::CBitTimingGraph(QWidget* parent) : QWidget(parent)
{
    setMinimumHeight(84);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void CBitTimingGraph::ShowBit(int tseg1, int tseg2)
{
    m_tseg1 = tseg1;
    m_tseg2 = tseg2;
    m_message.clear();
    update();
}

void CBitTimingGraph::ShowText(const QString& text)
{
    m_message = text;
    update();
}

void CBitTimingGraph::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRect area = rect().adjusted(8, 4, -8, -4);
    if (!m_message.isEmpty()) {
        p.drawText(area, Qt::AlignCenter | Qt::TextWordWrap, m_message);
        return;
    }
    const int n = 1 + m_tseg1 + m_tseg2;
    const double q = static_cast<double>(area.width()) / n;
    const int top = area.top() + p.fontMetrics().height() + 2;
    const int bottom = area.bottom() - p.fontMetrics().height() - 6;
    auto x = [&](int quantum) { return area.left() + static_cast<int>(std::lround(quantum * q)); };
    // The three segments, each labelled above.
    const struct {
        int from, to;
        const char* label;
    } segments[] = {{0, 1, "sync"}, {1, 1 + m_tseg1, "tseg1"}, {1 + m_tseg1, n, "tseg2"}};
    const QColor fills[] = {palette().color(QPalette::Mid), palette().color(QPalette::Highlight).lighter(160),
                            palette().color(QPalette::Highlight).lighter(130)};
    for (size_t i = 0; i < 3; ++i) {
        const QRect r(QPoint(x(segments[i].from), top), QPoint(x(segments[i].to), bottom));
        p.fillRect(r, fills[i]);
        p.drawRect(r);
        p.drawText(QRect(r.left(), area.top(), r.width(), top - area.top()), Qt::AlignCenter, segments[i].label);
    }
    // A tick per quantum; numbers at the first quantum, the sample point and the last quantum.
    for (int k = 0; k <= n; ++k)
        p.drawLine(x(k), bottom, x(k), bottom + 4);
    for (int k : {1, 1 + m_tseg1, n}) {
        const QString t = QString::number(k);
        const int w = p.fontMetrics().horizontalAdvance(t);
        p.drawText(x(k) - w / 2, area.bottom(), t);
    }
    QPen sample(palette().color(QPalette::Text), 2);
    p.setPen(sample);
    p.drawLine(x(1 + m_tseg1), top - 2, x(1 + m_tseg1), bottom + 4);
}

} // namespace fw
