#pragma once
// A docking bar of the main window hosting one view of the project document.
#include <QDockWidget>

#include <functional>

class CMainFrameBar : public QDockWidget {
public:
    // The bar takes the view over and destroys it with itself.
    CMainFrameBar(const QString& title, int commandId, QWidget* view, QWidget* parent);

    QWidget* View() const { return widget(); }
    int CommandId() const { return m_commandId; }
    // The bar came on screen.
    std::function<void()> onShown;

private:
    int m_commandId;
};
