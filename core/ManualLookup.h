#pragma once
// Opening the chip manual at a module's chapter in an outside PDF viewer, and finding the
// newest installed version of an outside tool in the machine-wide settings.
#include <string>
#include <vector>

class CModuleBase;

// A help reference "file#destination", split at the first '#' and trimmed.
struct HelpReference {
    std::string file;
    std::string destination; // a page number (starts with a digit), a named destination, or empty
};
HelpReference SplitHelpReference(const std::string& reference);

// Absolute names stay; others are taken from the "help" folder in the program folder.
std::string ResolveManualPath(const std::string& file, const std::string& programFolder);

// The viewer: the command template of the per-user option PdfViewer, or else the first
// installed well-known viewer that can go where the destination says, or xdg-open with the
// file alone. Template words are separated by blanks (double quotes group); in each word
// %f is the file, %p the page as written, %P the page counted from 0, %d the named
// destination, %% a percent sign. A word whose placeholder has no value is left out, and the
// file is appended when no word names it.
struct ViewerCommand {
    std::string program;
    std::vector<std::string> arguments;
};
bool ChooseViewerCommand(const std::string& pdfPath, const std::string& destination, ViewerCommand& out);

extern const char* const kPdfViewerValue;

// Opens the PDF file at the destination (when one is given) in a viewer that runs on its own;
// false when the file is missing or no viewer could be started.
bool OpenManual(const std::string& pdfPath, const std::string& destination);

// The manual lookup for a module (the one selected in the tree). Every failure is silent.
bool ShowModuleHelp(const CModuleBase* module);

struct InstalledTool {
    double version = 0;
    std::string folder;
};
// Among the subkeys of a machine-wide key named by versions, the highest version v with
// minVersion <= v < maxVersion (no upper bound when maxVersion is 0) whose value names an
// existing folder.
InstalledTool FindInstalledTool(const std::string& keyPath, const std::string& valueName = "PATH",
                                double minVersion = 0, double maxVersion = 0);
