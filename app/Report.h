#pragma once
#include "app/CommandLine.h"

// --report: every computed value of the included modules with its derivation, and each module's
// summary lines; with --html FILE the whole configuration report as one page. Exit codes as
// --check; 2 also when FILE cannot be written.
int RunReport(const CommandLine& cl);

// --clock-tree: the clock tree as indented text, or with --svg FILE as a drawing; 0 when done, 2
// when the project cannot be opened or FILE cannot be written.
int RunClockTree(const CommandLine& cl);

// --diff: the unified diff of the header a regeneration would write against the file on disk;
// 0 when only the banner date would change, 1 when it would change, 2 when the project cannot
// be opened or saved.
int RunDiff(const CommandLine& cl);
