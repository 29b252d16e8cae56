#pragma once
#include "app/CommandLine.h"

#include <string>

class CProjDoc;

// Opens a project that a batch run only reads, with every module validated: no lock, so it
// also works beside an open editor. False when it cannot be opened (the reason is on stderr).
bool OpenToRead(CProjDoc& doc, const std::string& path);

// Runs /reprocess or --check without a display; returns the exit status.
int RunReprocess(const CommandLine& cl);
int RunCheck(const CommandLine& cl);
// Runs the batch mode the command line names (--check, --report, --diff, --settings, --compare,
// /reprocess) with a
// QtCore application; returns the exit status.
int RunBatchMode(const CommandLine& cl, int& argc, char** argv);
