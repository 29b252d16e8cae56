#pragma once
#include "app/CommandLine.h"

// --report: every computed value of the included modules with its derivation, and each module's
// summary lines; exit codes as --check.
int RunReport(const CommandLine& cl);

// --diff: the unified diff of the header a regeneration would write against the file on disk;
// 0 when only the banner date would change, 1 when it would change, 2 when the project cannot
// be opened or saved.
int RunDiff(const CommandLine& cl);
