#pragma once
// Finding and starting the separate DMA configuration tool on the current project.
#include <string>

class CProjDocBase;

struct DmaToolStart {
    std::string program;       // the tool's executable
    std::string projectFolder; // its one argument and working directory
};

// The installation folder: the highest version under the machine-wide keys whose PATH names an
// existing folder; empty when none does.
std::string FindDmaToolFolder();

// Checks the project and finds the tool; false with the error box text when it cannot start.
bool PrepareDmaTool(const CProjDocBase& doc, DmaToolStart& out, std::string& error);

// Prepares and starts the tool detached, or shows the error box; true when it was started.
bool RunDmaTool(const CProjDocBase& doc);
