/*
 * Asks the server about the setup file and turns the reply into a CCheckResult. Check sends a
 * request, repeats it with credentials while the server or proxy refuses, then sorts out failures
 * from the most basic to the most specific before it compares size and date with the installed
 * package. The order matters for the store: a failure up to the status tests returns before the
 * last-run date is written, while a reply with unusable headers has already counted as a run.
 */
#include "Checker.h"

#include "Messages.h"
#include "Schedule.h"

namespace {

constexpr int kMaxAuthPasses = 9;

bool IsAuthStatus(int status) { return status == 401 || status == 407; }

QString TransportError(const QString& text)
{
    return VsString(kTransportError).arg(text.isEmpty() ? VsString(kNoErrorMessage) : text);
}

} // namespace

CServerChecker::CServerChecker(const CProfile& profile, CSettingsStore& store, const CPackageData& package,
                               const CHttpOptions& options, std::function<CDate()> now)
    : m_profile(profile), m_store(store), m_package(package), m_options(options), m_now(std::move(now))
{
}

CServerChecker::~CServerChecker() = default;

CCheckResult CServerChecker::Check(bool honourIgnore, const CUserSettings& settings, ICredentialPrompt* prompt,
                                   IHttpEvents* events)
{
    CCheckResult result;
    const auto url = BuildRequestUrl(m_profile.host, m_profile.filePath);
    if (!url) {
        result.error = TransportError(QStringLiteral("The server name '%1' is not a valid host name.").arg(m_profile.host));
        return result;
    }
    if (!m_session)
        m_session = std::make_unique<CHttpSession>(m_options);

    CHttpReply reply = m_session->Get(*url, events);
    if (settings.authDialog != 0) {
        // Pass 0 tries the stored credentials without a dialog, and passes 1 to 8 ask the user, so
        // there are at most 8 questions and 10 requests. The target is read from the latest reply,
        // so a proxy's 407 may be followed by a server's 401.
        for (int pass = 0; pass < kMaxAuthPasses && reply.transportOk && IsAuthStatus(reply.status); ++pass) {
            const AuthTarget target = reply.status == 407 ? AuthTarget::Proxy : AuthTarget::Server;
            if (pass == 0) {
                m_session->UseStoredCredentials();
            } else {
                // No prompt object and a cancelled dialog end the loop alike; the refused reply is
                // kept and becomes kAuthFailed below.
                const auto credentials = prompt ? prompt->AskCredentials(target, m_profile.host) : std::nullopt;
                if (!credentials)
                    break;
                m_session->SetCredentials(target, credentials->user, credentials->password);
            }
            reply = m_session->Get(*url, events);
        }
    }

    if (!reply.transportOk) {
        result.error = TransportError(reply.transportError);
        return result;
    }
    if (IsAuthStatus(reply.status)) {
        result.error = VsString(kAuthFailed);
        return result;
    }
    if (reply.status == 404 || reply.status == 410) {
        result.error = VsString(kSetupFileNotFound).arg(m_profile.host);
        return result;
    }
    if (reply.status >= 400) {
        result.error = TransportError(reply.statusLine);
        return result;
    }

    const CDate now = m_now();
    m_store.WriteLastRun(now);
    result.lastRunRecorded = now;

    // All three headers must be present, since the type is tested and the size and date are
    // compared below.
    if (!reply.contentLength || !reply.lastModified || !reply.contentType) {
        result.error = VsString(kNoContentData);
        return result;
    }
    // Catches a server that answers a missing file with status 200 and a page: "text/html" is
    // reported as not found, "application/octet-stream" passes.
    if (!reply.contentType->startsWith(QLatin1String("application"), Qt::CaseInsensitive)) {
        result.error = VsString(kSetupFileNotFound).arg(m_profile.host);
        return result;
    }
    result.serverDate = *reply.lastModified;
    result.newer = IsNewerFile({*reply.contentLength, *reply.lastModified}, m_package.size, m_package.date, honourIgnore,
                               settings.ignore);
    return result;
}
