// ormix-editor: the editor window and the self-test, started by ormixcfg in its place (with
// ormixcfg's arguments). Run by itself it does what ormixcfg does.
#include "app/CommandLine.h"
#include "app/EditorApp.h"
#include "app/Headless.h"
#include "core/ProgramInfo.h"

#include <cstdio>

int main(int argc, char** argv)
{
    const CommandLine cl = CommandLine::Parse(argc, argv);
    if (cl.help) {
        std::fputs(UsageText(), stdout);
        return 0;
    }
    if (cl.version) {
        std::printf("ormixcfg %s\n", ProgramVersionText().c_str());
        return 0;
    }
    if (cl.selftest)
        return RunSelfTestMode(cl, argc, argv);
    if (!cl.Headless())
        return RunEditor(cl, argc, argv);
    return RunBatchMode(cl, argc, argv);
}
