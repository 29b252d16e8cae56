// The Ethernet controller and its FIFOs: MII clock and its limit, the consistency warnings
// raised and cleared, enables, pins, the custom PHY register list, address entry, FIFO
// packing and header round trips.
#include "modules/network_storage/CpmETH.h"
#include "modules/network_storage/CpmETH_FIFO.h"
#include "modules/network_storage/dialogs/PhyRegDlg.h"
#include "NetStoreFixture.h"
#include "QtApp.h"
#include "RealClocks.h"
#include "RecordingUi.h"

#include <QLineEdit>
#include <QListWidget>
#include <QScrollArea>
#include <QToolButton>

#include <gtest/gtest.h>

#include <set>

namespace {

// 18-wire with MII pins, PHY set up and auto-negotiating, full duplex everywhere, both CRC
// options, MII clock 66 MHz / 28: nothing to warn about.
const std::string kClean = "#define GPIO_PORT_CONFIG_INIT 0x00050000U\n"
                           "#define FEC_X_CNTRL_INIT 0x00000004U\n#define FEC_R_CNTRL_INIT 0x05EE0024U\n"
                           "#define FEC_MII_SPEED_INIT 0x0000001CU\n#define FEC_PHY_DO_SETUP 1\n"
                           "#define FEC_PHY_CONTROL_INIT 0x3100U\n#define FEC_PHY_ANADV_INIT 0x0541U\n"
                           "#define FEC_XMIT_FSM_INIT 0x03000000U\n";

// Validates the whole project first, so the result reflects the registers as they are now, then
// keeps the ids of the warnings that belong to m. As a set it ignores order and repeats, and
// comparing it for equality also proves that nothing else was raised.
std::set<int> RaisedIds(TestProject& p, const CModuleBase* m)
{
    p.doc.ValidateAll(true);
    std::set<int> ids;
    for (const auto& w : p.doc.Warnings())
        if (w->module == m)
            ids.insert(static_cast<int>(w->id));
    return ids;
}

// Fetches the controller from the project. The pointer belongs to the project, so p has to outlive
// its use.
CpmETH* Eth(TestProject& p)
{
    return p.Get<CpmETH>("FEC", "ETH");
}

} // namespace

TEST(Eth, ResetValuesRaiseLoopbackAndCrc)
{
    // The pins are routed for the 7-wire interface.
    TestProject p(kNetCfg, "#define FEC_ECNTRL_INIT 0x00000000U\n#define GPIO_PORT_CONFIG_INIT 0x00020000U\n");
    CpmETH* e = Eth(p);
    ASSERT_NE(e, nullptr);
    EXPECT_FALSE(e->BarExtraRegisters().empty()) << "the interrupt row shows the controller's records";
    EXPECT_EQ(RaisedIds(p, e), (std::set<int>{CpmETH::IDC_WARN_LOOPBACK, CpmETH::IDC_WARN_CRC}));
    // The field is eleven bits wide and starts at bit 16. The header sets no receive control
    // value, so the 1518 found here is the module's own starting value.
    EXPECT_EQ((e->Reg(CpmETH::R_CNTRL).value >> 16) & 0x7FF, 1518u);
    EXPECT_FALSE(e->Is18Wire());
    // The divider is zero without a header setting. The clock is then reported as 0 Hz and shown
    // as OFF, and no division takes place.
    EXPECT_EQ(e->MiiClockHz(), 0.0f);
    EXPECT_EQ(e->ControlText(CpmETH::IDC_MII_SPEED), "OFF");
    const WarningEntry* w = FindWarning(p, e, CpmETH::IDC_WARN_LOOPBACK);
    EXPECT_EQ(w->text, "For any Ethernet Loopback mode, both the Transmitter and Receiver should be in Full Duplex mode");
    // A controller the project does not include raises the same warnings; the list shows them
    // only with every module's warnings.
    TestProject none(kNetCfg, "");
    EXPECT_EQ(RaisedIds(none, Eth(none)),
              (std::set<int>{CpmETH::IDC_WARN_LOOPBACK, CpmETH::IDC_WARN_CRC, CpmETH::IDC_WARN_PINS}));
    // Compares by module pointer, so that the warnings of other modules in the same list do not
    // matter.
    for (const WarningEntry* shown : none.doc.ShownWarnings(false))
        EXPECT_NE(shown->module, Eth(none)) << shown->text;
}

TEST(Eth, MiiClockDividerAndItsLimit)
{
    TestProject p(kNetCfg, kClean);
    CpmETH* e = Eth(p);
    // The two flags are separate rules. tooFast looks at the clock alone, with 2 500 000 Hz as the
    // limit, while invalid also needs the PHY set-up and covers a stopped clock as well. The last
    // row is therefore too fast without being invalid.
    struct Case {
        uint32_t divider;
        bool phySetup;
        float hz;
        bool tooFast, invalid;
    } cases[] = {
        {13, true, 2538461.5f, true, true},
        {14, true, 2357142.75f, false, false},
        {0, true, 0.0f, false, true},
        {0, false, 0.0f, false, false}, // no MII use, no MII warning
        {1, false, 33000000.0f, true, false},
    };
    for (const Case& c : cases) {
        // The divider sits one bit up in the register, so 14 is stored as 0x1C. With a 66 MHz bus
        // it gives 66 000 000 / 28 = 2 357 142.75 Hz, just inside the limit; 13 gives 66 000 000 /
        // 26, just above it.
        e->Reg(CpmETH::MII_SPEED).value = c.divider << 1;
        e->Reg(CpmETH::PHY_DO_SETUP).value = c.phySetup;
        const auto ids = RaisedIds(p, e);
        EXPECT_FLOAT_EQ(e->MiiClockHz(), c.hz) << c.divider;
        EXPECT_EQ(ids.count(CpmETH::IDC_WARN_MII_CLOCK), c.tooFast ? 1u : 0u) << c.divider;
        EXPECT_EQ(ids.count(CpmETH::IDC_MII_SPEED), c.invalid ? 1u : 0u) << c.divider << " " << c.phySetup;
    }
    e->Reg(CpmETH::MII_SPEED).value = 14 << 1;
    p.doc.ValidateAll(true);
    EXPECT_EQ(e->ControlText(CpmETH::IDC_MII_SPEED), "2.35714 MHz");
    // The derivation explains the displayed value. Its terms follow the order of the formula, bus
    // clock first and divider second, and putting them into the formula has to give the clock
    // itself, here 66 MHz / 28.
    const Derivation* why = e->GetDerivation(CpmETH::IDC_MII_SPEED);
    ASSERT_NE(why, nullptr);
    EXPECT_EQ(why->formula, "{IP Bus Clock} / (2 * {MII Clock Divider})");
    EXPECT_DOUBLE_EQ(why->terms[0].value / (2 * why->terms[1].value), 66e6 / 28);
}

TEST(Eth, MiiClockAndItsWarningsAtTheRealClocks)
{
    // IPB x 1 000 000 / (2 x d) from the single-precision IPB in double, kept in single
    // precision; 1579 above 2 500 000 Hz; 1523 with MII in use and the clock 0 or too fast;
    // 1581 when the IP bus clock is below 50 MHz (full duplex).
    for (const RealClock& c : RealClocks()) {
        // The clock settings come from the header of each crystal, and kClean adds full duplex and
        // the PHY set-up. That is why the MII rule below needs no case for an unused interface.
        TestProject p(kNetCfg, c.Header() + kClean);
        CpmETH* e = Eth(p);
        // Runs through 0 and all 63 non-zero dividers. Zero is the case without a clock: it must
        // not be divided by, and it raises the invalid-speed warning without the too-fast one.
        for (uint32_t d = 0; d <= 63; ++d) {
            e->Reg(CpmETH::MII_SPEED).value = d << 1;
            const auto ids = RaisedIds(p, e);
            // Follows the same steps as the rule stated above, in double until the final rounding
            // to float. This allows the exact comparison below instead of one with a tolerance.
            const float hz = d == 0 ? 0.0f : static_cast<float>(static_cast<double>(c.ipb) * 1000000.0 / (2.0 * d));
            SCOPED_TRACE(::testing::Message() << c.Name() << " divider " << d);
            EXPECT_EQ(e->MiiClockHz(), hz);
            EXPECT_EQ(e->ControlText(CpmETH::IDC_MII_SPEED), ExpectedFrequencyText(hz));
            EXPECT_EQ(ids.count(CpmETH::IDC_WARN_MII_CLOCK), hz > 2500000.0f ? 1u : 0u);
            // A clock of exactly 2 500 000 Hz is still allowed, since the comparison is strictly
            // greater.
            EXPECT_EQ(ids.count(CpmETH::IDC_MII_SPEED), hz <= 0 || hz > 2500000.0f ? 1u : 0u);
            EXPECT_EQ(ids.count(CpmETH::IDC_WARN_IPB), c.ipb < 50.0f ? 1u : 0u);
        }
    }
}

TEST(Eth, IpBusClockNeededForTheDuplexMode)
{
    TestProject p(kNetCfg, kClean);
    CpmETH* e = Eth(p);
    struct Case {
        float extMHz; // IP bus clock = 2 * external clock
        // The limits are 50 MHz for full duplex and 25 MHz for half. An external 25 MHz gives
        // exactly 50 and passes, 24.75 gives 49.5 and fails for full duplex alone, and 12.4 gives
        // 24.8 and fails for half duplex too.
        bool txFullDuplex;
        bool raised;
    } cases[] = {{25, true, false}, {24.75f, true, true}, {24.75f, false, false}, {12.4f, false, true}};
    for (const Case& c : cases) {
        // Sets the external clock in the project's shared settings, from which the module derives
        // its bus clock, so no header has to be written for each case.
        p.doc.Globals().extClk = c.extMHz;
        e->Reg(CpmETH::X_CNTRL).value = c.txFullDuplex ? 4 : 0;
        // The PHY duplex follows, so only the clock rule is under test.
        e->Reg(CpmETH::PHY_CONTROL).value = c.txFullDuplex ? 0x3100 : 0x3000;
        e->Reg(CpmETH::PHY_ANADV).value = c.txFullDuplex ? 0x0541 : 0x00A1;
        const WarningEntry* w = FindWarning(p, e, CpmETH::IDC_WARN_IPB);
        EXPECT_FLOAT_EQ(e->IpbMHz(), 2 * c.extMHz);
        EXPECT_EQ(w != nullptr, c.raised) << c.extMHz << " " << c.txFullDuplex;
        // The required rate depends on the duplex mode and appears in the form's line whether or
        // not the warning is raised. That is why the control text is checked outside the
        // condition.
        const std::string rate = c.txFullDuplex ? "50" : "25";
        EXPECT_EQ(e->ControlText(CpmETH::IDC_WARN_IPB),
                  "<A HREF=ormix:CDM/CDM/1029>IPB Clock</A> Rate must be at least " + rate + " MHz for this duplex mode");
        if (w) {
            EXPECT_EQ(w->text, "IPB Clock Rate must be at least " + rate + " MHz for this duplex mode");
            EXPECT_EQ(w->link, "ormix:CDM/CDM/1029");
        }
    }
}

TEST(Eth, EachConsistencyWarningRaisedAndCleared)
{
    TestProject p(kNetCfg, kClean);
    CpmETH* e = Eth(p);
    // The starting point must raise nothing. Otherwise the ids found for a row could not be put
    // down to that row's change.
    ASSERT_TRUE(RaisedIds(p, e).empty());
    // Each row changes one register: the bits in clear are removed first, then those in set are
    // added. Taking 0x0100 out of the PHY control 0x3100 leaves 0x3000, half duplex, while the
    // controller stays in full duplex.
    struct Case {
        const char* what;
        int reg;
        uint32_t clear, set;
        std::set<int> raised;
    } cases[] = {
        {"PHY half duplex", CpmETH::PHY_CONTROL, 0x0100, 0, {CpmETH::IDC_DUPLEX}},
        {"advertise 10BASE-T", CpmETH::PHY_ANADV, 0, 0x0020, {CpmETH::IDC_ADV_10}},
        {"advertise 100BASE-TX", CpmETH::PHY_ANADV, 0, 0x0080, {CpmETH::IDC_ADV_100}},
        {"TX half duplex", CpmETH::X_CNTRL, 0x4, 0,
         {CpmETH::IDC_DUPLEX, CpmETH::IDC_ADV_10FD, CpmETH::IDC_ADV_100FD, CpmETH::IDC_ADV_PAUSE}},
        {"no flow control", CpmETH::R_CNTRL, 0x20, 0, {CpmETH::IDC_ADV_PAUSE}},
        {"no CRC appended", CpmETH::XMIT_FSM, 0x02000000, 0, {CpmETH::IDC_WARN_CRC}},
        {"PHY loopback, RX half duplex", CpmETH::PHY_CONTROL, 0, 0x4000, {}},
        {"internal loopback, RX half duplex", CpmETH::R_CNTRL, 0, 0x03, {CpmETH::IDC_WARN_LOOPBACK}},
        {"no PHY set-up", CpmETH::PHY_DO_SETUP, 1, 0, {}},
    };
    for (const Case& c : cases) {
        // A reference to the live register, so writing its value changes the project directly.
        // RaisedIds validates afterwards and sees the change.
        REGINFO& r = e->Reg(c.reg);
        const uint32_t before = r.value;
        r.value = (r.value & ~c.clear) | c.set;
        EXPECT_EQ(RaisedIds(p, e), c.raised) << c.what;
        // Putting the old value back keeps the rows independent of one another, and the check
        // after it shows that the warnings go away once their cause is gone.
        r.value = before;
        EXPECT_TRUE(RaisedIds(p, e).empty()) << c.what;
    }
    // The PHY's loopback counts only while the PHY is set up.
    e->Reg(CpmETH::PHY_CONTROL).value |= 0x4000;
    e->Reg(CpmETH::R_CNTRL).value |= 0x02;
    // Both conditions are now in place: the PHY is in loopback and the receiver is in half duplex.
    // Either one alone leaves the list empty, as the PHY loopback row above shows for the first.
    EXPECT_EQ(RaisedIds(p, e), (std::set<int>{CpmETH::IDC_WARN_LOOPBACK}));
    e->Reg(CpmETH::PHY_DO_SETUP).value = 0;
    EXPECT_TRUE(RaisedIds(p, e).empty());

    // Marked items keep their form texts; the notes appear only while raised.
    e->Reg(CpmETH::XMIT_FSM).value = 0;
    p.doc.ValidateAll(true);
    // The visibility of the note is updated by the validation, so ValidateAll runs after each
    // change of the register and before the question is asked.
    EXPECT_TRUE(e->IsControlShown(CpmETH::IDC_WARN_CRC));
    e->Reg(CpmETH::XMIT_FSM).value = 0x03000000;
    p.doc.ValidateAll(true);
    EXPECT_FALSE(e->IsControlShown(CpmETH::IDC_WARN_CRC));
    EXPECT_TRUE(e->IsControlShown(CpmETH::IDC_WARN_IPB));
}

TEST(Eth, EnablesFollowInterfaceAndPhySetup)
{
    TestProject p(kNetCfg, kClean);
    CpmETH* e = Eth(p);
    // Refreshes the enable states and returns them in the order of the ids, so that a whole group
    // can be compared with a vector of equal values in one step.
    auto states = [&](std::initializer_list<int> ids) {
        e->UpdateControlStates();
        std::vector<bool> on;
        for (int id : ids)
            on.push_back(e->IsControlEnabled(id));
        return on;
    };
    // The three groups depend on different conditions: the first on the 18-wire interface, the
    // second on the PHY set-up as well, and the third on auto-negotiation on top of that.
    const std::initializer_list<int> mii = {CpmETH::IDC_MII_ADDR, CpmETH::IDC_MII_DIV, CpmETH::IDC_PHY_SETUP};
    const std::initializer_list<int> phy = {CpmETH::IDC_PHY_DIS_MII, CpmETH::IDC_SPEED, CpmETH::IDC_DUPLEX,
                                            CpmETH::IDC_CUSTOM_LIST, CpmETH::IDC_CUSTOM_ADD};
    const std::initializer_list<int> adv = {CpmETH::IDC_ADV_PAUSE, CpmETH::IDC_ADV_10, CpmETH::IDC_WAIT_AN};
    EXPECT_EQ(states(mii), std::vector<bool>(3, true));
    EXPECT_EQ(states(phy), std::vector<bool>(5, true));
    EXPECT_EQ(states(adv), std::vector<bool>(3, true));
    EXPECT_TRUE(e->IsControlShown(CpmETH::IDC_AN_NOTE));
    EXPECT_FALSE(e->IsControlEnabled(CpmETH::IDC_CUSTOM_EDIT)); // nothing selected

    // The steps below build on each other, from the innermost condition outwards. Turning
    // auto-negotiation off changes 0x3100 to 0x2100 and takes only the third group's items with
    // it.
    e->Reg(CpmETH::PHY_CONTROL).value &= ~0x1000u; // no auto-negotiation
    EXPECT_EQ(states(adv), std::vector<bool>(3, false));
    EXPECT_FALSE(e->IsControlShown(CpmETH::IDC_AN_NOTE));
    e->Reg(CpmETH::PHY_DO_SETUP).value = 0;
    // Without the PHY set-up its settings are disabled, but the MII items stay enabled, among them
    // the one that switches the set-up back on.
    EXPECT_EQ(states(phy), std::vector<bool>(5, false));
    EXPECT_EQ(states(mii), std::vector<bool>(3, true));
    e->Reg(CpmETH::R_CNTRL).value &= ~0x4u; // 7-wire
    EXPECT_EQ(states(mii), std::vector<bool>(3, false));
}

TEST(Eth, PinListsFollowTheInterface)
{
    // 18-wire with PHY set-up while the group gives the pins without MII.
    TestProject p(kNetCfg, kClean + "#define GPIO_PORT_CONFIG_INIT 0x00040000U\n");
    CpmETH* e = Eth(p);
    // The list holds the pin settings that would satisfy the current interface, closed by PIN_END.
    // With the PHY set-up in use the MII pins are needed, so a single setting remains.
    EXPECT_EQ(e->Pins(), (PinRequirement{0x50005, PIN_END}));
    // The port group has the value 4 from the second define, which takes the place of the 5 in
    // kClean. It is not in the list, so the warning is raised.
    const WarningEntry* w = FindWarning(p, e, CpmETH::IDC_WARN_PINS);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(Contains(e->ControlText(CpmETH::IDC_WARN_PINS), "Ethernet 18-wire with MII"))
        << e->ControlText(CpmETH::IDC_WARN_PINS);
    e->Reg(CpmETH::PHY_DO_SETUP).value = 0;
    // Without the PHY set-up the MII pins are optional, so the setting without them is accepted
    // too and the warning goes away with no change to the pins.
    EXPECT_EQ(e->Pins(), (PinRequirement{0x50005, 0x50004, PIN_END}));
    EXPECT_EQ(FindWarning(p, e, CpmETH::IDC_WARN_PINS), nullptr);
    e->Reg(CpmETH::R_CNTRL).value &= ~0x4u;
    // The size includes PIN_END, so the 7-wire interface accepts four settings. The present one is
    // not among them, and the warning returns.
    EXPECT_EQ(e->Pins().size(), 5u);
    EXPECT_NE(FindWarning(p, e, CpmETH::IDC_WARN_PINS), nullptr);
}

TEST(Eth, SpeedListPositions)
{
    TestProject p(kNetCfg, "#define FEC_PHY_CONTROL_INIT 0x0040U\n");
    CpmETH* e = Eth(p);
    // The position is made of two separate register bits, 0x2000 counting as 1 and 0x0040 as 2.
    // The value 0x0040 therefore gives 2, and 0x2140 below gives 3.
    EXPECT_EQ(e->SpeedPosition(), 2); // a position the list does not offer
    e->SetSpeedPosition(1);
    // Both speed bits are replaced, not just one: 0x0040 is removed and 0x2000 is set.
    EXPECT_EQ(e->Reg(CpmETH::PHY_CONTROL).value, 0x2000u);
    e->Reg(CpmETH::PHY_CONTROL).value = 0x2140;
    EXPECT_EQ(e->SpeedPosition(), 3);
    e->SetSpeedPosition(0);
    // Going from 0x2140 to position 0 clears the two speed bits and leaves the duplex bit 0x0100
    // alone.
    EXPECT_EQ(e->Reg(CpmETH::PHY_CONTROL).value, 0x0100u);
}

TEST(Eth, CustomPhyEntryChecks)
{
    // Index and value have their own checks and messages. Register 0 and registers 4 to 8 are
    // refused by name, while 1, 3, 9 and 31 are accepted. Both fields take decimal and prefixed
    // numbers. The largest 32-bit number as an index must be reported as too high and not wrap
    // round to a negative one.
    struct Case {
        const char* index;
        const char* value;
        const char* message; // empty: accepted
    } cases[] = {
        {"1", "0xffff", ""},
        {"3", "12", ""},
        {"9", "0", ""},
        {"31", "017", ""},
        {"0", "1", "Can not write directly to the MII Control Register"},
        {"4", "1", "Can not write directly to the Auto-Negotiation Registers"},
        {"8", "1", "Can not write directly to the Auto-Negotiation Registers"},
        // The index is a numeric field 0 to 31 with the standard range messages.
        {"32", "1", "Entered value must be lower than 32"},
        {"4294967295", "1", "Entered value must be lower than 32"},
        {"-1", "1", "Entered value must not be negative."},
        {"x", "1", "Invalid value entered!"},
        {"3x", "1", "Invalid value entered!"},
        {"", "1", "Invalid value entered!"},
        {"0x1F", "1", ""},
        {" 30 ", "1", ""},
        {"1", "0x10000", "Please enter a number between 0 and 0xffff"},
        {"1", "12abc", "Please enter a number between 0 and 0xffff"},
        {"1", "-1", "Please enter a number between 0 and 0xffff"},
        {"1", "", "Please enter a number between 0 and 0xffff"},
    };
    for (const Case& c : cases) {
        uint32_t reg = 99, value = 99;
        EXPECT_EQ(CpmETH::CheckEntry(c.index, c.value, reg, value), c.message) << c.index << " " << c.value;
    }
    // A leading zero makes the value octal, so "017" is 1 * 8 + 7 = 15. A decimal reading would
    // give 17.
    uint32_t reg = 0, value = 0;
    ASSERT_TRUE(CpmETH::CheckEntry("31", "017", reg, value).empty());
    EXPECT_EQ(value, 15u);
    // The text pads the register to two hex digits and the value to four. With this fixed width,
    // sorting the entries as text also sorts them by register and then by value.
    EXPECT_EQ(CpmETH::EntryText(0x1f, 0xabc), "PHYREG[0x1f] = 0x0abc");
}

TEST(Eth, CustomPhyListAddEditDelete)
{
    TestProject p(kNetCfg, kClean + "#define FEC_PHY_CUSTOMCTL0 0x00110002U\n#define FEC_PHY_CUSTOMCTL3 0x00100001U\n");
    CpmETH* e = Eth(p);
    RecordingUi ui;
    // Each row holds the PHY register in its upper half and the value in its lower half, so
    // 0x00110002 is register 0x11 with value 2. The unused rows 1 and 2 are skipped, and the list
    // is sorted, not kept in row order.
    EXPECT_EQ(e->Entries(), (std::vector<std::string>{"PHYREG[0x10] = 0x0001", "PHYREG[0x11] = 0x0002"}));
    std::vector<std::pair<uint32_t, uint32_t>> answers;
    // Takes the place of the dialog. It records the values it was offered, leaves the register as
    // it is and returns a new value through the references; true accepts the entry. The first call
    // gives 0x0101, the second 0x0102, so each entry can be recognised.
    e->SetEntryEditor([&](uint32_t& reg, uint32_t& value) {
        answers.push_back({reg, value});
        value = 0x0100 + static_cast<uint32_t>(answers.size());
        return true;
    });
    e->AddEntry(); // proposed: register 16, value 0
    EXPECT_EQ(answers.back(), (std::pair<uint32_t, uint32_t>{16, 0}));
    // Two writes to one register are both kept, in text order.
    EXPECT_EQ(e->Entries()[1], "PHYREG[0x10] = 0x0101");
    // The selection goes to the new entry at its sorted place, which is between the two existing
    // ones and not at the end.
    EXPECT_EQ(e->SelectedEntry(), 1);
    // The rows are rewritten from the sorted list, closing the gaps: the new entry is now in row
    // 1, directly after the first one.
    EXPECT_EQ(e->Reg(CpmETH::PHY_CUSTOMCTL0 + 1).value, 0x00100101u);
    e->UpdateControlStates();
    EXPECT_TRUE(e->IsControlEnabled(CpmETH::IDC_CUSTOM_EDIT));

    // Editing offers the selected entry's current register and value, unlike adding, which
    // proposes fixed ones.
    e->SelectEntry(2);
    e->EditEntry();
    EXPECT_EQ(answers.back(), (std::pair<uint32_t, uint32_t>{0x11, 2}));
    EXPECT_EQ(e->Entries()[2], "PHYREG[0x11] = 0x0102");

    for (int i = 0; i < 5; ++i)
        e->AddEntry();
    // Three entries and five more fill the eight rows. No message has appeared up to here, so the
    // one that follows belongs to the ninth attempt.
    EXPECT_EQ(e->Entries().size(), 8u);
    EXPECT_TRUE(ui.asked.empty());
    e->AddEntry();
    EXPECT_EQ(ui.Texts(), (std::vector<std::string>{"Can not add more than 8 custom values"}));
    EXPECT_EQ(e->Entries().size(), 8u);

    // Deleting the last entry selects the one before it; the rows follow the list.
    e->SelectEntry(7);
    e->DeleteEntry();
    EXPECT_EQ(e->SelectedEntry(), 6);
    // Seven entries remain in rows 0 to 6. The row that became free is set to zero, so the deleted
    // entry cannot come back from it.
    EXPECT_EQ(e->Reg(CpmETH::PHY_CUSTOMCTL0 + 7).value, 0u);
    e->SelectEntry(0);
    e->DeleteEntry();
    // With a later entry left to move up, the selection keeps its position and now stands for the
    // next entry, which has also moved into row 0.
    EXPECT_EQ(e->SelectedEntry(), 0);
    EXPECT_EQ(e->Entries().size(), 6u);
    EXPECT_EQ(e->Reg(CpmETH::PHY_CUSTOMCTL0).value, 0x00100101u);

    // Leaving the PHY set-up clears the selection.
    e->Reg(CpmETH::PHY_DO_SETUP).value = 0;
    e->UpdateControlStates();
    // The value -1 stands for no selection. It is set while the enable states are updated, so the
    // edit and delete items have nothing left to act on.
    EXPECT_EQ(e->SelectedEntry(), -1);
}

TEST(Eth, CustomListFollowsTheWidgetSelection)
{
    TestApp();
    TestProject p(kNetCfg, kClean + "#define FEC_PHY_CUSTOMCTL5 0x00110002U\n#define FEC_PHY_CUSTOMCTL6 0x00100001U\n");
    CpmETH* e = Eth(p);
    e->CreateForm(nullptr);
    // The form has to exist before its list can be found. The two rows come from registers 5 and 6
    // and appear in sorted order, starting at the top.
    auto* list = qobject_cast<QListWidget*>(e->FindControl(CpmETH::IDC_CUSTOM_LIST));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(0)->text().toStdString(), "PHYREG[0x10] = 0x0001");
    EXPECT_FALSE(e->IsControlEnabled(CpmETH::IDC_CUSTOM_DEL));
    // Choosing a row in the widget has to reach the module through the widget's own signal, since
    // nothing in the test calls SelectEntry or UpdateControlStates.
    list->setCurrentRow(1);
    EXPECT_EQ(e->SelectedEntry(), 1);
    EXPECT_TRUE(e->IsControlEnabled(CpmETH::IDC_CUSTOM_DEL));
    e->DeleteEntry();
    // Deleting through the module has to update the widget as well, both the number of rows and
    // the current one.
    EXPECT_EQ(list->count(), 1);
    EXPECT_EQ(list->currentRow(), 0);
    // Storing the form writes the list from the first row on.
    e->ApplyControls();
    // The remaining entry was read from row 6 and is stored in row 0, with its old row set to
    // zero. If that row kept its value, the entry would exist twice.
    EXPECT_EQ(e->Reg(CpmETH::PHY_CUSTOMCTL0).value, 0x00100001u);
    EXPECT_EQ(e->Reg(CpmETH::PHY_CUSTOMCTL0 + 6).value, 0u);
    e->DestroyForm();
}

TEST(Eth, PhyRegisterDialogKeepsARefusedEntry)
{
    TestApp();
    // Created before the dialog is used, so that the message is recorded and can be read back
    // through Texts.
    RecordingUi ui;
    CPhyRegDlg dlg(16, 0);
    EXPECT_EQ(dlg.ValueEdit()->text().toStdString(), "0x0000");
    dlg.IndexEdit()->setText("5");
    dlg.accept();
    // A refused accept leaves the dialog's result at its initial Rejected, and the same dialog can
    // be corrected and accepted below.
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_EQ(ui.Texts(), (std::vector<std::string>{"Can not write directly to the Auto-Negotiation Registers"}));
    dlg.IndexEdit()->setText("20");
    dlg.ValueEdit()->setText("0x1234");
    dlg.accept();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    // Register and Value are read after the successful accept, as they give the numbers that were
    // checked there.
    EXPECT_EQ(dlg.Register(), 20u);
    EXPECT_EQ(dlg.Value(), 0x1234u);
}

TEST(Eth, PhyRegisterDialogIndexSpinsFrom1To31WithTheStandardMessages)
{
    TestApp();
    RecordingUi ui;
    CPhyRegDlg dlg(30, 0);
    ASSERT_NE(dlg.IndexUp(), nullptr);
    ASSERT_NE(dlg.IndexDown(), nullptr);
    // The spin runs from 1 to 31 by the spin rule.
    dlg.IndexUp()->click();
    EXPECT_EQ(dlg.IndexEdit()->text().toStdString(), "31");
    // A step at the upper end has no effect; the value does not wrap round to 1.
    dlg.IndexUp()->click();
    EXPECT_EQ(dlg.IndexEdit()->text().toStdString(), "31");
    // Zero can be typed but is below the spin's range. Even a step down brings it up to the lower
    // end, 1, and a further step stays there.
    dlg.IndexEdit()->setText("0");
    dlg.IndexDown()->click();
    EXPECT_EQ(dlg.IndexEdit()->text().toStdString(), "1");
    dlg.IndexDown()->click();
    EXPECT_EQ(dlg.IndexEdit()->text().toStdString(), "1");
    // A number typed in hex stays in hex when it is stepped, so 0x10 becomes 0x11 and not 17.
    dlg.IndexEdit()->setText("0x10");
    dlg.IndexUp()->click();
    EXPECT_EQ(dlg.IndexEdit()->text().toStdString(), "0x11");
    // Typed values outside the field get the standard messages, and the dialog stays open.
    for (const auto& [text, message] : {std::pair{"32", "Entered value must be lower than 32"},
                                        std::pair{"-2", "Entered value must not be negative."},
                                        std::pair{"abc", "Invalid value entered!"}}) {
        // Emptying the record first leaves just the message of the current text to compare, and
        // also proves that there is exactly one.
        ui.asked.clear();
        dlg.IndexEdit()->setText(text);
        dlg.accept();
        EXPECT_EQ(dlg.result(), QDialog::Rejected) << text;
        EXPECT_EQ(ui.Texts(), std::vector<std::string>{message}) << text;
    }
}

TEST(Eth, AddressBytesRefuseWhatDoesNotParse)
{
    TestApp();
    TestProject p(kNetCfg, kClean);
    CpmETH* e = Eth(p);
    RecordingUi ui;
    e->CreateForm(nullptr);
    // The six address bytes have consecutive control ids, so an offset of 1 is the second byte and
    // 5 the sixth.
    auto* byte2 = qobject_cast<QLineEdit*>(e->FindControl(CpmETH::IDC_PADDR + 1));
    ASSERT_NE(byte2, nullptr);
    EXPECT_EQ(byte2->text().toStdString(), "00");
    // Three ways to fail: no hex digits at all, more than the two digits of a byte, and a valid
    // digit followed by one that is not.
    for (const char* bad : {"zz", "123", "1g"}) {
        byte2->setText(bad);
        EXPECT_FALSE(e->ValidateControls(true)) << bad;
    }
    // One message for each refused text, so a failed validation does not report the same field
    // twice.
    EXPECT_EQ(ui.Texts().size(), 3u);
    EXPECT_EQ(ui.Texts()[0], "Invalid value entered!");
    byte2->setText("9f");
    EXPECT_TRUE(e->ValidateControls(true));
    // The second byte lands in bits 16 to 23 of the first address register, as the first byte has
    // the top eight bits.
    EXPECT_EQ(e->Reg(CpmETH::PADDR1).value, 0x009F0000u);
    auto* byte6 = qobject_cast<QLineEdit*>(e->FindControl(CpmETH::IDC_PADDR + 5));
    byte6->setText("a5");
    EXPECT_TRUE(e->ValidateControls(true));
    // The sixth byte shares its register with the type field. Storing a5 changes bits 16 to 23 and
    // has to leave 0x8808 in the lower half as it was.
    EXPECT_EQ(e->Reg(CpmETH::PADDR2).value, 0x00A58808u); // the type field stays
    e->DestroyForm();
}

TEST(Eth, HeaderRoundTripAndSummaries)
{
    // The values are chosen so that each shows in the summary. The address 00:04:9f:00:12:34 is
    // split over two registers, four bytes in the first and two in the upper half of the second,
    // above the type field.
    const std::string body = kClean + "#define FEC_ECNTRL_INIT 0x00000003U\n#define FEC_IMASK_INIT 0x80200000U\n"
                                      "#define FEC_PADDR1_INIT 0x00049F00U\n#define FEC_PADDR2_INIT 0x12348808U\n"
                                      "#define FEC_MII_PHY_ADDR 0x1FU\n#define FEC_PHY_WAIT_AN_DONE 1\n"
                                      "#define FEC_PHY_CUSTOMCTL2 0x001F8000U\n#define FEC_MIB_CONTROL_INIT 0x40000000U\n"
                                      "#define FEC_X_WMRK_INIT 0x00000003U\n#define FEC_RFIFO_CNTRL_INIT 0x04000000U\n"
                                      "#define FEC_RFIF0_ALARM_INIT 0x00000300U\n#define FEC_TFIFO_CNTRL_INIT 0x07000000U\n"
                                      "#define FEC_TFIFO_ALARM_INIT 0x000003FFU\n";
    TestProject p(kNetCfg, body);
    CpmETH* e = Eth(p);
    auto* fifo = p.Get<CpmETH_FIFO>("FEC", "ETH_FIFO");
    ASSERT_NE(fifo, nullptr);
    EXPECT_EQ(fifo->WatermarkBytes(), 256u);
    ASSERT_TRUE(p.Save());
    // The header text has the defines and the readable summary, and the list below looks for both.
    // The alarm levels appear there in decimal: 0x300 as 768 and 0x3FF as 1023.
    const std::string h = p.HeaderText();
    for (const char* line : {"Physical Address: 00:04:9f:00:12:34", "Ethernet Interface: 18-wire 10/100 Mb/s mode",
                             "MII Speed: 2.35714 MHz", "Heartbeat Error Interrupt: Enabled",
                             "TX FIFO Watermark Level: 256 bytes", "TX FIFO Granularity    : Full - 28 bytes",
                             "TX FIFO Alarm Level    : 1023", "RX FIFO Granularity    : 4 bytes",
                             "RX FIFO Alarm Level    : 768", "#define FEC_RFIF0_ALARM_INIT",
                             "0x001F8000U"})
        EXPECT_TRUE(Contains(h, line)) << line << "\n" << h;

    // The saved project is opened in a document of its own, so the comparison rests on what was
    // written to disk and not on the modules still in memory.
    CProjDoc again;
    again.SetProgramFolder(p.Dir().str() + "/");
    again.SetSecondary(true);
    ASSERT_TRUE(again.OpenProject((p.Dir() / "p").string()));
    auto* back = dynamic_cast<CpmETH*>(FindModule(&again, "FEC", "ETH"));
    auto* backFifo = dynamic_cast<CpmETH_FIFO*>(FindModule(&again, "FEC", "ETH_FIFO"));
    ASSERT_NE(back, nullptr);
    ASSERT_NE(backFifo, nullptr);
    // The entry was given in row 2 and is still listed once after the round trip: register 0x1f in
    // the upper half, value 0x8000 in the lower.
    EXPECT_EQ(back->Entries(), (std::vector<std::string>{"PHYREG[0x1f] = 0x8000"}));
    for (int r = 0; r < CpmETH::REG_COUNT; ++r)
        EXPECT_EQ(back->Reg(r).value, e->Reg(r).value) << e->Reg(r).name;
    for (int r = 0; r < CpmETH_FIFO::REG_COUNT; ++r)
        EXPECT_EQ(backFifo->Reg(r).value, fifo->Reg(r).value) << fifo->Reg(r).name;
}

TEST(EthFifo, AlarmAboveItsFieldIsRefused)
{
    TestApp();
    TestProject p(kNetCfg, "#define FEC_TFIFO_ALARM_INIT 0x00000100U\n");
    auto* fifo = p.Get<CpmETH_FIFO>("FEC", "ETH_FIFO");
    RecordingUi ui;
    fifo->CreateForm(nullptr);
    auto* alarm = qobject_cast<QLineEdit*>(fifo->FindControl(CpmETH_FIFO::IDC_TX_ALARM));
    ASSERT_NE(alarm, nullptr);
    EXPECT_EQ(alarm->text().toStdString(), "256");
    // The field is ten bits wide, so 1023 is the highest level. Stored in the register, 1024 would
    // need an eleventh bit, which is why the form has to refuse it and not cut it off.
    alarm->setText("1024");
    EXPECT_FALSE(fifo->ValidateControls(false));
    alarm->setText("1023");
    EXPECT_TRUE(fifo->ValidateControls(true));
    EXPECT_EQ(fifo->Reg(CpmETH_FIFO::TFIFO_ALARM).value, 0x3FFu);
    fifo->DestroyForm();
}

TEST(EthForms, FitTheModulePane)
{
    TestApp();
    TestProject p(kNetCfg, kClean);
    // Both modules are cast to their common base so that one loop can build and measure either
    // form.
    for (CModule* m : {static_cast<CModule*>(Eth(p)), static_cast<CModule*>(p.Get<CpmETH_FIFO>("FEC", "ETH_FIFO"))}) {
        auto* area = qobject_cast<QScrollArea*>(m->CreateForm(nullptr));
        ASSERT_NE(area, nullptr);
        EXPECT_LE(area->widget()->minimumSizeHint().width(), 560) << m->Kind();
        // The form is created without a parent widget that would delete it, so the test destroys
        // it while the application object and the project still exist.
        m->DestroyForm();
    }
}
