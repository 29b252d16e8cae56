/*
 * Supplies the fixtures the tests run on: a fixed profile key, key paths that differ from call to
 * call, and settings planted straight into INI files. Package data and per-user values share
 * WriteIni and differ in the folder they pass, while MapKeyPath picks the file and group. Because
 * package data goes to the first folder of SystemConfigDirs, a test has to point XDG_CONFIG_DIRS
 * at its own folder first, or the write is aimed at /etc/xdg.
 */
#include "VsTestUtil.h"

#include "Config.h"
#include "TempDir.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

#include <atomic>
#include <cstdlib>

QString Qs(const TempDir& dir)
{
    return QString::fromStdString(dir.str());
}

const CProfileKey& TestKey()
{
    static const CProfileKey key = *ParseProfileKey(TestKeyHex());
    return key;
}

QString TestKeyHex()
{
    return QStringLiteral("8F3A1C5E92B04D7766E1A0C3B2F49D15");
}

QString UniqueKeyPath(const QString& name)
{
    // Counted up before use, so a first call with "Foo" gives "Software\Tarsil Test\Foo
    // 1\Versentry"; being atomic, it gives parallel callers different numbers.
    static std::atomic<int> counter{0};
    return QStringLiteral("Software\\Tarsil Test\\%1 %2\\Versentry").arg(name).arg(++counter);
}

namespace {

void WriteIni(const QString& dir, const QString& keyPath, const QString& name, const QString& value)
{
    const CSettingsLocation loc = MapKeyPath(keyPath);
    QSettings s(QDir(dir).filePath(loc.relativeFile), QSettings::IniFormat);
    s.beginGroup(loc.group);
    s.setValue(name, value);
    s.sync();
}

} // namespace

void WritePackageData(const QString& keyPath, const QString& size, const QString& date)
{
    const QString dir = SystemConfigDirs().first();
    WriteIni(dir, keyPath, QStringLiteral("PACKAGE_SIZE"), size);
    // An empty date leaves PACKAGE_DATE unwritten instead of storing an empty text.
    if (!date.isEmpty())
        WriteIni(dir, keyPath, QStringLiteral("PACKAGE_DATE"), date);
}

void WriteUserValue(const QString& keyPath, const QString& name, const QString& value)
{
    WriteIni(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation), keyPath, name, value);
}

void ClearProxyEnvironment()
{
    for (const char* name : {"http_proxy", "https_proxy", "all_proxy", "no_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY",
                             "NO_PROXY"})
        unsetenv(name);
}

CProfile MakeProfile(const QString& host, const QString& filePath, const QString& keyPath)
{
    return CProfile{QStringLiteral("Ormix Quorix"), keyPath, host, filePath, QStringLiteral("https://downloads.example/ormix/")};
}

QString FileRoute(qint64 size, qint64 epoch, const QString& type)
{
    return QStringLiteral("/file/%1/%2/%3").arg(size).arg(epoch).arg(type);
}
