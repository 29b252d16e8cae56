#pragma once
#include <QString>
#include <cstdint>
#include <optional>

// A calendar date and time of day, with the day of the week filled in (0 = Sunday).
// All fields zero is the empty date, earlier than any real one.
struct CDate {
    int year = 0;
    int month = 0;
    int dayOfWeek = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;

    bool IsEmpty() const { return year == 0 && month == 0 && day == 0; }
};

// Year, month, day, hour, minute, second, millisecond in that order; the day of the week is ignored.
int CompareDates(const CDate& a, const CDate& b);
inline bool operator==(const CDate& a, const CDate& b) { return CompareDates(a, b) == 0; }
inline bool operator<(const CDate& a, const CDate& b) { return CompareDates(a, b) < 0; }
inline bool operator>(const CDate& a, const CDate& b) { return CompareDates(a, b) > 0; }

// Days since 1970-01-01 of a proleptic Gregorian date.
std::int64_t DaysFromCivil(int year, int month, int day);

// A valid date from its parts (seconds may carry a fraction, rounded to milliseconds), or none.
// Dates are kept within the range of the system's file time, years 1601 to 30827.
std::optional<CDate> MakeDate(int year, int month, int day, int hour = 0, int minute = 0, double seconds = 0);

CDate DateFromUnixMs(std::int64_t msSinceEpoch);
CDate LocalNow();

// "Y/M/D", then " hh:mm:ss" when the time is not midnight, then ".mmm" when there are milliseconds.
QString FormatDateText(const CDate& date);
// Reads "Y/M/D h:m:s.f"; at least the date must be there, else the result is empty.
CDate ParseDateText(const QString& text);
