#pragma once
// Small text helpers shared by the readers and writers.
#include <cstdarg>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ormix {

bool IsSpace(char c);
std::string TrimLeft(std::string_view s);
std::string TrimRight(std::string_view s);
std::string Trim(std::string_view s);
bool StartsWithNoCase(std::string_view s, std::string_view prefix);
bool EqualsNoCase(std::string_view a, std::string_view b);
std::string ToUpper(std::string_view s);
std::string ReplaceAll(std::string s, std::string_view from, std::string_view to);
std::vector<std::string> Split(std::string_view s, char sep);

// printf into a std::string (C locale numbers are the caller's business).
std::string StrFormat(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string StrFormatV(const char* fmt, va_list ap);

// Cuts a text to at most n bytes.
std::string Cut(std::string_view s, size_t n);

// A C integer: optional blanks and sign, decimal, 0x hexadecimal or leading-zero octal.
// Anything after the number (U, L suffixes) is ignored. False when no digit could be read.
bool ParseCInteger(std::string_view s, int64_t& out);
bool ParseCInteger(std::string_view s, uint32_t& out);

// Leading floating-point number of a text (a trailing L is ignored); 0 when none.
double ParseLeadingDouble(std::string_view s);

// "%g"-like formatting that never depends on the process locale.
std::string FormatDouble(double v, const char* fmt);

// Turns line feeds into carriage return + line feed (text files are written this way).
std::string ToCrLf(std::string_view s);
// Drops a carriage return that stands before a line feed.
std::string FromCrLf(std::string_view s);

// Line breaks of a text file: CR LF, LF or CR alone, whichever the first line break is
// (CR LF when the text has none).
std::string DetectLineBreak(std::string_view s);
// Every CR LF, lone CR and LF becomes a line feed.
std::string ToLineFeeds(std::string_view s);
// Line feeds become the given line break.
std::string WithLineBreaks(std::string_view s, std::string_view lineBreak);

// A UTF-8 byte-order mark at the start; StripBom removes it and says whether there was one.
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
bool StripBom(std::string& s);

bool IsValidUtf8(std::string_view s);
// Text for XML and HTML: & < > " ' escaped, control characters other than tab and line breaks
// dropped, and a text that is not UTF-8 read as Latin-1.
std::string XmlEscape(std::string_view s);
std::string Latin1ToUtf8(std::string_view s);
// False when the text holds a character Latin-1 has not.
bool Utf8ToLatin1(std::string_view s, std::string& out);

// Reads a whole regular file, links followed; false when it cannot be opened or read or is
// no regular file, which is refused at once (errno is kept).
bool ReadWholeFile(const std::string& path, std::string& out);

} // namespace ormix
