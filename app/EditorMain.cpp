// ormix-editor: the editor window and the self-test, started by ormixcfg in its place (with
// ormixcfg's arguments). Run by itself it does what ormixcfg does.
#include "app/CommandLine.h"
#include "app/EditorApp.h"
#include "app/Headless.h"
#include "app/ProgramStart.h"

int main(int argc, char** argv)
{
    const CommandLine cl = CommandLine::Parse(argc, argv);
    if (const std::optional<int> rc = AnswerBeforeStart(cl))
        return *rc;
    if (cl.selftest)
        return RunSelfTestMode(cl, argc, argv);
    if (!cl.Headless())
        return RunEditor(cl, argc, argv);
    return RunBatchMode(cl, argc, argv);
}
