// Address map windows and their checks; the boot-time chip-select space.
#include "controls/Colors.h"
#include "core/TextUtil.h"
#include "modules/system/CpmIPBI.h"
#include "modules/system/CpmSTARTUP_BOOT.h"
#include "ProjectFixture.h"
#include "QtApp.h"

#include <gtest/gtest.h>

#include <algorithm>

using W = CpmIPBI::Window;

namespace {

// Two top-level modules, with STARTUP_BOOT nested inside STARTUP by the braces. Tests reach the
// nested one by giving FindModule or Get both the name and the kind.
const char* const kCfg = "IPBI IPBI NONE -\nSTARTUP STARTUP NONE -\n{\nSTARTUP STARTUP_BOOT NONE -\n}\n";

// Matches the whole warning text, not a part of it, so a change of wording in a module makes the
// positive checks fail and lets the negative ones pass.
bool HasWarning(const TestProject& p, const std::string& text)
{
    const auto all = p.WarningTexts();
    return std::find(all.begin(), all.end(), text) != all.end();
}

// Builds an active window from register values that hold the upper 16 address bits. Cs(0xE000,
// 0xE000) is therefore one 64 KB block, 0xE0000000-0xE000FFFF, not an empty window.
W Cs(uint32_t startReg, uint32_t stopReg)
{
    return {true, CpmIPBI::ChipSelectStart(startReg), CpmIPBI::ChipSelectEnd(stopReg)};
}

} // namespace

TEST(IpbiWindows, EncodingsAndOverlapTable)
{
    // Start and end of a 64 KB block; entering keeps the register's upper half.
    EXPECT_EQ(CpmIPBI::ChipSelectStart(0x1234FE00u), 0xFE000000u);
    // The stop register names the last block that belongs to the window, so the low 16 bits are
    // filled with ones: 0xFDFF becomes 0xFDFFFFFF.
    EXPECT_EQ(CpmIPBI::ChipSelectEnd(0x0000FDFFu), 0xFDFFFFFFu);
    // The top half of the entered address, 0xE001, goes into the low half of the register. The
    // rest of the address, 0x2345, is lost because a block is the smallest step.
    EXPECT_EQ(CpmIPBI::EnterChipSelectAddress(0xABCD0000u, 0xE0012345u), 0xABCDE001u);

    // The low five bits are a size code for 2^(code + 1) bytes. Here 0x19 is 25, so the window has
    // 2^26 bytes, 64 MB, and ends at 0x03FFFFFF.
    const W sdram64 = CpmIPBI::SdramWindow(0x00000019u);
    EXPECT_TRUE(sdram64.active);
    EXPECT_EQ(sdram64.start, 0u);
    EXPECT_EQ(sdram64.end, 0x03FFFFFFu);
    const W sdram4g = CpmIPBI::SdramWindow(0x0000001Fu);
    EXPECT_EQ(sdram4g.end, 0xFFFFFFFFu);
    EXPECT_FALSE(CpmIPBI::SdramWindow(0x40000012u).active); // codes 1..18 are not mapped
    // Code 0x13 is 19, the smallest one that is mapped, and gives 2^20 bytes. The base comes from
    // the upper bits of the same register.
    EXPECT_EQ(CpmIPBI::SdramWindow(0x40000013u).start, 0x40000000u);

    struct Case {
        W window;
        // Both ends are inclusive. In the last case 0x80000000 plus 4 GB less one byte would wrap
        // to 0x7FFFFFFF in 32 bits; the expected result needs that end not to fold back onto low
        // addresses.
        uint64_t start, end;
        bool overlaps;
    } cases[] = {
        {sdram64, 0x04000000u, 0x0400FFFFu, false},  // just above
        {sdram64, 0x03FF0000u, 0x0400FFFFu, true},   // shares the top block
        {Cs(0xFF00, 0xFFFF), 0xFFF00000u, 0xFFFFFFFFu, true}, // range inside the window
        {Cs(0xFFF0, 0xFFF0), 0xFF000000u, 0xFFFFFFFFu, true}, // window inside the range
        {Cs(0xE000, 0xE000), 0xE0010000u, 0xE001FFFFu, false},
        {Cs(0xE001, 0xE001), 0xE0000000u, 0xE000FFFFu, false}, // just below
        {sdram4g, 0xFFFF0000u, 0xFFFFFFFFu, true},   // 4 GB covers the whole space
        {sdram4g, 0u, 0xFFFFu, true},
        {CpmIPBI::SdramWindow(0x8000001Fu), 0x10000u, 0x1FFFFu, false}, // 4 GB from 2 GB runs past the top only
    };
    // The limits are printed in hex on failure, since the cases carry no name of their own.
    for (const Case& c : cases)
        EXPECT_EQ(CpmIPBI::Overlaps(c.window, c.start, c.end), c.overlaps)
            << std::hex << c.window.start << "-" << c.window.end << " vs " << c.start << "-" << c.end;
}

TEST(IpbiWindows, OrderExemptPairAndOneWarningPerWindow)
{
    // The braces clear every window, so a window takes part only once the test fills it in. The
    // changes below build on each other.
    CpmIPBI::Windows w{};
    w[CpmIPBI::WIN_BOOT] = Cs(0xFF00, 0xFFFF);
    w[CpmIPBI::WIN_CS0] = Cs(0xFF00, 0xFFFF);
    // BootCS and CS0 hold the same 16 MB here, and this is the one pair allowed to coincide, so
    // every text must stay empty.
    auto out = CpmIPBI::CheckWindows(w);
    for (const auto& t : out)
        EXPECT_EQ(t, "");

    // CS1 now covers the same space as both others, which makes two forbidden pairs: CS1 with CS0
    // and CS1 with BootCS.
    w[CpmIPBI::WIN_CS0 + 1] = Cs(0xFF00, 0xFFFF);
    out = CpmIPBI::CheckWindows(w);
    // CS1 collides with two windows but its text names just one of them.
    EXPECT_EQ(out[CpmIPBI::WIN_CS0 + 1], "Found overlapping memory spaces: 'CS1' and 'CS0'");
    EXPECT_EQ(out[CpmIPBI::WIN_BOOT], "Found overlapping memory spaces: 'BootCS' and 'CS1'");
    // The pair of CS0 and CS1 is already reported at CS1, so CS0 does not repeat it.
    EXPECT_EQ(out[CpmIPBI::WIN_CS0], "");

    // An inverted window says so and nothing else; disabled windows take no part.
    w[CpmIPBI::WIN_CS0 + 1] = Cs(0xFE00, 0xFDFF);
    // This window would cover the whole space if it were active, so any text that names it would
    // show that the flag was not looked at.
    w[CpmIPBI::WIN_CS0 + 5] = {false, 0, 0xFFFFFFFFu};
    out = CpmIPBI::CheckWindows(w);
    EXPECT_EQ(out[CpmIPBI::WIN_CS0 + 1], "Memory space 'CS1' is invalid, stop address is lower than start address");
    // BootCS had a warning in the step before. It is gone now because CS1, the other side of that
    // pair, is inverted and no longer compared.
    EXPECT_EQ(out[CpmIPBI::WIN_BOOT], "");
    EXPECT_EQ(out[CpmIPBI::WIN_CS0 + 5], "");

    // A 4 GB SDRAM window overlaps every active chip select.
    w[CpmIPBI::WIN_SDRAM1] = CpmIPBI::SdramWindow(0x0000001Fu);
    // CS1 is still inverted here, so the SDRAM window is the only thing CS0 and BootCS can collide
    // with.
    out = CpmIPBI::CheckWindows(w);
    EXPECT_EQ(out[CpmIPBI::WIN_CS0], "Found overlapping memory spaces: 'CS0' and 'SDRAM1'");
    EXPECT_EQ(out[CpmIPBI::WIN_BOOT], "Found overlapping memory spaces: 'BootCS' and 'SDRAM1'");
}

TEST(Ipbi, ProjectWarningsFollowTheMap)
{
    // With an empty header body the registers keep their reset values, and those must not raise a
    // warning by themselves.
    TestProject fresh(kCfg, "");
    fresh.doc.ValidateAll(true);
    EXPECT_TRUE(fresh.WarningTexts().empty());
    auto* boot = fresh.Get<CpmSTARTUP_BOOT>("STARTUP", "STARTUP_BOOT");
    ASSERT_NE(boot, nullptr);
    // Reset switches: relocate to the custom space 0xFF000000-0xFFFFFFFF.
    EXPECT_EQ(boot->BootSpace().start, 0xFF000000u);
    EXPECT_EQ(boot->BootSpace().end, 0xFFFFFFFFu);

    // CS1 runs from 0xFE000000 down to 0xFDFFFFFF and is inverted. SDRAM0 takes 0-0x03FFFFFF and
    // CS2 the single block 0x04000000-0x0400FFFF, so these two touch without sharing a byte.
    TestProject p(kCfg, "#define IPBI_CS0_START_ADDR_INIT 0xFF00U\n#define IPBI_CS1_START_ADDR_INIT 0xFE00U\n"
                        "#define IPBI_CS1_STOP_ADDR_INIT 0xFDFFU\n#define IPBI_SDRAM_CS0_CFG_INIT 0x00000019U\n"
                        "#define IPBI_CS2_START_ADDR_INIT 0x0400U\n#define IPBI_CS2_STOP_ADDR_INIT 0x0400U\n"
                        "#define IPBI_CONTROL_REG_INIT 0x0207U\n");
    p.doc.ValidateAll(true);
    EXPECT_TRUE(HasWarning(p, "Memory space 'CS1' is invalid, stop address is lower than start address"));
    EXPECT_EQ(p.WarningTexts().size(), 1u); // CS2 starts right above the 64 MB of SDRAM
    auto* ipbi = p.Get<CpmIPBI>("IPBI");
    // The rows count from BootCS, so offset 2 is CS1, the window that has the warning.
    EXPECT_EQ(ipbi->TextColor(CpmIPBI::IDC_ENABLE_BOOT + 2), kWarningTextColor);

    // Offset 2 from the CS0 registers is CS2. Moving its start to 0x03FF gives
    // 0x03FF0000-0x0400FFFF, which shares the last 64 KB of SDRAM0.
    ipbi->Reg(CpmIPBI::CS0_STOP + 2).value = 0x0400;
    ipbi->Reg(CpmIPBI::CS0_START + 2).value = 0x03FF;
    // The registers were written directly, so the warnings follow only after another validation.
    p.doc.ValidateAll(true);
    EXPECT_TRUE(HasWarning(p, "Found overlapping memory spaces: 'CS2' and 'SDRAM0'"));
}

TEST(IpbiWindows, AWindowPastTheTopOfTheAddressSpaceIsInvalid)
{
    // The address map is 32 bits wide: an end past 0xFFFFFFFF wraps below the start.
    CpmIPBI::Windows w{};
    w[CpmIPBI::WIN_SDRAM0] = CpmIPBI::SdramWindow(0xC000001Eu); // 2 GB at 3 GB
    auto out = CpmIPBI::CheckWindows(w);
    EXPECT_EQ(out[CpmIPBI::WIN_SDRAM0], "Memory space 'SDRAM0' is invalid, stop address is lower than start address");
    // The window itself is invalid; a higher window that shares its addresses still overlaps it
    // (the window keeps its 64-bit end for that, so it covers what it really decodes).
    w[CpmIPBI::WIN_SDRAM1] = CpmIPBI::SdramWindow(0x0000001Bu); // 256 MB at 0
    w[CpmIPBI::WIN_SDRAM0] = CpmIPBI::SdramWindow(0x0800001Fu); // 4 GB at 128 MB
    out = CpmIPBI::CheckWindows(w);
    EXPECT_EQ(out[CpmIPBI::WIN_SDRAM1], "Found overlapping memory spaces: 'SDRAM1' and 'SDRAM0'");
    EXPECT_EQ(out[CpmIPBI::WIN_SDRAM0], "Memory space 'SDRAM0' is invalid, stop address is lower than start address");
    // Windows that end at the top exactly are fine: 4 GB at 0, 1 GB at 3 GB.
    for (uint32_t cfg : {0x0000001Fu, 0xC000001Du, 0xFFF00013u}) {
        CpmIPBI::Windows ok{};
        ok[CpmIPBI::WIN_SDRAM1] = CpmIPBI::SdramWindow(cfg);
        EXPECT_EQ(CpmIPBI::CheckWindows(ok)[CpmIPBI::WIN_SDRAM1], "") << std::hex << cfg;
    }
    // The same in a project, read from a header.
    TestProject p(kCfg, "#define IPBI_SDRAM_CS0_CFG_INIT 0xC000001EU\n");
    p.doc.ValidateAll(true);
    EXPECT_TRUE(HasWarning(p, "Memory space 'SDRAM0' is invalid, stop address is lower than start address"));
}

TEST(Ipbi, SdramCs1NeedsItsPin)
{
    // The value maps 1 MB at 0x10000000 for SDRAM CS1, so the window is in use while the GPIO
    // register still has its reset setting.
    TestProject p("GPIO GPIO NONE -\nIPBI IPBI NONE -\n", "#define IPBI_SDRAM_CS1_CFG_INIT 0x10000013U\n");
    p.doc.ValidateAll(true);
    EXPECT_TRUE(HasWarning(p, "SDRAM CS1 is now disabled in GPIO module"));
    // Setting the top bit of the port configuration gives the pin to SDRAM CS1. The OR leaves the
    // other pin choices as they were.
    FindModule(&p.doc, "GPIO")->FindRegister("PORT_CONFIG_INIT")->value |= 0x80000000u;
    p.doc.ValidateAll(true);
    EXPECT_FALSE(HasWarning(p, "SDRAM CS1 is now disabled in GPIO module"));

    // Without a multiplexer there is nothing to check.
    TestProject alone("IPBI IPBI NONE -\n", "#define IPBI_SDRAM_CS1_CFG_INIT 0x10000013U\n");
    // The same SDRAM value as above, but the architecture has no GPIO module, so a missing
    // multiplexer must not count as a disabled pin.
    alone.doc.ValidateAll(true);
    EXPECT_TRUE(alone.WarningTexts().empty());
}

TEST(StartupBoot, BootSpaceInItsThreeModes)
{
    // The three sources get different ranges, so a wrong choice shows in the result. CS0 also has
    // 0x1234 in its upper half, which must not reach the address.
    TestProject p(kCfg, "#define IPBI_CS0_START_ADDR_INIT 0x1234FE00U\n#define IPBI_CS0_STOP_ADDR_INIT 0xFFFFU\n"
                        "#define STARTUP_BOOT_USE_CS0_IPBI 1\n#define STARTUP_BOOT_CS0_START 0xFC00U\n"
                        "#define STARTUP_BOOT_CS0_STOP 0xFCFFU\n");
    auto* boot = p.Get<CpmSTARTUP_BOOT>("STARTUP", "STARTUP_BOOT");
    using B = CpmSTARTUP_BOOT;
    // In the first case useIpbi is set but useCs0 is not: without relocation the second switch has
    // no effect.
    struct Case {
        uint32_t useCs0, useIpbi, start, end;
    } cases[] = {
        {0, 1, 0xFFF00000u, 0xFFFFFFFFu}, // no relocation: the top megabyte
        {1, 1, 0xFE000000u, 0xFFFFFFFFu}, // the address map's CS0, upper half of the register dropped
        {1, 0, 0xFC000000u, 0xFCFFFFFFu}, // custom space, end rounded up
    };
    for (const Case& c : cases) {
        boot->Reg(B::USE_CS0).value = c.useCs0;
        boot->Reg(B::USE_CS0_IPBI).value = c.useIpbi;
        // Writing the registers does not refresh what is derived from them, so this has to run
        // before the boot space and the ROM start text are read.
        boot->Recalculate();
        EXPECT_EQ(boot->BootSpace().start, c.start) << c.useCs0 << c.useIpbi;
        EXPECT_EQ(boot->BootSpace().end, c.end) << c.useCs0 << c.useIpbi;
        EXPECT_EQ(boot->ControlText(B::IDC_ROM_START), ormix::StrFormat("0x%08X", c.start));
        boot->UpdateControlStates();
        // The custom fields are open only when relocation is on and the address map is not the
        // source, which is the third case alone.
        EXPECT_EQ(boot->IsControlEnabled(B::IDC_CUSTOM_START), c.useCs0 && !c.useIpbi);
        EXPECT_EQ(boot->IsControlEnabled(B::IDC_USE_LPC), c.useCs0 != 0);
    }

    // Without the address map the default range stands in for its CS0.
    TestProject alone("STARTUP STARTUP NONE -\n{\nSTARTUP STARTUP_BOOT NONE -\n}\n", "#define STARTUP_BOOT_USE_CS0_IPBI 1\n");
    // The switch asks for the map's CS0, but there is no IPBI module to read it from.
    EXPECT_EQ(alone.Get<CpmSTARTUP_BOOT>("STARTUP", "STARTUP_BOOT")->BootSpace().start, 0xFFF00000u);
}

TEST(StartupBoot, WarnsOfSdramOverlapAndMissingCs0Signal)
{
    // The SDRAM is 1 MB at 0xFF000000, up to 0xFF0FFFFF. With USE_CS0 at 0 the boot space starts
    // at 0xFFF00000, well above it.
    TestProject p(kCfg, "#define IPBI_SDRAM_CS0_CFG_INIT 0xFF000013U\n#define STARTUP_BOOT_USE_CS0 0\n");
    p.doc.ValidateAll(true);
    const std::string overlap = "The chip-select space used for standalone boot-up process overlaps with an SDRAM area";
    const std::string lpc = "LPC/CS0 signal is disabled so it will not be used. CS0 will keep post-reset BootCS settings";
    EXPECT_FALSE(HasWarning(p, overlap)); // the top megabyte is above the SDRAM megabyte
    EXPECT_FALSE(HasWarning(p, lpc));

    auto* boot = p.Get<CpmSTARTUP_BOOT>("STARTUP", "STARTUP_BOOT");
    // Relocation moves the boot space to the custom range, whose default starts exactly where the
    // SDRAM does.
    boot->Reg(CpmSTARTUP_BOOT::USE_CS0).value = 1;
    boot->Reg(CpmSTARTUP_BOOT::USE_CS0_LPC).value = 1;
    p.doc.ValidateAll(true);
    EXPECT_TRUE(HasWarning(p, overlap)); // the custom space 0xFF000000-0xFFFFFFFF holds it
    EXPECT_TRUE(HasWarning(p, lpc));     // no chip-select module: CS0 counts as off
}

TEST(IpbiHeader, RoundTripKeepsEveryRegister)
{
    // The values differ from plain defaults on purpose: a stop register with its upper half
    // filled, a register set to zero and a switch turned off must all survive saving.
    const std::string body = "#define IPBI_CS0_START_ADDR_INIT 0x0000FF00U\n#define IPBI_CS7_STOP_ADDR_INIT 0xABCD1234U\n"
                             "#define IPBI_SDRAM_CS1_CFG_INIT 0x10000015U\n#define IPBI_CONTROL_REG_INIT 0x0A03U\n"
                             "#define IPBI_IPBI_WAIT_STATE_EN_INIT 0x0000U\n#define STARTUP_BOOT_USE_CS0 0\n"
                             "#define STARTUP_BOOT_CS0_STOP 0xFF7FU\n";
    TestProject p(kCfg, body);
    ASSERT_TRUE(p.Save());
    const std::string text = p.HeaderText();
    // The header holds the full 32-bit register, upper half included, while the summary below
    // shows the address made from the low half, 0x1234FFFF.
    EXPECT_NE(text.find("#define IPBI_CS7_STOP_ADDR_INIT           0xABCD1234U"), std::string::npos);
    EXPECT_NE(text.find("#define STARTUP_BOOT_USE_CS0              0\n"), std::string::npos);
    EXPECT_NE(text.find("CS7: 0xFFFF0000 - 0x1234FFFF"), std::string::npos);

    // The fixture writes its own chip and clock lines, so the saved text is used only from the
    // line after the clock setting.
    TestProject again(kCfg, text.substr(text.find("\n", text.find("APPCFG_EXTCLK")) + 1));
    // The name only selects the pair to compare; "STARTUP" stands for the nested STARTUP_BOOT
    // module.
    for (const char* name : {"IPBI", "STARTUP"}) {
        CModuleBase* a = name == std::string("IPBI") ? FindModule(&p.doc, "IPBI") : FindModule(&p.doc, "STARTUP", "STARTUP_BOOT");
        CModuleBase* b = name == std::string("IPBI") ? FindModule(&again.doc, "IPBI")
                                                     : FindModule(&again.doc, "STARTUP", "STARTUP_BOOT");
        // Both projects are built from the same architecture text, so equal indexes mean the same
        // register.
        for (int i = 0; i < a->RegisterCount(); ++i)
            EXPECT_EQ(b->Reg(i).value, a->Reg(i).value) << a->Reg(i).name;
    }
}
