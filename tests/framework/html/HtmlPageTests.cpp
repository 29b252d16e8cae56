// HTML module pages on the browser engine: script calls by name, the page-filled rule with
// its retry after a change, program links that become link notifications, outside links.
#include "core/ProjDocBase.h"
#include "EventWait.h"
#include "html/HtmlEngine.h"
#include "html/HtmlPage.h"
#include "QtApp.h"
#include "RecordingUi.h"
#include "TempDir.h"
#include "TestHosts.h"

#include <gtest/gtest.h>

namespace {

// The page keeps a log: SetPinName and SetSelMode push an entry, and Calls returns all of them
// joined with semicolons so that a test can read back what arrived. SetSelMode answers false only
// for BAD, which is how a test makes a fill fail without a script error.
const char* kPage = R"(<html><head><script>
var calls = [];
function SetPinName(pin, func, link) { calls.push(pin + '|' + func + '|' + link); return true; }
function SetSelMode(mode) { calls.push('mode ' + mode); return mode != 'BAD'; }
function Calls() { return calls.join(';'); }
function Echo(text) { return text; }
function Boom(x) { throw new Error('boom ' + x); }
</script></head><body>
<a id="nav" href="ormix:OTHER/PAGE?Pin 3 is used">pin</a>
<a id="ext" href="second.html">second</a>
<a id="web" href="http://127.0.0.1:9/manual.html">web</a>
</body></html>
)";

constexpr int kWaitMs = kEngineWaitMs;

// A page module whose fill sets one pin and one mode; the mode decides whether it succeeds.
class CpmPAGE : public CHtmlModule {
public:
    CpmPAGE(CModuleBase* parent, const ModuleDescriptor& d) : CHtmlModule(parent, &d) {}
    // SetPinName answers true, so the second call decides the outcome: with mode BAD it answers
    // false, and with missing set it names a function the page does not have.
    void FillPage(ScriptCaller& js) override
    {
        ++fills;
        CallPage(js, "SetPinName", {"PSC1_0", "UART TXD", "ormix:GPIO/GPIO_PSC1"});
        CallPage(js, missing ? "NoSuchFunction" : "SetSelMode", {mode});
    }
    // Only counts and then hands on to the base class, so the normal handling still runs. ShowPage
    // and the link test wait on this counter to see that a document has loaded.
    void OnDocumentComplete() override
    {
        ++completes;
        CHtmlModule::OnDocumentComplete();
    }
    // Keeps a copy of the notification before the base class handles it, so tests can inspect it
    // whatever the base does with it.
    void OnLink(CModuleBase* source, const LinkNotify& link) override
    {
        links.push_back(link);
        CHtmlModule::OnLink(source, link);
    }
    int fills = 0;
    int completes = 0;
    bool missing = false;
    std::string mode = "PSC1_MODE3";
    std::vector<LinkNotify> links;
};

using PageDoc = OneClassDoc<CpmPAGE>;

using RecordingHost = RecordingModuleHost;

// done says that an answer arrived, ok whether the call succeeded. They are separate so that a
// failed call can be told from one that has not answered yet.
struct Result {
    bool done = false;
    bool ok = false;
    QVariant value;
};

// Runs two modules of the same class: page shows the HTML file, other is the target its program
// link names. The host is declared after the document and so destroyed before it, which is why
// TearDown closes the project and then takes the host away while both still exist.
struct PageFixture : ::testing::Test {
    TempDir dir{"html"};
    PageDoc doc;
    RecordingHost host;
    RecordingUi ui;
    CpmPAGE* page = nullptr;
    CpmPAGE* other = nullptr;

    void SetUp() override
    {
        // The application object has to exist before any widget or engine view is created.
        TestApp();
        ASSERT_TRUE(HtmlEngineAvailable());
        SetModuleHost(&host);
        WriteFileBytes(dir / "page.html", kPage);
        WriteFileBytes(dir / "second.html", "<html><body>second page</body></html>");
        WriteFileBytes(dir / "Quorix.cfg", "PAGE PAGE NONE -\nOTHER PAGE NONE -\n");
        WriteFileBytes(dir / "p" / "appconfig.h", "#define APPCFG_QUORIX\n");
        doc.SetProgramFolder(dir.str() + "/");
        doc.SetSecondary(true);
        ASSERT_TRUE(doc.OpenProject((dir / "p").string()));
        page = dynamic_cast<CpmPAGE*>(FindModule(&doc, "PAGE"));
        other = dynamic_cast<CpmPAGE*>(FindModule(&doc, "OTHER"));
        ASSERT_TRUE(page && other);
        // The address is set before ShowPage creates the form, so the first load is already the
        // test page.
        page->SetPageAddress((dir / "page.html").string());
    }
    void TearDown() override
    {
        doc.CloseProject(); // the pages go while the application still runs
        SetModuleHost(nullptr);
    }

    // Shows the form and waits until the page has loaded and its first fill has answered.
    void ShowPage()
    {
        QWidget* form = page->CreateForm(nullptr);
        ASSERT_NE(form, nullptr);
        form->resize(400, 300);
        form->show();
        // Waits for any completed document, so this helper suits only the first load of a test;
        // later loads have to be compared with a remembered count.
        ASSERT_TRUE(WaitFor([&] { return page->completes > 0; }, kWaitMs));
        // The fill's script calls answer later than they are made, so without this the tests could
        // look at PageFilled too early.
        Settle();
    }
    // Script answers come in call order: once this one is back, the earlier ones are too.
    void Settle() { Call("Calls", {}); }
    // Turns the callback style of CallScript into a plain call: the lambda fills the local result
    // and the wait runs until it has done so. A fatal assertion needs a void function, so a
    // timeout is reported with EXPECT.
    Result Call(const std::string& fn, const std::vector<std::string>& args)
    {
        Result r;
        ScriptCaller js(page->Page());
        js.CallScript(fn, args, [&r](bool ok, const QVariant& v) {
            r.done = true;
            r.ok = ok;
            r.value = v;
        });
        EXPECT_TRUE(WaitFor([&] { return r.done; }, kWaitMs)) << fn;
        return r;
    }
};

} // namespace

TEST_F(PageFixture, ScriptCallsByNameWithTheirErrors)
{
    ShowPage();
    EXPECT_FALSE(page->DiscardsHiddenForm());

    // Quotes, a line break and a closing script tag would each break the call if the text were
    // pasted into script source as it stands. Getting the same text back shows that it was passed
    // as data.
    Result r = Call("Echo", {"it's \"quoted\"\n</script>"});
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.value.toString().toStdString(), "it's \"quoted\"\n</script>"); // arguments are data, not script
    EXPECT_TRUE(Call("SetSelMode", {"ALT_SPI"}).value.toBool());
    // The first two entries come from the fill during ShowPage, the third from the SetSelMode call
    // just above. Echo writes no entry.
    EXPECT_EQ(Call("Calls", {}).value.toString().toStdString(),
              "PSC1_0|UART TXD|ormix:GPIO/GPIO_PSC1;mode PSC1_MODE3;mode ALT_SPI");

    ScriptCaller js(page->Page());
    bool done = false;
    // Starts as true so that the later false can only have come from the callback.
    bool ok = true;
    // True here means only that the call was sent. That the page has no such function is known
    // later and arrives through the callback.
    EXPECT_TRUE(js.CallScript("Missing", {"x"}, [&](bool k, const QVariant&) {
        done = true;
        ok = k;
    }));
    ASSERT_TRUE(WaitFor([&] { return done; }, kWaitMs));
    EXPECT_FALSE(ok);
    EXPECT_EQ(js.LastError(), "JSCall Error:\nUnknown name.");

    done = false;
    js.CallScript("Boom", {"now"}, [&](bool k, const QVariant&) {
        done = true;
        ok = k;
    });
    ASSERT_TRUE(WaitFor([&] { return done; }, kWaitMs));
    EXPECT_FALSE(ok);
    // A starts-with test: rfind limited to position 0. Only the fixed beginning is compared, as
    // the rest depends on the exception.
    EXPECT_EQ(js.LastError().rfind("JSCall Error:\nException occurred.", 0), 0u) << js.LastError();

    // Without a page the call fails at once.
    ScriptCaller none(nullptr);
    done = false;
    EXPECT_FALSE(none.CallScript("Echo", {"x"}, [&](bool k, const QVariant&) {
        done = true;
        ok = k;
    }));
    // Checked without waiting: with a null page the callback has already run when CallScript
    // returns.
    EXPECT_TRUE(done);
    EXPECT_FALSE(ok);
    EXPECT_EQ(none.LastError(), "JSCall Error:\nNULL pointer");
}

TEST_F(PageFixture, TheViewIsTheWholeFormAndFollowsItsSize)
{
    ShowPage();
    QWidget* form = page->Form();
    QWidget* view = dynamic_cast<CHtmlPage*>(page->Page())->Engine()->Widget();
    // Maps the view's corner into form coordinates, so the rectangle can be compared with the
    // form's contents area even if other widgets lie between them. Layout may need some turns of
    // the event loop, hence the waits below.
    auto inForm = [&] { return QRect(view->mapTo(form, QPoint(0, 0)), view->size()); };
    EXPECT_TRUE(WaitFor([&] { return inForm() == form->contentsRect(); }, 5000)) << inForm().width() << "x" << inForm().height();
    form->resize(640, 480);
    EXPECT_TRUE(WaitFor([&] { return inForm() == form->contentsRect(); }, 5000)) << inForm().width() << "x" << inForm().height();
}

// The fill count tells the story: 1 after loading, still 1 after three idle times, 2 after a
// change that fails again, 3 after a change that succeeds, and 4 after a refresh.
TEST_F(PageFixture, FailedFillIsRetriedOnlyAfterTheProjectChanged)
{
    // Has to be set before ShowPage, because the first fill runs as soon as the document is
    // complete.
    page->mode = "BAD"; // SetSelMode answers false
    ShowPage();
    EXPECT_EQ(page->fills, 1); // filled when the document was complete
    EXPECT_FALSE(page->PageFilled());
    EXPECT_TRUE(page->WaitingForChange());

    // Idle times alone never refill a failed page.
    for (int i = 0; i < 3; ++i)
        doc.OnIdle();
    EXPECT_EQ(page->fills, 1);

    // A change of the project: the next idle time tries again.
    doc.UpdateAllViews(nullptr, HINT_BIT_WRITTEN);
    doc.OnIdle();
    EXPECT_EQ(page->fills, 2);
    // The fill has been started but its answers are still on the way; PageFilled is only
    // meaningful once they are in.
    Settle();
    EXPECT_FALSE(page->PageFilled());

    page->mode = "PSC1_MODE5";
    doc.UpdateAllViews(nullptr, HINT_VALUE_WRITTEN);
    doc.OnIdle();
    EXPECT_EQ(page->fills, 3);
    Settle();
    EXPECT_TRUE(page->PageFilled());
    EXPECT_FALSE(page->WaitingForChange());
    doc.OnIdle();
    EXPECT_EQ(page->fills, 3); // filled: no more fills at idle

    // A refresh fills again.
    page->RefreshControls();
    EXPECT_EQ(page->fills, 4);
}

TEST_F(PageFixture, AMissingFunctionDoesNotRefillAtEveryIdleTime)
{
    page->missing = true;
    ShowPage();
    for (int i = 0; i < 5; ++i) {
        doc.OnIdle();
        // Lets the answers arrive before the next idle time, so a refill caused by the error
        // itself would show up in the count.
        Settle();
        EXPECT_FALSE(page->PageFilled());
    }
    EXPECT_EQ(page->fills, 1);
    EXPECT_TRUE(page->WaitingForChange());
}

TEST_F(PageFixture, ProgramLinksBecomeNotificationsOutsideLinksLoad)
{
    ShowPage();
    const std::string address = page->Page()->Address();
    EXPECT_NE(address.find("page.html"), std::string::npos);

    // The page's own eval is called by name like any other function. The trailing true gives the
    // script a simple value to return.
    Call("eval", {"document.getElementById('nav').click(); true"});
    ASSERT_TRUE(WaitFor([&] { return !other->links.empty(); }, kWaitMs));
    // The module part of the link, OTHER, picks the target: the host is asked once to show that
    // module, and the notification goes to it rather than to the page holding the link.
    EXPECT_EQ(host.shown, std::vector<CModuleBase*>{other});
    const LinkNotify& n = other->links[0];
    EXPECT_EQ(n.address, "ormix:OTHER/PAGE?Pin 3 is used");
    EXPECT_EQ(n.code, -2001);
    EXPECT_EQ(n.controlId, kHtmlPageControlId);
    EXPECT_EQ(n.labelText, "");
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Pin 3 is used"}); // the text part, in a message box
    // The page stayed where it was and still answers.
    EXPECT_EQ(page->Page()->Address(), address);
    EXPECT_TRUE(Call("Echo", {"still here"}).ok);

    // The first load has already been counted, so the second is recognised by the count rising
    // above this value.
    const int completes = page->completes;
    Call("eval", {"document.getElementById('ext').click(); true"});
    ASSERT_TRUE(WaitFor([&] { return page->completes > completes; }, kWaitMs));
    EXPECT_NE(page->Page()->Address().find("second.html"), std::string::npos);
    // Still the one entry from the program link: loading another document asks the host for no
    // module.
    EXPECT_EQ(host.shown.size(), 1u);
}

// Either the view loads the address or the host receives it, never both. Only the address is
// compared, so the test does not depend on any content being served.
TEST_F(PageFixture, NetworkLinksLoadOnlyWhileTheEngineHasItsSandbox)
{
    ShowPage();
    const std::string address = page->Page()->Address();
    Call("eval", {"document.getElementById('web').click(); true"});
    if (CHtmlPage::RemoteContentAllowed()) {
        ASSERT_TRUE(WaitFor([&] { return page->Page()->Address().find("127.0.0.1") != std::string::npos; }));
        EXPECT_TRUE(host.external.empty());
    } else {
        // Run as root the view stays local; the desktop gets the address.
        ASSERT_TRUE(WaitFor([&] { return !host.external.empty(); }));
        EXPECT_EQ(host.external, std::vector<std::string>{"http://127.0.0.1:9/manual.html"});
        EXPECT_EQ(page->Page()->Address(), address);
        EXPECT_TRUE(host.shown.empty());
    }
}
