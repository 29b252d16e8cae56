#pragma once
#include "app/CommandLine.h"

// Runs /reprocess or --check without a display; returns the exit status.
int RunReprocess(const CommandLine& cl);
int RunCheck(const CommandLine& cl);
// Runs the batch mode the command line names (--check, --report, --diff, /reprocess) with a
// QtCore application; returns the exit status.
int RunBatchMode(const CommandLine& cl, int& argc, char** argv);
