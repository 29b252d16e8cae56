/*
 * Puts up a frameless window with a picture and a thin progress bar near its lower edge. The
 * constructor picks the picture and fixes the window to its logical size. ShowNow and SetProgress
 * then paint directly and pump events without user input, so the window shows even though the
 * caller has not returned to the event loop.
 */
#include "shell/StartupPicture.h"

#include <QApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QProgressBar>
#include <QScreen>

namespace {

QPixmap LoadPicture(const std::string& folder, qreal dpr)
{
    const QString base = QString::fromStdString(folder);
    if (dpr > 1.0) {
        QPixmap hi(base + "splash@2x.png");
        if (!hi.isNull()) {
            // The ratio makes an 840 by 480 file measure 420 by 240 logical pixels.
            hi.setDevicePixelRatio(2.0);
            return hi;
        }
    }
    QPixmap pm(base + "splash.png");
    if (!pm.isNull())
        return pm;
    // Without the file: a plain panel of the same size.
    QPixmap plain(QSize(420, 240) * dpr);
    // Set before the painter starts, so that the drawing below uses logical coordinates: at a
    // ratio of 1.5 the panel has 630 by 360 pixels but is still drawn as 420 by 240.
    plain.setDevicePixelRatio(dpr);
    plain.fill(QColor(28, 52, 92));
    QPainter p(&plain);
    p.setPen(Qt::white);
    QFont f = QApplication::font();
    f.setPointSize(20);
    p.setFont(f);
    p.drawText(QRect(0, 0, 420, 180), Qt::AlignCenter, "Quorix Ormix");
    return plain;
}

} // namespace

CStartupPicture::CStartupPicture(const std::string& programFolder)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint), m_picture(new QLabel(this)),
      m_bar(new QProgressBar(this))
{
    setObjectName("StartupPicture");
    setAttribute(Qt::WA_ShowWithoutActivating);
    QScreen* screen = QGuiApplication::primaryScreen();
    const QPixmap pm = LoadPicture(programFolder, screen ? screen->devicePixelRatio() : 1.0);
    const QSize size = pm.deviceIndependentSize().toSize();
    m_picture->setPixmap(pm);
    m_picture->setGeometry(QRect(QPoint(0, 0), size));
    setFixedSize(size);
    m_bar->setTextVisible(false);
    m_bar->setGeometry(20, size.height() - 30, size.width() - 40, 15);
    // A range of 0 to 0 would make Qt show a busy indicator instead of an empty bar.
    m_bar->setRange(0, 1);
    m_bar->setValue(0);
}

void CStartupPicture::ShowNow()
{
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect avail = screen->availableGeometry();
        move(avail.center() - rect().center());
    }
    show();
    raise();
    repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void CStartupPicture::SetProgress(int position, int count)
{
    // At least 1, which also keeps the clamp's bounds in order: position 7 of 5 gives 5, and a
    // count of 0 gives a top of 1.
    const int top = std::max(count, 1);
    const int value = std::clamp(position, 0, top);
    if (m_bar->maximum() == top && m_bar->value() == value)
        return;
    m_bar->setRange(0, top);
    m_bar->setValue(value);
    // One paint a frame at most: each paint holds up the loading it shows.
    if (m_painted.isValid() && m_painted.elapsed() < 16 && value < top)
        return;
    m_bar->repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    m_painted.start();
}
