// LocalPlus chip selects: the boot chip select and the board switches, wait displays, the pin
// descriptions the multiplexer shows, and the burst options.
#include "controls/Colors.h"
#include "modules/memory_bus/CpmLPC.h"
#include "modules/memory_bus/CpmLPC_CS.h"
#include "modules/memory_bus/CpmLPC_CSOPT.h"
#include "modules/pins/CpmGPIO.h"
#include "ProjectFixture.h"
#include "QtApp.h"
#include "RealClocks.h"

#include <gtest/gtest.h>

#include <algorithm>

using L = CpmLPC_CS;

namespace {

// The braces nest LPC_CS, LPC_CSOPT and LPC_SCLPC under LPC. CDM is listed because Porcfg and the
// switch test work on its PORCFG register.
const char* const kCfg = "CDM CDM NONE -\nGPIO GPIO NONE -\nLPC LPC NONE -\n{\nLPC LPC_CS NONE -\nLPC LPC_CSOPT NONE -\n"
                         "LPC LPC_SCLPC NONE -\n}\n";
const std::string kHwWarning =
    "LPC hardware-dependent items were changed, don't forget to change jumpers/switches on the board";

// Compares whole warning texts, so a message that merely contains the text does not count.
bool HasWarning(const TestProject& p, const std::string& text)
{
    const auto all = p.WarningTexts();
    return std::find(all.begin(), all.end(), text) != all.end();
}

// Hands out a reference into the CDM module of the project, so a test sees edits made through the
// LPC form at once. Both lookups are dereferenced unchecked: call it for projects built from kCfg,
// and keep the project alive while the reference is used.
uint32_t& Porcfg(TestProject& p)
{
    return FindModule(&p.doc, "CDM", "CDM")->FindRegister("PORCFG_READ_ONLY")->value;
}

} // namespace

TEST(LpcBootCs, FromTheResetConfiguration)
{
    // Each pair is a reset word and the boot chip select it yields. Comparing rows shows the
    // mapping: 0x0000 gives a wait byte of 0x04 in bits 16 to 23, while the two words with bit
    // 0x0800 set give 0x30. Bit 0x1000 adds 0x04 at the low end, and 0x8000 turns 0x7801 into
    // 0x7C01.
    struct Case {
        uint32_t reset, boot;
    } cases[] = {
        {0x0C08, 0x00307801}, {0x0000, 0x00047801}, {0x1000, 0x00047805}, {0x8000, 0x00047C01},
        {0x0100, 0x00047B01}, {0x4000, 0x0004FD01}, {0x6000, 0x0004FF01}, {0xA800, 0x00307D01},
        {0x2000, 0x00047501},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(L::BootCsFromResetConfig(c.reset), c.boot) << std::hex << c.reset;
        // The way back is compared through the boot value and not through the reset bits, because
        // several reset words can share one boot value. 0x0C08, for example, also carries bits
        // that the boot value does not show.
        uint32_t bits = 0;
        ASSERT_TRUE(L::ResetConfigFromBootCs(c.boot, bits));
        EXPECT_EQ(L::BootCsFromResetConfig(bits), c.boot);
    }
    // The first combination wins: Large Flash alone rather than Large Flash with Most Graphics.
    uint32_t bits = 0;
    ASSERT_TRUE(L::ResetConfigFromBootCs(0x00047C01, bits));
    EXPECT_EQ(bits, L::kLargeFlash);
    // No switch combination produces this word, so the search reports failure.
    EXPECT_FALSE(L::ResetConfigFromBootCs(0x00041701, bits));
}

TEST(LpcBootCs, SwitchesEditOnlyTheirBitsOfTheClockModule)
{
    TestApp();
    // With 0x0C08 in PORCFG, the boot chip select and CS0 both start at 0x00307801 although the
    // header defines neither.
    TestProject p(kCfg, "#define CDM_PORCFG_READ_ONLY 0x00000C08U\n");
    auto* cs = p.Get<L>("LPC", "LPC_CS");
    ASSERT_NE(cs, nullptr);
    EXPECT_EQ(cs->Reg(L::BOOTCS).value, 0x00307801u);
    EXPECT_EQ(cs->Reg(L::CS0).value, 0x00307801u);
    EXPECT_FALSE(HasWarning(p, kHwWarning));

    cs->CreateForm(nullptr);
    EXPECT_FALSE(cs->IsControlEnabled(L::IDC_RST_CFG15)); // locked until the hardware items are enabled
    // SetChecked changes the control; ControlWritten then tells the module, which updates the
    // enable states. The test has to make both calls because no user event does it.
    auto* hw = dynamic_cast<CSetBit*>(cs->FindNode(L::IDC_HW_ENABLE)->ctrl);
    hw->SetChecked(true);
    cs->ControlWritten(hw);
    EXPECT_TRUE(cs->IsControlEnabled(L::PageId(0, L::IDC_WAIT_X)));

    auto* largeFlash = dynamic_cast<CSetBit*>(cs->FindNode(L::IDC_RST_CFG15)->ctrl);
    largeFlash->SetChecked(true);
    cs->ControlWritten(largeFlash);
    // Large Flash adds 0x8000 to 0x0C08. The boot value follows from 0x7801 to 0x7C01 and keeps
    // its wait byte of 0x30, since bit 0x0800 is untouched.
    EXPECT_EQ(Porcfg(p), 0x00008C08u);
    EXPECT_EQ(cs->Reg(L::BOOTCS).value, 0x00307C01u);
    EXPECT_FALSE(cs->IsControlEnabled(L::IDC_RST_CFG8));  // Most Graphics needs Large Flash off
    EXPECT_FALSE(cs->IsControlEnabled(L::IDC_RST_CFG14));
    EXPECT_TRUE(cs->IsControlEnabled(L::IDC_RST_CFG13));
    p.doc.ValidateAll(true);
    EXPECT_TRUE(HasWarning(p, kHwWarning));
    // Once the switches have been changed, the box that unlocked them is itself locked.
    EXPECT_FALSE(cs->IsControlEnabled(L::IDC_HW_ENABLE));

    // Editing the boot page finds the switches; a value none gives leaves them alone.
    CSetCtrl* waitX = cs->FindNode(L::PageId(0, L::IDC_WAIT_X))->ctrl;
    // The register is set directly and ControlWritten starts the search for matching switches.
    // 0x00047805 needs 0x1000 with 0x8000 and 0x0800 clear, so 0x8C08 becomes 0x1408; the bits
    // 0x0400 and 0x0008 do not belong to the result and stay.
    cs->Reg(L::BOOTCS).value = 0x00047805;
    cs->ControlWritten(waitX);
    EXPECT_EQ(Porcfg(p), 0x00001408u);
    EXPECT_FALSE(cs->BootCsUnreachable());
    // A wait byte of 5 matches no switch setting, so PORCFG stays at 0x1408 and the page reports
    // the value as unreachable.
    cs->Reg(L::BOOTCS).value = 0x00057805;
    cs->ControlWritten(waitX);
    EXPECT_EQ(Porcfg(p), 0x00001408u);
    EXPECT_TRUE(cs->BootCsUnreachable());
    EXPECT_EQ(cs->TextColor(L::IDC_UNREACHABLE), kWarningTextColor);

    cs->SelfTestControls(); // every chip-select page, the boot page among them
    // Page 0 is the boot page and chip select n sits on page n + 1, so page 8 is the last one.
    EXPECT_NE(cs->FindControl(L::PageId(8, L::IDC_WAIT_P)), nullptr);
    cs->DestroyForm();

    // Without a clock module the boot CS follows a reset configuration of 0.
    TestProject alone("LPC LPC NONE -\n{\nLPC LPC_CS NONE -\n}\n", "");
    EXPECT_EQ(alone.Get<L>("LPC", "LPC_CS")->Reg(L::BOOTCS).value, 0x00047801u);
}

TEST(LpcChipSelect, WaitClocksByType)
{
    // Bits 4 and 5 pick how the two wait bytes are used. Here the low byte (bits 16 to 23) is 3
    // and the high byte (bits 24 to 31) is 1. Type 0 uses 3 for both directions, type 1 writes
    // with 1, type 2 writes with 1 * 256 + 3 = 259, and type 3 uses 259 for both.
    struct Case {
        uint32_t word;
        const char* read;
        const char* write;
    } cases[] = {
        {0x01030000, "3", "3"},   {0x01030010, "3", "1"},
        {0x01030020, "3", "259"}, {0x01030030, "259", "259"},
    };
    for (const Case& c : cases) {
        const auto [rd, wr] = L::WaitTexts(c.word);
        EXPECT_EQ(rd, c.read) << std::hex << c.word;
        EXPECT_EQ(wr, c.write) << std::hex << c.word;
    }
    TestProject p(kCfg, "#define LPC_LPC_CS3_INIT 0x01030020U\n");
    auto* cs = p.Get<L>("LPC", "LPC_CS");
    // Recalculate fills the display texts without a form. CS3 is on page 4 because page 0 belongs
    // to the boot chip select.
    cs->Recalculate();
    EXPECT_EQ(cs->ControlText(L::PageId(4, L::IDC_WRITE_CLKS)), "259");
}

TEST(LpcChipSelect, PinDescriptionsOnThePinOut)
{
    // CS0 and CS2 get the same word on purpose: with the master enable in LPC_CTL still clear, CS0
    // is described as active and CS2 as disabled.
    TestProject p(kCfg, "#define LPC_LPC_CS1_INIT 0x00009700U\n#define LPC_LPC_CS2_INIT 0x00001D00U\n"
                        "#define LPC_LPC_CS0_INIT 0x00001D00U\n");
    auto* cs = p.Get<L>("LPC", "LPC_CS");
    auto* lpc = p.Get<CpmLPC>("LPC", "LPC");
    EXPECT_EQ(cs->DescribeChipSelect(0), "CS0 Addr:25/26 bits; Data:2 bytes");
    EXPECT_EQ(cs->DescribeChipSelect(2), "CS2 Addr:25/26 bits; Data:2 bytes (Disabled)"); // master enable off
    lpc->Reg(CpmLPC::LPC_CTL).value = 0x01;
    EXPECT_EQ(cs->DescribeChipSelect(2), "CS2 Addr:25/26 bits; Data:2 bytes");
    EXPECT_EQ(cs->DescribeChipSelect(1), "CS1 MUX: Addr:16 bits; Data:4 bytes");
    // CS3 has no define, so it stays disabled even with the master enable on.
    EXPECT_EQ(cs->DescribeChipSelect(3), "CS3 Addr:8 bits; Data:1 byte (Disabled)");

    auto* gpio = p.Get<CpmGPIO>("GPIO");
    std::string name, function, link;
    bool isGpio = false;
    // The multiplexer takes the function text of pin 11 from the chip-select module, and the link
    // names the page that configures it.
    ASSERT_TRUE(gpio->GetPinInfo(11, name, function, &link, isGpio));
    EXPECT_EQ(name, "CS1");
    EXPECT_EQ(function, "CS1 MUX: Addr:16 bits; Data:4 bytes");
    EXPECT_EQ(link, "ormix:LPC/LPC_CS");
}

TEST(LpcHeader, BootChipSelectIsNeverWrittenAndOptionsRoundTrip)
{
    // 0x10000000 sets bit 28 alone. 0x33333330 leaves the lowest two-bit field at 0, which is why
    // the dead cycles of chip select 0 show index 0.
    TestProject p(kCfg, "#define LPC_LPC_CS5_INIT 0x12345678U\n#define LPC_BURSTCTL_INIT 0x10000000U\n"
                        "#define LPC_DEADCYCLE_INIT 0x33333330U\n");
    auto* opt = p.Get<CpmLPC_CSOPT>("LPC", "LPC_CSOPT");
    // Chip select 7's "Burst Read Enable" is value bit 28; chip select 0's dead cycles the lowest two bits.
    auto* burstRead7 = dynamic_cast<CSetBit*>(opt->FindNode(CpmLPC_CSOPT::kPageBase + 70 + CpmLPC_CSOPT::IDC_BURST_READ)->ctrl);
    EXPECT_TRUE(burstRead7->IsChecked());
    auto* dead0 = dynamic_cast<CSetMode*>(opt->FindNode(CpmLPC_CSOPT::kPageBase + CpmLPC_CSOPT::IDC_DEADCYCLES)->ctrl);
    EXPECT_EQ(dead0->RegisterIndex(), 0);
    ASSERT_TRUE(p.Save());
    const std::string text = p.HeaderText();
    EXPECT_EQ(text.find("BOOTCS"), std::string::npos);
    EXPECT_NE(text.find("#define LPC_LPC_CS5_INIT                  0x12345678U"), std::string::npos);
    EXPECT_NE(text.find("#define LPC_DEADCYCLE_INIT                0x33333330U"), std::string::npos);
    // Feeds the saved header back from the line after APPCFG_EXTCLK. If that name were absent,
    // both searches would give npos and npos + 1 wraps to 0, so the whole text would be used.
    TestProject again(kCfg, text.substr(text.find("\n", text.find("APPCFG_EXTCLK")) + 1));
    for (const char* kind : {"LPC", "LPC_CS", "LPC_CSOPT"}) {
        CModuleBase* a = FindModule(&p.doc, "LPC", kind);
        CModuleBase* b = FindModule(&again.doc, "LPC", kind);
        for (int i = 0; i < a->RegisterCount(); ++i)
            EXPECT_EQ(b->Reg(i).value, a->Reg(i).value) << a->Reg(i).name;
    }
}

TEST(LpcWaits, ClockCountsAtTheRealClocks)
{
    // The wait displays are counts of bus clocks, not times: at every real crystal each
    // page shows the counts, whatever the clock.
    for (const RealClock& c : RealClocks()) {
        TestProject p(kCfg, c.Header() + "#define LPC_CS1_INIT 0x01301020U\n#define LPC_CS2_INIT 0x02FF1030U\n"
                                         "#define LPC_CS3_INIT 0x00071010U\n");
        auto* cs = p.Get<L>("LPC", "LPC_CS");
        p.doc.ValidateAll(true);
        // Relies on register index and page number being the same from the boot page 0 up to page
        // 8.
        for (int page = 0; page < 9; ++page) {
            const uint32_t w = cs->Reg(page).value;
            // Recomputes the counts from what each register holds. A word of 0x01301020 has x =
            // 48, pp = 1 and type 2, so reads take 48 clocks and writes 1 * 256 + 48 = 304.
            const uint32_t x = (w >> 16) & 0xFF, pp = w >> 24, both = pp * 256 + x;
            const uint32_t type = (w >> 4) & 3;
            const uint32_t rd = type == 3 ? both : x;
            const uint32_t wr = type == 0 ? x : type == 1 ? pp : both;
            EXPECT_EQ(cs->ControlText(L::PageId(page, L::IDC_READ_CLKS)), std::to_string(rd)) << c.Name() << " " << page;
            EXPECT_EQ(cs->ControlText(L::PageId(page, L::IDC_WRITE_CLKS)), std::to_string(wr)) << c.Name() << " " << page;
        }
    }
}
