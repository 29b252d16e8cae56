/*
 * Runs the program's two modes with widgets: the editor window and the self-test. Both build the
 * application object, read the command line again after it, and then open the project in a
 * document local to the mode's function. The editor also ties the window to the session, the
 * dialogs and the reports through function objects, set before the project opens. Two helpers
 * serve the window, one filling the clock pane and one exporting the HTML report.
 */
#include "app/EditorApp.h"

#include "app/ClockSummary.h"
#include "app/EditorSession.h"
#include "app/HtmlReport.h"
#include "app/ProgramStart.h"
#include "app/ProjDoc.h"
#include "app/VersionChecker.h"
#include "controls/FormWidgets.h"
#include "controls/WhyPopup.h"
#include "core/ClockSource.h"
#include "core/ManualLookup.h"
#include "core/ProgramInfo.h"
#include "core/SafeFile.h"
#include "core/SelfTest.h"
#include "core/SelfTestLog.h"
#include "core/TextUtil.h"
#include "core/UserInteraction.h"
#include "modules/ModuleDialogs.h"
#include "shell/CompareDlg.h"
#include "shell/Dialogs.h"
#include "shell/EditorBeacon.h"
#include "shell/Icons.h"
#include "shell/ImportDlg.h"
#include "shell/LeftTreeView.h"
#include "shell/MainFrame.h"

#include <QApplication>

#include <clocale>
#include <cstdio>
#include <cstdlib>

InfoTexts ClockTexts(const CProjDocBase& doc)
{
    const ClockSummary c = ClockSummary::Of(doc);
    InfoTexts t;
    t.target = c.target;
    t.xlb = ClockSummary::Text(c.xlb);
    t.core = ClockSummary::Text(c.core);
    t.ipb = ClockSummary::Text(c.ipb);
    t.pci = ClockSummary::Text(c.pci);
    CModuleBase* cdm = FindModule(&doc, "CDM");
    // dynamic_cast of a null pointer gives null, so a project without this module, or one whose
    // module lacks either type, still shows the frequencies and leaves the explanations empty.
    auto* src = dynamic_cast<IClockSource*>(cdm);
    auto* form = dynamic_cast<CModule*>(cdm);
    if (src && form) {
        t.xlbWhy = why::Text(form, src->ClockDisplayId(IClockSource::XLB));
        t.coreWhy = why::Text(form, src->ClockDisplayId(IClockSource::CORE));
        t.ipbWhy = why::Text(form, src->ClockDisplayId(IClockSource::IPB));
        t.pciWhy = why::Text(form, src->ClockDisplayId(IClockSource::PCI));
    }
    return t;
}

bool ExportReport(CMainFrame& frame, CProjDocBase& doc)
{
    CMainFrame::FileRequest req;
    req.save = true;
    req.title = "Export Report";
    req.initialPath = doc.ProjectPath("", doc.GetProjectName() + "-report.html");
    req.filter = "HTML Pages (*.html *.htm)";
    req.suffix = "html";
    const std::string path = frame.AskFileName(req);
    if (path.empty())
        return false;
    // What is typed in the form but not yet taken belongs in the report too.
    frame.CommitPendingEdit();
    std::string error;
    if (!ormix::WriteExportFile(path, HtmlReport(doc), error)) {
        ShowMessage(error, MsgIcon::Error);
        return false;
    }
    return true;
}

int RunEditor(CommandLine cl, int& argc, char** argv)
{
    // Asked first because QApplication ends the process itself when it finds no usable display.
    if (!HaveDisplay(cl))
        return NoDisplay();
    // QApplication keeps a reference to argc, takes its own options out of argv and lowers the
    // count, so the caller's argc is passed by reference and must outlive app.
    QApplication app(argc, argv);
    if (!TakeArgumentsAfterToolkit(cl, argc, argv))
        return 2;
    QCoreApplication::setOrganizationName("Tarsil");
    QCoreApplication::setApplicationName("Ormix Quorix");
    QGuiApplication::setDesktopFileName("ormix"); // the desktop entry, ormix.desktop
    QApplication::setWindowIcon(MakeOrmixIcon(OrmixIcon::Application));
    // Numbers in files and messages never follow the desktop's locale.
    std::setlocale(LC_NUMERIC, "C");
    InstallModuleDialogs();

    CDialogInteraction dialogs;
    SetUserInteraction(&dialogs);
    // Locals go in reverse order: window and document first, then this guard withdraws the
    // dialogs, and only then is the dialogs object destroyed. Declared above dialogs, the guard
    // would run too late.
    struct Restore {
        ~Restore() { SetUserInteraction(nullptr); }
    } restore;

    if (cl.automation) {
        ShowMessage("Please run the Ormix application first!", MsgIcon::Information);
        return 1;
    }

    // The frame refers to the document and the session to both, so they are built in this order
    // and destroyed in the opposite one.
    CProjDoc doc;
    doc.SetProgramFolder(DataFolder());
    CMainFrame frame(doc, ClockTexts);
    CEditorSession session(doc, frame);
    frame.openProject = [&session](const std::string& path) { return session.OpenLater(path); };
    frame.queryClose = [&session] { return session.QueryClose(); };
    frame.manualLookup = [&frame] { ShowModuleHelp(frame.Tree()->SelectedModule()); };
    frame.checkVersion = [] { StartVersionChecker(); };
    frame.versionCheckAvailable = [] { return VersionCheckAvailable(); };
    CImportDlg* importDlg = nullptr; // a child of the window, kept hidden between uses
    frame.importSettings = [&] {
        // Built on first use; the pointer is captured by reference, so later calls find the same
        // dialog. Qt deletes it with its parent, the frame.
        if (!importDlg)
            importDlg = new CImportDlg(&doc, [] { return std::make_unique<CProjDoc>(); }, &frame);
        importDlg->Open(frame.Tree()->SelectedModule());
    };
    frame.exportReport = [&] { ExportReport(frame, doc); };
    InstallCompareCommand(frame, [] { return std::make_unique<CProjDoc>(); });
    frame.UpdateCommandStates();

    if (!session.Open(cl.projectPath)) {
        std::fprintf(stderr, "ormixcfg: the project could not be opened\n");
        return 1;
    }
    frame.ShowAtStart();

    CEditorBeacon beacon;
    beacon.Listen([&frame] { frame.BringToFront(); });

    const int rc = app.exec();
    doc.CloseProject();
    return rc;
}

int RunSelfTestMode(CommandLine cl, int& argc, char** argv)
{
    // The self-test steps through real widgets, on a screen nobody sees.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The platform plugin is chosen while this object is built, so the variable above has to be
    // set before it.
    QApplication app(argc, argv);
    if (!TakeArgumentsAfterToolkit(cl, argc, argv))
        return 2;
    QCoreApplication::setOrganizationName("Tarsil");
    QCoreApplication::setApplicationName("Ormix Quorix");
    // On Unix the QApplication constructor takes over the locale of the environment, so the
    // numeric part is set back after it; with a German locale 1.5 would otherwise print as "1,5".
    std::setlocale(LC_NUMERIC, "C");
    InstallWidgetForms();

    CProjDoc doc;
    doc.SetProgramFolder(DataFolder());
    // The test writes registers but never saves; no lock keeps an open editor out.
    doc.SetSecondary(true);
    if (!doc.OpenProject(cl.projectPath))
        return 2;
    // The findings go to the log; exit status 0 tells only that the project opened and the run
    // came to its end.
    RunSelfTest(doc);
    std::fprintf(stderr, "ormixcfg: self-test log written to %s\n", SelfTestLog::Instance().Path().c_str());
    SelfTestLog::Instance().Stop();
    return 0;
}
