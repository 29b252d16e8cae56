#pragma once
#include "app/CommandLine.h"
#include "shell/InfoView.h"

class CMainFrame;
class CProjDocBase;

// The clock summary pane's texts: the target, the four clocks and how each came about.
InfoTexts ClockTexts(const CProjDocBase& doc);

// The editor with its main window; returns the exit status.
int RunEditor(CommandLine cl, int& argc, char** argv);
// Runs the self-test of every module kind through real widgets on the offscreen platform.
int RunSelfTestMode(CommandLine cl, int& argc, char** argv);

// File > Export Report...: asks for a file and writes the configuration report there; false
// when cancelled or not written (after a message).
bool ExportReport(CMainFrame& frame, CProjDocBase& doc);
