#pragma once
#include <string>

// Folder of the running program, with a trailing '/'.
std::string ProgramFolder();

// "0.9.1.0"
std::string ProgramVersionText();
