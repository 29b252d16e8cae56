/*
 * Converts between calendar dates, day and millisecond counts, and the text form kept in settings.
 * MakeDate is the gate for dates built from parts: it checks the ranges, goes through a
 * millisecond count and lets DateFromUnixMs rebuild the fields, which also fills in the weekday.
 * ParseDateText reads its text with CScanner and hands the numbers to MakeDate, so text that names
 * no real date ends as the empty date. The arithmetic uses no time zone; LocalNow simply takes the
 * local clock's fields.
 */
#include "Date.h"

#include <QDateTime>
#include <cctype>
#include <charconv>
#include <cmath>
#include <string>

namespace {

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month must be 1 to 12, as it indexes the table; MakeDate tests that first in the same
    // condition.
    return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

// Inverse of DaysFromCivil.
void CivilFromDays(std::int64_t z, int& y, int& m, int& d)
{
    // Shifts the origin to 0000-03-01. Years then begin in March, which puts the leap day last,
    // and repeat in eras of 400 years or 146097 days. Day 0 becomes 719468: era 4, day 135080 of
    // the era, year 369 of the era, day 306 of that year, which is 1 January; the year is raised
    // by one for January and February, giving 1970.
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yoe + era * 400 + (m <= 2 ? 1 : 0));
}

// Rounds towards minus infinity where C++ division rounds towards zero. For -1 ms this gives day
// -1, leaving a rest of 86399999 ms, so the time of day is not negative before 1970.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// The scanf-like reading of "%hd/%hd/%hd %hd:%hd:%f", locale-independent.
class CScanner {
public:
    explicit CScanner(const std::string& s) : m_s(s) {}

    void SkipSpace()
    {
        while (m_pos < m_s.size() && std::isspace(static_cast<unsigned char>(m_s[m_pos])))
            ++m_pos;
    }
    bool Literal(char c)
    {
        if (m_pos < m_s.size() && m_s[m_pos] == c) {
            ++m_pos;
            return true;
        }
        return false;
    }
    // Reads an optional sign and digits. On failure nothing is stored and the position has moved
    // past the spaces at most.
    bool Int(int& out)
    {
        SkipSpace();
        size_t p = m_pos;
        bool neg = false;
        if (p < m_s.size() && (m_s[p] == '+' || m_s[p] == '-'))
            neg = m_s[p++] == '-';
        const size_t digits = p;
        long long v = 0;
        while (p < m_s.size() && std::isdigit(static_cast<unsigned char>(m_s[p]))) {
            // Stops adding digits once the value reaches 1000000, so it stays below 10000000 and
            // cannot overflow, yet is still too large for any date field. The remaining digits are
            // consumed all the same.
            if (v < 1000000)
                v = v * 10 + (m_s[p] - '0');
            ++p;
        }
        if (p == digits)
            return false;
        m_pos = p;
        out = static_cast<int>(neg ? -v : v);
        return true;
    }
    bool Real(double& out)
    {
        SkipSpace();
        size_t p = m_pos;
        // std::from_chars does not accept a leading plus, so it is skipped by hand.
        if (p < m_s.size() && m_s[p] == '+')
            ++p;
        const char* begin = m_s.data() + p;
        const auto [end, ec] = std::from_chars(begin, m_s.data() + m_s.size(), out, std::chars_format::general);
        if (ec != std::errc() || end == begin)
            return false;
        m_pos = static_cast<size_t>(end - m_s.data());
        return true;
    }

private:
    // A reference, so the text must outlive the scanner; ParseDateText keeps it in a local string.
    const std::string& m_s;
    size_t m_pos = 0;
};

} // namespace

int CompareDates(const CDate& a, const CDate& b)
{
    const int fa[] = {a.year, a.month, a.day, a.hour, a.minute, a.second, a.millisecond};
    const int fb[] = {b.year, b.month, b.day, b.hour, b.minute, b.second, b.millisecond};
    for (int i = 0; i < 7; ++i) {
        if (fa[i] != fb[i])
            return fa[i] < fb[i] ? -1 : 1;
    }
    return 0;
}

std::int64_t DaysFromCivil(int year, int month, int day)
{
    // January and February count as months 10 and 11 of the year before. For 2000-03-01 the era is
    // 5 and the day within it 0, so the result is 5 * 146097 - 719468 = 11017.
    const std::int64_t y = year - (month <= 2 ? 1 : 0);
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

CDate DateFromUnixMs(std::int64_t ms)
{
    const std::int64_t days = FloorDiv(ms, 86400000);
    std::int64_t rest = ms - days * 86400000;
    CDate d;
    CivilFromDays(days, d.year, d.month, d.day);
    // The remainder lies between -6 and 6, and adding 11 makes it positive: day 0 gives 4
    // (Thursday), day -1 gives 3.
    d.dayOfWeek = static_cast<int>(((days % 7) + 11) % 7); // 1970-01-01 was a Thursday
    d.hour = static_cast<int>(rest / 3600000);
    rest %= 3600000;
    d.minute = static_cast<int>(rest / 60000);
    rest %= 60000;
    d.second = static_cast<int>(rest / 1000);
    d.millisecond = static_cast<int>(rest % 1000);
    return d;
}

std::optional<CDate> MakeDate(int year, int month, int day, int hour, int minute, double seconds)
{
    if (year < 1601 || year > 30827 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
        return std::nullopt;
    // The seconds test is written as a negated range so that a NaN, which fails both comparisons,
    // is refused too.
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || !(seconds >= 0.0 && seconds < 60.0))
        return std::nullopt;
    // Going through a millisecond count carries a rounded-up 59.9996 into the next minute.
    const std::int64_t ms = DaysFromCivil(year, month, day) * 86400000 + hour * 3600000LL + minute * 60000LL
        + std::llround(seconds * 1000.0);
    CDate d = DateFromUnixMs(ms);
    // Rounding can carry the last moment of 30827 into the next year, so the upper limit is tested
    // again.
    if (d.year > 30827)
        return std::nullopt;
    return d;
}

CDate LocalNow()
{
    const QDateTime now = QDateTime::currentDateTime();
    const QDate date = now.date();
    const QTime time = now.time();
    return MakeDate(date.year(), date.month(), date.day(), time.hour(), time.minute(), time.second() + time.msec() / 1000.0)
        .value_or(CDate{});
}

QString FormatDateText(const CDate& d)
{
    QString text = QString::asprintf("%d/%d/%d", d.year, d.month, d.day);
    if (d.hour != 0 || d.minute != 0 || d.second != 0) {
        text += QString::asprintf(" %02d:%02d:%02d", d.hour, d.minute, d.second);
        if (d.millisecond != 0)
            text += QString::asprintf(".%03d", d.millisecond);
    }
    return text;
}

CDate ParseDateText(const QString& text)
{
    const std::string s = text.toStdString();
    CScanner in(s);
    int year = 0, month = 0, day = 0, hour = 0, minute = 0;
    double seconds = 0;
    if (!in.Int(year) || !in.Literal('/') || !in.Int(month) || !in.Literal('/') || !in.Int(day))
        return {};
    in.SkipSpace();
    // A time that breaks off keeps what was read: "2023/11/14 22:13" gives 22:13:00.
    if (in.Int(hour) && in.Literal(':') && in.Int(minute) && in.Literal(':'))
        in.Real(seconds);
    // Two-digit years: 0 to 69 become 2000 to 2069, and 70 to 99 become 1970 to 1999. The empty
    // date's text "0/0/0" still reads back as empty, because month 0 is refused.
    if (year >= 0 && year < 70)
        year += 2000;
    else if (year >= 70 && year < 100)
        year += 1900;
    return MakeDate(year, month, day, hour, minute, seconds).value_or(CDate{});
}
