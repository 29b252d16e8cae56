/*
 * Turns the frequency divider register into the SCL period and hold times of an I2C bus, and edits
 * it through several lists that share that register. DividerOf does the arithmetic from the tap
 * tables; Recalculate runs it on EffectiveDivider and passes the counts to ShowCount and
 * ShowCountTime, which fill the controls, the summary and the derivations. DeclareForm builds the
 * sorted divider table before the list that shows it. Both controllers have bits in the interrupt
 * routing register, so the constructor, Initialize and ReadMacros cut it down to OwnRoutingMask.
 */
#include "modules/serial/CpmI2C.h"

#include "core/ClockSource.h"
#include "core/TextUtil.h"
#include "forms/FormBuilder.h"

#include <algorithm>
#include <cmath>

using namespace ormix;

namespace {

// Rows stand in the order of the register enum: SPECIAL_BITS, MADR, MFDR, MCR.
const REGDEF kRegs[] = {
    {"SPECIAL_BITSINIT", 0x11, 0x2001},
    {"MADR_INIT", 0x00, 0x0001},
    {"MFDR_INIT", 0x00, 0x0001},
    {"MCR_INIT", 0x00, 0x0001},
};

// Divider tables of the controller, by index A (taps), B (SCL/SDA tap) and C (multiplier).
const int kSclTap[8] = {9, 10, 12, 15, 5, 6, 7, 8};
// Index B does not rise with the tap: 0 to 3 select the SCL taps 9 to 15, and 4 to 7 the taps 5 to
// 8.
const int kSdaTap[8] = {3, 3, 4, 4, 1, 1, 2, 2};
const int kScl2Tap[8] = {4, 4, 6, 6, 14, 30, 62, 126};
const int kTap2Tap[8] = {1, 2, 4, 8, 16, 32, 64, 128};
const int kStartBase[8] = {2, 2, 2, 6, 14, 30, 62, 126};
const int kStopBase[8] = {7, 7, 9, 9, 17, 33, 65, 129};
// Index 3 repeats the multiplier of index 2, so it adds no new timing and DividerTable stops
// before it.
const int kMult[4] = {1, 2, 4, 4};

// Item n stands for index B = n ^ 4; TapItemOf and WithTapItem depend on this order.
const std::vector<std::string> kTapItems = {
    "SCL_Tap=5 / SDA_Tap=1", "SCL_Tap=6 / SDA_Tap=1",  "SCL_Tap=7 / SDA_Tap=2",  "SCL_Tap=8 / SDA_Tap=2",
    "SCL_Tap=9 / SDA_Tap=3", "SCL_Tap=10 / SDA_Tap=3", "SCL_Tap=12 / SDA_Tap=4", "SCL_Tap=15 / SDA_Tap=4",
};
// Item n is index A itself, so this list needs no conversion.
const std::vector<std::string> kTap2Items = {
    "SCL2Tap=4 / Tap2Tap=1",   "SCL2Tap=4 / Tap2Tap=2",   "SCL2Tap=6 / Tap2Tap=4",   "SCL2Tap=6 / Tap2Tap=8",
    "SCL2Tap=14 / Tap2Tap=16", "SCL2Tap=30 / Tap2Tap=32", "SCL2Tap=62 / Tap2Tap=64", "SCL2Tap=126 / Tap2Tap=128",
};

// Figures of the bus standard: standard mode, fast mode.
struct SpecRow {
    const char* caption;
    // A clocksId of 0 marks a row without a clock count.
    int clocksId, timeId;
    // Set both or neither: DeclareForm tests only the standard figure before it shows the two.
    const char *standard, *fast;
};
const SpecRow kSpecRows[] = {
    {"SCL Period:", CpmI2C::IDC_PERIOD_CLK, CpmI2C::IDC_PERIOD_TIME, nullptr, nullptr},
    {"SCL Frequency:", 0, CpmI2C::IDC_FREQ, "100 kHz", "400 kHz"},
    {"SDA Hold", CpmI2C::IDC_SDA_CLK, CpmI2C::IDC_SDA_TIME, "0.3-3.45 us", "0.3-0.9 us"},
    {"SCL Hold (start)", CpmI2C::IDC_START_CLK, CpmI2C::IDC_START_TIME, ">= 4 us", ">= 0.6 us"},
    {"SCL Hold (stop)", CpmI2C::IDC_STOP_CLK, CpmI2C::IDC_STOP_TIME, ">= 4 us", ">= 0.6 us"},
};

// The last character of the name selects the controller: I2C1 gives 0 and I2C2 gives 1. An empty
// name gives 0, and other endings are clamped to 0 or 1.
int IndexOf(const ModuleDescriptor& desc)
{
    return desc.name.empty() ? 0 : std::clamp(desc.name.back() - '1', 0, 1);
}

} // namespace

CpmI2C::CpmI2C(CModuleBase* parent, const ModuleDescriptor& desc)
    : CModule(parent, &desc, kRegs, REG_COUNT), m_index(IndexOf(desc)), m_irqRow(15 + IndexOf(desc), 0x100)
{
    REGINFO& bits = Reg(SPECIAL_BITS);
    // Only this controller's half of the routing bits belongs to its reset state. A reset value of
    // 0x11 becomes 0x01 for index 0 and 0x10 for index 1.
    bits.resetValue &= OwnRoutingMask();
    bits.value = bits.loadedValue = bits.resetValue;
    AddSummaryItems({{&m_enable, Summary::EnabledDisabled | Summary::ContinueComma},
                     {&m_intEnable, Summary::EnabledDisabled | Summary::ContinueComma}, {&m_slaveAddr, 0},
                     {&m_periodText, Summary::ContinueComma}, {&m_periodTime, Summary::ContinueComma}, {&m_freqText, 0},
                     {&m_sdaText, Summary::ContinueComma}, {&m_sdaTime, 0}});
}

// ---- the divider ----

CpmI2C::Divider CpmI2C::DividerOf(uint32_t f)
{
    // Index A is the field at mask 0x1C. Index B is split, with its high bit at mask 0x20 and its
    // low two at 0x03. Index C is the top two bits.
    const uint32_t a = (f >> 2) & 7;
    const uint32_t b = ((f >> 3) & 4) | (f & 3);
    const uint32_t c = (f >> 6) & 3;
    // The tap product is shared by the period and the start and stop holds. For the value 0x00 all
    // indexes are 0, so t = (9 - 1) * 1 = 8 and m = 1. The period is then (8 + 4 + 2) * 2 = 28,
    // SDA hold 2 + 4 + 3 = 9, start hold 2 + 8 = 10 and stop hold 8 + 7 = 15.
    const int t = (kSclTap[b] - 1) * kTap2Tap[a];
    const int m = kMult[c];
    Divider d;
    d.value = f & 0xFF;
    d.period = (t + kScl2Tap[a] + 2) * m * 2;
    d.sdaHold = ((kSdaTap[b] - 1) * kTap2Tap[a] + kScl2Tap[a] + 3) * m;
    d.startHold = (kStartBase[a] + t) * m;
    d.stopHold = (t + kStopBase[a]) * m;
    return d;
}

std::vector<CpmI2C::Divider> CpmI2C::DividerTable(bool quorixB)
{
    std::vector<Divider> table;
    // On QuorixB index C runs from 0 to 2, which makes 3 * 64 = 192 values; otherwise it stays 0
    // and 64 remain.
    const uint32_t count = quorixB ? 192 : 64;
    for (uint32_t f = 0; f < count; ++f)
        table.push_back(DividerOf(f));
    // Values that agree in all four counts keep rising register order, because the sort is stable.
    std::stable_sort(table.begin(), table.end(), [](const Divider& x, const Divider& y) {
        if (x.period != y.period)
            return x.period < y.period;
        if (x.sdaHold != y.sdaHold)
            return x.sdaHold < y.sdaHold;
        if (x.startHold != y.startHold)
            return x.startHold < y.startHold;
        return x.stopHold < y.stopHold;
    });
    return table;
}

std::string CpmI2C::DividerText(const Divider& d)
{
    return StrFormat("0x%02X: Period %d clks, SDA Hold %d, SCL Hold %d/%d", d.value, d.period, d.sdaHold, d.startHold,
                     d.stopHold);
}

// Flipping bit 2 of index B makes the items rise with SCL_Tap. The value 0x00 has B = 0 (SCL_Tap
// 9) and gives item 4; 0x20 has B = 4 (SCL_Tap 5) and gives item 0.
int CpmI2C::TapItemOf(uint32_t mfdr)
{
    const uint32_t b = ((mfdr >> 3) & 4) | (mfdr & 3);
    return static_cast<int>(b ^ 4);
}

uint32_t CpmI2C::WithTapItem(uint32_t mfdr, int item)
{
    // Bit 2 of the index goes to mask 0x20, its low two bits to mask 0x03.
    const uint32_t k = static_cast<uint32_t>(item);
    // Inverse of TapItemOf; bits outside 0x23 are kept. For item 0 the unsigned k - 4 wraps to
    // 0xFFFFFFFC, whose bit 2 is set, so the result is 4 * 8 = 0x20. Item 4 gives 0.
    return (mfdr & ~0x23u) | (((k - 4) & 4) * 8) | (k & 3);
}

// Without QuorixB the top two bits are dropped and the multiplier is 1 whatever the register
// holds: 0x40 counts as 0x00 with a period of 28, where QuorixB gets 56.
uint32_t CpmI2C::EffectiveDivider() const
{
    const uint32_t f = Reg(MFDR).value & 0xFF;
    return IsQuorixB() ? f : (f & 0x3F);
}

float CpmI2C::IpBusClockHz() const
{
    return static_cast<float>(ClockTerm(m_doc, IClockSource::IPB).value);
}

PinRequirement CpmI2C::PinList() const
{
    // Dedicated pins: only the multiplexer mode that takes them away is asked for.
    return {PIN_SEPARATOR, m_index == 0 ? PIN_ALT_CAN1 : PIN_ATA_CS_ON_I2C2, PIN_END};
}

CSetBit& CpmI2C::RouteCtrl(int id)
{
    // An id other than the RX and TX ones selects the CPU box.
    return id == IDC_ROUTE_RX ? m_routeRx : id == IDC_ROUTE_TX ? m_routeTx : m_routeCpu;
}

// ---- module operations ----

void CpmI2C::Initialize(CProjDocBase* doc)
{
    CModule::Initialize(doc);
    // A reset override may name bits of the other controller.
    REGINFO& bits = Reg(SPECIAL_BITS);
    bits.resetValue &= OwnRoutingMask();
    bits.value &= OwnRoutingMask();
}

void CpmI2C::ReadMacros(MacroTable& table)
{
    // The base call comes first, since masking before it would miss the values it reads.
    CModule::ReadMacros(table);
    // The other half of the routing bits belongs to the other controller's macro.
    REGINFO& bits = Reg(SPECIAL_BITS);
    bits.value &= OwnRoutingMask();
    bits.loadedValue &= OwnRoutingMask();
}

void CpmI2C::DeclareForm(FormBuilder& f)
{
    const bool b = IsQuorixB();
    // The texts and values below are built in the order of this table, which ties each list row to
    // its register value.
    m_dividers = DividerTable(b);
    std::vector<std::string> dividerItems;
    std::vector<uint32_t> dividerValues;
    for (const Divider& d : m_dividers) {
        dividerItems.push_back(DividerText(d));
        dividerValues.push_back(d.value);
    }

    f.Group("General && Interrupt Settings", [&] {
        f.Row([&] {
            f.Column([&] {
                f.Check(IDC_ENABLE, m_enable, "I2C System Enable", R(MCR), 0, false, "I2C Module Enabled");
                f.Check(IDC_INT_ENABLE, m_intEnable, "I2C Interrupt Enable", R(MCR), 1, false, "Interrupt Enabled");
                f.Number(IDC_SLAVE_ADDR, m_slaveAddr, "Slave Address:", R(MADR), 0, 6,
                         {.min = 0, .max = 127, .zeroAllowed = true, .spin = true, .bindLabel = "Slave Address", .width = 4});
            });
            f.Warning(IDC_WARN_PINS);
        });
    });

    f.Group("Bit Rate Settings", [&] {
        f.List(IDC_TAP, m_tap, "SCL_Tap / SDA_Tap:", R(MFDR), 0, 7, kTapItems, {}, 0, "FDR510");
        // The tap index is split over two masks, so a plain bit range can't serve this list. The
        // handlers replace only those three bits; an item outside 0 to 7 changes nothing.
        m_tap.SetHandlers([this](int item) {
            if (item >= 0 && item < 8)
                Reg(MFDR).value = WithTapItem(Reg(MFDR).value, item);
        }, [this] { return TapItemOf(Reg(MFDR).value); });
        f.List(IDC_TAP2, m_tap2, "SCL2Tap / Tap2Tap:", R(MFDR), 3, 5, kTap2Items, {}, 0, "FDR432");
        f.List(IDC_CLOCK_DIV, m_clockDiv, "Clock Divider:", b ? R(MFDR) : nullptr, 0, 1, {"1x", "2x", "4x"}, {}, 0,
               "FDR76 ");
        // Covers the whole byte, so one choice sets the taps and the multiplier together.
        f.List(IDC_ALL_DIVIDERS, m_all, "All Divider Values:", R(MFDR), 0, 7, dividerItems, dividerValues);
        f.Grid({"", "Clocks", "Time", "I2C Specification: Standard", "Fast"}, [&] {
            // Four rows have figures and take the ids 1030 to 1037. One more such row fits; a
            // second would run into IDC_ROUTE_CPU at 1040.
            int figureId = IDC_SPEC_FIRST;
            for (const SpecRow& r : kSpecRows) {
                f.GridRow([&] {
                    f.Static(r.caption);
                    if (r.clocksId)
                        f.Computed(r.clocksId, "", {}, "clocks");
                    else
                        f.Stretch();
                    f.Computed(r.timeId, "");
                    if (r.standard) {
                        f.Static(r.standard, figureId++);
                        f.Static(r.fast, figureId++);
                    }
                });
            }
        });
    });

    f.Group("Interrupt Controller Settings", [&] {
        // Bits are counted from the most significant one. Index 0 uses bits 7, 6 and 5 (masks
        // 0x01, 0x02, 0x04), index 1 bits 3, 2 and 1 (0x10, 0x20, 0x40), so both stay inside
        // OwnRoutingMask.
        const int cpu = 7 - 4 * m_index;
        f.Check(IDC_ROUTE_CPU, m_routeCpu, "Route Interrupt to CPU", R(SPECIAL_BITS), cpu, false, "Int Routed To CPU");
        f.Check(IDC_ROUTE_RX, m_routeRx, "Route Interrupt to Corrix's RX Requestor", R(SPECIAL_BITS), cpu - 1, false,
                "Int Routed To RX Requestor at SDMA");
        f.Check(IDC_ROUTE_TX, m_routeTx, "Route Interrupt to Corrix's TX Requestor", R(SPECIAL_BITS), cpu - 2, false,
                "Int Routed To TX Requestor at SDMA");
        DeclareInterruptRows(f, *this, {&m_irqRow});
    });
    f.Stretch();

    if (!b)
        ShowControl(IDC_CLOCK_DIV, false);
}

void CpmI2C::OnFormCreated()
{
    SetSpinRange(IDC_SLAVE_ADDR, 0, 127);
    CheckConsistency();
}

void CpmI2C::ShowCount(int id, int32_t clocks, const std::string& formula, CSummaryText* item)
{
    const std::string text = std::to_string(clocks);
    SetControlText(id, text);
    if (item)
        item->SetText(text);
    // The indexes must be split exactly as in DividerOf and from the same effective value, or the
    // derivation would not match the count shown.
    const uint32_t f = EffectiveDivider();
    const uint32_t a = (f >> 2) & 7, b = ((f >> 3) & 4) | (f & 3), c = (f >> 6) & 3;
    const std::string list = MakeLinkAddress(IDC_ALL_DIVIDERS);
    // One term list serves all four formulas; each formula names just the terms it needs.
    SetDerivation(id, {formula,
                       {{"SCL_Tap", static_cast<double>(kSclTap[b]), "", list},
                        {"SDA_Tap", static_cast<double>(kSdaTap[b]), "", list},
                        {"SCL2Tap", static_cast<double>(kScl2Tap[a]), "", list},
                        {"Tap2Tap", static_cast<double>(kTap2Tap[a]), "", list},
                        {"Start Base", static_cast<double>(kStartBase[a]), "", {}},
                        {"Stop Base", static_cast<double>(kStopBase[a]), "", {}},
                        {"Multiplier", static_cast<double>(kMult[c]), "", list}},
                       ""});
}

void CpmI2C::ShowCountTime(int id, int clocksId, int32_t clocks, const DerivationTerm& ipb, CSummaryText* item)
{
    // Without an IP bus clock there is no time to show.
    std::string text = "n/a";
    // Count / IPB, with IPB in single-precision Hz.
    const float ipbHz = static_cast<float>(ipb.value);
    // A clock of 0 skips the division and keeps "n/a". At 66 MHz, 28 clocks give about 0.42 us.
    if (ipbHz > 0)
        ShowTime(id, static_cast<float>(clocks) / ipbHz, true, nullptr, nullptr, &text);
    SetDerivation(id, {"{Clocks} / {" + ipb.name + "}",
                       {{"Clocks", static_cast<double>(clocks), "", MakeLinkAddress(static_cast<unsigned>(clocksId))}, ipb},
                       "", "s"});
    SetControlText(id, text);
    if (item)
        item->SetText(text);
}

void CpmI2C::Recalculate()
{
    const DerivationTerm ipb = ClockTerm(m_doc, IClockSource::IPB);
    // One set of counts feeds the clocks, the frequency and the times, so they agree with each
    // other. The formula strings below restate DividerOf and must follow any change there.
    const Divider d = DividerOf(EffectiveDivider());
    const std::string tap = "({SCL_Tap} - 1) * {Tap2Tap}";
    ShowCount(IDC_PERIOD_CLK, d.period, "(" + tap + " + {SCL2Tap} + 2) * {Multiplier} * 2", &m_periodText);
    ShowCount(IDC_SDA_CLK, d.sdaHold, "(({SDA_Tap} - 1) * {Tap2Tap} + {SCL2Tap} + 3) * {Multiplier}", &m_sdaText);
    ShowCount(IDC_START_CLK, d.startHold, "({Start Base} + " + tap + ") * {Multiplier}", nullptr);
    ShowCount(IDC_STOP_CLK, d.stopHold, "(" + tap + " + {Stop Base}) * {Multiplier}", nullptr);

    std::string freq = "n/a";
    // IPB / period in single precision.
    const float ipbHz = static_cast<float>(ipb.value);
    // The period is the number of IP bus clocks in one SCL cycle: 66 MHz / 28 gives about 2.36
    // MHz.
    if (ipbHz > 0 && d.period > 0)
        ShowFrequency(IDC_FREQ, ipbHz / static_cast<float>(d.period), true, nullptr, nullptr, &freq);
    SetDerivation(IDC_FREQ, {"{" + ipb.name + "} / {SCL Period}",
                             {ipb, {"SCL Period", static_cast<double>(d.period), "", MakeLinkAddress(IDC_PERIOD_CLK)}},
                             ""});
    SetControlText(IDC_FREQ, freq);
    m_freqText.SetText(freq);

    ShowCountTime(IDC_PERIOD_TIME, IDC_PERIOD_CLK, d.period, ipb, &m_periodTime);
    ShowCountTime(IDC_SDA_TIME, IDC_SDA_CLK, d.sdaHold, ipb, &m_sdaTime);
    ShowCountTime(IDC_START_TIME, IDC_START_CLK, d.startHold, ipb, nullptr);
    ShowCountTime(IDC_STOP_TIME, IDC_STOP_CLK, d.stopHold, ipb, nullptr);
}

void CpmI2C::CheckConsistency()
{
    CheckPinsWarning(*this, PinList(), IDC_WARN_PINS);
}

