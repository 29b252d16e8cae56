#pragma once
// The configuration report for a board's documentation: one HTML page that needs nothing else
// (no script, no picture files, no network) and prints well: project and target, the clock
// tree, the pin assignment, each included module's values with their derivations and its
// summary, and the open warnings.
#include <string>

class CProjDocBase;

// The page for a project (validated first). The text is also well-formed XML.
std::string HtmlReport(CProjDocBase& doc, bool showAllWarnings = false);
