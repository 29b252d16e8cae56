#pragma once
#include <QString>
#include <QStringList>

struct CCommandLine {
    QString profilePath;
    bool gui = false;      // a switch beginning with g
    bool force = false;    // a switch beginning with f
    bool noUpdMsg = false; // "noupdmsg": also report the runs that found nothing new
};

// Switches start with '-' or '/' and are compared without regard to case. A word starting with
// '/' is a switch only when letters alone follow, so that absolute profile paths stay paths.
// The last parameter that is not a switch is the profile path.
CCommandLine ParseCommandLine(const QStringList& args);
