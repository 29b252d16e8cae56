#include "controls/FormScrollArea.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QScrollBar>

namespace {

// The part of a compound control the user sees as one: a drop-down, not its text field.
QWidget* VisibleControl(QWidget* w)
{
    for (QWidget* p = w ? w->parentWidget() : nullptr; p; p = p->parentWidget()) {
        if (qobject_cast<QComboBox*>(p) || qobject_cast<QAbstractSpinBox*>(p))
            return p;
        if (p->isWindow())
            break;
    }
    return w;
}

// Moves a scroll bar the least amount that brings [lo, hi] into [start, start + size).
void Reveal(QScrollBar* bar, int lo, int hi, int start, int size)
{
    if (hi - lo > size)
        bar->setValue(bar->value() + lo - start); // too big to show whole: show its start
    else if (hi > start + size)
        bar->setValue(bar->value() + hi - (start + size));
    else if (lo < start)
        bar->setValue(bar->value() + lo - start);
}

} // namespace

CFormScrollArea::CFormScrollArea(QWidget* parent) : QScrollArea(parent)
{
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && widget() && widget()->isAncestorOf(now))
            ScrollTo(now);
    });
}

CFormScrollArea* CFormScrollArea::Around(QWidget* w)
{
    for (QWidget* p = w ? w->parentWidget() : nullptr; p; p = p->parentWidget())
        if (auto* area = dynamic_cast<CFormScrollArea*>(p))
            return area->widget() && area->widget()->isAncestorOf(w) ? area : nullptr;
    return nullptr;
}

bool CFormScrollArea::ScrollIntoView(QWidget* control)
{
    CFormScrollArea* area = Around(control);
    if (!area)
        return false;
    area->ScrollTo(control);
    return true;
}

void CFormScrollArea::ScrollTo(QWidget* control)
{
    QWidget* inner = widget();
    control = VisibleControl(control);
    if (!inner || !control || !inner->isAncestorOf(control))
        return;
    // A form shown a moment ago may not have its final geometry yet.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const QRect r(control->mapTo(inner, QPoint(0, 0)), control->size());
    const QRect shown(-inner->pos(), viewport()->size());
    if (shown.contains(r))
        return;
    Reveal(horizontalScrollBar(), r.left(), r.right() + 1, shown.left(), shown.width());
    Reveal(verticalScrollBar(), r.top(), r.bottom() + 1, shown.top(), shown.height());
}

bool CFormScrollArea::focusNextPrevChild(bool next)
{
    // The plain scroll area would scroll with wide margins; the focus change scrolls here.
    return QWidget::focusNextPrevChild(next);
}
