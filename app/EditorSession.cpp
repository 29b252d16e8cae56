/*
 * Opens the editor's single project and asks before unsaved changes are lost. A later open first
 * settles the changes, then tries the path, and on failure keeps asking for another header until
 * one opens or the user ends the program. The function objects set in the constructor are defaults
 * that the owner can replace.
 */
#include "app/EditorSession.h"

#include "core/ProjDocBase.h"
#include "core/TextUtil.h"
#include "core/UserInteraction.h"
#include "shell/MainFrame.h"
#include "shell/StartupPicture.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>

#include <memory>

CEditorSession::CEditorSession(CProjDocBase& doc, CMainFrame& frame) : m_doc(doc), m_frame(frame)
{
    chooseHeader = [this] { return m_frame.AskFileName(false, "Open"); };
    terminate = [this] {
        // Marked first, so that QueryClose lets the window close without asking about changes.
        m_doc.SetClosingByProgram(true);
        m_frame.close();
        QCoreApplication::exit(1);
    };
}

bool CEditorSession::Open(const std::string& path)
{
    std::unique_ptr<CStartupPicture> picture;
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        picture = std::make_unique<CStartupPicture>(m_doc.ProgramFolder());
        picture->ShowNow();
        m_doc.SetProgress([p = picture.get()](int percent) { p->SetProgress(percent, 100); });
    }
    const bool ok = m_doc.OpenProject(path);
    // The callback holds a bare pointer to the picture, so it is removed before the picture goes.
    m_doc.SetProgress({});
    m_frame.UpdateTitle();
    m_frame.UpdateCommandStates();
    if (picture) {
        // The picture goes at the next idle moment, and the window repaints under it.
        CStartupPicture* p = picture.release();
        // Turns null if the window is destroyed before the timer fires.
        QPointer<QWidget> frame(&m_frame);
        QTimer::singleShot(0, p, [p, frame] {
            p->close();
            p->deleteLater();
            if (frame)
                frame->update();
        });
    }
    return ok;
}

// True also when the user cancels and keeps the project, because false tells the caller that the
// program is to end.
bool CEditorSession::OpenLater(const std::string& path)
{
    // The project on screen goes: its unsaved changes are saved or dropped first, or it stays.
    if (!QueryClose())
        return true;
    if (Open(path))
        return true;
    // A failed open leaves no project behind, whatever step it failed at.
    m_doc.CloseProject();
    m_frame.UpdateTitle();
    for (;;) {
        const std::string chosen = chooseHeader ? chooseHeader() : std::string();
        if (chosen.empty()) {
            // Answering No goes back to choosing a header, since there is no project left to
            // return to.
            if (AskUser("Can not live with uninitialized document.\n\nTerminate Application?", MsgButtons::YesNo,
                        MsgIcon::Question, MsgResult::Yes)
                == MsgResult::Yes) {
                if (terminate)
                    terminate();
                return false;
            }
            continue;
        }
        if (Open(chosen))
            return true;
        m_doc.CloseProject();
        m_frame.UpdateTitle();
    }
}

bool CEditorSession::QueryClose()
{
    if (m_doc.ClosingByProgram() || m_doc.GetPathName().empty() || !m_doc.IsModified())
        return true;
    const std::string q = ormix::StrFormat("Save changes to %s?", m_doc.GetTitle().c_str());
    switch (AskUser(q, MsgButtons::YesNoCancel, MsgIcon::Warning, MsgResult::Yes)) {
    case MsgResult::Yes:
        // The result of the save decides: false keeps the project open.
        return m_frame.SaveDocument(std::string(), true);
    case MsgResult::No:
        return true;
    default:
        return false;
    }
}
