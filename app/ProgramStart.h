#pragma once
// How ormixcfg starts: the batch modes run in the program itself, which links QtCore only;
// the editor and the self-test run in the editor program, which links the widgets.
#include "app/CommandLine.h"

#include <optional>
#include <string>

// --help and --version: prints the answer and gives the exit status; none for other lines.
std::optional<int> AnswerInfoSwitches(const CommandLine& cl);

// Whether a window can be shown: a display, or a platform the user chose (offscreen, vnc, ...).
bool HaveDisplay();
// Says that the editor has no display and how to check without one; returns the exit status.
int NoDisplay();
// The editor program: in the plugin folder of an installed tree, beside ormixcfg in a build.
std::string EditorProgramPath();
// Replaces this process by the editor program with the same arguments; returns only when
// it could not be started (with the exit status).
int StartEditorProgram(char** argv);
