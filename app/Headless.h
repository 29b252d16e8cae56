#pragma once
#include "app/CommandLine.h"

// Runs /reprocess or --check without a display; returns the exit status.
int RunReprocess(const CommandLine& cl);
int RunCheck(const CommandLine& cl);
// Runs the self-test of every module kind on the offscreen platform.
int RunSelfTestMode(const CommandLine& cl);
