#pragma once
// Regenerating the project header.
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

// A macro body as it can be written: cut before a quote or "/*" that never closes, which would
// swallow the lines after it when the header is read again, and before a line break outside a
// literal, which would end the definition; an empty comment after a final backslash, which
// would join the next line.
std::string SafeMacroBody(const std::string& body);

// A kept comment's text for "/*" + text + "*/": an inner "*/" would end the comment early, and a
// leading '.' would make it a generator marker.
std::string SafeCommentText(const std::string& text);

// Header path with its extension replaced.
std::string ReplaceExtension(const std::string& path, const std::string& ext);
