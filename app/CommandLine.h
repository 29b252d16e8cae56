#pragma once
// The editor's command line: a project path and the batch switches.
#include <string>
#include <vector>

struct CommandLine {
    std::string projectPath;
    bool selftest = false;
    bool reprocess = false;
    bool check = false;
    bool report = false;
    bool diff = false;
    bool clockTree = false;
    bool json = false;
    std::string svgPath;  // --svg FILE
    std::string htmlPath; // --html FILE
    bool help = false;
    bool version = false;
    std::vector<std::string> unknownSwitches;
    // Switches that lack their value ("--svg" at the end).
    std::vector<std::string> missingValues;

    bool Headless() const { return reprocess || check || report || diff || clockTree || help || version; }
    // Switches start with '/' or '-' (GNU "--name" too) and ignore letter case.
    static CommandLine Parse(const std::vector<std::string>& args);
    static CommandLine Parse(int argc, char** argv);
};

const char* UsageText();
