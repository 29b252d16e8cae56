#pragma once
// The editor's command line: a project path and the batch switches.
#include <string>
#include <vector>

struct CommandLine {
    std::string projectPath;
    // Every parameter that is not a switch, in order (the project path is the first).
    std::vector<std::string> paths;
    bool selftest = false;
    bool reprocess = false;
    bool check = false;
    bool report = false;
    bool diff = false;
    bool settings = false;
    bool compare = false;
    bool json = false;
    bool allWarnings = false; // --check and --report: also the warnings of modules not included
    bool help = false;
    bool version = false;
    std::vector<std::string> unknownSwitches;

    bool Headless() const { return reprocess || check || report || diff || settings || compare || help || version; }
    // Switches start with '/' or '-' (GNU "--name" too) and ignore letter case.
    static CommandLine Parse(const std::vector<std::string>& args);
    static CommandLine Parse(int argc, char** argv);
};

const char* UsageText();
