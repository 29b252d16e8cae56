#pragma once
#include "Checker.h"
#include "CommandLine.h"
#include "Config.h"
#include "Dialogs.h"
#include "MainDlg.h"

#include <functional>

// Everything the run shows or asks, so that the whole run can be driven without a screen.
class IVersentryUi : public ICredentialPrompt {
public:
    // The profile of this run, once it is loaded: its product names the dialogs.
    virtual void SetProfile(const CProfile&) {}
    virtual void ShowMessage(MsgIcon icon, const QString& product, const QString& text) = 0;
    virtual ConnectChoice AskConnect(const CProfile& profile) = 0;
    // Returns the state of the check box when the notice closed.
    virtual bool ShowNotice(const CProfile& profile, bool checkBoxEnabled) = 0;
    virtual void RunMainWindow(CMainContext& context) = 0;
};

// The dialogs themselves.
class CWidgetUi : public IVersentryUi {
public:
    explicit CWidgetUi(UrlOpener open) : m_open(std::move(open)) {}
    void SetProfile(const CProfile& profile) override { m_product = profile.product; }
    void ShowMessage(MsgIcon icon, const QString& product, const QString& text) override;
    ConnectChoice AskConnect(const CProfile& profile) override;
    bool ShowNotice(const CProfile& profile, bool checkBoxEnabled) override;
    void RunMainWindow(CMainContext& context) override;
    std::optional<CCredentials> AskCredentials(AuthTarget target, const QString& host) override;

private:
    UrlOpener m_open;
    QString m_product;
};

struct CAppEnvironment {
    QString programDir;                 // where the default profile is looked for
    CVersentryConfig config;
    std::function<CDate()> now = LocalNow;
    std::function<bool()> connected;    // the system's connection state; none means connected
    UrlOpener openUrl;
};

enum class RunDecision { Run, Skip, Options };

// Automatic checking, the period and the connect mode; may ask the user (connect mode 0).
RunDecision DecideRun(const CUserSettings& settings, const CDate& today, const CProfile& profile, CSettingsStore& store,
                      const CAppEnvironment& env, IVersentryUi& ui);

// One start of the program; the exit code.
int RunVersentry(const CCommandLine& cmd, const CAppEnvironment& env, IVersentryUi& ui);
