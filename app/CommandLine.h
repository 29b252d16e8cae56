#pragma once
// The editor's command line: a project path, the batch switches, and the toolkit's own
// options, which the toolkit takes before the program reads the rest.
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
    bool clockTree = false;
    bool settings = false;
    bool compare = false;
    bool json = false;
    bool allWarnings = false; // --check and --report: also the warnings of modules not included
    std::string svgPath;  // --svg FILE
    std::string htmlPath; // --html FILE
    bool help = false;
    bool version = false;
    // Started as an embedded or automation server (the platform's switches for that).
    bool automation = false;
    // Options of the windowing toolkit ("-style Fusion"), with their values, as written.
    std::vector<std::string> toolkitOptions;
    std::vector<std::string> unknownSwitches;
    // Switches that lack their value ("--svg" at the end).
    std::vector<std::string> missingValues;

    bool Headless() const
    {
        return reprocess || check || report || diff || settings || compare || clockTree || help || version;
    }
    // Whether a toolkit option chooses the display platform ("-platform offscreen").
    bool NamesPlatform() const;
    // Switches start with '/' or '-' (GNU "--name" too) and ignore letter case; the toolkit's
    // options start with '-' or "--" and keep theirs.
    static CommandLine Parse(const std::vector<std::string>& args);
    static CommandLine Parse(int argc, char** argv);
    // "ormixcfg: unknown switch --chek; see ormixcfg --help", or empty when all were known.
    std::string UnknownSwitchMessage() const;
};

const char* UsageText();

// Reads the command line again once the toolkit's application object has taken its own
// options out of argc/argv; false (with the message printed) when a switch is unknown.
bool TakeArgumentsAfterToolkit(CommandLine& cl, int argc, char** argv);
