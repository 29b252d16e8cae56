#pragma once
// Reading the project header into the macro table, and the project globals out of it.
#include "core/MacroTable.h"

#include <string>

class CProjDocBase;
class CModuleBase;

// Parses header bytes; never fails (garbage gives an empty or partial table).
void ParseHeaderText(const std::string& bytes, MacroTable& table);

// Opens the document's header; false after the file-error message when it cannot be read.
bool ReadHeader(CProjDocBase& doc);

// Takes the project globals (chip, clocks, options) out of the document's macro table.
void ReadGlobals(CProjDocBase& doc);

// Takes a module's register values from the table; returns the number of macros found.
int LoadRegisters(CModuleBase& module, MacroTable& table);
