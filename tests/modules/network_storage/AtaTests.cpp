// ATA timing: clock counts and their limits, register packing, the calculator tables and
// clock texts, the module's enables and warnings in a project, header round trips.
#include "modules/network_storage/AtaTiming.h"
#include "modules/network_storage/dialogs/AtaTimingDlg.h"
#include "modules/network_storage/CpmATA.h"
#include "NetStoreFixture.h"
#include "OrmixcfgRun.h"
#include "QtApp.h"
#include "RealClocks.h"
#include "TempDir.h"

#include <QComboBox>
#include <QScrollArea>
#include <QSpinBox>

#include <gtest/gtest.h>

#include <cmath>

using ata::Family;

namespace {

// Looks a parameter up by its exact name in the family's table and returns its position, which is
// also its index in the counts that Compute returns. The first match wins, and -1 means the family
// has no parameter of that name.
int ParamIndex(Family f, const std::string& name)
{
    const auto& params = ata::Params(f);
    for (size_t i = 0; i < params.size(); ++i)
        if (name == params[i].name)
            return static_cast<int>(i);
    return -1;
}

// Runs Compute for one mode and picks out a single clock count by name. The name must be in the
// family's table: ParamIndex's -1 would turn into a huge index here, since the result is used
// without a check.
uint32_t CountOf(Family f, int mode, const std::string& param, float mhz, uint32_t added = 0)
{
    return ata::Compute(f, mode, mhz, added).counts[static_cast<size_t>(ParamIndex(f, param))];
}

} // namespace

TEST(AtaTiming, CountsOverClocksAndModes)
{
    // The rows sit on both sides of each rounding step. For t0 of 600 ns, 424 MHz gives 254.4
    // clocks, which plus one truncates to 255, while 425 MHz gives 255 and so 256. A maximum time
    // is cut down instead: tfs of 230 ns at 132 MHz is 30.36 clocks and counts as 30.
    struct Case {
        Family family;
        int mode;
        const char* param;
        float mhz;
        uint32_t added;
        uint32_t count;
    } cases[] = {
        {Family::PIO, 0, "t0", 132, 0, 80},    // trunc(600 * 0.132 + 1)
        {Family::PIO, 0, "t0", 132, 2, 82},    // hold states on every PIO time
        {Family::PIO, 0, "t2i", 132, 0, 1},    // a zero time still takes one clock
        {Family::PIO, 0, "t0", 132, 175, 255}, // the last count that fits
        {Family::PIO, 0, "t0", 132, 176, 256},
        {Family::PIO, 0, "t0", 424, 0, 255},   // the same boundary from the clock alone
        {Family::PIO, 0, "t0", 425, 0, 256},
        {Family::MDMA, 0, "t0", 33, 0, 16},    // trunc(480 * 0.033 + 1)
        {Family::MDMA, 0, "t0", 33, 200, 16},  // hold states are for PIO only
        {Family::UDMA, 0, "taz", 33, 0, 1},    // a maximum time below one clock is 1, never 0
        {Family::UDMA, 0, "tfs", 132, 0, 30},  // maximum times get no extra clock
        {Family::UDMA, 2, "tdh", 66, 0, 1},
        {Family::UDMA, 0, "t2cyc", 0, 0, 1},   // no clock: one clock, no division
    };
    // Counts are compared before any packing, so 256 shows up here as 256 and not as the 255 a
    // register byte would hold.
    for (const Case& c : cases)
        EXPECT_EQ(CountOf(c.family, c.mode, c.param, c.mhz, c.added), c.count)
            << ata::FamilyName(c.family) << c.mode << " " << c.param << " @" << c.mhz << " +" << c.added;
}

namespace part81 {

// The tables and arithmetic, written out here so that the module is compared with the
// Part and not with itself.
struct Time {
    // One time in nanoseconds per mode. The PIO rows fill all five; the MDMA and UDMA rows give
    // three and leave the rest zero, so a mode index has to stay below the family's ModeCount or
    // it reads a zero time.
    int ns[5];
    // Picks the rounding in Clocks: true for a time that must not be exceeded, which is rounded
    // down, false for one that must be reached, which gets an extra clock.
    bool maximum;
};
// PIO: t0, t1, t2(8), t2(16), t2i, t4, ta.
const Time kPio[] = {{{600, 383, 240, 180, 120}, false}, {{70, 50, 30, 30, 25}, false},
                     {{290, 290, 290, 80, 70}, false},  {{165, 125, 100, 80, 70}, false},
                     {{0, 0, 0, 70, 25}, false},        {{30, 20, 15, 10, 10}, false},
                     {{35, 35, 35, 35, 35}, false}};
// MDMA: t0, td, th, tj, tkw, tm, tn.
const Time kMdma[] = {{{480, 150, 120}, false}, {{215, 80, 70}, false}, {{20, 15, 10}, false}, {{20, 5, 5}, false},
                      {{215, 50, 25}, false},   {{50, 30, 25}, false},  {{15, 10, 10}, false}};
// UDMA: tcyc, t2cyc, tds, tdh, tdvs, tdvh, tfs, tli, tmli, taz, tzah, tenv, tsr, trfs, trp, tack, tss.
const Time kUdma[] = {{{112, 73, 54}, false},  {{240, 160, 120}, false}, {{15, 10, 7}, false},    {{5, 5, 5}, false},
                      {{70, 48, 30}, false},   {{6, 6, 6}, false},       {{230, 200, 170}, true}, {{150, 150, 150}, true},
                      {{20, 20, 20}, false},   {{10, 10, 10}, true},     {{20, 20, 20}, false},   {{70, 70, 70}, true},
                      {{50, 30, 20}, true},    {{75, 70, 60}, true},     {{160, 125, 100}, false}, {{20, 20, 20}, false},
                      {{50, 50, 50}, false}};

// "g = f x 0.001 rounded to a 32-bit float": the product is rounded, not the constant.
float G(float mhz)
{
    // Multiplying in double and rounding once matters at the boundaries. A constant already
    // rounded to float could move the result by its last bit, and a product close to a whole
    // number of clocks would then give a different count.
    return static_cast<float>(static_cast<double>(mhz) * 0.001);
}

// Turns nanoseconds into clocks, with g as clocks per nanosecond. A minimum time gets one clock
// before truncation, so 600 ns at 0.132 is 79.2 and counts as 80, and a time of exactly 255 clocks
// counts as 256. Hold states are added on that branch; a maximum time ignores them.
uint32_t Clocks(int ns, float g, bool maximum, uint32_t added)
{
    // The product is rounded to float before the 1.0 is added in double. With the 66.666664 MHz
    // bus, 600 ns comes out just under 40 clocks and gives 40; a product rounded up to exactly 40
    // would give 41.
    const float product = static_cast<float>(ns) * g;
    if (maximum) {
        // Rounding down keeps the time within its maximum, but a count of zero is raised to one:
        // 10 ns at 33 MHz is 0.33 clocks, truncates to 0 and is returned as 1.
        const auto n = static_cast<uint32_t>(std::trunc(product));
        return n == 0 ? 1 : n;
    }
    return static_cast<uint32_t>(std::trunc(product + 1.0)) + added;
}

// Saturates a count at what one register byte can hold. Without it, a count of 256 would spill
// into the neighbouring byte when Pack shifts and combines the four values.
uint32_t Byte(uint32_t n)
{
    return n > 255 ? 255 : n;
}

// Puts the first argument in the most significant byte, so the arguments read in the same order as
// the hex digits: 80, 39, 22 and 1 give 0x50271601. Clamping happens here, after the counts are
// complete with their hold states.
uint32_t Pack(uint32_t b3, uint32_t b2, uint32_t b1, uint32_t b0)
{
    return Byte(b3) << 24 | Byte(b2) << 16 | Byte(b1) << 8 | Byte(b0);
}

// The registers of one mode, in the order of the register table.
std::vector<uint32_t> Registers(Family f, int mode, float mhz, uint32_t added)
{
    // g is worked out once per call, so all the counts of a mode come from the same rounded clock.
    // The vector n then holds the counts in table order, which differs from the order of the bytes
    // in the registers.
    const float g = G(mhz);
    std::vector<uint32_t> n;
    if (f == Family::PIO) {
        for (const Time& t : kPio)
            n.push_back(Clocks(t.ns[mode], g, false, added));
        // The indices follow the kPio rows: t0, t2(8), t2(16) and t2i fill the first register,
        // then t4, t1 and ta the second, whose low byte stays zero. At 132 MHz mode 0 the second
        // one is 4, 10 and 5 clocks, or 0x040A0500.
        return {Pack(n[0], n[2], n[3], n[4]), Pack(n[5], n[1], n[6], 0)};
    }
    if (f == Family::MDMA) {
        for (const Time& t : kMdma)
            n.push_back(Clocks(t.ns[mode], g, false, 0));
        // First t0, td, tkw and tm, then th, tj and tn above a zero byte. The counts were taken
        // with zero hold states, whatever the caller passed in added.
        return {Pack(n[0], n[1], n[4], n[5]), Pack(n[2], n[3], n[6], 0)};
    }
    for (const Time& t : kUdma)
        n.push_back(Clocks(t.ns[mode], g, t.maximum, 0));
    // The table order and the register order part ways here: t2cyc comes before tcyc, tss from the
    // end of the table opens the fourth register, and tzah is alone in the top byte of the fifth.
    // Reordering the kUdma rows means changing these indices too.
    return {Pack(n[1], n[0], n[2], n[3]), Pack(n[4], n[5], n[6], n[7]), Pack(n[8], n[9], n[11], n[12]),
            Pack(n[16], n[13], n[14], n[15]), Pack(n[10], 0, 0, 0)};
}

} // namespace part81

TEST(AtaTiming, EveryRegisterAtTheRealClocksAsTheTimingTablesGiveIt)
{
    // The IP bus clocks of the real crystals, and the clocks users type into the calculators.
    std::vector<float> clocks;
    // These are the single-precision values the project itself works with. A clock typed again as
    // a decimal literal could differ in the last bit and miss the cases where a product falls
    // right next to a whole number.
    for (const RealClock& c : RealClocks())
        clocks.push_back(c.ipb);
    for (float mhz : {33.333333f, 66.666666f, 133.333333f, 33.333f, 66.667f, 133.33f, 50.0f, 54.0f, 100.0f})
        clocks.push_back(mhz);
    // Comparing whole vectors checks the number of registers along with their contents. Running
    // each mode with 3 hold states as well shows that PIO counts grow while MDMA and UDMA
    // registers stay the same, since the expected values ignore added for those two.
    for (float mhz : clocks)
        for (Family f : {Family::PIO, Family::MDMA, Family::UDMA})
            for (int mode = 0; mode < ata::ModeCount(f); ++mode)
                for (uint32_t added : {0u, 3u})
                    EXPECT_EQ(ata::Compute(f, mode, mhz, added).regs, part81::Registers(f, mode, mhz, added))
                        << ata::FamilyName(f) << " mode " << mode << " at " << mhz << " MHz +" << added;
    // The IP bus at 66.666664 MHz (33.333333 MHz crystal, IP bus = XL bus / 2).
    EXPECT_EQ(ata::Compute(Family::PIO, 0, MakeRealClock(33333333, false).ipb, 0).regs[0], 0x28140B01u);
}

TEST(AtaTiming, PackingAndTheRegisterLimit)
{
    // Mode 0 at 132 MHz: t0 is 79.2, t2(8) 38.28 and t2(16) 21.78 clocks, which become 80, 39 and
    // 22, and the zero t2i becomes 1. In hex these are the bytes 50, 27, 16 and 01 of the first
    // register.
    const auto pio = ata::Compute(Family::PIO, 0, 132, 0);
    EXPECT_EQ(pio.regs, (std::vector<uint32_t>{0x50271601, 0x040A0500}));
    EXPECT_TRUE(pio.clamped.empty());
    // Mode 2 at 66 MHz gives 7.92 clocks for t2cyc and 3.564 for tcyc, so 8 and 4, while tds and
    // tdh stay below one clock and become 1. In the fifth register tzah is 1.32 clocks and counts
    // as 2, in the top byte.
    const auto udma = ata::Compute(Family::UDMA, 2, 66, 0);
    ASSERT_EQ(udma.regs.size(), 5u);
    EXPECT_EQ(udma.regs[0], 0x08040101u);
    EXPECT_EQ(udma.regs[4], 0x02000000u);
    EXPECT_EQ(ata::Compute(Family::MDMA, 1, 66, 0).regs.size(), 2u);

    // 255 hold states overflow every PIO count: every packed byte is 255, the zero byte stays.
    const auto over = ata::Compute(Family::PIO, 4, 132, 255);
    // Even the shortest count is at least one clock before hold states, so 255 more take all seven
    // past the limit. The last byte carries no count and must not be filled by the clamping.
    EXPECT_EQ(over.regs, (std::vector<uint32_t>{0xFFFFFFFF, 0xFFFFFF00}));
    EXPECT_EQ(over.clamped.size(), 7u);
    // At the boundary only t0 (80 clocks before hold states) passes 255.
    const auto edge = ata::Compute(Family::PIO, 0, 132, 176);
    // The next longest count of mode 0, t2(8), is 39 + 176 = 215 and still fits, which is why t0
    // stands alone in the list.
    EXPECT_EQ(edge.clamped, (std::vector<std::string>{"t0"}));
    EXPECT_EQ(edge.regs[0] >> 24, 255u);
}

TEST(AtaTiming, CalculatorTables)
{
    // The tables are addressed by row first and mode second. The actual time is worked back from
    // the rounded count, so it can be longer than the standard one: 606.06 ns for a standard t0 of
    // 600 ns.
    const auto t = ata::Calculate(Family::PIO, 132, 0);
    EXPECT_EQ(t.modeHeadings.size(), 5u);
    EXPECT_EQ(t.paramLabels.front(), "t0:");
    EXPECT_EQ(t.actual[0][0], "606.06 ns"); // 80 / 0.132
    EXPECT_EQ(t.regLabels, (std::vector<std::string>{"REG1:", "REG2:"}));
    EXPECT_EQ(t.regs[0][0], "0x50271601");

    // With 255 hold states all PIO counts are above 255, so there is no true time to show and each
    // cell has the error text. The register cells still show the clamped value, as it is what
    // would be packed.
    const auto full = ata::Calculate(Family::PIO, 132, 255);
    for (const auto& row : full.actual)
        for (const auto& cell : row)
            EXPECT_EQ(cell, ata::kErrText);
    EXPECT_EQ(full.regs[0][0], "0xffffffff");

    // A clock of zero has no period, so times cannot be worked back from counts. Here the register
    // cells show "n/a" as well, unlike the overflow case above.
    const auto off = ata::Calculate(Family::MDMA, 0, 0);
    EXPECT_EQ(off.actual[0][0], ata::kErrText);
    EXPECT_EQ(off.regs[1][2], "n/a");

    // Row 6 of the UDMA table is tfs, a maximum time, and its label says so; minimum times such as
    // t0 have the bare name. Row 1 is t2cyc with its 240 ns in mode 0.
    const auto udma = ata::Calculate(Family::UDMA, 66, 0);
    EXPECT_EQ(udma.paramLabels[6], "tfs (max):");
    EXPECT_EQ(udma.standard[1][0], "240 ns");
    EXPECT_EQ(udma.regLabels.size(), 5u);
}

TEST(AtaTiming, ClockTextsWithUnitLetters)
{
    // A bare number is in Hz, so 33000000 means 33 MHz, and a unit letter scales it: 500k is 0.5
    // MHz and 1.5G is 1500 MHz. Case does not matter and outer blanks are dropped. Zero parses as
    // a valid clock, unlike an empty text, a unit without a number or letters left over after the
    // unit.
    struct Case {
        const char* text;
        bool ok;
        float mhz;
    } cases[] = {
        {"132 MHz", true, 132},  {"66M", true, 66},     {"33000000", true, 33}, {"1.5G", true, 1500},
        {"500k", true, 0.5f},    {"500K", true, 0.5f},  {" 66 MHz ", true, 66}, {"33.333 MHz", true, 33.333f},
        {"132 mhz", true, 132},  {"0", true, 0},        {"abc", false, 0},      {"", false, 0},
        {"66 MHzz", false, 0},   {"66 X", false, 0},    {"MHz", false, 0},
    };
    for (const Case& c : cases) {
        // Starting from -1 makes the accepted "0" a real check: if ParseClock returned true
        // without storing a result, the comparison with 0 would fail.
        float mhz = -1;
        EXPECT_EQ(ata::ParseClock(c.text, mhz), c.ok) << c.text;
        if (c.ok) {
            EXPECT_FLOAT_EQ(mhz, c.mhz) << c.text;
        }
    }
    // The text that ClockText builds has to be readable by ParseClock, because the calculator
    // offers such texts in an editable list and parses whatever stands there.
    float back = 0;
    ASSERT_TRUE(ata::ParseClock(ata::ClockText(66), back));
    EXPECT_EQ(ata::ClockText(66), "66 MHz");
    EXPECT_FLOAT_EQ(back, 66);
}

TEST(AtaModule, RecalculateWritesEveryModesRegisters)
{
    // Two hold states raise t0 of PIO mode 0 from 80 to 82 clocks, which is read below from the
    // top byte of its first register. MDMA and UDMA are compared with results for zero hold
    // states.
    TestProject p(kNetCfg, kIpb132 + "#define ATA_PIO_ADDEDCOUNT 2\n");
    auto* a = p.Get<CpmATA>("ATA", "ATA");
    ASSERT_NE(a, nullptr);
    EXPECT_FALSE(a->BarExtraRegisters().empty()) << "the interrupt row shows the controller's records";
    // The timing registers are computed values, so they are read after validation has had the
    // chance to work them out from the bus clock and the hold states.
    p.doc.ValidateAll(true);
    EXPECT_FLOAT_EQ(a->IpbMHz(), 132);
    EXPECT_EQ(a->Reg(CpmATA::TimingRegister(Family::PIO, 0)).value >> 24, 82u);
    EXPECT_EQ(a->Reg(CpmATA::TimingRegister(Family::MDMA, 0)).value, ata::Compute(Family::MDMA, 0, 132, 0).regs[0]);
    EXPECT_EQ(a->Reg(CpmATA::TimingRegister(Family::UDMA, 2) + 4).value, ata::Compute(Family::UDMA, 2, 132, 0).regs[4]);
    // TimingRegister gives the index of a mode's first register and the others follow it directly.
    // In the names the register number counts from one and the mode from zero, so the fifth UDMA
    // register of mode 2 is UDMA5_MODE2.
    EXPECT_EQ(std::string(a->Reg(CpmATA::TimingRegister(Family::UDMA, 2) + 4).name), "UDMA5_MODE2");
    EXPECT_EQ(std::string(a->Reg(CpmATA::TimingRegister(Family::MDMA, 2) + 1).name), "MDMA2_MODE2");
}

TEST(AtaModule, TimingRegistersAtEveryRealClock)
{
    for (const RealClock& c : RealClocks()) {
        SCOPED_TRACE(c.Name());
        // Every clock gets a project of its own, so the bus clock comes from the header's clock
        // settings by the module's normal route and no register value is left over from the
        // previous clock.
        TestProject p(kNetCfg, c.Header() + "#define ATA_PIO_ADDEDCOUNT 1\n");
        auto* a = p.Get<CpmATA>("ATA", "ATA");
        ASSERT_NE(a, nullptr);
        p.doc.ValidateAll(true);
        EXPECT_FLOAT_EQ(a->IpbMHz(), c.ipb);
        for (Family f : {Family::PIO, Family::MDMA, Family::UDMA})
            for (int mode = 0; mode < ata::ModeCount(f); ++mode) {
                // The project sets one hold state, which the expected values take for PIO alone.
                // The loop then compares register by register, so that a failure can name the
                // register.
                const auto want = part81::Registers(f, mode, c.ipb, f == Family::PIO ? 1 : 0);
                for (size_t r = 0; r < want.size(); ++r)
                    EXPECT_EQ(a->Reg(CpmATA::TimingRegister(f, mode) + static_cast<int>(r)).value, want[r])
                        << a->Reg(CpmATA::TimingRegister(f, mode) + static_cast<int>(r)).name;
            }
    }
}

TEST(AtaModule, ClampWarningNamesModeAndParameter)
{
    // Hold states that push only PIO mode 0's t0 past 255.
    TestProject p(kNetCfg, kIpb132 + "#define ATA_PIO_ADDEDCOUNT 176\n#define GPIO_PORT_CONFIG_INIT 0x01000000U\n");
    auto* a = p.Get<CpmATA>("ATA", "ATA");
    // FindWarning is called again after each register change below. A result from before a change
    // says nothing about the state after it, so w is assigned anew before its text is read.
    const WarningEntry* w = FindWarning(p, a, CpmATA::IDC_CLAMP_PIO);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(Contains(w->text, "PIO")) << w->text;
    EXPECT_TRUE(Contains(w->text, "Mode 0 t0")) << w->text;
    EXPECT_FALSE(Contains(w->text, "Mode 1")) << w->text;
    EXPECT_EQ(a->ControlText(CpmATA::IDC_CLAMP_PIO), w->text);
    // Only the modes the start-up code may load count: a fixed mode 4 fits.
    a->Reg(CpmATA::PIO_MODE).value = 4;
    // The longest mode 4 time, t0 of 120 ns, takes 16 clocks at 132 MHz, and 16 + 176 = 192 fits
    // in a byte. Mode 0 would still overflow but can no longer be loaded.
    EXPECT_EQ(FindWarning(p, a, CpmATA::IDC_CLAMP_PIO), nullptr);
    // 255 hold states overflow mode 4 as well; the list is cut short.
    a->Reg(CpmATA::PIO_ADDEDCOUNT).value = 255;
    w = FindWarning(p, a, CpmATA::IDC_CLAMP_PIO);
    ASSERT_NE(w, nullptr);
    // All seven mode 4 counts pass 255. The text names the first three in table order and gives
    // the rest as a number, 7 - 3 = 4.
    EXPECT_TRUE(Contains(w->text, "Mode 4 t0, Mode 4 t1, Mode 4 t2(8) and 4 more")) << w->text;
    a->Reg(CpmATA::PIO_ADDEDCOUNT).value = 0;
    EXPECT_EQ(FindWarning(p, a, CpmATA::IDC_CLAMP_PIO), nullptr);
    EXPECT_EQ(FindWarning(p, a, CpmATA::IDC_CLAMP_PIO + 1), nullptr);
}

TEST(AtaModule, ChipSelectLineAndWarning)
{
    // One fixed mode is enough to bring the ATA module into the project. No pin setting is given,
    // so no chip selects are routed and the warning has a cause.
    TestProject p(kNetCfg, "#define ATA_PIO_MODE 0x04U\n");
    auto* a = p.Get<CpmATA>("ATA", "ATA");
    const WarningEntry* w = FindWarning(p, a, CpmATA::IDC_GPIO_LINE);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->text, "ATA module is to be used but ATA Chip Selects are not available");
    EXPECT_EQ(w->link, "ormix:GPIO/GPIO/1417");
    // The form's line is always there and states the current pin routing with the link embedded in
    // it, whereas the warning entry keeps its text and link apart.
    EXPECT_EQ(a->ControlText(CpmATA::IDC_GPIO_LINE),
              "Current <A href=ormix:GPIO/GPIO/1417>GPIO</A> configuration: No ATA chip selects");
    // The line depends on a register of another module. Changing that register directly shows that
    // the ATA module reads the GPIO setting at the time of the check and keeps no old copy.
    auto* gpio = FindModule(&p.doc, "GPIO", "GPIO");
    gpio->FindRegister("PORT_CONFIG_INIT")->value = 0x03000000; // on GPT0 and GPT1
    EXPECT_EQ(FindWarning(p, a, CpmATA::IDC_GPIO_LINE), nullptr);
    EXPECT_TRUE(Contains(a->ControlText(CpmATA::IDC_GPIO_LINE), "configuration: ATA chip selects 0,1 on GPT0 and GPT1 pins"));

    // A project that does not include the ATA module: the warning is raised all the same and
    // left out of the list until every module's warnings are shown.
    TestProject none(kNetCfg, "");
    const WarningEntry* unused = FindWarning(none, none.Get<CpmATA>("ATA", "ATA"), CpmATA::IDC_GPIO_LINE);
    ASSERT_NE(unused, nullptr);
    // The second argument asks for the warnings of all modules. With false the entry is filtered
    // out, although it exists in the project's list.
    EXPECT_FALSE(IsWarningShown(*unused, false));
    EXPECT_TRUE(IsWarningShown(*unused, true));
}

TEST(AtaModule, DetectionItemsFollowTheModes)
{
    // All three modes are fixed, so there is nothing to detect at start-up and the items that
    // steer the detection have no effect. They are expected to be disabled.
    TestProject p(kNetCfg, "#define ATA_PIO_MODE 0x04U\n#define ATA_MDMA_MODE 0x02U\n#define ATA_UDMA_MODE 0x01U\n");
    auto* a = p.Get<CpmATA>("ATA", "ATA");
    const std::initializer_list<int> items = {CpmATA::IDC_WHEN_DETECTING, CpmATA::IDC_SKIP0, CpmATA::IDC_SKIP1,
                                              CpmATA::IDC_TIMEOUT};
    a->UpdateControlStates();
    for (int id : items)
        EXPECT_FALSE(a->IsControlEnabled(id)) << id;
    // One family set to detect is enough to enable all the items. The states are recomputed by
    // UpdateControlStates, which therefore follows each register change before anything is
    // checked.
    a->Reg(CpmATA::UDMA_MODE).value = CpmATA::kDetect;
    a->UpdateControlStates();
    for (int id : items)
        EXPECT_TRUE(a->IsControlEnabled(id)) << id;
    // One skipped drive keeps the other one in.
    a->Reg(CpmATA::DETECT_SKIP0).value = 1;
    a->UpdateControlStates();
    EXPECT_TRUE(a->IsControlEnabled(CpmATA::IDC_SKIP0));
    // Skipping drive 0 locks the item for drive 1, so the form cannot be used to skip both. The
    // item that is already set stays enabled, or the choice could not be undone.
    EXPECT_FALSE(a->IsControlEnabled(CpmATA::IDC_SKIP1));
    // Both set by the header: both stay free to clear.
    a->Reg(CpmATA::DETECT_SKIP1).value = 1;
    a->UpdateControlStates();
    EXPECT_TRUE(a->IsControlEnabled(CpmATA::IDC_SKIP0));
    EXPECT_TRUE(a->IsControlEnabled(CpmATA::IDC_SKIP1));
}

TEST(AtaModule, HeaderRoundTripAndSummary)
{
    // The body mixes entered settings, among them 0xFF as the detect value for PIO, with a fixed
    // number for a computed timing register. The first kind must survive saving and the second
    // must not.
    const std::string body = kIpb132 + "#define GPIO_PORT_CONFIG_INIT 0x01000000U\n"
                                       "#define ATA_CONFIG_INIT 0x02U\n#define ATA_SHARE_COUNT_INIT 0x00400000U\n"
                                       "#define ATA_PIO_MODE 0xFFU\n#define ATA_MDMA_MODE 0x01U\n#define ATA_UDMA_MODE 0x02U\n"
                                       "#define ATA_DETECT_SKIP1 1\n#define ATA_DETECT_TIMEOUT 3000\n"
                                       "#define ATA_PIO_ADDEDCOUNT 3\n#define ATA_PIO1_MODE0 0x12345678U\n";
    TestProject p(kNetCfg, body);
    auto* a = p.Get<CpmATA>("ATA", "ATA");
    ASSERT_TRUE(p.Save());
    const std::string h = p.HeaderText();
    EXPECT_TRUE(Contains(h, "#define ATA_DETECT_TIMEOUT                3000")) << h;
    EXPECT_TRUE(Contains(h, "#define ATA_PIO_ADDEDCOUNT                3")) << h;
    // A stale computed value is replaced by the one of the current clock.
    EXPECT_FALSE(Contains(h, "0x12345678U")) << h;
    // The body has no define for this register. Its presence shows that computed registers are
    // written whether or not the header had them before.
    EXPECT_TRUE(Contains(h, "#define ATA_UDMA5_MODE2")) << h;
    EXPECT_TRUE(Contains(h, "PIO Mode Timing: Detect best PIO Mode (modes 0..4)")) << h;
    EXPECT_TRUE(Contains(h, "Multiwrod DMA Timing: Set - MDMA Mode 1")) << h;
    EXPECT_TRUE(Contains(h, "Ultra-DMA Timing: Set - UDMA Mode 2")) << h;
    EXPECT_TRUE(Contains(h, "When detecting: Skip drive 1: Yes")) << h;

    // A second document reads the saved files from disk, so the values compared below have gone
    // through the written text and are not the ones still in memory.
    CProjDoc again;
    again.SetProgramFolder(p.Dir().str() + "/");
    again.SetSecondary(true);
    ASSERT_TRUE(again.OpenProject((p.Dir() / "p").string()));
    auto* b = dynamic_cast<CpmATA*>(FindModule(&again, "ATA", "ATA"));
    ASSERT_NE(b, nullptr);
    // The loop runs over the settings and the computed timing registers alike, so both have to
    // come back equal after reading.
    for (int r = 0; r < CpmATA::REG_COUNT; ++r)
        EXPECT_EQ(b->Reg(r).value, a->Reg(r).value) << a->Reg(r).name;
}

TEST(AtaCalculator, ClockTextDrivesTheWindowAndNothingElse)
{
    // Qt widgets need an application object before the first one is created, so this comes ahead
    // of the dialog.
    TestApp();
    TestProject p(kNetCfg, kIpb132);
    auto* a = p.Get<CpmATA>("ATA", "ATA");
    p.doc.ValidateAll(true);
    // Remembered to show later that working in the calculator leaves the project's own timing
    // register as it was.
    const uint32_t before = a->Reg(CpmATA::TimingRegister(Family::PIO, 0)).value;
    CAtaTimingDlg dlg(Family::PIO, a->IpbMHz(), 0);
    EXPECT_EQ(dlg.windowTitle().toStdString(), "ATA PIO Mode Timing");
    EXPECT_EQ(dlg.ClockList()->currentText().toStdString(), "132 MHz");
    EXPECT_EQ(dlg.ActualText(0, 0), "606.06 ns");
    EXPECT_EQ(dlg.RegisterText(0, 0), "0x50271601");

    // Setting the value is enough to refresh the tables. Mode 4 needs 16 clocks for t0, and 16 +
    // 255 = 271 no longer fits, so its actual time turns into the error text.
    dlg.HoldStates()->setValue(255);
    EXPECT_EQ(dlg.ActualText(0, 4), ata::kErrText);
    dlg.HoldStates()->setValue(0);
    // A text that does not parse leaves no clock to calculate with, so times and registers both
    // lose their values and do not keep those of the last valid clock.
    dlg.ClockList()->setEditText("abc");
    EXPECT_FALSE(dlg.ClockValid());
    EXPECT_EQ(dlg.ActualText(0, 0), ata::kErrText);
    EXPECT_EQ(dlg.RegisterText(1, 0), "n/a");
    dlg.ClockList()->setEditText("33000k");
    EXPECT_TRUE(dlg.ClockValid());
    // The expected text is built from Compute at 33 MHz, since 33000k is 33000 kHz. The window
    // shows eight lower-case hex digits, hence the format.
    EXPECT_EQ(dlg.RegisterText(0, 0), "0x" + [] {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%08x", ata::Compute(Family::PIO, 0, 33, 0).regs[0]);
        return std::string(buf);
    }());
    // Validating again before the comparison would bring out a setting the dialog had changed,
    // because the timing registers follow from the settings.
    p.doc.ValidateAll(true);
    EXPECT_EQ(a->Reg(CpmATA::TimingRegister(Family::PIO, 0)).value, before);

    // Hold states exist for PIO alone, so the UDMA window has no such field and returns null for
    // it. The standard times do not depend on the clock and still show at zero, where the actual
    // times cannot.
    CAtaTimingDlg udma(Family::UDMA, 0, 0);
    EXPECT_EQ(udma.HoldStates(), nullptr);
    EXPECT_EQ(udma.StandardText(0, 0), "112 ns");
    EXPECT_EQ(udma.ActualText(0, 0), ata::kErrText);
}

TEST(AtaForm, FitsTheModulePane)
{
    TestApp();
    TestProject p(kNetCfg, "");
    auto* a = p.Get<CpmATA>("ATA", "ATA");
    auto* area = qobject_cast<QScrollArea*>(a->CreateForm(nullptr));
    ASSERT_NE(area, nullptr);
    // A form whose minimum width is above 560 pixels would need sideways scrolling in the pane.
    // The hint is taken from the widget inside the scroll area, as the area itself can shrink at
    // will.
    EXPECT_LE(area->widget()->minimumSizeHint().width(), 560);
    a->DestroyForm();
}

TEST(NetworkStorageCommandLine, CheckReprocessAndSelfTest)
{
    TempDir dir("atacli");
    // The configuration file goes beside the project folder, and the header into the subfolder
    // where the program looks for it. Both have to exist before the first run.
    WriteFileBytes(dir / "Quorix.cfg", kNetCfg);
    const auto project = dir / "p";
    const auto header = project / "ApplicationConfig" / "appconfig.h";
    // ATA with 255 hold states; the Ethernet controller on 18 wires with an MII clock of 66 MHz / 28.
    WriteFileBytes(header, "#define APPCFG_QUORIX\n#define APPCFG_EXTCLK 33000000L\n"
                           "#define GPIO_PORT_CONFIG_INIT 0x01050000U\n#define ATA_PIO_ADDEDCOUNT 255\n"
                           "#define ATA_MDMA_MODE 0x02U\n"
                           "#define FEC_X_CNTRL_INIT 0x00000004U\n#define FEC_R_CNTRL_INIT 0x05EE0024U\n"
                           "#define FEC_MII_SPEED_INIT 0x0000001CU\n#define FEC_XMIT_FSM_INIT 0x03000000U\n");
    const std::string path = project.string();
    // The check run reports warnings on its output and through the exit code 1. The MDMA timing
    // must be absent from the output, because hold states do not count for it, and nothing may be
    // raised for the Ethernet settings.
    const ProcessResult check = RunOrmixcfg({"--check", path});
    const std::string& out = check.out;
    EXPECT_EQ(check.exitCode, 1);
    EXPECT_TRUE(Contains(out, "ATA: ATA PIO timing needs more than 255 clocks (Mode 0 t0")) << out;
    EXPECT_FALSE(Contains(out, "MDMA timing")) << out;
    EXPECT_FALSE(Contains(out, "FEC:")) << out;

    // The self-test writes its log into the project folder. Its exit code is 0 even though the
    // same project has the timing warning that made the check return 1.
    EXPECT_EQ(RunOrmixcfg({"/selftest", path}).exitCode, 0);
    const std::string log = ReadFileBytes((project / "ormix_selftest.log").string());
    for (const char* line : {"Module: ATA (ATA)", "Reg[PIO_MODE]", "Module: ETH (FEC)", "Reg[MII_SPEED_INIT]",
                             "Module: ETH_FIFO (FEC)", "Reg[X_WMRK_INIT]"})
        EXPECT_TRUE(Contains(log, line)) << line;
    EXPECT_FALSE(Contains(log, "MII Speed (1523)")) << "the MII clock's derivation gives the value shown";

    EXPECT_EQ(RunOrmixcfg({"/reprocess", path}).exitCode, 0);
    const std::string h = ReadFileBytes(header.string());
    EXPECT_TRUE(Contains(h, "ATA Configuration")) << h;
    EXPECT_TRUE(Contains(h, "Multiwrod DMA Timing: Set - MDMA Mode 2")) << h;
    // With 255 hold states the four counts in this register are all above 255, so the header gets
    // the clamped bytes. Reprocessing completes with exit code 0 in spite of the overflow.
    EXPECT_TRUE(Contains(h, "#define ATA_PIO1_MODE0                    0xFFFFFFFFU")) << h;
    EXPECT_TRUE(Contains(h, "FEC Configuration")) << h;
    EXPECT_TRUE(Contains(h, "MII Speed: 2.35714 MHz")) << h;
}

TEST(NetworkStorageCommandLine, ReprocessWritesTheTableTimingAt33333333Hz)
{
    // A header with a 33.333333 MHz crystal, IP bus = XL bus / 2 (66.666664 MHz).
    TempDir dir("ata33");
    WriteFileBytes(dir / "Quorix.cfg", kNetCfg);
    const auto project = dir / "p";
    const auto header = project / "ApplicationConfig" / "appconfig.h";
    WriteFileBytes(header, "#define APPCFG_QUORIX\n#define APPCFG_EXTCLK 33333333L\n"
                           "#define CDM_PORCFG_READ_ONLY 0x00000C08U\n#define CDM_IPB_CLK_SEL_INIT 0x01U\n"
                           "#define GPIO_PORT_CONFIG_INIT 0x01000000U\n"
                           "#define ATA_PIO_MODE 0x00U\n#define ATA_MDMA_MODE 0x00U\n#define ATA_UDMA_MODE 0x00U\n");
    // A failed run would leave the header as it was written above and make the comparisons below
    // meaningless, so the test stops here in that case.
    ASSERT_EQ(RunOrmixcfg({"/reprocess", project.string()}).exitCode, 0);
    const std::string h = ReadFileBytes(header.string());
    // At this clock t0 comes to just under 40 clocks and t2(16) to just under 11, so they count as
    // 40 and 11, not 41 and 12. With 20 for t2(8) and 1 for t2i the bytes are 28, 14, 0B and 01.
    EXPECT_TRUE(Contains(h, "#define ATA_PIO1_MODE0                    0x28140B01U")) << h;
    const float ipb = MakeRealClock(33333333, false).ipb;
    // Counts the registers compared, so that a loop that ran short would not pass unnoticed. Five
    // PIO modes with 2 registers, three MDMA modes with 2 and three UDMA modes with 5 make 10 + 6
    // + 15 = 31.
    int written = 0;
    for (Family f : {Family::PIO, Family::MDMA, Family::UDMA})
        for (int mode = 0; mode < ata::ModeCount(f); ++mode) {
            const auto want = part81::Registers(f, mode, ipb, 0);
            for (size_t r = 0; r < want.size(); ++r) {
                char line[96];
                std::snprintf(line, sizeof line, "ATA_%s%zu_MODE%d", ata::FamilyName(f), r + 1, mode);
                // The blank after the name keeps the search from stopping at a longer name that
                // begins the same way. The define's value is found afterwards as the first "0x"
                // from this position on.
                const size_t at = h.find(std::string("#define ") + line + " ");
                ASSERT_NE(at, std::string::npos) << line;
                char value[16];
                std::snprintf(value, sizeof value, "0x%08XU", want[r]);
                // Eleven characters are the prefix 0x, eight hex digits and the suffix U, so the
                // comparison also covers the padding and the upper-case digits.
                EXPECT_EQ(h.substr(h.find("0x", at), 11), value) << line;
                ++written;
            }
        }
    EXPECT_EQ(written, 31);
}
