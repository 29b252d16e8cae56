#pragma once
#include "Date.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <utility>
#include <vector>

struct CUserSettings {
    quint32 autoCheck = 1;
    quint32 connectMode = 1; // 0 ask, 1 only when connected, 2 just try
    quint32 authDialog = 1;
    QString period;          // first letter: D, W or M
    CDate lastRun;
    CDate ignore;
};

struct CPackageData {
    qint64 size = 0;
    CDate date;
};

// Where a settings key path lives on this system. "Software\Org\App\Sub\Key" becomes the
// file "versentry/Org/App.conf" of a configuration folder with the group "Sub/Key"; a leading
// "Software" level is dropped, being only the registry's convention. One level alone gives
// "versentry/Org.conf". The folder of our own keeps a profile from naming another program's file.
struct CSettingsLocation {
    QString relativeFile;
    QString group;
    bool valid = false;
};
CSettingsLocation MapKeyPath(const QString& keyPath);

// The per-user values (XDG_CONFIG_HOME) and the package data written by the installer in the
// machine-wide folders (XDG_CONFIG_DIRS, the first folder holding the file wins).
class CSettingsStore {
public:
    explicit CSettingsStore(const QString& keyPath);
    CSettingsStore(const QString& keyPath, const QString& userDir, const QStringList& systemDirs);

    bool IsValid() const { return m_location.valid; }
    QString UserFile() const;
    QString SystemFile() const; // empty when no system folder holds the file

    CUserSettings ReadUser() const;
    CPackageData ReadPackage() const;

    bool WriteOptions(quint32 autoCheck, quint32 connectMode, const QString& period);
    bool WriteLastRun(const CDate& date);
    bool WriteIgnore(const CDate& date);

private:
    bool Write(const std::vector<std::pair<QString, QVariant>>& values);

    CSettingsLocation m_location;
    QString m_userDir;
    QStringList m_systemDirs;
};
