// The dialogs on the offscreen platform, and the program itself started as a process.
#include "App.h"
#include "Dialogs.h"
#include "MainDlg.h"
#include "Messages.h"
#include "TempDir.h"
#include "TestServer.h"
#include "VsTestUtil.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTimer>
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>

namespace {

// Builds the one QApplication on the first call. argc and argv are static because QApplication
// keeps referring to them for as long as it lives.
QApplication& App()
{
    static int argc = 1;
    static char name[] = "versentry_gui_tests";
    static char* argv[] = {name, nullptr};
    // Never destroyed: on a real display the platform goes before static objects would.
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

// The fixed clock handed to the checker and to RunVersentry, so that whether a check is due does
// not depend on the day the tests run.
CDate Today() { return *MakeDate(2024, 6, 5, 10, 0, 0); }

// The caption has to match exactly, ampersand included: "&Connect" finds the button, "Connect"
// gives null. Callers click the result directly, so the caption must exist in the dialog.
QPushButton* ButtonByText(QWidget* w, const QString& text)
{
    for (auto* b : w->findChildren<QPushButton*>()) {
        if (b->text() == text)
            return b;
    }
    return nullptr;
}

// Answers the modal dialogs that the code under test opens: each new one gets the next step
// of the script; message boxes without a step are recorded and confirmed.
class CModalDriver : public QObject {
public:
    // What a message box showed, copied while it is open because the box may be gone when the test
    // looks.
    struct CBox {
        QString title;
        QString text;
        QMessageBox::Icon icon;
    };
    std::vector<CBox> boxes;
    // One step for each new modal dialog, in the order they open, message boxes included. A step
    // has to close its dialog, otherwise the call that opened it keeps waiting.
    std::deque<std::function<void(QWidget*)>> script;
    QMessageBox::StandardButton boxAnswer = QMessageBox::Ok;

    // The timer fires in the event loop that a modal dialog runs, which is how the driver gets
    // control while the test itself is still inside the call that opened the dialog.
    CModalDriver()
    {
        connect(&m_timer, &QTimer::timeout, this, &CModalDriver::Poll);
        m_timer.start(10);
    }

private:
    void Poll()
    {
        QWidget* w = QApplication::activeModalWidget();
        // A dialog that is not visible yet is left for a later tick. The property marks one that
        // was already taken, since it can still be the active modal widget for some ticks after
        // its step.
        if (!w || w->property("vsHandled").toBool() || !w->isVisible())
            return;
        w->setProperty("vsHandled", true);
        if (auto* box = qobject_cast<QMessageBox*>(w)) {
            boxes.push_back({box->windowTitle(), box->text(), box->icon()});
            if (script.empty()) {
                // A box without the wanted button, such as an OK-only box when boxAnswer is Yes,
                // gets its first button clicked, so it closes in either case.
                QAbstractButton* b = box->button(boxAnswer);
                (b ? b : box->buttons().first())->click();
                return;
            }
        }
        if (script.empty()) {
            ADD_FAILURE() << "unexpected dialog " << w->metaObject()->className();
            // Rejecting the dialog lets the waiting call return, so an unplanned dialog fails the
            // test instead of hanging it.
            qobject_cast<QDialog*>(w)->reject();
            return;
        }
        // Taken out of the queue before it runs, so a step may add further steps without
        // disturbing the function being executed.
        auto step = std::move(script.front());
        script.pop_front();
        step(w);
    }

    QTimer m_timer;
};

// Each test works on its own settings key and profile, while the server is shared by the suite.
// Tests call OpenMain when they need the main window and create a CModalDriver before anything
// that opens a modal dialog.
class VsDialogs : public ::testing::Test {
protected:
    // VsProcess inherits this, so it runs once for that suite too: each suite starts a server of
    // its own and deletes it at the end.
    static void SetUpTestSuite()
    {
        App();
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
        // The stored package says 1000 and the profile asks for FileRoute(2000), which the program
        // reports as a newer version. Tests that want "no newer version" switch to
        // FileRoute(1000).
        WritePackageData(m_keyPath, QStringLiteral("1000"), QStringLiteral("2023/1/1"));
        m_profile = MakeProfile(s_server->Host(), FileRoute(2000), m_keyPath);
    }

    // A main window on stored settings, shown without its own event loop.
    CMainDlg& OpenMain(CSettingsStore* store = nullptr)
    {
        m_store = std::make_unique<CSettingsStore>(m_keyPath);
        // A test can pass a store of its own, for example one that cannot be written; otherwise
        // the one on m_keyPath is used.
        CSettingsStore& s = store ? *store : *m_store;
        m_checker = std::make_unique<CServerChecker>(m_profile, s, s.ReadPackage(), CHttpOptions{}, Today);
        m_context = std::make_unique<CMainContext>(CMainContext{m_profile, s, s.ReadUser(), *m_checker, Opener()});
        m_main = std::make_unique<CMainDlg>(*m_context);
        m_main->show();
        return *m_main;
    }

    // Stands in for the web browser: it notes the address and reports m_openResult. The result is
    // read at the time of the call, so a test can change it after the window is built.
    UrlOpener Opener()
    {
        return [this](const QUrl& url) {
            m_opened.push_back(url.toString());
            return m_openResult;
        };
    }

    // Searches the current main window by object name, so OpenMain has to come first; the result
    // is null when the name or the type does not match.
    template <class T> T* Child(const char* name) { return m_main->findChild<T*>(QString::fromLatin1(name)); }

    static CTestServer* s_server;
    QString m_keyPath;
    CProfile m_profile;
    // These four are declared in the order they build on each other. Destruction runs in reverse,
    // so the window goes first, then the context, the checker and the store.
    std::unique_ptr<CSettingsStore> m_store;
    std::unique_ptr<CServerChecker> m_checker;
    std::unique_ptr<CMainContext> m_context;
    std::unique_ptr<CMainDlg> m_main;
    std::vector<QString> m_opened;
    bool m_openResult = true;
};

CTestServer* VsDialogs::s_server = nullptr;

} // namespace

TEST_F(VsDialogs, MainWindowShowsTheStoredOptions)
{
    {
        // The reference is confined to this block because the second OpenMain below replaces the
        // window it refers to.
        CMainDlg& dlg = OpenMain();
        EXPECT_EQ(dlg.windowTitle(), u"Ormix Quorix Versentry");
        EXPECT_TRUE(Child<QCheckBox>("autoCheck")->isChecked());
        EXPECT_EQ(Child<QComboBox>("period")->currentText(), u"Once a Day");
        EXPECT_TRUE(Child<QRadioButton>("mode1")->isChecked());
        EXPECT_EQ(Child<QLabel>("lastRun")->text(), u"This is the first time");
        EXPECT_EQ(Child<QLabel>("status")->text(), u"Press the \"Detect Now\" button to check the Web for a new version...");
    }
    // Values written behind the window's back show up only in the next window, since OpenMain
    // reads the user settings anew: W selects "Once a Week" and connect mode 0 selects the button
    // mode0.
    WriteUserValue(m_keyPath, "VERSENTRY_AUTOCHECK", "0");
    WriteUserValue(m_keyPath, "VERSENTRY_PERIOD", "W");
    WriteUserValue(m_keyPath, "VERSENTRY_CONNECTMODE", "0");
    WriteUserValue(m_keyPath, "VERSENTRY_LASTRUN", "2024/6/3 14:05:00");
    OpenMain();
    auto* autoCheck = Child<QCheckBox>("autoCheck");
    auto* period = Child<QComboBox>("period");
    auto* ask = Child<QRadioButton>("mode0");
    EXPECT_FALSE(autoCheck->isChecked());
    EXPECT_EQ(period->currentText(), u"Once a Week");
    EXPECT_TRUE(ask->isChecked());
    EXPECT_NE(Child<QLabel>("lastRun")->text(), u"This is the first time");
    // With automatic checking off the choices below it keep their values but are disabled; one
    // click on the check box enables them again.
    EXPECT_FALSE(period->isEnabled());
    EXPECT_FALSE(ask->isEnabled());
    autoCheck->click();
    EXPECT_TRUE(period->isEnabled());
    EXPECT_TRUE(Child<QRadioButton>("mode2")->isEnabled());
}

TEST_F(VsDialogs, ExitStoresTheOptions)
{
    OpenMain();
    // The list position decides the stored letter: 2 is saved as M here, and 1 as W further down.
    Child<QComboBox>("period")->setCurrentIndex(2);
    Child<QRadioButton>("mode2")->click();
    Child<QCheckBox>("autoCheck")->click(); // the choices below it stay as they are
    Child<QPushButton>("exit")->click();
    EXPECT_FALSE(m_main->isVisible());
    // Reads through a new store object, so the values must really have been written and not just
    // kept by the window.
    const CUserSettings u = CSettingsStore(m_keyPath).ReadUser();
    EXPECT_EQ(u.autoCheck, 0u);
    EXPECT_EQ(u.period, u"M");
    EXPECT_EQ(u.connectMode, 2u);

    // Closing the window keeps the choices the same way.
    OpenMain();
    // The reopened window starts with automatic checking off and so with the period disabled.
    // setCurrentIndex still works, because disabling a widget blocks user input and not calls from
    // code.
    Child<QComboBox>("period")->setCurrentIndex(1);
    m_main->close();
    EXPECT_EQ(CSettingsStore(m_keyPath).ReadUser().period, u"W");
}

TEST_F(VsDialogs, ExitAsksWhenTheSettingsCannotBeSaved)
{
    TempDir blocked("blocked");
    WriteFileBytes(blocked / "file", "x");
    // The store is pointed at an ordinary file, beneath which nothing can be created. Saving
    // therefore fails even for root, whom permission bits would not stop.
    CSettingsStore store(m_keyPath, Qs(blocked) + "/file", {});
    OpenMain(&store);
    CModalDriver driver;
    driver.boxAnswer = QMessageBox::No;
    Child<QPushButton>("exit")->click();
    ASSERT_EQ(driver.boxes.size(), 1u);
    EXPECT_EQ(driver.boxes[0].text, u"Could not save Versentry settings to a Windows Registry.\n\nExit Anyway?");
    EXPECT_TRUE(m_main->isVisible()) << "No stays in the window";
    // The second Exit tries to save and asks again, hence two boxes in all; this time Yes closes
    // the window although nothing was saved.
    driver.boxAnswer = QMessageBox::Yes;
    Child<QPushButton>("exit")->click();
    EXPECT_EQ(driver.boxes.size(), 2u);
    EXPECT_FALSE(m_main->isVisible());
}

TEST_F(VsDialogs, QuestionAboutUnsavedSettingsPreselectsNo)
{
    CModalDriver driver;
    bool defaultIsNo = false;
    // Needs a step of its own rather than boxAnswer, because the default button can be examined
    // only while the box is open.
    driver.script.push_back([&](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        defaultIsNo = box && box->defaultButton() == box->button(QMessageBox::No);
        box->button(QMessageBox::No)->click();
    });
    EXPECT_FALSE(AskVsYesNo(nullptr, "P", VsString(kSettingsNotSaved)));
    EXPECT_TRUE(defaultIsNo);
}

TEST_F(VsDialogs, DetectNowShowsTheNoticeOrTheMessage)
{
    OpenMain();
    CModalDriver driver;
    bool checkBoxEnabled = true;
    QString noticeText;
    // The click on Detect Now returns only after the notice has closed, so the step copies what
    // the checks below need before it presses Cancel.
    driver.script.push_back([&](QWidget* w) {
        ASSERT_TRUE(qobject_cast<CNoticeDlg*>(w));
        checkBoxEnabled = w->findChild<QCheckBox*>("ignore")->isEnabled();
        noticeText = w->findChild<QLabel*>("text")->text();
        ButtonByText(w, "Cancel")->click();
    });
    Child<QPushButton>("detectNow")->click();
    EXPECT_TRUE(driver.script.empty());
    // After a check started by hand the ignore box is disabled, which is why the stored ignore
    // date is still empty below.
    EXPECT_FALSE(checkBoxEnabled);
    EXPECT_EQ(noticeText, "A new version of the Ormix Quorix software is avaialble on the '" + s_server->Host() + "'");
    EXPECT_EQ(Child<QLabel>("status")->text(), u"A new version of the Ormix Quorix is available!");
    EXPECT_NE(Child<QLabel>("lastRun")->text(), u"This is the first time");
    EXPECT_TRUE(CSettingsStore(m_keyPath).ReadUser().ignore.IsEmpty());

    // The open window works on m_profile itself, so a new route takes effect at the next click.
    // The script is used up by now, so the message boxes go to driver.boxes.
    m_profile.filePath = FileRoute(1000);
    Child<QPushButton>("detectNow")->click();
    ASSERT_EQ(driver.boxes.size(), 1u);
    EXPECT_EQ(driver.boxes[0].text, u"No newer version of the Ormix Quorix is avaialble at the moment.");
    EXPECT_EQ(driver.boxes[0].icon, QMessageBox::Warning);
    EXPECT_EQ(driver.boxes[0].title, u"Ormix Quorix Versentry");
    EXPECT_EQ(Child<QLabel>("status")->text(), driver.boxes[0].text);

    m_profile.filePath = "/status/500";
    Child<QPushButton>("detectNow")->click();
    ASSERT_EQ(driver.boxes.size(), 2u);
    // Only the first line of the message is fixed, so the rest is left out of the comparison.
    EXPECT_TRUE(driver.boxes[1].text.startsWith("Error retrieving the server-side information about Ormix Quorix setup file.\n"));
    EXPECT_EQ(Child<QLabel>("status")->text(), driver.boxes[1].text);
}

TEST_F(VsDialogs, DownloadPageOpensOnlyWebAddresses)
{
    // handedOver tells whether the address reaches the opener, message whether the error box
    // appears. Both are true only where a web address is handed over and the opener fails; the
    // other failing rows are refused beforehand, although the opener would have succeeded.
    struct Case {
        const char* address;
        bool openerSucceeds;
        bool handedOver;
        bool message;
    } cases[] = {
        {"https://downloads.example/ormix/", true, true, false},
        {"http://downloads.example/a b", true, true, false},
        {"https://downloads.example/", false, true, true},
        {"file:///etc/passwd", true, false, true},
        {"javascript:alert(1)", true, false, true},
        {"/usr/bin/xterm", true, false, true},
        {"", true, false, true},
    };
    OpenMain();
    for (const auto& c : cases) {
        m_profile.downloadPage = QString::fromLatin1(c.address);
        m_openResult = c.openerSucceeds;
        m_opened.clear();
        // A new driver for each case, so that the number of boxes starts at zero.
        CModalDriver driver;
        Child<QPushButton>("visitPage")->click();
        EXPECT_EQ(!m_opened.empty(), c.handedOver) << c.address;
        ASSERT_EQ(driver.boxes.size(), c.message ? 1u : 0u) << c.address;
        if (c.message) {
            EXPECT_EQ(driver.boxes[0].text, u"Error navigating to a download web page.");
        }
    }
}

TEST_F(VsDialogs, AboutBoxShowsTheProgramVersion)
{
    OpenMain();
    CModalDriver driver;
    auto* about = m_main->findChild<QAction*>("about");
    ASSERT_TRUE(about);
    EXPECT_EQ(about->text(), u"&About Versentry...");
    about->trigger();
    ASSERT_EQ(driver.boxes.size(), 1u);
    // Checks the form of four numbers and not the numbers themselves, so the test survives a new
    // program version.
    EXPECT_TRUE(QRegularExpression("^Version \\d+\\.\\d+\\.\\d+\\.\\d+$").match(driver.boxes[0].text).hasMatch())
        << driver.boxes[0].text.toStdString();
}

TEST_F(VsDialogs, ConnectionPromptButtons)
{
    const std::pair<const char*, ConnectChoice> cases[] = {{"&Connect", ConnectChoice::Connect},
                                                          {"Not No&w", ConnectChoice::NotNow},
                                                          {"Not &Today", ConnectChoice::NotToday},
                                                          {"&Options...", ConnectChoice::Options}};
    for (const auto& [caption, choice] : cases) {
        CConnectDlg dlg(m_profile);
        EXPECT_EQ(dlg.findChild<QLabel*>("text")->text(),
                  "The Automatic Version Checker will now contact the '" + s_server->Host()
                      + "' server to see whether a newer version of the Ormix Quorix is available for download.");
        // The dialog is not shown or run here: a click from code is enough to set the choice.
        ButtonByText(&dlg, caption)->click();
        EXPECT_EQ(dlg.Choice(), choice) << caption;
    }
    // Closing the window without pressing a button has to count as Not Now, not as consent to
    // connect.
    CConnectDlg closed(m_profile);
    closed.show();
    closed.close();
    EXPECT_EQ(closed.Choice(), ConnectChoice::NotNow);
}

TEST_F(VsDialogs, NoticeClosesOnlyWhenThePageOpened)
{
    CModalDriver driver;
    {
        // With a failing opener the notice reports the error and stays open, so the user can still
        // set the check box and leave by Cancel.
        m_openResult = false;
        CNoticeDlg notice(m_profile, true, Opener());
        notice.show();
        ButtonByText(&notice, "Visit Download Page...")->click();
        EXPECT_TRUE(notice.isVisible());
        ASSERT_EQ(driver.boxes.size(), 1u);
        EXPECT_EQ(driver.boxes[0].text, VsString(kNavigateFailed));
        notice.findChild<QCheckBox*>("ignore")->setChecked(true);
        ButtonByText(&notice, "Cancel")->click();
        EXPECT_FALSE(notice.isVisible());
        EXPECT_TRUE(notice.IgnoreChecked()) << "either button keeps the check box";
    }
    {
        m_openResult = true;
        CNoticeDlg notice(m_profile, false, Opener());
        notice.show();
        // setChecked works on a disabled box as well, so the box really is checked here, and
        // IgnoreChecked has to take the disabled state into account to return false.
        notice.findChild<QCheckBox*>("ignore")->setChecked(true);
        ButtonByText(&notice, "Visit Download Page...")->click();
        EXPECT_FALSE(notice.isVisible());
        EXPECT_EQ(notice.result(), QDialog::Accepted);
        EXPECT_FALSE(notice.IgnoreChecked()) << "a disabled check box counts as clear";
        EXPECT_EQ(m_opened.back(), m_profile.downloadPage);
    }
}

TEST_F(VsDialogs, CredentialsDialog)
{
    CModalDriver driver;
    bool hidden = false;
    QString text;
    driver.script.push_back([&](QWidget* w) {
        w->findChild<QLineEdit*>("user")->setText("vsuser");
        auto* password = w->findChild<QLineEdit*>("password");
        hidden = password->echoMode() == QLineEdit::Password;
        password->setText("s3cret");
        text = w->findChild<QLabel*>("text")->text();
        ButtonByText(w, "&Retry")->click();
    });
    // Answers the second question, the one for the proxy: a rejected dialog gives no credentials
    // at all, rather than empty ones.
    driver.script.push_back([](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
    const auto given = AskCredentialsDialog(nullptr, "Ormix Quorix", AuthTarget::Server, "updates.example");
    ASSERT_TRUE(given);
    EXPECT_EQ(given->user, u"vsuser");
    EXPECT_EQ(given->password, u"s3cret");
    EXPECT_TRUE(hidden);
    EXPECT_TRUE(text.contains("'updates.example'"));
    EXPECT_FALSE(AskCredentialsDialog(nullptr, "Ormix Quorix", AuthTarget::Proxy, "updates.example"));
}

TEST_F(VsDialogs, WholeRunWithTheRealDialogs)
{
    // Connect mode 0 makes the automatic run ask first, so the script expects the connection
    // prompt and then the notice.
    WriteUserValue(m_keyPath, "VERSENTRY_CONNECTMODE", "0");
    TempDir dir("run");
    const QString file = Qs(dir) + "/p.wcp";
    ASSERT_TRUE(SaveProfile(file, m_profile, TestKey()));
    CAppEnvironment env;
    // The run reads the profile file back with this key, so it has to be the one SaveProfile was
    // given.
    env.config.profileKey = TestKey();
    env.now = Today;
    env.openUrl = Opener();
    CWidgetUi ui(env.openUrl);
    CModalDriver driver;
    bool noticeBoxEnabled = false;
    driver.script.push_back([](QWidget* w) {
        ASSERT_TRUE(qobject_cast<CConnectDlg*>(w));
        ButtonByText(w, "&Connect")->click();
    });
    driver.script.push_back([&](QWidget* w) {
        auto* box = w->findChild<QCheckBox*>("ignore");
        noticeBoxEnabled = box->isEnabled();
        box->setChecked(true);
        ButtonByText(w, "Cancel")->click();
    });
    EXPECT_EQ(RunVersentry(ParseCommandLine({file}), env, ui), 0);
    EXPECT_TRUE(driver.script.empty());
    // In an automatic run the ignore box is enabled, unlike after Detect Now. Checking it and
    // leaving by Cancel is enough to store a date to ignore.
    EXPECT_TRUE(noticeBoxEnabled);
    EXPECT_EQ(FormatDateText(CSettingsStore(m_keyPath).ReadUser().ignore), u"2023/11/14 22:13:20");

    // /gui: the window, until Exit.
    driver.script.push_back([](QWidget* w) {
        ASSERT_TRUE(qobject_cast<CMainDlg*>(w));
        w->findChild<QComboBox*>("period")->setCurrentIndex(1);
        w->findChild<QPushButton*>("exit")->click();
    });
    // Returns only once the main window is closed, so the step above has to press Exit after
    // changing the period.
    EXPECT_EQ(RunVersentry(ParseCommandLine({"/gui", file}), env, ui), 0);
    EXPECT_EQ(CSettingsStore(m_keyPath).ReadUser().period, u"W");
}

TEST_F(VsDialogs, ForcedRunAsksForCredentialsInItsOwnDialog)
{
    // The route carries the user name and password that the first step types into the dialog.
    m_profile.filePath = QStringLiteral("/auth/vsuser/s3cret/2000/1700000000");
    TempDir dir("run");
    const QString file = Qs(dir) + "/p.wcp";
    ASSERT_TRUE(SaveProfile(file, m_profile, TestKey()));
    CAppEnvironment env;
    env.config.profileKey = TestKey();
    env.now = Today;
    CWidgetUi ui(Opener());
    CModalDriver driver;
    QString title;
    // No connection prompt is scripted: if the forced run showed one, it would meet this step and
    // fail its type check.
    driver.script.push_back([&](QWidget* w) {
        ASSERT_TRUE(qobject_cast<CAuthDlg*>(w));
        title = w->windowTitle();
        w->findChild<QLineEdit*>("user")->setText("vsuser");
        w->findChild<QLineEdit*>("password")->setText("s3cret");
        ButtonByText(w, "&Retry")->click();
    });
    driver.script.push_back([](QWidget* w) {
        ASSERT_TRUE(qobject_cast<CNoticeDlg*>(w));
        ButtonByText(w, "Cancel")->click();
    });
    EXPECT_EQ(RunVersentry(ParseCommandLine({"/force", file}), env, ui), 0);
    EXPECT_TRUE(driver.script.empty());
    EXPECT_EQ(title, u"Ormix Quorix Versentry");
    EXPECT_TRUE(CSettingsStore(m_keyPath).ReadUser().ignore.IsEmpty());
}

// ---- The program as a process

namespace {

// Starts the built program instead of calling RunVersentry, so the profile key has to reach it
// through a configuration file rather than a CAppEnvironment.
class VsProcess : public VsDialogs {
protected:
    void SetUp() override
    {
        VsDialogs::SetUp();
        const QString conf = SystemConfigDirs().first() + "/versentry/versentry.conf";
        QDir().mkpath(QFileInfo(conf).path());
        WriteFileBytes(conf.toStdString(), "ProfileKey=" + TestKeyHex().toStdString() + "\nTimeout=10\n");
    }

    // Writes to the same file on each call, so a later profile replaces an earlier one within a
    // test.
    QString Profile(const QString& path)
    {
        const QString file = Qs(m_dir) + "/p.wcp";
        EXPECT_TRUE(SaveProfile(file, MakeProfile(s_server->Host(), path, m_keyPath), TestKey()));
        return file;
    }

    // Starts versentry and waits for a text on its standard error (or for it to end).
    QString RunUntil(const QStringList& args, const QString& wanted, int waitMs = 20000)
    {
        m_process.setProgram(QStringLiteral(ORMIX_BIN_DIR "/versentry"));
        m_process.setArguments(args);
        m_process.start();
        EXPECT_TRUE(m_process.waitForStarted(10000));
        QString err;
        QElapsedTimer clock;
        clock.start();
        // An empty wanted text means waiting until the program ends or the time is up. Otherwise
        // the loop stops as soon as the text has arrived, possibly with the program still running.
        while (clock.elapsed() < waitMs && m_process.state() == QProcess::Running
               && (wanted.isEmpty() || !err.contains(wanted))) {
            // waitForReadyRead watches standard output by default, so text on standard error need
            // not end the wait; the short slices let the loop pick it up soon.
            m_process.waitForReadyRead(100);
            err += QString::fromLocal8Bit(m_process.readAllStandardError());
        }
        // Picks up what arrived between the last read and the end of the loop.
        err += QString::fromLocal8Bit(m_process.readAllStandardError());
        return err;
    }

    // Tests also call this between two runs, because a QProcess cannot be started again while its
    // program is running. It does nothing when the program has already ended.
    void TearDown() override
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    TempDir m_dir{"proc"};
    QProcess m_process;
};

} // namespace

TEST_F(VsProcess, GuiOpensItsWindowAndStaysUp)
{
    // No text is awaited, so this simply gives the program 1.5 seconds; still running afterwards
    // means that it neither failed at the start nor ended by itself.
    const QString err = RunUntil({"/gui", Profile(FileRoute(2000))}, QString(), 1500);
    EXPECT_EQ(m_process.state(), QProcess::Running) << err.toStdString();
    EXPECT_FALSE(err.contains("Could not load")) << err.toStdString();
}

TEST_F(VsProcess, ForcedRunReportsNewerOrNothingNew)
{
    const QString notice = "A new version of the Ormix Quorix software is avaialble on the '" + s_server->Host() + "'";
    EXPECT_TRUE(RunUntil({"/force", "/noupdmsg", Profile(FileRoute(2000))}, notice).contains(notice));
    TearDown();
    const QString none = "No newer version of the Ormix Quorix is avaialble at the moment.";
    // Also shows that options are accepted with a dash instead of a slash and in capitals.
    EXPECT_TRUE(RunUntil({"-FORCE", "-noupdmsg", Profile(FileRoute(1000))}, none).contains(none));
    TearDown();
    const QString missing = Qs(m_dir) + "/missing.wcp";
    const QString failed = "Could not load Versentry profile '" + missing + "'.";
    EXPECT_TRUE(RunUntil({"/force", missing}, failed).contains(failed));
}

TEST_F(VsProcess, AutomaticRunThatIsNotDueEndsSilently)
{
    // Takes the real time and not Today, because the separate program goes by the system clock: a
    // last run of just now makes the next one not due.
    WriteUserValue(m_keyPath, "VERSENTRY_LASTRUN", FormatDateText(LocalNow()));
    const QString file = Profile(FileRoute(2000));
    const QString err = RunUntil({file}, QString());
    EXPECT_EQ(m_process.state(), QProcess::NotRunning);
    EXPECT_EQ(m_process.exitCode(), 0);
    EXPECT_FALSE(err.contains("versentry:")) << err.toStdString();
    const QString noNeed = VsString(kNoNeedToRun);
    // The same run with /noupdmsg does give its reason on standard error, and the option is
    // accepted after the file name too. The first program has already ended, so no TearDown is
    // needed in between.
    EXPECT_TRUE(RunUntil({file, "/noupdmsg"}, noNeed).contains(noNeed));
}
