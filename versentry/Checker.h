#pragma once
#include "Date.h"
#include "Http.h"
#include "Profile.h"
#include "Settings.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>

struct CCredentials {
    QString user;
    QString password;
};

class ICredentialPrompt {
public:
    virtual ~ICredentialPrompt() = default;
    // None when the user does not want to try again.
    virtual std::optional<CCredentials> AskCredentials(AuthTarget target, const QString& host) = 0;
};

struct CCheckResult {
    bool newer = false;
    QString error;            // empty when the server answered and nothing went wrong
    CDate serverDate;         // last-modified date of the server's file
    std::optional<CDate> lastRunRecorded;
};

// Asks the product's server about its setup file. The session is opened at the first check
// and kept until the checker goes.
class CServerChecker {
public:
    CServerChecker(const CProfile& profile, CSettingsStore& store, const CPackageData& package, const CHttpOptions& options,
                   std::function<CDate()> now = LocalNow);
    ~CServerChecker();

    CCheckResult Check(bool honourIgnore, const CUserSettings& settings, ICredentialPrompt* prompt, IHttpEvents* events);

private:
    const CProfile& m_profile;
    CSettingsStore& m_store;
    CPackageData m_package;
    CHttpOptions m_options;
    std::function<CDate()> m_now;
    std::unique_ptr<CHttpSession> m_session;
};
