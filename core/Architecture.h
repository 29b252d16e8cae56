#pragma once
// The architecture file of a chip variant: module lines, their nesting and module information.
#include "core/ModuleDescriptor.h"

#include <string>
#include <vector>

class CProjDocBase;

struct ArchEvent {
    enum Type { Module, Open, Close } type = Module;
    ModuleDescriptor desc; // for Module
    int line = 0;
};

struct ArchitectureFile {
    std::vector<ArchEvent> tree;
    std::vector<std::pair<std::string, std::string>> info; // module name, block text
};

// False with a message text when a module line has fewer than four words.
bool ParseArchitecture(const std::string& bytes, ArchitectureFile& out, std::string& error);

// Reads "<chip>.cfg" from the program folder, creates the modules and the tree.
bool LoadArchitecture(CProjDocBase& doc);

// Creates modules and tree items from parsed events (the tree is emptied first).
void BuildModules(CProjDocBase& doc, const ArchitectureFile& arch);
