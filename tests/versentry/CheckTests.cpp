// The server check and whole runs of the program against a web server on 127.0.0.1.
#include "App.h"
#include "Checker.h"
#include "Messages.h"
#include "TempDir.h"
#include "TestServer.h"
#include "VsTestUtil.h"

#include <QDir>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {

// A fixed clock that is handed to the checker and the program, so that recorded run times and due
// periods can be compared with constants.
CDate Today() { return *MakeDate(2024, 6, 5, 10, 0, 0); }

// The same moment as the 1700000000 seconds since 1970 that the routes below carry.
const CDate kServerDate = *MakeDate(2023, 11, 14, 22, 13, 20);

class CEventLog : public IHttpEvents {
public:
    std::vector<HttpEvent> events;
    void OnHttpEvent(HttpEvent e) override
    {
        // Waiting is left out of the log, so the tests see only the steps of the transfer.
        if (e != HttpEvent::Waiting)
            events.push_back(e);
    }
};

// One web server serves the whole suite, while each test gets its own settings key. A derived
// fixture is a suite of its own and starts another server through the same static methods.
class VsCheck : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Proxy settings from the caller's environment would send the requests elsewhere, so they
        // go before the server starts.
        ClearProxyEnvironment();
        s_server = new CTestServer;
    }
    static void TearDownTestSuite()
    {
        delete s_server;
        s_server = nullptr;
    }

    void SetUp() override
    {
        m_keyPath = UniqueKeyPath(QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // The installed package is 1000 bytes from 2023/1/1. Every "newer" result below is
        // measured against these two values.
        WritePackageData(m_keyPath, QStringLiteral("1000"), QStringLiteral("2023/1/1"));
    }

    // Runs one check with a new store and checker on the current key, so what an earlier call
    // saved there is still in force. An empty host means the test server. The objects stay in
    // members so that a test can read the store afterwards.
    CCheckResult Check(const QString& path, CUserSettings settings = {}, ICredentialPrompt* prompt = nullptr,
                       IHttpEvents* events = nullptr, bool honourIgnore = true, const QString& host = QString(),
                       CHttpOptions options = {})
    {
        m_profile = MakeProfile(host.isEmpty() ? s_server->Host() : host, path, m_keyPath);
        m_store = std::make_unique<CSettingsStore>(m_keyPath);
        m_checker = std::make_unique<CServerChecker>(m_profile, *m_store, m_store->ReadPackage(), options, Today);
        return m_checker->Check(honourIgnore, settings, prompt, events);
    }

    // The list grows over the whole suite, so tests compare with a count taken just before their
    // own run.
    int RequestCount() const { return int(s_server->Requests().size()); }

    static CTestServer* s_server;
    QString m_keyPath;
    CProfile m_profile;
    std::unique_ptr<CSettingsStore> m_store;
    std::unique_ptr<CServerChecker> m_checker;
};

CTestServer* VsCheck::s_server = nullptr;

QString NotFound(const QString& host) { return VsString(kSetupFileNotFound).arg(host); }

} // namespace

TEST_F(VsCheck, OutcomesOfTheServersReplies)
{
    const QString host = s_server->Host();
    // A file is newer when its size differs and its date is later. FileRoute(2000) passes both;
    // 1000 bytes is the installed size; 1600000000 falls in September 2020, before the installed
    // date. The last field shows that a successful reply counts as a run even when its content is
    // refused, while an error status does not.
    struct Case {
        QString path;
        bool newer;
        QString error;
        bool lastRunRecorded;
    } cases[] = {
        {FileRoute(2000), true, {}, true},
        {FileRoute(1000), false, {}, true}, // the installed size
        {FileRoute(2000, 1600000000), false, {}, true},
        {FileRoute(2000, kServerEpoch, "Application/X-Msdownload"), true, {}, true},
        {FileRoute(2000, kServerEpoch, "text/html"), false, NotFound(host), true},
        {"/nolength/1700000000", false, VsString(kNoContentData), true},
        {"/length/2000/1700000000", true, {}, true},
        // Lengths the client library refuses and lengths it would take but that are no size.
        {"/length/-5/1700000000", false, VsString(kNoContentData), true},
        {"/length/abc/1700000000", false, VsString(kNoContentData), true},
        {"/length/%20/1700000000", false, VsString(kNoContentData), true},
        {"/length/12abc/1700000000", false, VsString(kNoContentData), true},
        {"/length/99999999999999999999999/1700000000", false, VsString(kNoContentData), true},
        {"/status/404", false, NotFound(host), false},
        {"/status/410", false, NotFound(host), false},
        {"/status/403", false, VsString(kTransportError).arg("HTTP/1.1 403 Forbidden"), false},
        {"/status/500", false, VsString(kTransportError).arg("HTTP/1.1 500 Internal Server Error"), false},
        {"/status/401", false, VsString(kAuthFailed), false},
    };
    for (const auto& c : cases) {
        // Starts each case with a fresh key. Otherwise a last run recorded by one case would still
        // be there for a later one that expects none.
        SetUp();
        const CCheckResult r = Check(c.path);
        EXPECT_EQ(r.newer, c.newer) << c.path.toStdString();
        EXPECT_EQ(r.error.toStdString(), c.error.toStdString()) << c.path.toStdString();
        EXPECT_EQ(r.lastRunRecorded.has_value(), c.lastRunRecorded) << c.path.toStdString();
        // Reads the store again, since the result object alone does not prove that the date was
        // saved.
        const CDate stored = m_store->ReadUser().lastRun;
        EXPECT_EQ(stored.IsEmpty() ? QString() : FormatDateText(stored),
                  c.lastRunRecorded ? QStringLiteral("2024/6/5 10:00:00") : QString())
            << c.path.toStdString();
        if (c.newer) {
            EXPECT_EQ(FormatDateText(r.serverDate), FormatDateText(kServerDate));
        }
    }
}

TEST_F(VsCheck, RequestIsAnUncachedGetAcceptingAnything)
{
    const int before = RequestCount();
    Check(FileRoute(2000));
    const auto requests = s_server->Requests();
    // Exactly one request was made, so there is no separate query ahead of the GET.
    ASSERT_EQ(requests.size(), before + 1);
    const QJsonObject& r = requests.last();
    EXPECT_EQ(r["method"].toString(), u"GET");
    EXPECT_EQ(r["target"].toString(), FileRoute(2000));
    EXPECT_EQ(r["accept"].toString(), u"*/*");
    EXPECT_EQ(r["cache_control"].toString(), u"no-cache");
    EXPECT_EQ(r["pragma"].toString(), u"no-cache");
    // Credentials are not offered until the server asks for them.
    EXPECT_FALSE(r["authorization"].toBool());
}

TEST_F(VsCheck, IgnoreDateCountsOnlyWhenHonoured)
{
    CUserSettings s;
    s.ignore = kServerDate;
    // The ignored date equals the server's date, so the file is passed over. The next call has the
    // same settings but does not honour them, and finds it again.
    EXPECT_FALSE(Check(FileRoute(2000), s, nullptr, nullptr, true).newer);
    EXPECT_TRUE(Check(FileRoute(2000), s, nullptr, nullptr, false).newer);
    // One second before the server's date: an older ignored date must not hide a later file.
    s.ignore = *MakeDate(2023, 11, 14, 22, 13, 19);
    EXPECT_TRUE(Check(FileRoute(2000), s, nullptr, nullptr, true).newer);
}

TEST_F(VsCheck, StoredCredentialsComeFromNetrcWithoutAsking)
{
    // HOME is the private folder set by the test main, so this is not a real user's file.
    const auto netrc = std::filesystem::path(std::getenv("HOME")) / ".netrc";
    WriteFileBytes(netrc, "machine 127.0.0.1 login vsuser password s3cret\n");
    CFakeUi ui;
    const CCheckResult r = Check("/auth/vsuser/s3cret/2000/1700000000", {}, &ui);
    // Removed right after the check, because the file would also answer for later tests that
    // expect a dialog.
    std::filesystem::remove(netrc);
    EXPECT_TRUE(r.newer) << r.error.toStdString();
    // The login worked without the dialog being opened, so the stored entry was enough.
    EXPECT_TRUE(ui.credentialTargets.empty());
    EXPECT_TRUE(s_server->Requests().last()["authorization"].toBool());
}

TEST_F(VsCheck, CredentialsDialogIsAskedUntilTheServerAcceptsOrTheUserGivesUp)
{
    {
        CFakeUi ui;
        // The first answer is refused and the second accepted, so the dialog must appear twice,
        // both times for the server and not for a proxy.
        ui.credentials = {CCredentials{"vsuser", "wrong"}, CCredentials{"vsuser", "s3cret"}};
        const CCheckResult r = Check("/auth/vsuser/s3cret/2000/1700000000", {}, &ui);
        EXPECT_TRUE(r.newer) << r.error.toStdString();
        EXPECT_EQ(ui.credentialTargets, (std::vector<AuthTarget>{AuthTarget::Server, AuthTarget::Server}));
    }
    {
        CFakeUi ui; // cancels at once
        // With no credentials queued the dialog counts as cancelled, and the check ends after
        // asking once.
        EXPECT_EQ(Check("/auth/vsuser/s3cret/2000/1700000000", {}, &ui).error, VsString(kAuthFailed));
        EXPECT_EQ(ui.credentialTargets.size(), 1u);
    }
    {
        CFakeUi ui; // keeps giving wrong ones: the first pass is the stored credentials, then 8 dialogs
        // More answers than the limit allows, so that the count of 8 comes from the checker and
        // not from an empty queue.
        for (int i = 0; i < 20; ++i)
            ui.credentials.push_back(CCredentials{"vsuser", "wrong"});
        EXPECT_EQ(Check("/auth/vsuser/s3cret/2000/1700000000", {}, &ui).error, VsString(kAuthFailed));
        EXPECT_EQ(ui.credentialTargets.size(), 8u);
    }
    {
        CFakeUi ui;
        // Correct credentials are ready but the setting turns the dialog off, so they must not be
        // used.
        ui.credentials = {CCredentials{"vsuser", "s3cret"}};
        CUserSettings off;
        off.authDialog = 0;
        const int before = RequestCount();
        EXPECT_EQ(Check("/auth/vsuser/s3cret/2000/1700000000", off, &ui).error, VsString(kAuthFailed));
        EXPECT_TRUE(ui.credentialTargets.empty());
        // Just the first attempt is made; without a dialog there is nothing new to try with.
        EXPECT_EQ(RequestCount(), before + 1);
    }
}

TEST_F(VsCheck, ProxyFromTheEnvironmentAndItsCredentials)
{
    // A second server plays the proxy and demands its own login, apart from the shared one.
    CTestServer proxy({QStringLiteral("--proxy-auth"), QStringLiteral("pu:pp")});
    setenv("http_proxy", QStringLiteral("http://127.0.0.1:%1").arg(proxy.Port()).toLatin1().constData(), 1);
    CFakeUi ui;
    ui.credentials = {CCredentials{"pu", "pp"}};
    // The host is never looked up here: the proxy answers for it.
    const CCheckResult r = Check(FileRoute(2000), {}, &ui, nullptr, true, QStringLiteral("updates.invalid"));
    // Cleared before the checks, since an ASSERT that fails would leave the function and later
    // tests would still go through this proxy.
    ClearProxyEnvironment();
    EXPECT_TRUE(r.newer) << r.error.toStdString();
    // The dialog is told that it is the proxy that wants a login, so the user is not asked for the
    // server's.
    EXPECT_EQ(ui.credentialTargets, std::vector<AuthTarget>{AuthTarget::Proxy});
    const auto requests = proxy.Requests();
    ASSERT_FALSE(requests.isEmpty());
    // A proxy receives the full address in the request line, where a server would get just the
    // path.
    EXPECT_EQ(requests.last()["target"].toString(), "http://updates.invalid" + FileRoute(2000));
    EXPECT_TRUE(requests.last()["proxy_authorization"].toBool());
}

TEST_F(VsCheck, TransportFailuresGiveTheClientsText)
{
    const CCheckResult silent = Check("/silent", {}, nullptr, nullptr, true, QString(), CHttpOptions{2, 1});
    // Filling the message with an empty string gives its fixed beginning. What follows is the
    // client library's own text, which the test does not spell out.
    EXPECT_TRUE(silent.error.startsWith(VsString(kTransportError).arg(QString()))) << silent.error.toStdString();
    EXPECT_TRUE(silent.error.contains("timed out", Qt::CaseInsensitive)) << silent.error.toStdString();
    // A check that got no answer must not count as today's run.
    EXPECT_FALSE(silent.lastRunRecorded);

    // Nothing is expected to listen on port 1 of this machine, so the connection is refused at
    // once.
    const CCheckResult refused = Check(FileRoute(2000), {}, nullptr, nullptr, true, QStringLiteral("127.0.0.1:1"));
    EXPECT_TRUE(refused.error.startsWith(VsString(kTransportError).arg(QString()))) << refused.error.toStdString();
    // The message must be longer than its fixed part, so a reason was really added.
    EXPECT_GT(refused.error.size(), VsString(kTransportError).arg(QString()).size());

    // A host with a user part is not accepted and is reported like any other transport error.
    const CCheckResult bad = Check(FileRoute(2000), {}, nullptr, nullptr, true, QStringLiteral("user@host"));
    EXPECT_TRUE(bad.error.startsWith(VsString(kTransportError).arg(QString())));
}

TEST_F(VsCheck, ProgressEventsComeInOrder)
{
    CEventLog log;
    ASSERT_TRUE(Check(FileRoute(2000), {}, nullptr, &log).newer);
    const std::vector<HttpEvent> wanted = {HttpEvent::Resolved, HttpEvent::Connecting, HttpEvent::Connected,
                                           HttpEvent::Sending,  HttpEvent::Sent,       HttpEvent::Receiving,
                                           HttpEvent::Received, HttpEvent::Closing,    HttpEvent::Closed};
    // The search goes on from the last match, so other events may lie between the wanted ones, but
    // one that is missing or comes too early is not found.
    auto it = log.events.begin();
    for (HttpEvent e : wanted) {
        it = std::find(it, log.events.end(), e);
        ASSERT_NE(it, log.events.end()) << "missing event " << int(e);
    }
}

// ---- Whole runs, with the dialogs replaced by a recorder

namespace {

// Adds what a whole run needs to the server fixture: a program folder, the environment the program
// works in and a recorder for its dialogs.
class VsRun : public VsCheck {
protected:
    void SetUp() override
    {
        // Must come first: it chooses the settings key that WriteProfile and User work with.
        VsCheck::SetUp();
        m_env.programDir = Qs(m_dir);
        m_env.config.profileKey = TestKey();
        m_env.now = Today;
        // Reports success without opening anything, so no run starts a browser.
        m_env.openUrl = [](const QUrl&) { return true; };
    }

    // Writes a readable profile that points at the test server and returns its path. With the
    // default name a second call replaces the first file.
    QString WriteProfile(const QString& path, const QString& name = QStringLiteral("product.wcp"))
    {
        const QString file = Qs(m_dir) + "/" + name;
        EXPECT_TRUE(SaveProfile(file, MakeProfile(s_server->Host(), path, m_keyPath), TestKey()));
        return file;
    }

    // Goes through the real command line parser and returns the program's exit code.
    int Run(const QStringList& args) { return RunVersentry(ParseCommandLine(args), m_env, m_ui); }

    // "ignore" gives the ignored date and any other name the last run; a date that is not set
    // gives an empty string. A new store is opened each time, so the value is the saved one.
    QString User(const char* name) const
    {
        const CUserSettings u = CSettingsStore(m_keyPath).ReadUser();
        const CDate& d = std::string(name) == "ignore" ? u.ignore : u.lastRun;
        return d.IsEmpty() ? QString() : FormatDateText(d);
    }

    TempDir m_dir{"run"};
    CAppEnvironment m_env;
    CFakeUi m_ui;
};

std::vector<QString> Texts(const CFakeUi& ui)
{
    std::vector<QString> out;
    for (const auto& m : ui.messages)
        out.push_back(m.text);
    return out;
}

} // namespace

TEST_F(VsRun, ProfileThatCannotBeReadEndsTheRun)
{
    const QString good = WriteProfile(FileRoute(2000));
    // The first 40 bytes of a good profile make one that exists but is not complete.
    WriteFileBytes(m_dir / "cut.wcp", ReadFileBytes(m_dir / "product.wcp").substr(0, 40));
    const QString cut = Qs(m_dir) + "/cut.wcp";
    const QString missing = Qs(m_dir) + "/missing.wcp";
    for (const QString& path : {cut, missing}) {
        // A fresh recorder for each pass, or the messages of the first path would be counted for
        // the second.
        m_ui = CFakeUi{};
        EXPECT_EQ(Run({"/force", path}), 1);
        EXPECT_EQ(Texts(m_ui), std::vector<QString>{VsString(kProfileNotLoaded).arg(path)});
        EXPECT_EQ(m_ui.messages[0].icon, MsgIcon::Critical);
    }
    m_ui = CFakeUi{};
    // Without the key even the good profile cannot be loaded, and it gives the same message as a
    // damaged one.
    m_env.config.profileKey.reset();
    const int before = RequestCount();
    EXPECT_EQ(Run({"/force", good}), 1);
    EXPECT_EQ(Texts(m_ui), std::vector<QString>{VsString(kProfileNotLoaded).arg(good)});
    // The run stops before it contacts the server.
    EXPECT_EQ(RequestCount(), before);
}

TEST_F(VsRun, ForcedRunShowsTheNoticeAndRemembersTheIgnoredFile)
{
    const QString profile = WriteProfile(FileRoute(2000));
    // The user's answer in the notice. True makes the program save the server's date as ignored,
    // which is checked below.
    m_ui.noticeAnswer = true;
    EXPECT_EQ(Run({"/force", profile}), 0);
    EXPECT_EQ(m_ui.notices, 1);
    EXPECT_TRUE(m_ui.noticeCheckBoxEnabled);
    EXPECT_TRUE(m_ui.messages.empty());
    EXPECT_EQ(User("ignore"), FormatDateText(kServerDate));
    EXPECT_EQ(User("lastRun"), u"2024/6/5 10:00:00");

    // The same file again: it is being ignored, so nothing new.
    m_ui = CFakeUi{};
    // /noupdmsg makes the outcome visible; without it a run that finds nothing new says nothing.
    EXPECT_EQ(Run({"/force", "/noupdmsg", profile}), 0);
    EXPECT_EQ(m_ui.notices, 0);
    EXPECT_EQ(Texts(m_ui), std::vector<QString>{VsString(kNoNewerVersion).arg("Ormix Quorix")});
}

TEST_F(VsRun, NothingNewIsReportedOnlyWithNoupdmsg)
{
    struct Case {
        QString path;
        QStringList switches;
        std::vector<QString> texts;
    } cases[] = {
        {FileRoute(1000), {"/force"}, {}},
        {FileRoute(1000), {"/force", "/noupdmsg"}, {VsString(kNoNewerVersion).arg("Ormix Quorix")}},
        {"/status/404", {"/force"}, {}},
        {"/status/404",
         {"-F", "-NOUPDMSG"},
         {VsString(kRetrieveFailed).arg("Ormix Quorix", NotFound(s_server->Host()))}},
    };
    // The settings key is shared by all cases here. That works because /force runs the check
    // whatever last run an earlier case recorded.
    for (const auto& c : cases) {
        m_ui = CFakeUi{};
        // The exit code is 0 for a failed request as well. The fourth case also shows that
        // switches may be short, in capitals and start with a dash.
        EXPECT_EQ(Run(c.switches + QStringList{WriteProfile(c.path)}), 0);
        EXPECT_EQ(Texts(m_ui), c.texts) << c.path.toStdString() << " " << c.switches.join(' ').toStdString();
        EXPECT_EQ(m_ui.notices, 0);
        for (const auto& m : m_ui.messages)
            EXPECT_EQ(m.icon, MsgIcon::Warning);
    }
}

TEST_F(VsRun, AutomaticRunFollowsSettingsAndPeriod)
{
    // Today is 2024/6/5. For "M" a last run on 5/31 is due although only five days have passed,
    // and one on 6/1 is not, so the calendar month counts. For "W" a run two days ago is still
    // recent enough.
    struct Case {
        const char* lastRun;
        const char* autoCheck;
        const char* period;
        bool noUpdMsg;
        bool asks; // reaches the server
    } cases[] = {
        {"2024/6/5 08:00:00", "1", "D", false, false}, // already today
        {"2024/6/5 08:00:00", "1", "D", true, false},
        {"2024/6/4", "1", "D", false, true},
        {"2024/6/3", "1", "W", true, false},
        {"2024/6/1", "1", "M", false, false},
        {"2024/5/31", "1", "M", false, true},
        {"2024/6/4", "0", "D", true, false}, // automatic checking off
        {"", "1", "", false, true},          // never run
    };
    for (const auto& c : cases) {
        SetUp();
        const QString p = WriteProfile(FileRoute(2000));
        // An empty text means that the value is not written at all, which is how a program that
        // has never run looks.
        if (*c.lastRun)
            WriteUserValue(m_keyPath, "VERSENTRY_LASTRUN", c.lastRun);
        WriteUserValue(m_keyPath, "VERSENTRY_AUTOCHECK", c.autoCheck);
        WriteUserValue(m_keyPath, "VERSENTRY_PERIOD", c.period);
        // Mode 2 connects without a question, so only the settings in the table decide whether the
        // server is reached.
        WriteUserValue(m_keyPath, "VERSENTRY_CONNECTMODE", "2");
        m_ui = CFakeUi{};
        const int before = RequestCount();
        QStringList args{p};
        if (c.noUpdMsg)
            args << "/noupdmsg";
        EXPECT_EQ(Run(args), 0);
        const std::string where = std::string(c.lastRun) + " " + c.period + " auto " + c.autoCheck;
        EXPECT_EQ(RequestCount() > before, c.asks) << where;
        // The offered file is always newer, so every run that reaches the server shows one notice.
        EXPECT_EQ(m_ui.notices, c.asks ? 1 : 0) << where;
        // A run that was not due explains itself only when /noupdmsg asks for it.
        const std::vector<QString> expected = !c.asks && c.noUpdMsg ? std::vector<QString>{VsString(kNoNeedToRun)}
                                                                      : std::vector<QString>{};
        EXPECT_EQ(Texts(m_ui), expected) << where;
    }
}

TEST_F(VsRun, ConnectModes)
{
    // Mode 0 asks the user, mode 1 goes ahead only when the system is connected and mode 2
    // connects regardless. "Not today" records a run without contacting the server, so the daily
    // check rests until tomorrow; "not now" and the options window record nothing.
    struct Case {
        const char* mode;
        ConnectChoice answer;
        bool systemConnected;
        bool asks;
        int prompts;
        int mainWindows;
        bool lastRunToday;
    } cases[] = {
        {"0", ConnectChoice::Connect, true, true, 1, 0, true},
        {"0", ConnectChoice::NotNow, true, false, 1, 0, false},
        {"0", ConnectChoice::NotToday, true, false, 1, 0, true},
        {"0", ConnectChoice::Options, true, false, 1, 1, false},
        {"1", ConnectChoice::Connect, false, false, 0, 0, false},
        {"1", ConnectChoice::Connect, true, true, 0, 0, true},
        {"2", ConnectChoice::Connect, false, true, 0, 0, true},
    };
    for (const auto& c : cases) {
        SetUp();
        // The installed size, so that no notice mixes with the prompts being counted.
        const QString p = WriteProfile(FileRoute(1000));
        WriteUserValue(m_keyPath, "VERSENTRY_CONNECTMODE", c.mode);
        m_ui = CFakeUi{};
        m_ui.connectAnswer = c.answer;
        // Refers to the current case, so it has to be set again on each pass before Run.
        m_env.connected = [&] { return c.systemConnected; };
        const int before = RequestCount();
        EXPECT_EQ(Run({p}), 0);
        const std::string where = std::string("mode ") + c.mode + " answer " + std::to_string(int(c.answer));
        EXPECT_EQ(RequestCount() > before, c.asks) << where;
        EXPECT_EQ(m_ui.connectPrompts, c.prompts) << where;
        EXPECT_EQ(m_ui.mainWindows, c.mainWindows) << where;
        EXPECT_EQ(User("lastRun").startsWith("2024/6/5"), c.lastRunToday) << where;
    }
}

TEST_F(VsRun, GuiOpensTheWindowWhateverThePeriodAndDefaultProfileIsFound)
{
    // Its name is not given on the command line; the program has to find it in its own folder.
    WriteProfile(FileRoute(2000), QStringLiteral("a-product.wcp"));
    // Together with automatic checking turned off below, this would stop a plain run twice over.
    // /gui must open the window all the same.
    WriteUserValue(m_keyPath, "VERSENTRY_LASTRUN", "2024/6/5");
    WriteUserValue(m_keyPath, "VERSENTRY_AUTOCHECK", "0");
    const int before = RequestCount();
    EXPECT_EQ(Run({"/gui"}), 0);
    EXPECT_EQ(m_ui.mainWindows, 1);
    EXPECT_EQ(m_ui.connectPrompts, 0);
    // Opening the window does not start a check by itself.
    EXPECT_EQ(RequestCount(), before);
    EXPECT_TRUE(m_ui.messages.empty());
}
