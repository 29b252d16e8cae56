#include "controls/FieldWidgets.h"

#include <QApplication>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOptionButton>

#include <cmath>

namespace fw {

namespace {

// The drawing is that of a "spacing: 3px" style sheet, without a style sheet's cost on every cell
// (it was most of what a form of tables cost to build).
class CCompactButtonStyle : public QProxyStyle {
public:
    static constexpr int kSpacing = 3;
    using QProxyStyle::QProxyStyle;

    int pixelMetric(PixelMetric m, const QStyleOption* opt, const QWidget* w) const override
    {
        if (m == PM_CheckBoxLabelSpacing || m == PM_RadioButtonLabelSpacing)
            return kSpacing;
        return QProxyStyle::pixelMetric(m, opt, w);
    }

    QSize sizeFromContents(ContentsType t, const QStyleOption* opt, const QSize& contents, const QWidget* w) const override
    {
        if (t != CT_CheckBox && t != CT_RadioButton)
            return QProxyStyle::sizeFromContents(t, opt, contents, w);
        const bool radio = t == CT_RadioButton;
        const int iw = pixelMetric(radio ? PM_ExclusiveIndicatorWidth : PM_IndicatorWidth, opt, w);
        const int ih = pixelMetric(radio ? PM_ExclusiveIndicatorHeight : PM_IndicatorHeight, opt, w);
        return QSize(contents.width() + iw + kSpacing, std::max(contents.height(), ih));
    }

    QRect subElementRect(SubElement e, const QStyleOption* opt, const QWidget* w) const override
    {
        if (e != SE_CheckBoxContents && e != SE_RadioButtonContents)
            return QProxyStyle::subElementRect(e, opt, w);
        // The text starts right after the box and the spacing.
        const bool radio = e == SE_RadioButtonContents;
        QRect r = visualRect(opt->direction, opt->rect,
                             subElementRect(radio ? SE_RadioButtonIndicator : SE_CheckBoxIndicator, opt, w));
        r.setRect(r.left() + r.width() + kSpacing, opt->rect.y(), opt->rect.width() - r.width() - kSpacing,
                  opt->rect.height());
        return visualRect(opt->direction, opt->rect, r);
    }

    void drawControl(ControlElement e, const QStyleOption* opt, QPainter* p, const QWidget* w) const override
    {
        const auto* button = qstyleoption_cast<const QStyleOptionButton*>(opt);
        if ((e != CE_CheckBox && e != CE_RadioButton) || !button) {
            QProxyStyle::drawControl(e, opt, p, w);
            return;
        }
        // As the base style draws it, but with the rectangles above.
        const bool radio = e == CE_RadioButton;
        QStyleOptionButton part = *button;
        part.rect = subElementRect(radio ? SE_RadioButtonIndicator : SE_CheckBoxIndicator, button, w);
        drawPrimitive(radio ? PE_IndicatorRadioButton : PE_IndicatorCheckBox, &part, p, w);
        part.rect = subElementRect(radio ? SE_RadioButtonContents : SE_CheckBoxContents, button, w);
        drawControl(radio ? CE_RadioButtonLabel : CE_CheckBoxLabel, &part, p, w);
        if (button->state & State_HasFocus) {
            QStyleOptionFocusRect focus;
            focus.QStyleOption::operator=(*button);
            focus.rect = subElementRect(radio ? SE_RadioButtonFocusRect : SE_CheckBoxFocusRect, button, w);
            drawPrimitive(PE_FrameFocusRect, &focus, p, w);
        }
    }
};

} // namespace

// Widgets do not own their style, and cells of closed forms may still be around when the
// application goes: the style stays.
QStyle* CompactButtonStyle()
{
    static CCompactButtonStyle* style = nullptr;
    static QString base;
    if (!style || base != QApplication::style()->name()) {
        base = QApplication::style()->name();
        style = new CCompactButtonStyle(base); // an earlier one stays for the cells that use it
    }
    return style;
}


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
