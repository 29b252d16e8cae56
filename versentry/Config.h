#pragma once
#include "Profile.h"

#include <QString>
#include <QStringList>
#include <optional>

// The program's own configuration, "versentry.conf": the profile key and the network time limits.
//   ProfileKey=<32 hexadecimal digits>
//   ConnectTimeout=<seconds>
//   Timeout=<seconds>
struct CVersentryConfig {
    std::optional<CProfileKey> profileKey;
    QString source;              // the file the values came from, empty when none was found
    int connectTimeoutSec = 20;
    int timeoutSec = 60;         // a whole request, so that a silent server cannot hold the dialog
};

// Beside the program first, then "versentry/versentry.conf" in each system configuration folder
// (XDG_CONFIG_DIRS, by default /etc/xdg).
QStringList ConfigCandidates(const QString& programDir);

CVersentryConfig ReadConfigFile(const QString& path);
// The first candidate that exists.
CVersentryConfig LoadConfig(const QString& programDir);

// Folders of XDG_CONFIG_DIRS in their order of precedence.
QStringList SystemConfigDirs();
