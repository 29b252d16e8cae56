/*
 * Maps a product's key path to a settings file and reads and writes the values there. The
 * constructor fixes the location once; after that, user values go to and from the file in the
 * user's folder, while package data is only read, from the first system folder that has the file.
 * Each read or write opens its own QSettings, and the store itself keeps no values between calls.
 * An invalid key path leaves both file names empty, which gives defaults on reading and false on
 * writing.
 */
#include "Settings.h"

#include "Config.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>

#include <cstdlib>
#include <limits>

namespace {

const QString kAutoCheck = QStringLiteral("VERSENTRY_AUTOCHECK");
const QString kConnectMode = QStringLiteral("VERSENTRY_CONNECTMODE");
const QString kAuthDialog = QStringLiteral("VERSENTRY_AUTHDIALOG");
const QString kPeriod = QStringLiteral("VERSENTRY_PERIOD");
const QString kLastRun = QStringLiteral("VERSENTRY_LASTRUN");
const QString kIgnore = QStringLiteral("VERSENTRY_IGNORE");
const QString kPackageSize = QStringLiteral("PACKAGE_SIZE");
const QString kPackageDate = QStringLiteral("PACKAGE_DATE");

// QSettings gives a list, not a string, for an unquoted value with commas; such a value counts as
// absent.
bool IsText(const QVariant& v) { return v.typeId() == QMetaType::QString; }

// A 32-bit number, stored as decimal text in the file; anything else keeps the default.
quint32 ReadNumber(const QSettings& s, const QString& name, quint32 fallback)
{
    const QVariant v = s.value(name);
    if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::UInt)
        return v.toUInt();
    if (!IsText(v))
        return fallback;
    bool ok = false;
    const qlonglong n = v.toString().trimmed().toLongLong(&ok, 10);
    // Signed and unsigned 32-bit values are both let through: -1 becomes 4294967295 by the cast
    // below, while 4294967296 keeps the fallback.
    if (!ok || n < std::numeric_limits<qint32>::min() || n > std::numeric_limits<quint32>::max())
        return fallback;
    return static_cast<quint32>(n);
}

QString ReadText(const QSettings& s, const QString& name)
{
    const QVariant v = s.value(name);
    return IsText(v) ? v.toString() : QString();
}

CDate ReadDate(const QSettings& s, const QString& name)
{
    return ParseDateText(ReadText(s, name));
}

// Like "%i": decimal, 0x hexadecimal or leading-zero octal, with a sign; 0 when unreadable.
qint64 ReadCNumber(const QString& text)
{
    const QByteArray b = text.toLatin1();
    // Base 0 picks the base from the prefix: "0x10" gives 16, "010" gives 8. Reading stops at the
    // first unfit character, so "12 KB" gives 12, where ReadNumber would refuse the text.
    return std::strtoll(b.constData(), nullptr, 0);
}

} // namespace

CSettingsLocation MapKeyPath(const QString& keyPath)
{
    QStringList parts = keyPath.split(QRegularExpression(QStringLiteral("[\\\\/]")), Qt::SkipEmptyParts);
    // Dropped only when another level follows: "Software\Org" gives Org.conf, but "Software" alone
    // names Software.conf.
    if (!parts.isEmpty() && parts.first().compare(u"Software", Qt::CaseInsensitive) == 0 && parts.size() > 1)
        parts.removeFirst();
    CSettingsLocation loc;
    if (parts.isEmpty())
        return loc;
    // loc is still untouched here, so a refused path comes back invalid with empty names.
    for (const QString& p : parts) {
        // The profile must not steer the file outside the configuration folder.
        if (p == u"." || p == u"..")
            return loc;
        for (QChar c : p) {
            if (c.unicode() < 0x20 || c.unicode() == 0x7F)
                return loc;
        }
    }
    // The parts hold no separators after the split, so the file lies at most one folder below
    // "versentry".
    const QString file = parts.size() == 1 ? parts[0] : parts[0] + u'/' + parts[1];
    loc.relativeFile = QStringLiteral("versentry/") + file + QStringLiteral(".conf");
    loc.group = parts.mid(2).join(u'/');
    loc.valid = true;
    return loc;
}

CSettingsStore::CSettingsStore(const QString& keyPath)
    : CSettingsStore(keyPath, QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation), SystemConfigDirs())
{
}

CSettingsStore::CSettingsStore(const QString& keyPath, const QString& userDir, const QStringList& systemDirs)
    : m_location(MapKeyPath(keyPath)), m_userDir(userDir), m_systemDirs(systemDirs)
{
}

QString CSettingsStore::UserFile() const
{
    if (!m_location.valid || m_userDir.isEmpty())
        return {};
    return QDir(m_userDir).filePath(m_location.relativeFile);
}

QString CSettingsStore::SystemFile() const
{
    if (!m_location.valid)
        return {};
    for (const QString& d : m_systemDirs) {
        const QString f = QDir(d).filePath(m_location.relativeFile);
        if (QFileInfo(f).isFile())
            return f;
    }
    return {};
}

CUserSettings CSettingsStore::ReadUser() const
{
    CUserSettings u;
    const QString file = UserFile();
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return u;
    QSettings s(file, QSettings::IniFormat);
    // QSettings stores a group "Sub/Key" as section [Sub] with keys such as Key\VERSENTRY_PERIOD.
    if (!m_location.group.isEmpty())
        s.beginGroup(m_location.group);
    // The current members are passed as fallbacks, so the defaults in CUserSettings stand for
    // missing or unreadable numbers.
    u.autoCheck = ReadNumber(s, kAutoCheck, u.autoCheck);
    u.connectMode = ReadNumber(s, kConnectMode, u.connectMode);
    u.authDialog = ReadNumber(s, kAuthDialog, u.authDialog);
    u.period = ReadText(s, kPeriod);
    u.lastRun = ReadDate(s, kLastRun);
    u.ignore = ReadDate(s, kIgnore);
    return u;
}

CPackageData CSettingsStore::ReadPackage() const
{
    CPackageData p;
    const QString file = SystemFile();
    if (file.isEmpty())
        return p;
    QSettings s(file, QSettings::IniFormat);
    if (!m_location.group.isEmpty())
        s.beginGroup(m_location.group);
    const QVariant size = s.value(kPackageSize);
    p.size = IsText(size) ? ReadCNumber(size.toString()) : 0;
    p.date = ReadDate(s, kPackageDate);
    return p;
}

// Changes only the listed names; other values in the file stay.
bool CSettingsStore::Write(const std::vector<std::pair<QString, QVariant>>& values)
{
    const QString file = UserFile();
    if (file.isEmpty())
        return false;
    QSettings s(file, QSettings::IniFormat);
    if (!s.isWritable())
        return false;
    if (!m_location.group.isEmpty())
        s.beginGroup(m_location.group);
    for (const auto& [name, value] : values)
        s.setValue(name, value);
    // setValue reports no failure itself; sync writes the file out now, so that status can tell
    // whether it worked.
    s.sync();
    return s.status() == QSettings::NoError;
}

bool CSettingsStore::WriteOptions(quint32 autoCheck, quint32 connectMode, const QString& period)
{
    return Write({{kAutoCheck, autoCheck}, {kConnectMode, connectMode}, {kPeriod, period}});
}

bool CSettingsStore::WriteLastRun(const CDate& date)
{
    return Write({{kLastRun, FormatDateText(date)}});
}

bool CSettingsStore::WriteIgnore(const CDate& date)
{
    return Write({{kIgnore, FormatDateText(date)}});
}
