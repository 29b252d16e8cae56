#pragma once
#include "app/CommandLine.h"
#include "shell/InfoView.h"

class CProjDocBase;

// The clock summary pane's texts: the target, the four clocks and how each came about.
InfoTexts ClockTexts(const CProjDocBase& doc);

// The editor with its main window; returns the exit status.
int RunEditor(CommandLine cl, int& argc, char** argv);
