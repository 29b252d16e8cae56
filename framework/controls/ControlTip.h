#pragma once
// A balloon tip pointing at a form control: title, icon and wrapped text. One tip at a
// time; it stays at least two seconds and closes at the next click, wheel turn, or the
// first mouse movement after that. When the window's layout moves its control (a bar opens,
// the form scrolls) it goes with the control, and away when the control leaves the view.
#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <QWidget>

class CControlTip : public QWidget {
public:
    enum class Icon { None, Information, Warning };
    static constexpr int kMaxWidth = 300;
    static constexpr qint64 kMinShowMs = 2000;
    static constexpr int kAnchorX = 8; // the tip points this far right of the control's corner

    static void Show(QWidget* control, const QString& text, const QString& title, Icon icon = Icon::Information);
    static void CloseCurrent();
    // The open tip, or none.
    static CControlTip* Current();

    const QString& Text() const { return m_text; }
    const QString& Title() const { return m_title; }
    QWidget* Control() const { return m_control; }

protected:
    void paintEvent(QPaintEvent*) override;
    bool eventFilter(QObject* obj, QEvent* ev) override;

private:
    CControlTip(QWidget* control, const QString& text, const QString& title, Icon icon);
    ~CControlTip() override;
    void Layout();
    void Dismiss();
    // The form moved or resized under the tip: it goes with its control, or away with it.
    void FollowControl();

    QPointer<QWidget> m_control;
    QString m_text, m_title;
    Icon m_icon;
    QElapsedTimer m_shown;
    QRect m_body;       // the balloon without its stem
    QRect m_textRect, m_titleRect, m_iconRect;
    bool m_stemUp = true;
    int m_stemX = 16;
    bool m_followPending = false;
};
