/*
 * Settles what can be answered from the command line alone, then either reports a missing display
 * or hands the process to the editor program. A value from AnswerBeforeStart is the exit status
 * and ends the run; nullopt lets the start go on.
 */
#include "app/ProgramStart.h"

#include "core/ProgramInfo.h"
#include "ormix_paths.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

std::optional<int> AnswerBeforeStart(const CommandLine& cl)
{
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
    // The body returns on its first pass, so just the first switch without its value is reported;
    // an empty list falls through.
    for (const std::string& sw : cl.missingValues) {
        std::fprintf(stderr, "ormixcfg: %s needs a file name\n", sw.c_str());
        return 2;
    }
    // A file switch without its mode would otherwise be ignored silently: --svg a.svg without
    // --clock-tree ends here with 2.
    if ((!cl.svgPath.empty() && !cl.clockTree) || (!cl.htmlPath.empty() && !cl.report)) {
        std::fprintf(stderr, "ormixcfg: --svg goes with --clock-tree, --html with --report\n");
        return 2;
    }
    return std::nullopt;
}

bool HaveDisplay(const CommandLine& cl)
{
    // An explicit platform (offscreen, vnc, ...) is the user's choice.
    return cl.NamesPlatform() || std::getenv("QT_QPA_PLATFORM") || std::getenv("DISPLAY")
        || std::getenv("WAYLAND_DISPLAY");
}

int NoDisplay()
{
    std::fprintf(stderr, "ormixcfg: no display to open the editor on (DISPLAY and WAYLAND_DISPLAY are not set);\n"
                         "  check a project without one: ormixcfg --check [project]\n");
    return 2;
}

std::string EditorProgramPath()
{
    // Found from this program's own place, never through PATH.
    return OrmixPluginFolder(ProgramFolder()) + ORMIX_EDITOR_PROGRAM;
}

int StartEditorProgram(char** argv)
{
    const std::string editor = EditorProgramPath();
    // A successful execv discards this process's memory, stdio buffers included, so output still
    // waiting there must be written first.
    std::fflush(stdout);
    std::fflush(stderr);
    execv(editor.c_str(), argv);
    // Reached only when execv failed, as success does not return.
    std::fprintf(stderr, "ormixcfg: the editor (%s) could not be started: %s\n", editor.c_str(), std::strerror(errno));
    return 2;
}
