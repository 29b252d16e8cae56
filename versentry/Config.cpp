/*
 * Finds and reads the program's settings file. LoadConfig walks the candidates and stops at the
 * first that is a file; nothing is merged, so a file beside the program that lacks ProfileKey
 * still hides the system-wide ones. With no file at all the result holds the defaults and no key.
 */
#include "Config.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace {

int ReadSeconds(const QSettings& s, const QString& name, int fallback)
{
    bool ok = false;
    const int v = s.value(name).toString().toInt(&ok);
    // Accepts 1 to 3600 seconds; "0", "4000", "abc" or a missing value give the fallback.
    return ok && v > 0 && v <= 3600 ? v : fallback;
}

} // namespace

QStringList SystemConfigDirs()
{
    QStringList dirs;
    const QString env = qEnvironmentVariable("XDG_CONFIG_DIRS");
    for (const QString& d : env.split(u':', Qt::SkipEmptyParts)) {
        // Relative entries are dropped, and if none is left the default folder applies, so the
        // list is never empty and first() may be called on it.
        if (QDir::isAbsolutePath(d))
            dirs << QDir::cleanPath(d);
    }
    if (dirs.isEmpty())
        dirs << QStringLiteral("/etc/xdg");
    return dirs;
}

QStringList ConfigCandidates(const QString& programDir)
{
    QStringList files;
    if (!programDir.isEmpty())
        files << QDir(programDir).filePath(QStringLiteral("versentry.conf"));
    for (const QString& d : SystemConfigDirs())
        files << QDir(d).filePath(QStringLiteral("versentry/versentry.conf"));
    return files;
}

CVersentryConfig ReadConfigFile(const QString& path)
{
    CVersentryConfig cfg;
    QSettings s(path, QSettings::IniFormat);
    cfg.source = path;
    cfg.profileKey = ParseProfileKey(s.value(QStringLiteral("ProfileKey")).toString());
    cfg.connectTimeoutSec = ReadSeconds(s, QStringLiteral("ConnectTimeout"), cfg.connectTimeoutSec);
    cfg.timeoutSec = ReadSeconds(s, QStringLiteral("Timeout"), cfg.timeoutSec);
    return cfg;
}

CVersentryConfig LoadConfig(const QString& programDir)
{
    for (const QString& f : ConfigCandidates(programDir)) {
        if (QFileInfo(f).isFile())
            return ReadConfigFile(f);
    }
    return {};
}
