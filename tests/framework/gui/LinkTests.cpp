// Navigation links: addresses, following them, tips at controls and outside links.
#include "GuiFixture.h"

#include "controls/ControlTip.h"
#include "RecordingUi.h"
#include "shell/LeftTreeView.h"

#include <QFile>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>

// Each row gives an address and the fields it must parse into. A row whose ok is false is checked
// only for the return value, so its remaining columns are fillers and the test promises nothing
// about the output object after a refused address.
TEST(LinkAddress, SchemesNamesKindsControlIdsAndText)
{
    struct Case {
        const char* address;
        bool ok, navigate;
        const char *name, *kind;
        unsigned id;
        const char* text;
    } cases[] = {
        {"ormix:I2C1", true, true, "I2C1", "", 0, ""},
        {"ormix:GPIO/GPIO_I2C", true, true, "GPIO", "GPIO_I2C", 0, ""},
        {"ormixna:LPC/LPC_CS/1017", true, false, "LPC", "LPC_CS", 1017, ""},
        {"ormix:A/TNUM/0x3ea?see/here", true, true, "A", "TNUM", 1002, "see/here"},
        {"ormix:A/TNUM/017", true, true, "A", "TNUM", 15, ""},  // %i reads a leading 0 as octal
        {"ormix:A/TNUM/x12", true, true, "A", "TNUM", 0, ""},   // a letter first: no control id
        {"ormix:A?just text", true, true, "A", "", 0, "just text"},
        {"https://example.com/", false, true, "", "", 0, ""},
        {"ORMIX:A", false, true, "", "", 0, ""},
    };
    // The id column shows how the third part is read: 0x3ea is 3*256 + 14*16 + 10 = 1002, and 017
    // is 1*8 + 7 = 15. Text after the question mark is taken whole, so the slash in "see/here"
    // does not start another part.
    for (const Case& c : cases) {
        LinkAddress a;
        ASSERT_EQ(LinkAddress::Parse(c.address, a), c.ok) << c.address;
        if (!c.ok)
            continue;
        EXPECT_EQ(a.navigate, c.navigate) << c.address;
        EXPECT_EQ(a.name, c.name) << c.address;
        EXPECT_EQ(a.kind, c.kind) << c.address;
        EXPECT_EQ(a.controlId, c.id) << c.address;
        EXPECT_EQ(a.text, c.text) << c.address;
    }
}

TEST(LinkAddress, MadeFromAModule)
{
    GuiProject p;
    auto* a = p.Num("A");
    // Parts with no content are left out: control id 0 adds no third part and empty text adds no
    // question mark. The third argument chooses the ormixna scheme, which parses back as navigate
    // == false.
    EXPECT_EQ(a->MakeLinkAddress(), "ormix:A/TNUM");
    EXPECT_EQ(a->MakeLinkAddress(1002), "ormix:A/TNUM/1002");
    EXPECT_EQ(a->MakeLinkAddress(0, "hi", true), "ormixna:A/TNUM?hi");
    EXPECT_EQ(a->MakeLink(), "<A HREF=\"ormix:A/TNUM\">Alpha</A>");
    // With a label given, it replaces the module's own caption "Alpha" as the visible link text.
    EXPECT_EQ(a->MakeLink("count", 1002), "<A HREF=\"ormix:A/TNUM/1002\">count</A>");
}

namespace {

// Builds the notification that a clicked link hands to FollowLink. Only the address and the label
// are set; the other fields keep their defaults.
LinkNotify Link(const std::string& address, const std::string& label = "the label")
{
    LinkNotify n;
    n.address = address;
    n.labelText = label;
    return n;
}

} // namespace

TEST(FollowLink, NavigatingLinksShowTheTargetAndTipAtItsControl)
{
    GuiProject p;
    RecordingUi ui;
    auto* a = p.Num("A");
    p.frame->ShowModule(a, false);

    // A name alone finds the module whatever its kind; no control id, no tip.
    a->FollowLink(Link("ormix:D"));
    EXPECT_EQ(p.frame->ShownModule(), p.M("D"));
    EXPECT_EQ(p.frame->Tree()->SelectedModule(), p.M("D"));
    EXPECT_EQ(CControlTip::Current(), nullptr);

    // With a control id the target's control gets a tip naming where the link came from.
    p.Num("D")->FollowLink(Link("ormix:A/TNUM/1002", "Count is set here"));
    // The link is followed on D but points at A, so the shown module changes while the tip still
    // starts with the name of the source, D. Id 1002 leads to the control that IDC_COUNT names.
    EXPECT_EQ(p.frame->ShownModule(), a);
    ASSERT_NE(CControlTip::Current(), nullptr);
    EXPECT_EQ(CControlTip::Current()->Control(), a->FindControl(CTestNumber::IDC_COUNT));
    EXPECT_EQ(CControlTip::Current()->Text().toStdString(), "D: Count is set here");
    EXPECT_TRUE(CControlTip::Current()->Title().isEmpty());
    EXPECT_TRUE(ui.asked.empty());

    // A link to a module the project does not have does nothing.
    a->FollowLink(Link("ormix:NOPE/NOPE/1002"));
    EXPECT_EQ(p.frame->ShownModule(), a);
    EXPECT_TRUE(ui.asked.empty());
    // The current tip is reached through a static function, not through the frame, so one left
    // open could upset the null checks of a later test.
    CControlTip::CloseCurrent();
}

TEST(FollowLink, NonNavigatingLinksLeaveTheScreenAndShowTheirText)
{
    GuiProject p;
    RecordingUi ui;
    auto* a = p.Num("A");
    p.frame->ShowModule(a, false);
    a->FollowLink(Link("ormixna:D/TNUM/1002?Nothing to see"));
    EXPECT_EQ(p.frame->ShownModule(), a);
    // D's form is not on screen: no tip.
    EXPECT_EQ(CControlTip::Current(), nullptr);
    // The part after the question mark is put to the user as a message, which is why it lands in
    // the recorder although nothing on screen moved.
    ASSERT_EQ(ui.Texts(), (std::vector<std::string>{"Nothing to see"}));
}

// Each address must either launch exactly once with no message, or launch nothing and give exactly
// one message that quotes the address.
TEST(FollowLink, OutsideLinksOpenOnlyWhatIsSafe)
{
    GuiProject p;
    const std::filesystem::path doc = p.dir / "manual.pdf";
    WriteFileBytes(doc, "%PDF-1.4\n");
    const std::filesystem::path script = p.dir / "run.sh";
    WriteFileBytes(script, "#!/bin/sh\n");
    // Only run.sh is given execute permission here, so the refusal of x.desktop has to rest on
    // something other than that permission.
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    const std::filesystem::path launcher = p.dir / "x.desktop";
    WriteFileBytes(launcher, "[Desktop Entry]\n");

    struct Case {
        std::string address;
        bool opens;
    } cases[] = {
        {"https://example.com/manual", true},
        {"http://example.com", true},
        {"mailto:someone@example.com?subject=Hi", true},
        {doc.string(), true},
        {"file://" + doc.string(), true},
        {(p.dir / "missing.pdf").string(), false},
        {script.string(), false},
        {launcher.string(), false},
        {p.dir.str(), false}, // a folder
        {"javascript:alert(1)", false},
        {"smb://server/share", false},
        {"http://", false},
    };
    for (const Case& c : cases) {
        // The recorder is new and the launch list emptied for each row, so the counts of 0 and 1
        // belong to that row alone.
        RecordingUi ui;
        p.launched.clear();
        p.Num("A")->FollowLink(Link(c.address));
        EXPECT_EQ(p.launched.size(), c.opens ? 1u : 0u) << c.address;
        if (c.opens) {
            EXPECT_TRUE(ui.asked.empty()) << c.address;
        } else {
            ASSERT_EQ(ui.asked.size(), 1u) << c.address;
            EXPECT_EQ(ui.asked[0].text, "Can not open link \"" + c.address + "\"");
        }
    }
    // A bare path has no scheme; it must become a local file URL and not be parsed as a relative
    // web address.
    EXPECT_EQ(CMainFrame::OutsideLinkUrl(doc.string()), QUrl::fromLocalFile(QString::fromStdString(doc.string())));
}

TEST(ControlTip, StaysThroughAnEarlyMoveAndClosesOnAClick)
{
    GuiProject p;
    auto* a = p.Num("A");
    p.frame->ShowModule(a, false);
    QWidget* control = a->FindControl(CTestNumber::IDC_COUNT);
    p.frame->ShowControlTip(control, "Some detail", "Warning detail");
    CControlTip* tip = CControlTip::Current();
    ASSERT_NE(tip, nullptr);
    EXPECT_TRUE(tip->isVisible());
    EXPECT_LE(tip->width(), CControlTip::kMaxWidth);

    QTest::mouseMove(p.frame.get(), QPoint(200, 200));
    EXPECT_EQ(CControlTip::Current(), tip); // not yet two seconds

    // A second tip replaces the first.
    p.frame->ShowControlTip(control, "Other", "");
    // The replacement is checked by its text. The pointer to the first tip is not used again,
    // because that tip may be gone by now.
    EXPECT_NE(CControlTip::Current(), nullptr);
    EXPECT_EQ(CControlTip::Current()->Text().toStdString(), "Other");

    // The click lands in the module tree, outside both the tip and its control, and uses the right
    // button: closing does not depend on a left click on the tip itself.
    QTest::mouseClick(p.frame->Tree()->Tree()->viewport(), Qt::RightButton, {}, QPoint(5, 5));
    EXPECT_EQ(CControlTip::Current(), nullptr);
}
