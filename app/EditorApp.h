#pragma once
#include "app/CommandLine.h"
#include "shell/InfoView.h"

class CMainFrame;
class CProjDocBase;

// The editor with its main window; returns the exit status.
int RunEditor(const CommandLine& cl, int& argc, char** argv);

// The clock summary pane's texts: the target and the four bus clocks with their derivations.
InfoTexts ClockTexts(const CProjDocBase& doc);

// File > Export Report...: asks for a file and writes the configuration report there; false
// when cancelled or not written (after a message).
bool ExportReport(CMainFrame& frame, CProjDocBase& doc);
