#pragma once
#include "App.h"
#include "Profile.h"
#include "Settings.h"

#include <QString>
#include <deque>
#include <ostream>
#include <vector>

// Readable texts in test failures.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

class TempDir;
// A test folder's path as Qt text.
QString Qs(const TempDir& dir);

// The key every test profile is written with.
const CProfileKey& TestKey();
QString TestKeyHex();

// A key path of its own for each caller, so tests never see each other's settings.
QString UniqueKeyPath(const QString& name);

// Package data as the installer would leave it, in the first system configuration folder.
void WritePackageData(const QString& keyPath, const QString& size, const QString& date);
// Raw per-user values, as another program (or a damaged file) could leave them.
void WriteUserValue(const QString& keyPath, const QString& name, const QString& value);

// Proxy variables of the machine running the tests must not divert loopback requests.
void ClearProxyEnvironment();

CProfile MakeProfile(const QString& host, const QString& filePath, const QString& keyPath);

// "Last-Modified" epoch used by the server routes, and the same moment as a date.
constexpr qint64 kServerEpoch = 1700000000; // 2023-11-14 22:13:20 UTC
QString FileRoute(qint64 size, qint64 epoch = kServerEpoch, const QString& type = QStringLiteral("application/octet-stream"));

// Records what a run shows, and answers its questions from scripts.
class CFakeUi : public IVersentryUi {
public:
    struct CMessage {
        MsgIcon icon;
        QString text;
    };
    std::vector<CMessage> messages;
    int connectPrompts = 0;
    ConnectChoice connectAnswer = ConnectChoice::Connect;
    int notices = 0;
    bool noticeCheckBoxEnabled = false;
    bool noticeAnswer = false;
    int mainWindows = 0;
    std::deque<std::optional<CCredentials>> credentials;
    std::vector<AuthTarget> credentialTargets;

    void ShowMessage(MsgIcon icon, const QString&, const QString& text) override { messages.push_back({icon, text}); }
    ConnectChoice AskConnect(const CProfile&) override
    {
        ++connectPrompts;
        return connectAnswer;
    }
    bool ShowNotice(const CProfile&, bool checkBoxEnabled) override
    {
        ++notices;
        noticeCheckBoxEnabled = checkBoxEnabled;
        return noticeAnswer;
    }
    void RunMainWindow(CMainContext&) override { ++mainWindows; }
    std::optional<CCredentials> AskCredentials(AuthTarget target, const QString&) override
    {
        credentialTargets.push_back(target);
        if (credentials.empty())
            return std::nullopt;
        auto c = credentials.front();
        credentials.pop_front();
        return c;
    }
};
