/*
 * Decides when a check is due and whether the server's file is newer than the installed package.
 */
#include "Schedule.h"

namespace {

QChar PeriodChar(const QString& period)
{
    return period.isEmpty() ? QChar(u'D') : period[0].toUpper();
}

} // namespace

bool IsCheckDue(const CDate& last, const CDate& today, const QString& period)
{
    // A new month is due for every period, so below here both dates share year and month and the
    // days can be subtracted.
    if (today.year != last.year || today.month != last.month)
        return true;
    const QChar p = PeriodChar(period);
    if (p == u'M')
        return false;
    if (today.day == last.day)
        return false;
    // Tuesday the 3rd to Thursday the 5th is the same week and not due; Saturday the 7th to Sunday
    // the 8th starts a new one.
    if (p == u'W' && today.day - last.day < 7 && today.dayOfWeek > last.dayOfWeek)
        return false;
    return true;
}

QString PeriodLetter(int index)
{
    static const char* letters[] = {"D", "W", "M"};
    return QString::fromLatin1(index >= 0 && index < 3 ? letters[index] : letters[0]);
}

int PeriodIndex(const QString& period)
{
    const QChar p = PeriodChar(period);
    return p == u'W' ? 1 : p == u'M' ? 2 : 0;
}

bool IsNewerFile(const CServerFile& server, qint64 packageSize, const CDate& packageDate, bool honourIgnore,
                 const CDate& ignoreDate)
{
    return server.size != packageSize && (!honourIgnore || server.date > ignoreDate) && server.date > packageDate;
}
