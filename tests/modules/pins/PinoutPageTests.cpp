// The pin-out page in the browser engine: a stand-in page records what a fill calls, a page
// without a function is not refilled at every idle time, and the page file that ships draws
// every pin and opens a pin's module on a click.
#include "app/EditorApp.h"
#include "EventWait.h"
#include "html/HtmlEngine.h"
#include "modules/interrupts_timers/CpmGPT.h"
#include "modules/pins/CpmPINOUT.h"
#include "ProjectFixture.h"
#include "QtApp.h"
#include "shell/MainFrame.h"
#include "TestHosts.h"

#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

const char* const kRecorder = R"(<html><head><script>
var calls = [];
function SetPinName(pin, func, link) { calls.push(['SetPinName', pin, func, link].join('|')); return true; }
function SetSelMode(mode) { calls.push(['SetSelMode', mode].join('|')); return true; }
function Calls() { return calls.join('\n'); }
</script></head><body></body></html>
)";

// Lacks SetSelMode: every fill fails.
const char* const kPinsOnly = R"(<html><head><script>
var calls = [];
function SetPinName(pin, func, link) { calls.push(pin); return true; }
function Calls() { return calls.join('\n'); }
</script></head><body></body></html>
)";

std::string Cfg()
{
    std::string cfg = ".BEGIN_TREE_LIST\nGPIO GPIO NONE - \"Pin-Port Multiplexer\"\n{\n";
    for (const char* k : {"GPIO_PSC1", "GPIO_PSC2", "GPIO_PSC3", "GPIO_USB", "GPIO_PSC6", "GPIO_ETH"})
        cfg += std::string("    GPIO ") + k + " NONE - \"" + k + "\"\n";
    return cfg + "}\nPINOUT PINOUT NONE -\nGPT3 GPT NONE -\n.END_TREE_LIST\n";
}

struct PinoutPage : ::testing::Test {
    RecordingModuleHost host;
    std::unique_ptr<TestProject> p;
    CpmPINOUT* page = nullptr;
    QWidget* form = nullptr;

    void SetUp() override
    {
        TestApp();
        ASSERT_TRUE(HtmlEngineAvailable());
        SetModuleHost(&host);
        // Alternative CANs on; GPT3 runs PWM.
        p = std::make_unique<TestProject>(Cfg(), "#define GPIO_PORT_CONFIG_INIT 0x10000000U\n#define GPT3_MODSEL_INIT 0x03U\n");
        page = p->Get<CpmPINOUT>("PINOUT");
        ASSERT_NE(page, nullptr);
    }
    void TearDown() override
    {
        p.reset(); // the pages go while the application still runs
        SetModuleHost(nullptr);
    }
    void Show(const std::string& address)
    {
        page->SetPageAddress(address);
        form = page->CreateForm(nullptr);
        ASSERT_NE(form, nullptr);
        form->resize(900, 700);
        form->show();
    }
    std::string Script(const std::string& code)
    {
        bool done = false;
        std::string out;
        ScriptCaller js(page->Page());
        js.CallScript("eval", {code}, [&](bool ok, const QVariant& v) {
            done = true;
            out = ok ? v.toString().toStdString() : "<failed>";
        });
        EXPECT_TRUE(WaitFor([&] { return done; })) << code;
        return out;
    }
};

std::string Joined(const std::vector<CpmPINOUT::PageCall>& calls)
{
    std::string s;
    for (const auto& c : calls) {
        if (!s.empty())
            s += "\n";
        s += c.function;
        for (const auto& a : c.args)
            s += "|" + a;
    }
    return s;
}

} // namespace

TEST_F(PinoutPage, TheStandInPageRecordsTheWholeFillInOrder)
{
    WriteFileBytes(p->Dir() / "recorder.htm", kRecorder);
    Show((p->Dir() / "recorder.htm").string());
    const std::string expected = Joined(page->PageCalls());
    EXPECT_NE(expected.find("SetPinName|GPT3|Timer3 (PWM Mode)|ormix:GPT3"), std::string::npos);
    EXPECT_NE(expected.find("SetSelMode|ALT_CAN1\nSetSelMode|ALT_CAN2"), std::string::npos);
    ASSERT_TRUE(WaitFor([&] { return Script("Calls()") == expected; })) << Script("Calls()");
    EXPECT_TRUE(page->PageFilled());
}

TEST_F(PinoutPage, APageWithoutAFunctionIsNotRefilledAtEveryIdleTime)
{
    WriteFileBytes(p->Dir() / "pins.htm", kPinsOnly);
    Show((p->Dir() / "pins.htm").string());
    ASSERT_TRUE(WaitFor([&] { return page->WaitingForChange(); }));
    const std::string once = Script("String(calls.length)");
    EXPECT_NE(once, "0");
    for (int i = 0; i < 5; ++i)
        p->doc.OnIdle();
    EXPECT_EQ(Script("String(calls.length)"), once);

    // A change of the project gives the page one more try.
    p->doc.UpdateAllViews(nullptr, HINT_BIT_WRITTEN);
    p->doc.OnIdle();
    p->doc.OnIdle();
    EXPECT_EQ(Script("String(calls.length)"), std::to_string(2 * std::stoi(once)));
}

TEST_F(PinoutPage, TheShippedPageShowsEveryPinAndATimerPinOpensItsTimer)
{
    Show(std::string(ORMIX_BIN_DIR) + "/html/pinout.htm");
    ASSERT_TRUE(WaitFor([&] {
        return Script("(document.querySelector('a[href=\"ormix:GPT3\"]') || {}).textContent") == "Timer3 (PWM Mode)";
    }));
    // Every name of the fill is on the page: no call failed.
    ASSERT_TRUE(WaitFor([&] { return Script("String(document.querySelectorAll('li.sel').length)") == "8"; }));
    EXPECT_TRUE(page->PageFilled());
    EXPECT_EQ(Script("document.querySelector('#switches li.sel code').textContent"), "ALT_CAN1");

    // A change while the page is on screen shows at the next idle time.
    auto* gpt3 = p->Get<CpmGPT>("GPT3");
    gpt3->Reg(CpmGPT::MODSEL).value = 0x01;
    p->doc.UpdateAllViews(gpt3, HINT_LIST_WRITTEN, gpt3);
    p->doc.OnIdle();
    ASSERT_TRUE(WaitFor([&] {
        return Script("document.querySelector('a[href=\"ormix:GPT3\"]').textContent") == "Timer3 (Input Capture)";
    }));

    Script("document.querySelector('a[href=\"ormix:GPT3\"]').click(); true");
    ASSERT_TRUE(WaitFor([&] { return !host.shown.empty(); }));
    EXPECT_EQ(host.shown.back(), p->Get<CpmGPT>("GPT3"));
}

namespace {

// The example project in the editor's window of the default size.
struct PinoutWindow : ::testing::Test {
    TempDir dir{"pinout-window"};
    CProjDoc doc;
    std::unique_ptr<CMainFrame> frame;
    CpmPINOUT* page = nullptr;
    WId window = 0;

    void SetUp() override
    {
        TestApp();
        ASSERT_TRUE(HtmlEngineAvailable());
        const std::filesystem::path source(ORMIX_SOURCE_DIR);
        WriteFileBytes(dir / "p" / "ApplicationConfig" / "appconfig.h",
                       ReadFileBytes((source / "examples" / "fennick" / "ApplicationConfig" / "appconfig.h").string()));
        doc.SetProgramFolder((source / "data").string() + "/");
        frame = std::make_unique<CMainFrame>(doc, ClockTexts);
        frame->resize(900, 700);
        frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
        ASSERT_TRUE(doc.OpenProject((dir / "p").string()));
        window = frame->winId();
        page = dynamic_cast<CpmPINOUT*>(FindModule(&doc, "PINOUT"));
        ASSERT_NE(page, nullptr);
    }
    void TearDown() override
    {
        frame.reset();
        doc.CloseProject();
    }
    // Shows the page and waits for its first fill.
    QWidget* ShowPage()
    {
        EXPECT_TRUE(frame->ShowModule(page, false));
        EXPECT_TRUE(WaitFor([&] { return page->PageFilled(); }));
        auto* view = dynamic_cast<CHtmlPage*>(page->Page());
        return view && view->Engine() ? view->Engine()->Widget() : nullptr;
    }
    QRect InPane(QWidget* view) const
    {
        return QRect(view->mapTo(frame->ModulePane(), QPoint(0, 0)), view->size());
    }
    // Waits until the view covers the module pane's client area.
    ::testing::AssertionResult Fills(QWidget* view)
    {
        QWidget* pane = frame->ModulePane();
        if (WaitFor([&] { return view->isVisible() && InPane(view) == pane->contentsRect(); }, 5000))
            return ::testing::AssertionSuccess();
        const QRect r = InPane(view);
        return ::testing::AssertionFailure() << "the view is " << r.width() << "x" << r.height() << " at " << r.x()
                                             << "," << r.y() << " in a pane of " << pane->width() << "x"
                                             << pane->height();
    }
};

} // namespace

// The page as a user meets it in the editor's window: it fills the module pane when it is
// shown, when the window is resized and when it is shown again, and showing the first page
// keeps the main window the native window it was.
TEST_F(PinoutWindow, FillsTheModulePaneAndTheWindowStaysTheSameWindow)
{
    QWidget* view = ShowPage();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(Fills(view));
    EXPECT_EQ(frame->winId(), window) << "the main window was made again";

    frame->resize(1150, 820);
    EXPECT_TRUE(Fills(view));
    EXPECT_GT(frame->ModulePane()->width(), 900 - 220);

    // Another module, then the page again: the kept page still fills the pane.
    ASSERT_TRUE(frame->ShowModule(FindModule(&doc, "GPIO", "GPIO"), false));
    frame->resize(1000, 760);
    ASSERT_TRUE(frame->ShowModule(page, false));
    EXPECT_TRUE(Fills(view));
    EXPECT_EQ(frame->winId(), window);
}

// Writes docs/pinout.png when ORMIX_SCREENSHOT_DIR names a folder (scripts/screenshots.sh runs
// it on a virtual X server): the window as the display shows it, browser view included.
TEST_F(PinoutWindow, Screenshot)
{
    const char* out = std::getenv("ORMIX_SCREENSHOT_DIR");
    if (!out || !*out)
        GTEST_SKIP() << "ORMIX_SCREENSHOT_DIR not set";
    frame->resize(1280, 860);
    // The clock summary as the editor shows it after its first idle time.
    doc.ValidateAll(true);
    doc.UpdateAllViews(nullptr, HINT_SHOW_ALL, nullptr);
    QWidget* view = ShowPage();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(Fills(view));
    // The engine paints after the fill's answers: give it a moment to draw them.
    WaitFor([] { return false; }, 1500);
    QScreen* screen = frame->screen();
    ASSERT_NE(screen, nullptr);
    const QPixmap shot = screen->grabWindow(frame->winId());
    EXPECT_TRUE(shot.save(QString::fromLocal8Bit(out) + "/pinout.png"));
}
