/*
 * Wraps one view in a dock that can sit at any side, float or be closed. Focus given to the bar
 * passes to the view, and onShown runs whenever Qt reports the bar visible, also when its tab is
 * selected.
 */
#include "shell/MainFrameBar.h"

#include <QFont>

CMainFrameBar::CMainFrameBar(const QString& title, int commandId, QWidget* view, QWidget* parent)
    : QDockWidget(title, parent), m_commandId(commandId)
{
    setAllowedAreas(Qt::AllDockWidgetAreas);
    setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    // The bars' small font; the platform substitutes when neither face is installed.
    QFont f = font();
    f.setFamilies({"Tahoma", "Arial"});
    f.setPointSize(8);
    setFont(f);
    setWidget(view);
    setFocusProxy(view);
    QObject::connect(this, &QDockWidget::visibilityChanged, this, [this](bool visible) {
        if (visible && onShown)
            onShown();
    });
}
