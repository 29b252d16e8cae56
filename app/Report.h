#pragma once
#include "CommandLine.h"

// --report: every computed value of the included modules with its derivation, and each module's
// summary lines; exit codes as --check.
int RunReport(const CommandLine& cl);
