#pragma once
#include "Date.h"

#include <QString>

// Whether the period says a check is due today, given the last run.
// "D" (also empty or unknown): once a day. "W": once a week, a week starting on Sunday.
// "M": once a month.
bool IsCheckDue(const CDate& lastRun, const CDate& today, const QString& period);

// The period letter of a list position and back: 0 "D", 1 "W", 2 "M".
QString PeriodLetter(int index);
int PeriodIndex(const QString& period);

struct CServerFile {
    qint64 size = 0;
    CDate date;
};

// A different size is required: a file of the installed size is never newer, whatever its date.
bool IsNewerFile(const CServerFile& server, qint64 packageSize, const CDate& packageDate, bool honourIgnore,
                 const CDate& ignoreDate);
