#include "controls/ControlTip.h"

#include "controls/FormScrollArea.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QTimer>
#include <QToolTip>

namespace {

CControlTip* g_tip = nullptr;

constexpr int kStem = 10;
constexpr int kPad = 8;
constexpr int kIcon = 16;

// Only some display servers let a program place the pointer.
bool CanMovePointer()
{
    const QString p = QGuiApplication::platformName();
    return p == "xcb" || p == "offscreen";
}

} // namespace

CControlTip* CControlTip::Current()
{
    return g_tip;
}

void CControlTip::CloseCurrent()
{
    if (g_tip)
        g_tip->Dismiss();
}

void CControlTip::Show(QWidget* control, const QString& text, const QString& title, Icon icon)
{
    CloseCurrent();
    if (!control)
        return;
    CFormScrollArea::ScrollIntoView(control);
    if (CanMovePointer()) {
        // The pointer goes onto the control, so the movement that closes the tip starts there.
        const QPointer<QWidget> guard(control);
        QApplication::setOverrideCursor(Qt::BlankCursor);
        QCursor::setPos(control->mapToGlobal(QPoint(kAnchorX, 0)));
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        QApplication::restoreOverrideCursor();
        if (!guard)
            return; // the pending work took the control away
    }
    g_tip = new CControlTip(control, text, title, icon);
    g_tip->show();
    // Painted at once: an unpainted window shows black where no compositor fills it.
    g_tip->repaint();
    g_tip->m_shown.start();
}

CControlTip::CControlTip(QWidget* control, const QString& text, const QString& title, Icon icon)
    : QWidget(control->window(), Qt::ToolTip | Qt::FramelessWindowHint)
    , m_control(control)
    , m_text(text)
    , m_title(title)
    , m_icon(icon)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Opaque on purpose: a translucent window is black without a compositor; the shape comes
    // from the window mask, which plain window managers honour.
    setAttribute(Qt::WA_TranslucentBackground, false);
    setAttribute(Qt::WA_NoSystemBackground, false);
    setObjectName("ControlTip");
    QPalette pal = QToolTip::palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::ToolTipBase));
    setPalette(pal);
    setAutoFillBackground(true);
    Layout();
    qApp->installEventFilter(this);
    connect(control, &QObject::destroyed, this, [this] { Dismiss(); });
}

CControlTip::~CControlTip()
{
    if (g_tip == this)
        g_tip = nullptr;
}

void CControlTip::Dismiss()
{
    if (g_tip == this)
        g_tip = nullptr;
    qApp->removeEventFilter(this);
    hide();
    deleteLater();
}

void CControlTip::Layout()
{
    const QFontMetrics fm(font());
    QFont bold = font();
    bold.setBold(true);
    const QFontMetrics bfm(bold);

    const bool hasIcon = m_icon != Icon::None;
    const int textLeft = kPad + (hasIcon ? kIcon + 6 : 0);
    const int wrap = kMaxWidth - textLeft - kPad;
    const QRect titleBox = m_title.isEmpty() ? QRect() : bfm.boundingRect(QRect(0, 0, wrap, 10000), Qt::TextWordWrap, m_title);
    const QRect textBox = fm.boundingRect(QRect(0, 0, wrap, 10000), Qt::TextWordWrap, m_text);
    const int contentW = std::max(titleBox.width(), textBox.width());
    const int width = std::min(kMaxWidth, textLeft + contentW + kPad);
    int y = kPad;
    m_iconRect = hasIcon ? QRect(kPad, kPad, kIcon, kIcon) : QRect();
    if (!m_title.isEmpty()) {
        m_titleRect = QRect(textLeft, y, contentW, titleBox.height());
        y += titleBox.height() + 4;
    } else {
        m_titleRect = QRect();
    }
    m_textRect = QRect(textLeft, y, contentW, textBox.height());
    y += textBox.height() + kPad;
    const int height = std::max(y, kPad * 2 + kIcon);

    // The stem points 8 px right of the control's left edge, below the control when the
    // balloon fits there, above it otherwise; the balloon stays inside the form.
    const int stemAt = std::min(kAnchorX, std::max(0, m_control->width() - 1));
    const QPoint anchorBelow = m_control->mapToGlobal(QPoint(stemAt, m_control->height()));
    const QPoint anchorAbove = m_control->mapToGlobal(QPoint(stemAt, 0));
    QScreen* screen = m_control->screen();
    QRect avail = screen ? screen->availableGeometry() : QRect(0, 0, 4000, 4000);
    if (CFormScrollArea* form = CFormScrollArea::Around(m_control)) {
        const QRect pane(form->viewport()->mapToGlobal(QPoint(0, 0)), form->viewport()->size());
        if (pane.width() >= width)
            avail = pane.intersected(avail).isEmpty() ? pane : pane.intersected(avail);
    }
    m_stemUp = anchorBelow.y() + kStem + height <= avail.bottom() || anchorAbove.y() - kStem - height < avail.top();
    const QPoint anchor = m_stemUp ? anchorBelow : anchorAbove;
    int x = anchor.x() - 16;
    x = std::clamp(x, avail.left(), std::max(avail.left(), avail.right() + 1 - width));
    m_stemX = std::clamp(anchor.x() - x, 10, width - 10);
    const int top = m_stemUp ? anchor.y() : anchor.y() - kStem - height;
    setGeometry(x, top, width, height + kStem);
    m_body = m_stemUp ? QRect(0, kStem, width, height) : QRect(0, 0, width, height);
    if (m_stemUp) {
        m_iconRect.translate(0, kStem);
        m_titleRect.translate(0, kStem);
        m_textRect.translate(0, kStem);
    }

    QPainterPath shape;
    shape.addRoundedRect(QRectF(m_body), 6, 6);
    QPolygonF stem;
    if (m_stemUp)
        stem << QPointF(m_stemX - 7, kStem + 1) << QPointF(m_stemX, 0) << QPointF(m_stemX + 7, kStem + 1);
    else
        stem << QPointF(m_stemX - 7, height - 1) << QPointF(m_stemX, height + kStem) << QPointF(m_stemX + 7, height - 1);
    shape.addPolygon(stem);
    shape = shape.simplified();
    // A shaped window needs no compositor for its rounded corners and stem.
    setMask(QRegion(shape.toFillPolygon().toPolygon()));
}

void CControlTip::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::ToolTipBase));
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(m_body).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    QPolygonF stem;
    const int h = m_body.height();
    if (m_stemUp)
        stem << QPointF(m_stemX - 7, kStem + 1) << QPointF(m_stemX, 0.5) << QPointF(m_stemX + 7, kStem + 1);
    else
        stem << QPointF(m_stemX - 7, h - 1) << QPointF(m_stemX, h + kStem - 0.5) << QPointF(m_stemX + 7, h - 1);
    shape.addPolygon(stem);
    shape = shape.simplified();
    p.setPen(QPen(palette().color(QPalette::ToolTipText), 1));
    p.setBrush(palette().color(QPalette::ToolTipBase));
    p.drawPath(shape);

    if (m_icon != Icon::None) {
        const QStyle::StandardPixmap sp =
            m_icon == Icon::Warning ? QStyle::SP_MessageBoxWarning : QStyle::SP_MessageBoxInformation;
        style()->standardIcon(sp, nullptr, this).paint(&p, m_iconRect);
    }
    p.setPen(palette().color(QPalette::ToolTipText));
    if (!m_title.isEmpty()) {
        QFont bold = font();
        bold.setBold(true);
        p.setFont(bold);
        p.drawText(m_titleRect, Qt::TextWordWrap, m_title);
        p.setFont(font());
    }
    p.drawText(m_textRect, Qt::TextWordWrap, m_text);
}

void CControlTip::FollowControl()
{
    m_followPending = false;
    if (!m_control || !m_control->isVisible()) {
        Dismiss();
        return;
    }
    if (CFormScrollArea* form = CFormScrollArea::Around(m_control)) {
        const QRect shown(m_control->mapTo(form->viewport(), QPoint(0, 0)), m_control->size());
        if (!form->viewport()->rect().intersects(shown)) {
            Dismiss();
            return;
        }
    }
    const QRect before = geometry();
    Layout();
    // Painted at once where it now is: an unpainted window shows black without a compositor.
    if (geometry() != before)
        repaint();
}

bool CControlTip::eventFilter(QObject* obj, QEvent* ev)
{
    switch (ev->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Hide:
        // Anything between the control and its window changing place moves the control.
        if (obj->isWidgetType() && m_control && obj != this) {
            auto* w = static_cast<QWidget*>(obj);
            if ((w == m_control || w->isAncestorOf(m_control)) && !m_followPending) {
                m_followPending = true;
                QTimer::singleShot(0, this, [this] { FollowControl(); });
            }
        }
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::Wheel:
        Dismiss();
        break;
    case QEvent::MouseMove:
        // Window-level moves arrive whether or not any widget tracks the mouse.
        if (obj->isWindowType() && m_shown.isValid() && m_shown.elapsed() > kMinShowMs)
            Dismiss();
        break;
    case QEvent::KeyPress:
        // Keyboard users close it the way they close other popups; in another window (a
        // dialog) Escape goes on to do its own work there too.
        if (static_cast<QKeyEvent*>(ev)->key() == Qt::Key_Escape) {
            auto* w = qobject_cast<QWidget*>(obj);
            const bool here = w && w->window() == parentWidget();
            Dismiss();
            if (here)
                return true;
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(obj, ev);
}
