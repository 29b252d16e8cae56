#pragma once
#include "app/CommandLine.h"

#include <string>

class CProjDoc;

// Opens a project that a batch run only reads, with every module validated: no lock, so it
// also works beside an open editor. False when it cannot be opened (the reason is on stderr).
bool OpenToRead(CProjDoc& doc, const std::string& path);
// The document of a batch run: it is never taken apart, the end of the program gives its
// memory back at once (taking its modules apart one by one was a tenth of a check's work). A
// run that takes the project's lock gives it up itself (ReleaseLock); nothing else outside the
// program waits for the document to close.
CProjDoc& DocumentToRead();

// Runs /reprocess or --check without a display; returns the exit status.
int RunReprocess(const CommandLine& cl);
int RunCheck(const CommandLine& cl);
// Runs the batch mode the command line names (--check, --report, --diff, --settings, --compare,
// /reprocess) with a
// QtCore application; returns the exit status.
int RunBatchMode(const CommandLine& cl, int& argc, char** argv);
