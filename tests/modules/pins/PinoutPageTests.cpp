// The pin-out page in the browser engine: a stand-in page records what a fill calls, a page
// without a function is not refilled at every idle time, and the page file that ships draws
// every pin and opens a pin's module on a click.
#include "EventWait.h"
#include "modules/interrupts_timers/CpmGPT.h"
#include "modules/pins/CpmPINOUT.h"
#include "ProjectFixture.h"
#include "QtApp.h"
#include "TestHosts.h"

#include <QWidget>

#include <gtest/gtest.h>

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
