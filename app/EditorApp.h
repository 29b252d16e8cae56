#pragma once
#include "app/CommandLine.h"

// Runs the editor window on the project of the command line; returns the exit status.
int RunEditor(const CommandLine& cl, int& argc, char** argv);
// Runs the self-test of every module kind through real widgets on the offscreen platform.
int RunSelfTestMode(const CommandLine& cl, int& argc, char** argv);
