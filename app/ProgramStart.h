#pragma once
// How ormixcfg starts: the batch modes run in the program itself, which links QtCore only;
// the editor and the self-test run in the editor program, which links the widgets.
#include "app/CommandLine.h"

#include <optional>
#include <string>

// What is answered before any part of the program starts: an unknown switch or a switch
// without its value (exit 2), --help and --version (exit 0); none for other command lines.
std::optional<int> AnswerBeforeStart(const CommandLine& cl);

// Whether a window can be shown: a display, or a platform the user chose (offscreen, vnc, ...).
bool HaveDisplay(const CommandLine& cl);
// Says that the editor has no display and how to check without one; returns the exit status.
int NoDisplay();
// The editor program: in the plugin folder of an installed tree, beside ormixcfg in a build.
std::string EditorProgramPath();
// Replaces this process by the editor program with the same arguments; returns only when
// it could not be started (with the exit status).
int StartEditorProgram(char** argv);
