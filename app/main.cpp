// ormixcfg: the configuration editor's command line. The batch modes run here and load no
// widget, GUI, network or D-Bus library; the editor and the self-test run in the editor
// program (EditorMain.cpp), started in this process's place with the same arguments.
#include "app/CommandLine.h"
#include "app/Headless.h"
#include "app/ProgramStart.h"

int main(int argc, char** argv)
{
    const CommandLine cl = CommandLine::Parse(argc, argv);
    if (const std::optional<int> rc = AnswerBeforeStart(cl))
        return *rc;
    if (cl.selftest)
        return StartEditorProgram(argv);
    if (!cl.Headless()) {
        if (!HaveDisplay(cl))
            return NoDisplay();
        return StartEditorProgram(argv);
    }
    return RunBatchMode(cl, argc, argv);
}
