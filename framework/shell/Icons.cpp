/*
 * Builds icons from small drawing functions instead of image files. IconPainter and StatePainter
 * each turn a number or kind into a function that draws on a 16 by 16 grid, and PaintedIcon wraps
 * it as a Qt icon engine, mapping the grid to the requested size and supplying the palette. The
 * helpers set their own pen and brush and leave them set on the painter, so a drawing that goes on
 * after calling one must choose its own again.
 */
#include "shell/Icons.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPixmap>

#include <functional>

namespace {

// Everything is drawn on a 16 x 16 grid and scaled to the requested rectangle.
using Painter = std::function<void(QPainter& p, const QPalette& pal, bool disabled)>;

// Holds a drawing function and runs it anew for each paint request, so nothing is stored as pixels
// here. The function must not be empty, as paint calls it without a test.
class PaintedIcon : public QIconEngine {
public:
    explicit PaintedIcon(Painter paint) : m_paint(std::move(paint)) {}

    void paint(QPainter* p, const QRect& rect, QIcon::Mode mode, QIcon::State) override
    {
        // The drawing changes pen, brush, font and transform, and the painter may belong to a
        // widget that goes on using it.
        p->save();
        p->setRenderHint(QPainter::Antialiasing, true);
        p->translate(rect.topLeft());
        // Width and height scale separately: a 32 by 32 rectangle doubles each grid unit, while a
        // rectangle that is not square stretches the image.
        p->scale(rect.width() / 16.0, rect.height() / 16.0);
        // Read at paint time, so the colours follow a palette change without new icons being made.
        const QPalette pal = QApplication::palette();
        // Only the disabled mode looks different; the active and selected modes are drawn like the
        // normal one.
        m_paint(*p, pal, mode == QIcon::Disabled);
        p->restore();
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1.0);
    }

    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        QPixmap pm(size * scale);
        // With the ratio set, the painter works in logical units. For size 16 by 16 and scale 2
        // the pixmap has 32 by 32 pixels, yet the rectangle passed to paint stays 16 by 16.
        pm.setDevicePixelRatio(scale);
        // A new pixmap has undefined content, and the drawings leave much of the grid untouched.
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        paint(&p, QRect(QPoint(0, 0), size), mode, state);
        return pm;
    }

    QIconEngine* clone() const override { return new PaintedIcon(m_paint); }

private:
    Painter m_paint;
};

QColor Ink(const QPalette& pal, bool disabled)
{
    return pal.color(disabled ? QPalette::Disabled : QPalette::Active, QPalette::WindowText);
}

// An accent that reads on light and dark windows alike.
QColor Accent(const QPalette& pal, bool disabled)
{
    if (disabled)
        return Ink(pal, true);
    // Lightness runs from 0 to 255. A white window gives 255 and so the deep blue; a window of
    // grey 40 gives 40 and so the pale blue.
    const bool dark = pal.color(QPalette::Window).lightness() < 128;
    return dark ? QColor(110, 170, 255) : QColor(20, 90, 190);
}

QColor Green(const QPalette& pal, bool disabled)
{
    if (disabled)
        return Ink(pal, true);
    const bool dark = pal.color(QPalette::Window).lightness() < 128;
    return dark ? QColor(120, 210, 120) : QColor(20, 130, 40);
}

QPen Stroke(const QColor& c, qreal w = 1.2)
{
    QPen pen(c, w);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

void Disk(QPainter& p, const QColor& c)
{
    // A floppy-like outline: the usual "save" shape.
    QPainterPath body;
    body.moveTo(2.5, 2.5);
    body.lineTo(11.5, 2.5);
    body.lineTo(13.5, 4.5);
    body.lineTo(13.5, 13.5);
    body.lineTo(2.5, 13.5);
    body.closeSubpath();
    p.setPen(Stroke(c));
    p.setBrush(Qt::NoBrush);
    p.drawPath(body);
    p.drawRect(QRectF(5, 2.5, 5, 3.5));
    p.drawRect(QRectF(4.5, 9, 7, 4.5));
}

// The left arrow is the right one mirrored at x = 8, so 3 turns into 13 and 12.5 into 3.5. A
// change to one shape needs the mirrored change in the other.
void Arrow(QPainter& p, const QColor& c, bool right)
{
    QPainterPath a;
    if (right) {
        a.moveTo(3, 8);
        a.lineTo(12.5, 8);
        a.moveTo(8.5, 4);
        a.lineTo(12.5, 8);
        a.lineTo(8.5, 12);
    } else {
        a.moveTo(13, 8);
        a.lineTo(3.5, 8);
        a.moveTo(7.5, 4);
        a.lineTo(3.5, 8);
        a.lineTo(7.5, 12);
    }
    p.setPen(Stroke(c, 1.8));
    p.setBrush(Qt::NoBrush);
    p.drawPath(a);
}

// Draws a trunk with branches at y = 3, 8 and 13. The boxes drawn next to it are centred at y = 8
// and 13, so they sit at the ends of the lower two branches.
void TreeLines(QPainter& p, const QColor& c)
{
    p.setPen(Stroke(c, 1.0));
    p.drawLine(QPointF(3.5, 3), QPointF(3.5, 13));
    p.drawLine(QPointF(3.5, 8), QPointF(7, 8));
    p.drawLine(QPointF(3.5, 13), QPointF(7, 13));
    p.drawLine(QPointF(2, 3), QPointF(7, 3));
}

void Box(QPainter& p, const QRectF& r, const QColor& c, const QString& sign)
{
    p.setPen(Stroke(c, 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r);
    const QPointF m = r.center();
    p.drawLine(QPointF(r.left() + 1.5, m.y()), QPointF(r.right() - 1.5, m.y()));
    // The horizontal bar is already drawn, so any sign other than "+" shows as a minus.
    if (sign == "+")
        p.drawLine(QPointF(m.x(), r.top() + 1.5), QPointF(m.x(), r.bottom() - 1.5));
}

Painter IconPainter(OrmixIcon kind)
{
    switch (kind) {
    case OrmixIcon::SaveExit:
        return [](QPainter& p, const QPalette& pal, bool d) {
            p.save();
            // The smaller scale holds for the disk alone, whose far edges move from 13.5 to 10.8.
            // That frees the lower right corner for the arrow, which is drawn in full grid units
            // after the restore.
            p.scale(0.8, 0.8);
            Disk(p, Accent(pal, d));
            p.restore();
            QPainterPath a;
            a.moveTo(9, 12.5);
            a.lineTo(15, 12.5);
            a.moveTo(12.5, 10);
            a.lineTo(15, 12.5);
            a.lineTo(12.5, 15);
            p.setPen(Stroke(Ink(pal, d), 1.5));
            p.drawPath(a);
        };
    case OrmixIcon::Save:
        return [](QPainter& p, const QPalette& pal, bool d) { Disk(p, Accent(pal, d)); };
    case OrmixIcon::Options:
        return [](QPainter& p, const QPalette& pal, bool d) {
            // Three sliders.
            const QColor c = Ink(pal, d);
            p.setPen(Stroke(c, 1.2));
            for (int i = 0; i < 3; ++i)
                p.drawLine(QPointF(2.5, 4 + 4 * i), QPointF(13.5, 4 + 4 * i));
            p.setBrush(Accent(pal, d));
            p.setPen(Stroke(c, 1.0));
            p.drawEllipse(QPointF(5, 4), 1.8, 1.8);
            p.drawEllipse(QPointF(10.5, 8), 1.8, 1.8);
            p.drawEllipse(QPointF(7, 12), 1.8, 1.8);
        };
    case OrmixIcon::Back:
        return [](QPainter& p, const QPalette& pal, bool d) { Arrow(p, Accent(pal, d), false); };
    case OrmixIcon::Forward:
        return [](QPainter& p, const QPalette& pal, bool d) { Arrow(p, Accent(pal, d), true); };
    case OrmixIcon::ExpandTree:
        return [](QPainter& p, const QPalette& pal, bool d) {
            TreeLines(p, Ink(pal, d));
            Box(p, QRectF(8.5, 5.5, 5, 5), Accent(pal, d), "+");
            Box(p, QRectF(8.5, 10.5, 5, 5), Accent(pal, d), "+");
        };
    case OrmixIcon::CollapseTree:
        return [](QPainter& p, const QPalette& pal, bool d) {
            TreeLines(p, Ink(pal, d));
            Box(p, QRectF(8.5, 5.5, 5, 5), Accent(pal, d), "-");
            Box(p, QRectF(8.5, 10.5, 5, 5), Accent(pal, d), "-");
        };
    case OrmixIcon::HexDec:
        return [](QPainter& p, const QPalette& pal, bool d) {
            QFont f = QApplication::font();
            // A pixel size is in grid units here and scales with the icon; a point size would also
            // depend on the resolution of the device.
            f.setPixelSize(7);
            f.setBold(true);
            p.setFont(f);
            p.setPen(Accent(pal, d));
            p.drawText(QRectF(0, 0, 16, 8), Qt::AlignCenter, "0x");
            p.setPen(Ink(pal, d));
            p.drawText(QRectF(0, 8, 16, 8), Qt::AlignCenter, "10");
        };
    case OrmixIcon::Lookup:
        return [](QPainter& p, const QPalette& pal, bool d) {
            // A book page under a magnifier.
            p.setPen(Stroke(Ink(pal, d), 1.0));
            p.setBrush(Qt::NoBrush);
            p.drawRect(QRectF(2.5, 1.5, 8, 11));
            p.drawLine(QPointF(4, 4.5), QPointF(9, 4.5));
            p.drawLine(QPointF(4, 6.5), QPointF(7, 6.5));
            p.setPen(Stroke(Accent(pal, d), 1.5));
            p.drawEllipse(QPointF(10, 10), 3, 3);
            // The handle starts about 3.1 units from the lens centre, just outside the rim of
            // radius 3.
            p.drawLine(QPointF(12.2, 12.2), QPointF(14.8, 14.8));
        };
    case OrmixIcon::About:
        return [](QPainter& p, const QPalette& pal, bool d) {
            p.setPen(Stroke(Accent(pal, d), 1.3));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(QPointF(8, 8), 6.3, 6.3);
            p.setPen(Stroke(Accent(pal, d), 1.8));
            p.drawLine(QPointF(8, 7.2), QPointF(8, 11.5));
            // A point drawn with a round cap becomes a dot as wide as the pen, here 1.8 units.
            p.drawPoint(QPointF(8, 4.6));
        };
    case OrmixIcon::Application:
        return [](QPainter& p, const QPalette&, bool) {
            // A chip with pins, in fixed colours: the program's own mark.
            p.setBrush(QColor(30, 60, 110));
            p.setPen(Qt::NoPen);
            p.drawRoundedRect(QRectF(3, 3, 10, 10), 1.5, 1.5);
            p.setPen(Stroke(QColor(200, 160, 60), 1.0));
            for (int i = 0; i < 3; ++i) {
                // The pins sit at 5, 8 and 11 on each side, evenly spread over the body, which
                // spans 3 to 13.
                const qreal o = 5 + 3 * i;
                p.drawLine(QPointF(o, 0.8), QPointF(o, 3));
                p.drawLine(QPointF(o, 13), QPointF(o, 15.2));
                p.drawLine(QPointF(0.8, o), QPointF(3, o));
                p.drawLine(QPointF(13, o), QPointF(15.2, o));
            }
            p.setPen(Stroke(QColor(240, 240, 240), 1.3));
            p.drawEllipse(QPointF(8, 8), 2.2, 2.2);
        };
    }
    // Reached for a value that is no enumerator. It draws nothing, but it is still a callable
    // function, as PaintedIcon requires.
    return [](QPainter&, const QPalette&, bool) {};
}

Painter StatePainter(int state)
{
    // The state is captured by value, because the function outlives this call.
    return [state](QPainter& p, const QPalette& pal, bool d) {
        const QColor ink = Ink(pal, d);
        const QColor base = pal.color(QPalette::Base);
        switch (state) {
        case 0: // a check box, cleared
        case 1: // a check box, set
            p.setPen(Stroke(ink, 1.0));
            p.setBrush(base);
            p.drawRoundedRect(QRectF(2.5, 2.5, 11, 11), 1.5, 1.5);
            // Both check box states share the same frame, and the tick is added on top for state
            // 1.
            if (state == 1) {
                QPainterPath tick;
                tick.moveTo(4.8, 8.2);
                tick.lineTo(7.0, 10.5);
                tick.lineTo(11.3, 5.3);
                p.setPen(Stroke(Green(pal, d), 2.0));
                p.setBrush(Qt::NoBrush);
                p.drawPath(tick);
            }
            break;
        case 2: // a group, hollow: nothing below is included
        case 3: { // a group, filled: something below is included
            QPainterPath folder;
            folder.moveTo(1.5, 4);
            folder.lineTo(6, 4);
            folder.lineTo(7.5, 5.5);
            folder.lineTo(14.5, 5.5);
            folder.lineTo(14.5, 13.5);
            folder.lineTo(1.5, 13.5);
            folder.closeSubpath();
            p.setPen(Stroke(ink, 1.0));
            p.setBrush(state == 3 ? Accent(pal, d) : base);
            p.drawPath(folder);
            if (state == 3) {
                p.setPen(Stroke(QColor(255, 255, 255), 1.6));
                QPainterPath tick;
                tick.moveTo(5.5, 9.5);
                tick.lineTo(7.3, 11.3);
                tick.lineTo(10.8, 7.3);
                p.setBrush(Qt::NoBrush);
                p.drawPath(tick);
            }
            break;
        }
        case 4: // an item without a mark: a small page
        default:
            p.setPen(Stroke(ink, 1.0));
            p.setBrush(base);
            p.drawRect(QRectF(4.5, 2.5, 7, 11));
            p.drawLine(QPointF(6, 6), QPointF(10, 6));
            p.drawLine(QPointF(6, 8.5), QPointF(10, 8.5));
            p.drawLine(QPointF(6, 11), QPointF(9, 11));
            break;
        }
    };
}

} // namespace

QIcon MakeOrmixIcon(OrmixIcon kind)
{
    // QIcon takes ownership of the engine, so nothing else may delete it.
    return QIcon(new PaintedIcon(IconPainter(kind)));
}

QIcon MakeTreeStateIcon(int state)
{
    return QIcon(new PaintedIcon(StatePainter(state)));
}
