// Dates, the due rule, the newer-file decision, the command line, settings and configuration.
#include "CommandLine.h"
#include "Config.h"
#include "Date.h"
#include "Http.h"
#include "Messages.h"
#include "Schedule.h"
#include "Settings.h"
#include "TempDir.h"
#include "VsTestUtil.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Builds a date for the test tables. An invalid one is reported as a test failure, and the empty
// date is returned so that the rest of the table still runs.
CDate D(int y, int mo, int d, int h = 0, int mi = 0, double s = 0)
{
    auto date = MakeDate(y, mo, d, h, mi, s);
    EXPECT_TRUE(date) << y << "/" << mo << "/" << d;
    return date.value_or(CDate{});
}

QString Str(const CDate& d) { return FormatDateText(d); }

// Sets an environment variable for the life of the object.
class CEnvOverride {
public:
    CEnvOverride(const char* name, const QString& value) : m_name(name)
    {
        // The old value is copied into a string because the pointer from getenv may no longer hold
        // it after setenv. The optional keeps a variable that was unset apart from one that was
        // set to an empty text.
        if (const char* old = std::getenv(name))
            m_old = old;
        setenv(name, value.toLocal8Bit().constData(), 1);
    }
    ~CEnvOverride()
    {
        // Putting back an empty text for a variable that did not exist would leave it defined for
        // later tests, hence the separate unsetenv.
        if (m_old)
            setenv(m_name, m_old->c_str(), 1);
        else
            unsetenv(m_name);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; the callers pass literals.
    const char* m_name;
    std::optional<std::string> m_old;
};

void WriteIniValue(const QString& file, const QString& group, const QString& name, const QString& value)
{
    // With an empty group the value lands at the top level, which the INI format stores under
    // [General]. QSettings creates missing folders on the way, and sync() puts the value on disk
    // before the function returns.
    QSettings s(file, QSettings::IniFormat);
    if (!group.isEmpty())
        s.beginGroup(group);
    s.setValue(name, value);
    s.sync();
}

} // namespace

// ---- Date texts

TEST(VsDateText, WritesTimeOnlyWhenNotMidnightAndMillisecondsOnlyWithTime)
{
    // Month and day are written without leading zeros, the time with two digits each. In the last
    // row hour, minute and second are all zero, so the date counts as midnight and its half second
    // is lost in the text.
    struct Case {
        CDate date;
        const char* text;
    } cases[] = {
        {D(2024, 3, 5), "2024/3/5"},
        {D(2024, 3, 5, 9, 5, 7), "2024/3/5 09:05:07"},
        {D(2024, 3, 5, 0, 0, 1), "2024/3/5 00:00:01"},
        {D(2024, 12, 31, 23, 59, 59.042), "2024/12/31 23:59:59.042"},
        {D(2024, 3, 5, 0, 0, 0.5), "2024/3/5"}, // milliseconds alone are not written
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatDateText(c.date).toStdString(), c.text);
}

TEST(VsDateText, ReadsYearsFractionsAndRejectsIncompleteDates)
{
    // Missing and out-of-range parts differ: an absent minute reads as zero, but minute 60 or hour
    // 24 makes the whole date empty. Years 0 to 69 become 2000 to 2069 and 70 to 99 become 1970 to
    // 1999, while 100 is taken as it stands and is then too early. Fractions are rounded to
    // milliseconds, so .0006 gives 1 ms.
    struct Case {
        const char* text;
        const char* expected; // written form of the result, "" for the empty date
    } cases[] = {
        {"2024/3/5", "2024/3/5"},
        {"2024/3/5 10:20:30", "2024/3/5 10:20:30"},
        {"2024/3/5 10:20:30.5", "2024/3/5 10:20:30.500"},
        {"2024/3/5 10:20:30.0006", "2024/3/5 10:20:30.001"},
        {"2024/3/5 23:59:59.9996", "2024/3/6"},  // rounding carries into the next day
        {"2024/3/5 10", "2024/3/5 10:00:00"},    // what was read stays, the rest is zero
        {"2024/3/5 10:20", "2024/3/5 10:20:00"},
        {" 2024/ 3/ 5", "2024/3/5"},
        {"24/3/5", "2024/3/5"},
        {"0/1/1", "2000/1/1"},
        {"69/12/31", "2069/12/31"},
        {"70/1/1", "1970/1/1"},
        {"99/12/31", "1999/12/31"},
        {"100/1/1", ""},   // outside the file-time range
        {"2024/3", ""},
        {"2024-3-5", ""},
        {"", ""},
        {"yesterday", ""},
        {"2023/2/29", ""},
        {"2024/2/29", "2024/2/29"},
        {"2024/13/1", ""},
        {"2024/3/5 24:00:00", ""},
        {"2024/3/5 10:60:00", ""},
        {"2024/3/5 10:20:60", ""},
        {"2024/3/5 10:20:nan", ""},
    };
    for (const auto& c : cases) {
        const CDate d = ParseDateText(QString::fromLatin1(c.text));
        EXPECT_EQ(d.IsEmpty() ? std::string() : Str(d).toStdString(), c.expected) << "text: '" << c.text << "'";
    }
}

TEST(VsDateText, ReadingFillsTheDayOfTheWeekAndRoundTrips)
{
    EXPECT_EQ(ParseDateText(QStringLiteral("2024/6/3")).dayOfWeek, 1); // a Monday
    EXPECT_EQ(ParseDateText(QStringLiteral("2024/6/9")).dayOfWeek, 0); // a Sunday
    // The first day of the file-time range, which is the earliest date that can be read.
    EXPECT_EQ(ParseDateText(QStringLiteral("1601/1/1")).dayOfWeek, 1);
    // These texts are already in the written form, so they must come back character for character;
    // an input such as "24/3/5" would not.
    for (const char* text : {"2024/3/5", "1999/12/31 23:59:59.999", "2030/1/2 03:04:05"})
        EXPECT_EQ(FormatDateText(ParseDateText(QString::fromLatin1(text))).toStdString(), text);
}

TEST(VsDateText, ComparesFieldByFieldIgnoringTheDayOfTheWeek)
{
    CDate a = D(2024, 3, 5, 10, 0, 0);
    CDate b = a;
    // Adding 3 modulo 7 gives another day that is still within 0 to 6, here Friday for a Tuesday.
    b.dayOfWeek = (a.dayOfWeek + 3) % 7;
    EXPECT_TRUE(a == b);
    EXPECT_LT(D(2024, 3, 5, 10, 0, 0.001), D(2024, 3, 5, 10, 0, 0.002));
    // The year has to decide first: compared by month or day, the 2023 date would be the greater
    // one.
    EXPECT_LT(D(2023, 12, 31, 23, 59, 59), D(2024, 1, 1));
    // The empty date sorts before the earliest real one, so a real date counts as later than an
    // unset one. The newer-file decision needs this when nothing is installed.
    EXPECT_GT(D(1601, 1, 1), CDate{});
}

// ---- The due rule

TEST(VsDueRule, FollowsThePeriod)
{
    // Weeks run from Sunday to Saturday, and the number of days between the dates does not decide:
    // Friday the 7th to Monday the 10th is 3 days and due, Sunday the 2nd to Saturday the 8th is 6
    // days and not due.
    struct Case {
        CDate last;
        // Calendar dates count, not elapsed hours. A last run at 23:59 is not due again at 0:01 of
        // the same date, and with "M" a single day from May 31 to June 1 is enough.
        CDate today;
        // Only the first letter matters, in either case, so "week" acts as "W". An empty or
        // unknown text falls back to daily and does not turn the check off.
        const char* period;
        bool due;
    } cases[] = {
        // Week: Monday the 3rd, then Wednesday the 5th and Monday the 10th; the 30th of the month before.
        {D(2024, 6, 3), D(2024, 6, 5), "W", false},
        {D(2024, 6, 3), D(2024, 6, 10), "W", true},
        {D(2024, 5, 30), D(2024, 6, 5), "W", true},
        {D(2024, 6, 7), D(2024, 6, 10), "W", true},  // Friday, then Monday: a new week
        {D(2024, 6, 2), D(2024, 6, 8), "W", false},  // Sunday, then Saturday: same week
        {D(2024, 6, 3), D(2024, 6, 5), "week", false},
        // Day, also for an empty or unknown letter.
        {D(2024, 6, 3), D(2024, 6, 4), "D", true},
        {D(2024, 6, 3), D(2024, 6, 4), "", true},
        {D(2024, 6, 3), D(2024, 6, 4), "X", true},
        {D(2024, 6, 5, 23, 59), D(2024, 6, 5, 0, 1), "D", false},
        // Month: only a new month or year.
        {D(2024, 6, 3), D(2024, 6, 28), "M", false},
        {D(2024, 6, 3), D(2024, 6, 3), "M", false},
        {D(2024, 5, 31), D(2024, 6, 1), "M", true},
        {D(2023, 6, 10), D(2024, 6, 10), "M", true},
        // Never run.
        {CDate{}, D(2024, 6, 5), "D", true},
        {CDate{}, D(2024, 6, 5), "M", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsCheckDue(c.last, c.today, QString::fromLatin1(c.period)), c.due)
            << Str(c.last).toStdString() << " -> " << Str(c.today).toStdString() << " '" << c.period << "'";
    }
}

TEST(VsDueRule, PeriodListPositions)
{
    EXPECT_EQ(PeriodIndex(QString()), 0);
    EXPECT_EQ(PeriodIndex(QStringLiteral("W")), 1);
    EXPECT_EQ(PeriodIndex(QStringLiteral("Monthly")), 2);
    // The two functions must undo each other for the three list positions, or a stored choice
    // would come back as a different one.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(PeriodIndex(PeriodLetter(i)), i);
    EXPECT_EQ(PeriodLetter(1), u"W");
}

// ---- The newer-file decision

TEST(VsNewerFile, NeedsAnotherSizeAndALaterDate)
{
    const CDate pkg = D(2024, 1, 10);
    const CDate later = D(2024, 2, 1);
    // A file is newer only if its size differs from the installed 1000 and its date is later than
    // the package date. With honour set, the ignore date can also hold it back: ignoring 2024/2/1
    // hides a file of that date but not one of 2024/3/1.
    struct Case {
        qint64 size;
        CDate date;
        bool honour;
        CDate ignore;
        bool newer;
    } cases[] = {
        {1000, later, true, CDate{}, false},        // same size as installed: never newer
        {1000, D(2030, 1, 1), false, CDate{}, false},
        {2000, later, true, CDate{}, true},
        {2000, pkg, true, CDate{}, false},          // same date is not later
        {2000, D(2024, 1, 9), true, CDate{}, false},
        {2000, later, true, later, false},          // the ignored file itself
        {2000, later, false, later, true},          // ... unless the ignore date is not honoured
        {2000, D(2024, 3, 1), true, later, true},   // a yet newer one
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsNewerFile({c.size, c.date}, 1000, pkg, c.honour, c.ignore), c.newer)
            << c.size << " " << Str(c.date).toStdString() << " ignore " << Str(c.ignore).toStdString();
    // Size 0 and an empty date stand for no package data. Any real date is later than the empty
    // one, so even a 1990 file counts as newer.
    EXPECT_TRUE(IsNewerFile({5, D(1990, 1, 1)}, 0, CDate{}, true, CDate{})) << "nothing installed";
}

// ---- Command line

TEST(VsCommandLine, SwitchesByPrefixAnyCaseEitherMark)
{
    // The first letter after the mark chooses between gui and force, so "/fgui" means force. The
    // noupdmsg switch must match as a whole word, and both a shorter and a longer spelling are
    // ignored. Unknown switches and a lone "-" are skipped, but a lone "/" is taken as a path.
    // When several paths are given, the last one wins.
    struct Case {
        QStringList args;
        bool gui, force, noUpdMsg;
        const char* profile;
    } cases[] = {
        {{"/gui"}, true, false, false, ""},
        {{"-GUI"}, true, false, false, ""},
        {{"/g"}, true, false, false, ""},
        {{"--gui"}, true, false, false, ""},
        {{"/Force"}, false, true, false, ""},
        {{"-fast"}, false, true, false, ""},
        {{"/fgui"}, false, true, false, ""},
        {{"/noupdmsg"}, false, false, true, ""},
        {{"-NoUpdMsg"}, false, false, true, ""},
        {{"/noupd"}, false, false, false, ""},
        {{"/noupdmsgs"}, false, false, false, ""},
        {{"/x", "-", "/"}, false, false, false, "/"},
        {{"product.wcp"}, false, false, false, "product.wcp"},
        {{"/opt/ormix/product.wcp", "/gui"}, true, false, false, "/opt/ormix/product.wcp"},
        {{"a.wcp", "/force", "b.wcp", "/noupdmsg"}, false, true, true, "b.wcp"},
    };
    for (const auto& c : cases) {
        // The list holds the arguments alone, without the program name in front.
        const CCommandLine cmd = ParseCommandLine(c.args);
        const std::string where = c.args.join(' ').toStdString();
        EXPECT_EQ(cmd.gui, c.gui) << where;
        EXPECT_EQ(cmd.force, c.force) << where;
        EXPECT_EQ(cmd.noUpdMsg, c.noUpdMsg) << where;
        EXPECT_EQ(cmd.profilePath.toStdString(), c.profile) << where;
    }
}

// ---- Settings

TEST(VsSettings, KeyPathsMapToAFileAndAGroup)
{
    // Both slashes separate parts and empty parts are dropped. A leading "Software" in any case is
    // removed unless it is the only part. The next two parts name the folder and the file, and the
    // rest become the group: Software/Tarsil/Ormix/Versentry/Sub gives Tarsil/Ormix.conf with
    // group Versentry/Sub. A part that is "." or ".." or holds a control character makes the whole
    // path invalid.
    struct Case {
        const char* keyPath;
        const char* file; // nullptr: no location
        const char* group;
    } cases[] = {
        {"Software\\Tarsil\\Ormix Quorix", "versentry/Tarsil/Ormix Quorix.conf", ""},
        {"Software/Tarsil/Ormix/Versentry/Sub", "versentry/Tarsil/Ormix.conf", "Versentry/Sub"},
        {"\\\\Tarsil\\\\Ormix\\", "versentry/Tarsil/Ormix.conf", ""},
        {"software\\Tarsil", "versentry/Tarsil.conf", ""},
        {"Tarsil", "versentry/Tarsil.conf", ""},
        {"Software", "versentry/Software.conf", ""},
        {"", nullptr, ""},
        {"\\/", nullptr, ""},
        {"Software\\..\\..\\etc", nullptr, ""},
        {"Software\\Tarsil\\.", nullptr, ""},
        {"Software\\Tar\nsil", nullptr, ""},
    };
    for (const auto& c : cases) {
        const CSettingsLocation loc = MapKeyPath(QString::fromLatin1(c.keyPath));
        EXPECT_EQ(loc.valid, c.file != nullptr) << c.keyPath;
        // Refused paths have no expected file, and building the comparison from a null pointer
        // must be avoided.
        if (c.file) {
            EXPECT_EQ(loc.relativeFile.toStdString(), c.file) << c.keyPath;
            EXPECT_EQ(loc.group.toStdString(), c.group) << c.keyPath;
        }
    }
}

TEST(VsSettings, KeyPathsNeverReachAnotherProgramsFile)
{
    TempDir user("user"), sys("sys");
    // Files of other programs, in both the user's and the machine's folders.
    const std::pair<const char*, const char*> foreign[] = {
        {"fontconfig/fonts.conf", "<?xml version=\"1.0\"?>\n<fontconfig/>\n"},
        {"pulse/client.conf", "autospawn = no\n"},
        {"Tarsil.conf", "[General]\nPACKAGE_SIZE=77\n"},
    };
    for (const auto& [name, text] : foreign) {
        WriteFileBytes(user.path() / name, text);
        // Every machine-wide copy holds a package size of 77, so a store that read one of them
        // would report 77 and not the 0 expected below.
        WriteFileBytes(sys.path() / name, "[General]\nPACKAGE_SIZE=77\n");
    }
    for (const char* keyPath : {"Software\\fontconfig\\fonts", "fontconfig/fonts/Sub", "pulse\\client", "Tarsil"}) {
        CSettingsStore store(QString::fromLatin1(keyPath), Qs(user), {Qs(sys)});
        // Both kinds of write are tried, since either one could create or rewrite a file in the
        // wrong place.
        ASSERT_TRUE(store.WriteOptions(0, 2, QStringLiteral("W"))) << keyPath;
        ASSERT_TRUE(store.WriteLastRun(D(2024, 6, 5))) << keyPath;
        EXPECT_EQ(store.ReadUser().period, u"W") << keyPath;
        EXPECT_EQ(store.ReadPackage().size, 0) << keyPath << ": another program's file is no package data";
        EXPECT_TRUE(store.UserFile().startsWith(Qs(user) + "/versentry/")) << keyPath;
    }
    for (const auto& [name, text] : foreign) {
        // The whole content is compared because QSettings rewrites a file when it saves, which
        // would lose the XML text even if no setting of ours showed up in it.
        EXPECT_EQ(ReadFileBytes(user.path() / name), text) << name;
        EXPECT_EQ(ReadFileBytes(sys.path() / name), "[General]\nPACKAGE_SIZE=77\n") << name;
    }
}

TEST(VsSettings, DefaultsWhenNothingIsStoredAndValuesRoundTrip)
{
    TempDir user("user"), sys("sys");
    CSettingsStore store(QStringLiteral("Software\\Tarsil\\Ormix\\Versentry"), Qs(user), {Qs(sys)});
    CUserSettings u = store.ReadUser();
    EXPECT_EQ(u.autoCheck, 1u);
    EXPECT_EQ(u.connectMode, 1u);
    EXPECT_EQ(u.authDialog, 1u);
    EXPECT_TRUE(u.period.isEmpty());
    EXPECT_TRUE(u.lastRun.IsEmpty());
    EXPECT_TRUE(u.ignore.IsEmpty());
    EXPECT_EQ(store.ReadPackage().size, 0);

    ASSERT_TRUE(store.WriteOptions(0, 2, QStringLiteral("M")));
    // 15.25 seconds must come back as 15.250, so the fraction has to survive both the text form
    // and the file.
    ASSERT_TRUE(store.WriteLastRun(D(2024, 6, 5, 8, 30, 15.25)));
    ASSERT_TRUE(store.WriteIgnore(D(2023, 11, 14, 22, 13, 20)));
    u = store.ReadUser();
    EXPECT_EQ(u.autoCheck, 0u);
    EXPECT_EQ(u.connectMode, 2u);
    EXPECT_EQ(u.period, u"M");
    EXPECT_EQ(Str(u.lastRun), u"2024/6/5 08:30:15.250");
    EXPECT_EQ(Str(u.ignore), u"2023/11/14 22:13:20");
    EXPECT_TRUE(QFile::exists(Qs(user) + "/versentry/Tarsil/Ormix.conf"));

    // The file holds date texts and plain numbers, readable by people and other tools.
    QSettings raw(Qs(user) + "/versentry/Tarsil/Ormix.conf", QSettings::IniFormat);
    // The third part of the key path, Versentry, is the group inside the file, so it stands in
    // front of the value names here.
    EXPECT_EQ(raw.value("Versentry/VERSENTRY_LASTRUN").toString(), u"2024/6/5 08:30:15.250");
    EXPECT_EQ(raw.value("Versentry/VERSENTRY_CONNECTMODE").toString(), u"2");
}

TEST(VsSettings, ValuesOfTheWrongTypeKeepTheirDefaults)
{
    TempDir user("user");
    const QString file = Qs(user) + "/versentry/Tarsil/Ormix.conf";
    // Each value is judged by itself: the bad ones below fall back to their defaults while the
    // good one between them is still taken. The number in the next line is 2 to the power of 32,
    // one more than fits.
    WriteIniValue(file, "V", "VERSENTRY_AUTOCHECK", "yes");
    WriteIniValue(file, "V", "VERSENTRY_CONNECTMODE", "4294967296"); // does not fit 32 bits
    WriteIniValue(file, "V", "VERSENTRY_AUTHDIALOG", "0");           // a good value is taken
    WriteIniValue(file, "V", "VERSENTRY_LASTRUN", "last Tuesday");
    {
        // The inner block ends the life of this QSettings object, and its destructor saves the
        // values before the store reads the file.
        QSettings s(file, QSettings::IniFormat);
        // A list is not a single text, so no period is taken from it, not even its first entry.
        // The number in the next line has no slashes and so is no date text.
        s.setValue("V/VERSENTRY_PERIOD", QStringList{"W", "M"});
        s.setValue("V/VERSENTRY_IGNORE", 20240101);
    }
    const CUserSettings u = CSettingsStore(QStringLiteral("Tarsil/Ormix/V"), Qs(user), {}).ReadUser();
    EXPECT_EQ(u.autoCheck, 1u);
    EXPECT_EQ(u.connectMode, 1u);
    EXPECT_EQ(u.authDialog, 0u);
    EXPECT_TRUE(u.period.isEmpty());
    EXPECT_TRUE(u.lastRun.IsEmpty());
    EXPECT_TRUE(u.ignore.IsEmpty());
}

TEST(VsSettings, PackageDataComesOnlyFromTheSystemFoldersAndUserValuesOnlyFromTheUsers)
{
    TempDir user("user"), sys1("sys1"), sys2("sys2");
    const QString rel = "/versentry/Tarsil/Ormix.conf";
    // Each file holds a value that must not be used from there: a package size in the user's file
    // and a period in the machine's. If the folders were mixed, 999 or "M" would show up below.
    WriteIniValue(Qs(user) + rel, "", "PACKAGE_SIZE", "999");
    WriteIniValue(Qs(sys1) + rel, "", "VERSENTRY_PERIOD", "M");
    WriteIniValue(Qs(sys2) + rel, "", "PACKAGE_SIZE", "111");
    const QString key = QStringLiteral("Software\\Tarsil\\Ormix");

    CSettingsStore onlySecond(key, Qs(user), {Qs(sys1) + "/nothing", Qs(sys2)});
    EXPECT_EQ(onlySecond.ReadPackage().size, 111);
    // System folders are not merged. The first one has the file but no size in it, so the result
    // is 0 and the 111 of the second folder is not looked up.
    CSettingsStore firstWins(key, Qs(user), {Qs(sys1), Qs(sys2)});
    EXPECT_EQ(firstWins.ReadPackage().size, 0) << "the first folder holding the file is the machine's";
    EXPECT_TRUE(firstWins.ReadUser().period.isEmpty());

    // The plain constructor takes its folders from XDG_CONFIG_HOME and XDG_CONFIG_DIRS.
    CEnvOverride home("XDG_CONFIG_HOME", Qs(user));
    CEnvOverride dirs("XDG_CONFIG_DIRS", Qs(sys1) + "/nothing:" + Qs(sys2));
    CSettingsStore fromEnv(key);
    EXPECT_EQ(fromEnv.ReadPackage().size, 111);
    EXPECT_EQ(fromEnv.SystemFile(), Qs(sys2) + rel);
    EXPECT_EQ(fromEnv.UserFile(), Qs(user) + rel);
}

TEST(VsSettings, PackageSizeIsReadLikeACInteger)
{
    TempDir sys("sys");
    const QString key = QStringLiteral("Tarsil/Pkg");
    // Follows the C rules for number prefixes: 0x means base 16 and a leading 0 means base 8, so
    // "017" is 15. Leading blanks are skipped, reading stops at the first character that does not
    // fit, and a text without digits gives 0. The last value needs more than 32 bits.
    const std::pair<const char*, qint64> cases[] = {
        {"123456", 123456}, {"0x10", 16}, {"017", 15}, {" 42", 42}, {"12abc", 12}, {"abc", 0}, {"-5", -5},
        {"5000000000", 5000000000LL},
    };
    for (const auto& [text, size] : cases) {
        WriteIniValue(Qs(sys) + "/versentry/Tarsil/Pkg.conf", "", "PACKAGE_SIZE", text);
        EXPECT_EQ(CSettingsStore(key, QString(), {Qs(sys)}).ReadPackage().size, size) << text;
    }
    WriteIniValue(Qs(sys) + "/versentry/Tarsil/Pkg.conf", "", "PACKAGE_DATE", "2024/1/10 12:00:00");
    EXPECT_EQ(Str(CSettingsStore(key, QString(), {Qs(sys)}).ReadPackage().date), u"2024/1/10 12:00:00");
}

TEST(VsSettings, WritingFailsWhenTheFolderCannotBeMade)
{
    TempDir t("blocked");
    // A plain file stands where the folder would have to be, so creating anything beneath it fails
    // whatever rights the test runs with.
    WriteFileBytes(t.path() / "not-a-folder", "x");
    CSettingsStore store(QStringLiteral("Tarsil/Ormix"), Qs(t) + "/not-a-folder", {});
    EXPECT_FALSE(store.WriteOptions(1, 1, QStringLiteral("D")));
    EXPECT_FALSE(store.WriteLastRun(D(2024, 1, 1)));
    // Here the folder is usable and the key path is what has no location, so writing must fail for
    // that reason alone.
    EXPECT_FALSE(CSettingsStore(QStringLiteral(".."), Qs(t), {}).WriteOptions(1, 1, QStringLiteral("D")));
}

// ---- Configuration

TEST(VsConfig, KeyAndTimeLimitsFromTheFirstFileFound)
{
    TempDir prog("prog"), sys("sys");
    // The bad Timeout value leaves the default of 60 in force and does not spoil the other entries
    // of the file.
    WriteFileBytes(sys.path() / "versentry" / "versentry.conf",
                   "ProfileKey=" + TestKeyHex().toStdString() + "\nConnectTimeout=5\nTimeout=abc\n");
    CEnvOverride dirs("XDG_CONFIG_DIRS", Qs(sys));
    CVersentryConfig cfg = LoadConfig(Qs(prog));
    ASSERT_TRUE(cfg.profileKey);
    EXPECT_EQ(*cfg.profileKey, TestKey());
    EXPECT_EQ(cfg.connectTimeoutSec, 5);
    EXPECT_EQ(cfg.timeoutSec, 60);

    // The system file is still there, so this shows that the program's own folder comes first. The
    // different key makes it visible which file was read.
    WriteFileBytes(prog.path() / "versentry.conf", "ProfileKey=00112233445566778899aabbccddeeff\n");
    cfg = LoadConfig(Qs(prog));
    EXPECT_EQ(cfg.source, Qs(prog) + "/versentry.conf");
    EXPECT_EQ((*cfg.profileKey)[15], 0xFF);

    WriteFileBytes(prog.path() / "versentry.conf", "ProfileKey=not a key\n");
    EXPECT_FALSE(LoadConfig(Qs(prog)).profileKey) << "a bad key is no key, not the next file's";
}

TEST(VsConfig, ProfileKeyIsExactly32HexDigits)
{
    EXPECT_TRUE(ParseProfileKey(QStringLiteral(" 8F3A1C5E92B04D7766E1A0C3B2F49D15 ")));
    // The last three texts have the right length of 32, so counting is not enough. "0x" and "+"
    // are there because ordinary number conversion can accept them as part of a hex number.
    for (const char* bad : {"", "8F3A1C5E92B04D7766E1A0C3B2F49D1", "8F3A1C5E92B04D7766E1A0C3B2F49D150",
                            "8F3A1C5E92B04D7766E1A0C3B2F49DX5", "0x3A1C5E92B04D7766E1A0C3B2F49D15",
                            "+F3A1C5E92B04D7766E1A0C3B2F49D15"})
        EXPECT_FALSE(ParseProfileKey(QString::fromLatin1(bad))) << bad;
}

// ---- Request address and titles

TEST(VsRequestUrl, HostTextGivesTheServerAndPortAndNothingElse)
{
    // Without a scheme the host text gets http. Surrounding blanks and one closing slash are
    // dropped, but a user name, a path, an inner blank or a port outside 1 to 65535 refuses the
    // address. The path gets a leading slash if it has none; "?" still starts a query, while "#"
    // becomes %23 so that nothing is cut off as a fragment.
    struct Case {
        const char* host;
        const char* path;
        const char* url; // nullptr: refused
    } cases[] = {
        {"127.0.0.1:8080", "/a/b.exe", "http://127.0.0.1:8080/a/b.exe"},
        {"updates.example.com", "setup.exe", "http://updates.example.com/setup.exe"},
        {" https://updates.example.com/ ", "/Setup File.exe", "https://updates.example.com/Setup%20File.exe"},
        {"HTTP://h.example:81", "/x?v=1#top", "http://h.example:81/x?v=1%23top"},
        {"[::1]:8081", "/x", "http://[::1]:8081/x"},
        {"h.example", "/caf\u00e9", "http://h.example/caf%C3%A9"},
        {"h.example:0", "/x", nullptr},
        {"h.example:65536", "/x", nullptr},
        {"h.example:", "/x", nullptr},
        {"h.example:+80", "/x", nullptr},
        {"user@evil.example", "/x", nullptr},
        {"h.example/other", "/x", nullptr},
        {"h example", "/x", nullptr},
        {"", "/x", nullptr},
        {"[::1", "/x", nullptr},
        {"file://etc", "/passwd", nullptr},
    };
    for (const auto& c : cases) {
        const auto url = BuildRequestUrl(QString::fromUtf8(c.host), QString::fromUtf8(c.path));
        // Both sides use the same substitute text for a refusal, so a wrongly accepted host shows
        // its address in the failure message.
        EXPECT_EQ(url.value_or("(refused)"), c.url ? c.url : "(refused)") << c.host;
    }
}

TEST(VsTexts, TitlesCarryTheProductName)
{
    EXPECT_EQ(DialogTitle(QStringLiteral("Ormix Quorix")), u"Ormix Quorix Versentry");
    EXPECT_EQ(DialogTitle(QString()), u"Versentry");
    // Progress texts are found by their distance from kResolving, so inserting or reordering
    // messages in that run shifts this one.
    EXPECT_EQ(VsString(kResolving + 9), u"Closing connection...done");
    // The transport error is filled in first and then inserted into the outer message. Passing
    // both texts to one arg() call replaces them in a single pass, so a percent sign within an
    // inserted text is not expanded again.
    EXPECT_EQ(VsString(kRetrieveFailed).arg("X", VsString(kTransportError).arg("boom")),
              u"Error retrieving the server-side information about X setup file.\nSee WinInet error message bellow.\n\nboom");
}
