// ormixcfg: the configuration editor and its batch modes.
#include "app/CommandLine.h"
#include "app/EditorApp.h"
#include "app/Headless.h"
#include "app/Report.h"
#include "app/Settings.h"
#include "core/ProgramInfo.h"

#include <QApplication>
#include <QCoreApplication>

#include <clocale>
#include <cstdio>

int main(int argc, char** argv)
{
    CommandLine cl = CommandLine::Parse(argc, argv);
    if (!cl.unknownSwitches.empty()) {
        // An editor started with a mistyped batch switch would wait for a user who is not there.
        std::fprintf(stderr, "%s\n", cl.UnknownSwitchMessage().c_str());
        return 2;
    }
    if (cl.help) {
        std::fputs(UsageText(), stdout);
        return 0;
    }
    if (cl.version) {
        std::printf("ormixcfg %s\n", ProgramVersionText().c_str());
        return 0;
    }
    for (const std::string& sw : cl.missingValues) {
        std::fprintf(stderr, "ormixcfg: %s needs a file name\n", sw.c_str());
        return 2;
    }
    if ((!cl.svgPath.empty() && !cl.clockTree) || (!cl.htmlPath.empty() && !cl.report)) {
        std::fprintf(stderr, "ormixcfg: --svg goes with --clock-tree, --html with --report\n");
        return 2;
    }

    if (cl.selftest) {
        // The self-test steps through real widgets, on a screen nobody sees.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication app(argc, argv);
        QCoreApplication::setOrganizationName("Tarsil");
        QCoreApplication::setApplicationName("Ormix Quorix");
        std::setlocale(LC_NUMERIC, "C");
        if (!TakeArgumentsAfterToolkit(cl, argc, argv))
            return 2;
        return RunSelfTestMode(cl);
    }

    if (!cl.Headless())
        return RunEditor(cl, argc, argv);

    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName("Tarsil");
    QCoreApplication::setApplicationName("Ormix Quorix");
    // Numbers in files and messages never follow the desktop's locale.
    std::setlocale(LC_NUMERIC, "C");

    if (cl.compare)
        return RunCompare(cl);
    if (cl.settings)
        return RunSettings(cl);
    if (cl.diff)
        return RunDiff(cl);
    if (cl.report)
        return RunReport(cl);
    if (cl.clockTree)
        return RunClockTree(cl);
    if (cl.check)
        return RunCheck(cl);
    return RunReprocess(cl);
}
