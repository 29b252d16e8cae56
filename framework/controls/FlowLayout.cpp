/*
 * Places child items left to right at their preferred widths and starts a new line when the next
 * would cross the right edge. One routine does the line breaking for both the height query and the
 * actual placement, so the two agree for a given width. Items that report themselves empty take no
 * room or spacing.
 */
#include "controls/FlowLayout.h"

#include <QWidget>

#include <algorithm>

CFlowLayout::CFlowLayout(QWidget* parent, int hSpacing, int vSpacing)
    : QLayout(parent), m_hSpace(hSpacing), m_vSpace(vSpacing)
{
    setContentsMargins(0, 0, 0, 0);
}

CFlowLayout::~CFlowLayout()
{
    // The layout owns its items; takeAt returns null once the list is empty, which ends the loop.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void CFlowLayout::SetHorizontalSpacing(int spacing)
{
    m_hSpace = spacing;
    invalidate();
}

void CFlowLayout::addItem(QLayoutItem* item)
{
    m_items.append(item);
}

int CFlowLayout::count() const
{
    return static_cast<int>(m_items.size());
}

QLayoutItem* CFlowLayout::itemAt(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr;
}

QLayoutItem* CFlowLayout::takeAt(int index)
{
    // Ownership passes to the caller, and later items move down one index.
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

Qt::Orientations CFlowLayout::expandingDirections() const
{
    return {};
}

bool CFlowLayout::hasHeightForWidth() const
{
    return true;
}

int CFlowLayout::heightForWidth(int width) const
{
    // The zero height is harmless: Arrange reads only the position and width.
    return Arrange(QRect(0, 0, width, 0), false);
}

QSize CFlowLayout::minimumSize() const
{
    // The widest single item: below that nothing can wrap any more.
    QSize size;
    // A hint counts up to the item's maximum: minimum 40, hint 120, maximum 100 gives 100. The
    // height covers one item, not the wrapped lines.
    for (const QLayoutItem* item : m_items)
        if (!item->isEmpty())
            size = size.expandedTo(item->minimumSize().expandedTo(item->sizeHint().boundedTo(item->maximumSize())));
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize CFlowLayout::sizeHint() const
{
    // Everything on one line.
    int w = 0, h = 0;
    bool first = true;
    for (const QLayoutItem* item : m_items) {
        if (item->isEmpty())
            continue;
        const QSize s = item->sizeHint();
        w += (first ? 0 : m_hSpace) + s.width();
        h = std::max(h, s.height());
        first = false;
    }
    const QMargins m = contentsMargins();
    return QSize(w + m.left() + m.right(), h + m.top() + m.bottom());
}

void CFlowLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    Arrange(rect, true);
}

int CFlowLayout::Arrange(const QRect& rect, bool apply) const
{
    const QMargins m = contentsMargins();
    const QRect area = rect.adjusted(m.left(), m.top(), -m.right(), -m.bottom());
    int y = area.y();
    int lineStart = 0;
    int total = static_cast<int>(m_items.size());
    while (lineStart < total) {
        // Collect one line.
        int x = area.x();
        int lineHeight = 0;
        int end = lineStart;
        for (; end < total; ++end) {
            QLayoutItem* item = m_items.at(end);
            if (item->isEmpty())
                continue;
            const int w = item->sizeHint().width();
            // The first visible item is taken however wide, so each pass advances. With width 100
            // and spacing 4, items of 40, 40 and 30 break before the third: 88 + 30 > 100. An
            // exact fit stays, as right() is one less than x plus width.
            if (x > area.x() && x + w > area.right() + 1)
                break;
            x += w + m_hSpace;
            lineHeight = std::max(lineHeight, item->sizeHint().height());
        }
        if (end == lineStart) // only empty items left
            break;
        if (apply) {
            x = area.x();
            for (int i = lineStart; i < end; ++i) {
                QLayoutItem* item = m_items.at(i);
                if (item->isEmpty())
                    continue;
                const QSize s = item->sizeHint();
                // An item wider than the area shrinks to it, but not below its minimum: hint 150,
                // area 100, minimum 120 gives 120.
                const int w = std::min(s.width(), std::max(area.width(), item->minimumSize().width()));
                // Columns of several lines start together; single items are centred on their line.
                const int top = (item->alignment() & Qt::AlignTop) ? y : y + (lineHeight - s.height()) / 2;
                item->setGeometry(QRect(x, top, w, s.height()));
                x += s.width() + m_hSpace;
            }
        }
        y += lineHeight + m_vSpace;
        lineStart = end;
    }
    // Drops the spacing added after the last line; the clamp keeps a layout without items from
    // going negative.
    return std::max(0, y - area.y() - m_vSpace) + m.top() + m.bottom();
}
