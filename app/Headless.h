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
// Runs the self-test of every module kind on the offscreen platform.
int RunSelfTestMode(const CommandLine& cl);
