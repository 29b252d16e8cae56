// Bus arbiter fields and the start-up module's locking rules.
#include "modules/system/CpmSIM.h"
#include "modules/system/CpmSTARTUP.h"
#include "modules/system/CpmXLARB.h"
#include "ProjectFixture.h"
#include "QtApp.h"

#include <QComboBox>
#include <QLineEdit>

#include <gtest/gtest.h>

TEST(Xlarb, ResetStateAndSnoopBasePacking)
{
    // Qt needs a QApplication before the first widget exists, so the tests here that call
    // CreateForm begin with this call.
    TestApp();
    TestProject p("XLARB XLARB NONE -\n", "");
    auto* x = p.Get<CpmXLARB>("XLARB");
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x->Reg(CpmXLARB::CONFIG).value, 0x80000006u);
    // One hex digit per master, master 0 in the lowest: 0x11111110 gives it priority 0 and masters
    // 1 to 7 priority 1, as the combo boxes must show below.
    EXPECT_EQ(x->Reg(CpmXLARB::PRIORITY).value, 0x11111110u);
    x->CreateForm(nullptr);
    auto combo = [&](int id) { return qobject_cast<QComboBox*>(x->FindControl(id)); };
    EXPECT_EQ(combo(CpmXLARB::IDC_PARKING)->currentText().toStdString(), "No Parking");
    EXPECT_EQ(combo(CpmXLARB::IDC_MASTER_PRIORITY + 0)->currentText().toStdString(), "0 (Highest)");
    for (int m = 1; m < 8; ++m)
        EXPECT_EQ(combo(CpmXLARB::IDC_MASTER_PRIORITY + m)->currentIndex(), 1) << m;

    x->Reg(CpmXLARB::SNOOP_WINDOW).value = 0x0000001F;
    auto* base = qobject_cast<QLineEdit*>(x->FindControl(CpmXLARB::IDC_SNOOP_BASE));
    // setText emits textChanged, so the edit reaches the register with no further call. The base
    // takes the upper 20 bits and the low 12 stay: 0x12345678 is cut to 0x12345000 and joined with
    // 0x01F.
    base->setText("0x12345678");
    EXPECT_EQ(x->Reg(CpmXLARB::SNOOP_WINDOW).value, 0x1234501Fu);

    // A parking field value that no item has selects nothing.
    x->Reg(CpmXLARB::CONFIG).value = (x->Reg(CpmXLARB::CONFIG).value & ~0x60u) | 0x20u;
    // The direct write turned 0x80000006 into 0x80000026 without telling the form, so the combo
    // box is refreshed before it is read. Index -1 is Qt's "no selection".
    x->RefreshControls();
    EXPECT_EQ(combo(CpmXLARB::IDC_PARKING)->currentIndex(), -1);
    x->DestroyForm();
}

TEST(Xlarb, SummaryOrder)
{
    TestProject p("XLARB XLARB NONE -\n", "#define XLARB_CONFIG_INIT 0x80000006U\n");
    auto* x = p.Get<CpmXLARB>("XLARB");
    std::string out;
    x->WriteSummary(out);
    const size_t pipe = out.find("Disable Transaction Pipelining: Yes");
    const size_t park = out.find("Parking Mode: No Parking");
    const size_t master = out.find("Master 0 (Halyon Core) SW Priority: Enabled , Master 0 (Halyon Core) Priority: 0 (Highest)");
    const size_t snoop = out.find("Addresses inside the window are snooped");
    const size_t irq = out.find("Address Tenure Time-out Interrupt Enabled (not recommended): Disabled");
    // npos is the largest size_t, so a missing parking, master or snooping text fails the
    // comparison in which it stands on the left.
    EXPECT_NE(pipe, std::string::npos);
    EXPECT_LT(pipe, park);
    EXPECT_LT(park, master);
    EXPECT_LT(master, snoop);
    EXPECT_LT(snoop, irq);
    EXPECT_EQ(out.find("Master 4"), std::string::npos);
    EXPECT_EQ(out.find("outside the window"), std::string::npos);
}

// ATA cannot be chosen until GPIO is on, and GPIO cannot be switched off while ATA is on. The
// first checks run before CreateForm, so the rule has to hold without widgets.
TEST(Startup, GpioIsLockedWhileAtaOrFecNeedsIt)
{
    TestApp();
    TestProject p("STARTUP STARTUP NONE -\n", "#define STARTUP_AUTOINIT_ATA 0x80000000U\n");
    auto* s = p.Get<CpmSTARTUP>("STARTUP");
    ASSERT_NE(s, nullptr);
    // ATA without GPIO in the header: cleared and disabled.
    EXPECT_FALSE(s->BoxCtrl(CpmSTARTUP::IDC_ATA).IsChecked());
    EXPECT_FALSE(s->IsControlEnabled(CpmSTARTUP::IDC_ATA));

    s->CreateForm(nullptr);
    s->BoxCtrl(CpmSTARTUP::IDC_GPIO).SetChecked(true);
    s->ControlWritten(&s->BoxCtrl(CpmSTARTUP::IDC_GPIO));
    EXPECT_TRUE(s->IsControlEnabled(CpmSTARTUP::IDC_ATA));
    s->BoxCtrl(CpmSTARTUP::IDC_ATA).SetChecked(true);
    s->ControlWritten(&s->BoxCtrl(CpmSTARTUP::IDC_ATA));
    EXPECT_TRUE(s->BoxCtrl(CpmSTARTUP::IDC_GPIO).IsChecked());
    // GPIO stays checked but locked, so ATA has to be switched off first.
    EXPECT_FALSE(s->IsControlEnabled(CpmSTARTUP::IDC_GPIO));
    s->BoxCtrl(CpmSTARTUP::IDC_ATA).SetChecked(false);
    s->ControlWritten(&s->BoxCtrl(CpmSTARTUP::IDC_ATA));
    EXPECT_TRUE(s->IsControlEnabled(CpmSTARTUP::IDC_GPIO));
    s->DestroyForm();
}

// An action has a box in each of the passes CORE1, CORE0 and COREF. A checked box disables its
// siblings but stays enabled itself, so the choice can be taken back.
TEST(Startup, EachCoreActionInOnePassOnly)
{
    TestProject p("STARTUP STARTUP NONE -\n", "");
    auto* s = p.Get<CpmSTARTUP>("STARTUP");
    using S = CpmSTARTUP;
    s->BoxCtrl(S::IDC_CORE1_MMU).SetChecked(true);
    s->UpdateControlStates();
    EXPECT_FALSE(s->IsControlEnabled(S::IDC_CORE0_MMU));
    EXPECT_FALSE(s->IsControlEnabled(S::IDC_COREF_MMU));
    EXPECT_TRUE(s->IsControlEnabled(S::IDC_CORE1_MMU));
    EXPECT_TRUE(s->IsControlEnabled(S::IDC_CORE0_CACHES)); // another group is untouched

    // A header with two passes for one action keeps the first.
    s->BoxCtrl(S::IDC_COREF_MMU).SetChecked(true);
    // COREF_MMU was checked although it is disabled, and the update clears it because CORE1_MMU
    // already has the action.
    s->UpdateControlStates();
    EXPECT_FALSE(s->BoxCtrl(S::IDC_COREF_MMU).IsChecked());

    s->BoxCtrl(S::IDC_CORE1_MMU).SetChecked(false);
    s->UpdateControlStates();
    // COREF_MMU was cleared above, so unchecking CORE1_MMU leaves the group empty and opens both
    // siblings.
    EXPECT_TRUE(s->IsControlEnabled(S::IDC_CORE0_MMU));
    EXPECT_TRUE(s->IsControlEnabled(S::IDC_COREF_MMU));
    EXPECT_TRUE(s->IsControlEnabled(S::IDC_COREF_INTERRUPTS));
}

// The quotes in the link targets are part of the match: the heading's target has them, those of
// the single timers do not.
TEST(Sim, OverviewLinksEveryTimer)
{
    const std::string gpt = CpmSIM::TimerLine();
    EXPECT_NE(gpt.find("<A HREF=\"ormix:GPT\">Eight General Purpose Timers</A> (<A HREF=ormix:GPT0>GPT0</A>, "),
              std::string::npos);
    EXPECT_NE(gpt.find(", <A HREF=ormix:GPT7>GPT7</A>)"), std::string::npos);
    EXPECT_NE(CpmSIM::SliceTimerLine().find("(<A HREF=ormix:SLT0>SLT0</A>, <A HREF=ormix:SLT1>SLT1</A>)"),
              std::string::npos);
    TestProject p("SIM SIM NONE -\n", "");
    auto* sim = p.Get<CpmSIM>("SIM");
    ASSERT_NE(sim, nullptr);
    EXPECT_FALSE(sim->IsSelectable());
    EXPECT_FALSE(sim->IsIncluded());
}

// Codes 1 and 11 (0x0B) both show as 4 KByte, and loading turns 11 into 1: 0x1234500B becomes
// 0x12345001, its base unchanged.
TEST(Xlarb, FourKByteSnoopWindowIsCodeOneAndReadsCodeEleven)
{
    TestApp();
    for (const char* code : {"0x12345001U", "0x1234500BU"}) {
        TestProject p("XLARB XLARB NONE -\n", std::string("#define XLARB_SNOOP_WINDOW_INIT ") + code + "\n");
        auto* x = p.Get<CpmXLARB>("XLARB");
        ASSERT_NE(x, nullptr);
        EXPECT_EQ(x->Reg(CpmXLARB::SNOOP_WINDOW).value, 0x12345001u) << code;
        EXPECT_FALSE(x->IsModified()) << "the same size is no change";
        x->CreateForm(nullptr);
        auto* size = qobject_cast<QComboBox*>(x->FindControl(CpmXLARB::IDC_SNOOP_SIZE));
        EXPECT_EQ(size->currentText().toStdString(), "4 KByte") << code;
        x->DestroyForm();
        ASSERT_TRUE(p.Save()) << "a header with either code can be saved";
        EXPECT_NE(p.HeaderText().find("XLARB_SNOOP_WINDOW_INIT           0x12345001U"), std::string::npos) << p.HeaderText();
    }
}
