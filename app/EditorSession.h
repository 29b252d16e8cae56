#pragma once
// The editor's hold on its one project: opening with the start-up picture, what happens
// when an open fails, and the question about unsaved changes when the window closes.
#include <functional>
#include <string>

class CProjDocBase;
class CMainFrame;

class CEditorSession {
public:
    CEditorSession(CProjDocBase& doc, CMainFrame& frame);

    // Opens a project, showing the start-up picture while it loads; true on success.
    bool Open(const std::string& path);
    // File > Open: asks about unsaved changes first (Cancel keeps the project as it is); a
    // failed open loses the project shown before, and the user picks another header until one
    // opens or the program is ended. False when the program is to end.
    bool OpenLater(const std::string& path);
    // The question about unsaved changes before the project goes (the window closes, another
    // project opens); false keeps it.
    bool QueryClose();

    // Picks a header for the lost-project loop (empty: cancelled). Default: the frame's dialog.
    std::function<std::string()> chooseHeader;
    // Ends the program after the user gave up on a lost project.
    std::function<void()> terminate;

private:
    CProjDocBase& m_doc;
    CMainFrame& m_frame;
};
