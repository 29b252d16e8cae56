#include "core/TextUtil.h"

#include "core/SafeFile.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale>
#include <sstream>

namespace ormix {

bool IsSpace(char c)
{
    // A fixed set, so the locale has no say, and a negative char may be passed, which isspace does
    // not allow.
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::string TrimLeft(std::string_view s)
{
    size_t b = 0;
    while (b < s.size() && IsSpace(s[b]))
        ++b;
    return std::string(s.substr(b));
}

std::string TrimRight(std::string_view s)
{
    size_t e = s.size();
    while (e > 0 && IsSpace(s[e - 1]))
        --e;
    return std::string(s.substr(0, e));
}

std::string Trim(std::string_view s)
{
    return TrimLeft(TrimRight(s));
}

bool StartsWithNoCase(std::string_view s, std::string_view prefix)
{
    if (s.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    return true;
}

bool EqualsNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && StartsWithNoCase(a, b);
}

std::string ToUpper(std::string_view s)
{
    std::string r(s);
    for (auto& c : r)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return r;
}

std::string ReplaceAll(std::string s, std::string_view from, std::string_view to)
{
    // An empty pattern is found at every position, so the loop would never end.
    if (from.empty())
        return s;
    size_t pos = 0;
    while ((pos = s.find(from, pos)) != std::string::npos) {
        s.replace(pos, from.size(), to);
        // Going past the new text keeps a replacement that contains the pattern from being
        // replaced again.
        pos += to.size();
    }
    return s;
}

// Empty parts are kept, so there is at least one part: with a comma, "a,,b" gives a, an empty part
// and b, and an empty text gives one empty part.
std::vector<std::string> Split(std::string_view s, char sep)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t p = s.find(sep, start);
        if (p == std::string_view::npos) {
            parts.emplace_back(s.substr(start));
            return parts;
        }
        parts.emplace_back(s.substr(start, p - start));
        start = p + 1;
    }
}

std::string StrFormatV(const char* fmt, va_list ap)
{
    va_list copy;
    // A pass uses up its va_list, so the first try takes a copy and leaves ap for the second.
    va_copy(copy, ap);
    char buf[512];
    int n = vsnprintf(buf, sizeof buf, fmt, copy);
    va_end(copy);
    if (n < 0)
        return {};
    if (static_cast<size_t>(n) < sizeof buf)
        return std::string(buf, static_cast<size_t>(n));
    // vsnprintf returned the length without the terminator: 511 characters fit in buf, while 512
    // come here and need 513 bytes until resize cuts the last.
    std::string out(static_cast<size_t>(n) + 1, '\0');
    vsnprintf(out.data(), out.size(), fmt, ap);
    out.resize(static_cast<size_t>(n));
    return out;
}

std::string StrFormat(const char* fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    std::string s = StrFormatV(fmt, ap);
    va_end(ap);
    return s;
}

std::string Cut(std::string_view s, size_t n)
{
    return std::string(s.substr(0, std::min(n, s.size())));
}

// Reads a C integer at the start and ignores what follows: 12abc gives 12, 0x1F gives 31 and 010
// gives 8. On false, out is unchanged.
bool ParseCInteger(std::string_view s, int64_t& out)
{
    size_t i = 0;
    while (i < s.size() && IsSpace(s[i]))
        ++i;
    bool neg = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        neg = s[i] == '-';
        ++i;
    }
    int base = 10;
    if (i < s.size() && s[i] == '0') {
        // Without a hex digit behind it the x is no prefix, so 0x alone reads as octal 0.
        if (i + 2 < s.size() && (s[i + 1] == 'x' || s[i + 1] == 'X') && std::isxdigit(static_cast<unsigned char>(s[i + 2]))) {
            base = 16;
            i += 2;
        } else {
            base = 8;
        }
    }
    uint64_t v = 0;
    size_t digits = 0;
    for (; i < s.size(); ++i) {
        int d;
        char c = s[i];
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            break;
        if (d >= base)
            break;
        // Saturate instead of wrapping on absurdly long numbers.
        if (v > (UINT64_MAX - static_cast<uint64_t>(d)) / static_cast<uint64_t>(base))
            v = UINT64_MAX;
        else
            v = v * static_cast<uint64_t>(base) + static_cast<uint64_t>(d);
        ++digits;
    }
    if (digits == 0)
        return false;
    // The value is held to INT64_MAX before the sign goes on, so the negation cannot overflow and
    // the lowest result is -INT64_MAX.
    int64_t sv = v > static_cast<uint64_t>(INT64_MAX) ? INT64_MAX : static_cast<int64_t>(v);
    out = neg ? -sv : sv;
    return true;
}

bool ParseCInteger(std::string_view s, uint32_t& out)
{
    int64_t v;
    if (!ParseCInteger(s, v))
        return false;
    // The low 32 bits are kept: -1 becomes 0xFFFFFFFF and 0x100000001 becomes 1.
    out = static_cast<uint32_t>(static_cast<uint64_t>(v));
    return true;
}

double ParseLeadingDouble(std::string_view s)
{
    std::string t(s.substr(0, std::min<size_t>(s.size(), 256)));
    std::istringstream in(t);
    // A global locale with a decimal comma would otherwise stop 1.5 at the 1.
    in.imbue(std::locale::classic());
    double v = 0;
    in >> v;
    if (in.fail())
        return 0.0;
    return v;
}

namespace {

// The precision of a plain "%.<n>f" or "%.<n>g" format and its form; -1 for any other format.
int SimplePrecision(const char* fmt, std::chars_format& form)
{
    if (fmt[0] != '%' || fmt[1] != '.' || !std::isdigit(static_cast<unsigned char>(fmt[2])))
        return -1;
    int n = 0;
    const char* p = fmt + 2;
    for (; std::isdigit(static_cast<unsigned char>(*p)) && n < 100; ++p)
        n = n * 10 + (*p - '0');
    if (p[1] != '\0' || (p[0] != 'f' && p[0] != 'g'))
        return -1;
    form = p[0] == 'f' ? std::chars_format::fixed : std::chars_format::general;
    return n;
}

} // namespace

std::string FormatDouble(double v, const char* fmt)
{
    // The common "%.<n>f" and "%.<n>g" without printf, which cost most of a validation's computed
    // texts: to_chars gives the same digits (both round exactly) and always a '.'.
    std::chars_format form{};
    if (const int precision = SimplePrecision(fmt, form); precision >= 0 && std::isfinite(v)) {
        char buf[400];
        const auto r = std::to_chars(buf, buf + sizeof buf, v, form, precision);
        if (r.ec == std::errc())
            return std::string(buf, r.ptr);
    }
    // Force a '.' decimal point whatever LC_NUMERIC says.
    std::string s = StrFormat(fmt, v);
    const char* dp = localeconv()->decimal_point;
    if (dp && dp[0] && std::strcmp(dp, ".") != 0)
        s = ReplaceAll(s, dp, ".");
    return s;
}

// Expects bare line feeds: a CR LF passed in would come out as CR CR LF.
std::string ToCrLf(std::string_view s)
{
    std::string out;
    out.reserve(s.size() + s.size() / 20);
    for (char c : s) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

std::string FromCrLf(std::string_view s)
{
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        // Only a CR right before a line feed goes; a lone one stays, unlike in ToLineFeeds.
        if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n')
            continue;
        out += s[i];
    }
    return out;
}

std::string DetectLineBreak(std::string_view s)
{
    // The first break speaks for the whole text; with none, CR LF is chosen.
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\n')
            return "\n";
        if (s[i] == '\r')
            return i + 1 < s.size() && s[i + 1] == '\n' ? "\r\n" : "\r";
    }
    return "\r\n";
}

std::string ToLineFeeds(std::string_view s)
{
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\r') {
            out += '\n';
            if (i + 1 < s.size() && s[i + 1] == '\n')
                ++i;
        } else {
            out += s[i];
        }
    }
    return out;
}

std::string WithLineBreaks(std::string_view s, std::string_view lineBreak)
{
    if (lineBreak == "\n")
        return std::string(s);
    std::string out;
    out.reserve(s.size() + s.size() / 20);
    for (char c : s) {
        if (c == '\n')
            out += lineBreak;
        else
            out += c;
    }
    return out;
}

bool StripBom(std::string& s)
{
    if (s.compare(0, kUtf8Bom.size(), kUtf8Bom) != 0)
        return false;
    s.erase(0, kUtf8Bom.size());
    return true;
}

bool IsValidUtf8(std::string_view s)
{
    size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        // n is the number of continuation bytes the lead byte promises, and cp collects the code
        // point: C3 A9 starts with 3 and ends as (3 << 6) | 0x29, which is E9.
        size_t n;
        uint32_t cp;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            n = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            n = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            n = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        if (i + n >= s.size())
            return false;
        for (size_t k = 1; k <= n; ++k) {
            const auto d = static_cast<unsigned char>(s[i + k]);
            if ((d & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (d & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
        static const uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
        // C0 80 decodes to 0, below the 0x80 that two bytes must reach, and is refused.
        if (cp < kMin[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += n + 1;
    }
    return true;
}

std::string Latin1ToUtf8(std::string_view s)
{
    std::string out;
    out.reserve(s.size() + s.size() / 8);
    for (char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x80) {
            out += ch;
        } else {
            // E9 becomes C3 A9: the top two bits go into the lead byte, the low six into the next.
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::string XmlEscape(std::string_view s)
{
    const std::string text = IsValidUtf8(s) ? std::string(s) : Latin1ToUtf8(s);
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    for (char ch : text) {
        switch (ch) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            // XML 1.0 has no place for other control characters, escaped or not.
            if (static_cast<unsigned char>(ch) >= 0x20 || ch == '\t' || ch == '\n' || ch == '\r')
                out += ch;
            break;
        }
    }
    return out;
}

// On false, out holds the part converted so far, so use it only on success. s must not view out,
// which is cleared first.
bool Utf8ToLatin1(std::string_view s, std::string& out)
{
    out.clear();
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            out += s[i];
        } else if ((c == 0xC2 || c == 0xC3) && i + 1 < s.size() && (static_cast<unsigned char>(s[i + 1]) & 0xC0) == 0x80) {
            // C2 and C3 lead exactly U+0080 to U+00FF, the upper half of Latin-1; C3 A9 gives C0 |
            // 29, that is E9.
            out += static_cast<char>(((c & 0x03) << 6) | (static_cast<unsigned char>(s[i + 1]) & 0x3F));
            ++i;
        } else {
            return false;
        }
    }
    return true;
}

bool ReadWholeFile(const std::string& path, std::string& out)
{
    int err = 0;
    if (ReadFileFollowingLinks(path, out, err))
        return true;
    errno = err;
    return false;
}

} // namespace ormix
