/*
 * Decides whether the version checker can be offered and starts it as a separate process.
 */
#include "app/VersionChecker.h"

#include "core/ProgramInfo.h"
#include "core/SettingsStore.h"
#include "core/UserInteraction.h"

#include <QFileInfo>
#include <QProcess>
#include <QStringList>

const char* const kVersionCheckValue = "VersionCheck";

std::string VersionCheckerPath()
{
    return ProgramFolder() + "versentry";
}

bool VersionCheckSwitch()
{
    bool ok = false;
    const uint on = OpenSettingsKey(kOptionsKeyPath)->value(kVersionCheckValue).toUInt(&ok);
    // A missing or non-numeric value leaves ok false and counts as off.
    return ok && on != 0;
}

bool VersionCheckAvailable()
{
    // Only the file test is cached; the switch is read again on each call, so changing it takes
    // effect at once.
    static const bool present = QFileInfo(QString::fromStdString(VersionCheckerPath())).isExecutable();
    return VersionCheckSwitch() && present;
}

bool StartVersionChecker()
{
    // Success means the process was launched, not that its check succeeded.
    if (QProcess::startDetached(QString::fromStdString(VersionCheckerPath()), {QStringLiteral("/gui")}))
        return true;
    ShowMessage("Error starting a Versentry application.", MsgIcon::Error);
    return false;
}
