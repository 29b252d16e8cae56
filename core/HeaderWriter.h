#pragma once
// Regenerating the project header.
#include "core/MacroTable.h"

#include <ctime>
#include <string>

class CProjDocBase;

// Module blocks in project order; false when a module refused (the save stops).
bool BuildModulesText(CProjDocBase& doc, std::string& modulesText);

// The complete header text (line feeds; written as CR LF).
std::string ComposeHeader(const CProjDocBase& doc, const std::string& modulesText, std::time_t now);

// "Thu, 15/Mar/2007, 10:11:12" in local time, independent of the process locale.
std::string FormatBannerDate(std::time_t now);

// Backup, write-protection prompts, then the new header through a temporary file in the same
// folder, so a failed or interrupted save leaves the previous header intact.
bool WriteHeader(CProjDocBase& doc, const std::string& path, const std::string& modulesText);

// A macro body as it can be written: a literal left open is closed, a "/*" that never closes
// (it would swallow the lines after it) and a line break or "//" outside a literal (the
// definition would end there) are cut off, and a final backslash, which would join the next
// line, gets an empty comment after it.
std::string SafeMacroBody(const std::string& body);
// A preprocessor line as the user wrote it, less a comment that never closes (it would swallow
// the lines after it); a final backslash gets an empty comment after it.
std::string SafeDirectiveText(const std::string& text);
// The body cut to at most n characters and still writable as above.
std::string CutMacroBody(const std::string& body, size_t n);

// The header text as the file is written: the file's own line breaks, and its byte-order mark.
std::string EncodeHeaderText(const MacroTable& table, const std::string& text);

// A kept comment's text for "/*" + text + "*/": an inner "*/" would end the comment early, and a
// leading '.' would make it a generator marker.
std::string SafeCommentText(const std::string& text);

// Header path with its extension replaced.
std::string ReplaceExtension(const std::string& path, const std::string& ext);
