/*
 * Carries one start of the program from the command line to an exit code. RunVersentry loads the
 * profile, then the stored settings and package data, and lets DecideRun settle whether to stop,
 * open the main window or ask the server. All output and questions go through IVersentryUi;
 * CWidgetUi answers them with modal dialogs, so a call returns once the user has closed the
 * dialog. SetProfile has to come before a check, because the credentials dialog takes its product
 * name from there.
 */
#include "App.h"

#include "Messages.h"
#include "Schedule.h"

#include <QFileInfo>

#include <cstdio>

void CWidgetUi::ShowMessage(MsgIcon icon, const QString& product, const QString& text)
{
    ShowVsMessage(nullptr, icon, product, text);
}

ConnectChoice CWidgetUi::AskConnect(const CProfile& profile)
{
    CConnectDlg dlg(profile);
    dlg.exec();
    return dlg.Choice();
}

bool CWidgetUi::ShowNotice(const CProfile& profile, bool checkBoxEnabled)
{
    CNoticeDlg dlg(profile, checkBoxEnabled, m_open);
    // Written before exec(), which blocks until the notice is closed.
    std::fprintf(stderr, "versentry: %s\n", NoticeText(profile).toLocal8Bit().constData());
    dlg.exec();
    return dlg.IgnoreChecked();
}

void CWidgetUi::RunMainWindow(CMainContext& context)
{
    CMainDlg dlg(context);
    dlg.exec();
}

std::optional<CCredentials> CWidgetUi::AskCredentials(AuthTarget target, const QString& host)
{
    return AskCredentialsDialog(nullptr, m_product, target, host);
}

RunDecision DecideRun(const CUserSettings& settings, const CDate& today, const CProfile& profile, CSettingsStore& store,
                      const CAppEnvironment& env, IVersentryUi& ui)
{
    if (settings.autoCheck == 0 || !IsCheckDue(settings.lastRun, today, settings.period))
        return RunDecision::Skip;
    switch (settings.connectMode) {
    case 0:
        switch (ui.AskConnect(profile)) {
        case ConnectChoice::Connect:
            return RunDecision::Run;
        case ConnectChoice::Options:
            return RunDecision::Options;
        // Storing today makes the period count from now although no server was asked. NotNow
        // writes nothing, so a later start finds the same last-run date as before.
        case ConnectChoice::NotToday:
            store.WriteLastRun(today);
            return RunDecision::Skip;
        case ConnectChoice::NotNow:
            break;
        }
        return RunDecision::Skip;
    case 1:
        return !env.connected || env.connected() ? RunDecision::Run : RunDecision::Skip;
    // Modes other than 0 and 1 go ahead without asking the user or looking at the connection.
    default:
        return RunDecision::Run;
    }
}

int RunVersentry(const CCommandLine& cmd, const CAppEnvironment& env, IVersentryUi& ui)
{
    const QString path = cmd.profilePath.isEmpty() ? FindDefaultProfile(env.programDir) : cmd.profilePath;
    std::optional<CProfile> profile;
    if (!path.isEmpty() && env.config.profileKey)
        profile = LoadProfile(path, *env.config.profileKey);
    // Reached when no path was found, when the configuration has no key, or when LoadProfile
    // returned nothing. This is the one case with exit code 1; a failed check further down still
    // ends with 0.
    if (!profile) {
        if (!env.config.profileKey)
            std::fprintf(stderr, "versentry: no ProfileKey found in %s\n",
                         ConfigCandidates(env.programDir).join(QStringLiteral(", ")).toLocal8Bit().constData());
        ui.ShowMessage(MsgIcon::Critical, QString(), VsString(kProfileNotLoaded).arg(path));
        return 1;
    }

    ui.SetProfile(*profile);
    CSettingsStore store(profile->keyPath);
    CUserSettings settings = store.ReadUser();
    const CPackageData package = store.ReadPackage();
    const CHttpOptions http{env.config.connectTimeoutSec, env.config.timeoutSec};
    // The checker keeps references to the profile and the store, so both are declared before it
    // and outlive it.
    CServerChecker checker(*profile, store, package, http, env.now);

    bool showMain = cmd.gui;
    // Either switch bypasses DecideRun, and with it the period and the connect question. With gui
    // set the window opens even if force is given too.
    if (!cmd.gui && !cmd.force) {
        const RunDecision decision = DecideRun(settings, env.now(), *profile, store, env, ui);
        if (decision == RunDecision::Skip) {
            if (cmd.noUpdMsg)
                ui.ShowMessage(MsgIcon::Information, profile->product, VsString(kNoNeedToRun));
            return 0;
        }
        showMain = decision == RunDecision::Options;
    }

    if (showMain) {
        CMainContext context{*profile, store, settings, checker, env.openUrl};
        ui.RunMainWindow(context);
        return 0;
    }

    const CCheckResult result = checker.Check(true, settings, &ui, nullptr);
    if (result.newer) {
        // Stores the date of the server's file, not today's, so that the ignore mark is tied to
        // the version just announced.
        if (ui.ShowNotice(*profile, true))
            store.WriteIgnore(result.serverDate);
    } else if (cmd.noUpdMsg) {
        ui.ShowMessage(MsgIcon::Warning, profile->product,
                       result.error.isEmpty() ? VsString(kNoNewerVersion).arg(profile->product)
                                              : VsString(kRetrieveFailed).arg(profile->product, result.error));
    }
    return 0;
}
