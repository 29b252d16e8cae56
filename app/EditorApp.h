#pragma once
#include "app/CommandLine.h"

// The editor with its main window; returns the exit status.
int RunEditor(CommandLine cl, int& argc, char** argv);
