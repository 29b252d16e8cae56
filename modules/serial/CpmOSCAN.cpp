/*
 * Sets up a CAN controller: operation, acceptance filters, interrupts and above all bit timing,
 * which is worked out in both directions. ShowClocks and ShowBaudRate derive texts from the
 * current settings, while SearchForWantedRate lists the settings that reach a rate and
 * ApplyTimingRow writes one of them back. A search for the current rate reads m_shownBaud, so
 * ShowBaudRate has to run before it. The list's state is m_rows, m_sortColumn and m_selected,
 * which is an index into m_rows or -1. Validate compares the clock source with that of the other
 * controller.
 */
#include "modules/serial/CpmOSCAN.h"

#include "core/ClockSource.h"
#include "core/ProjDocBase.h"
#include "core/TextUtil.h"
#include "core/UserInteraction.h"
#include "forms/FormBuilder.h"

#include <algorithm>
#include <optional>

using namespace ormix;

namespace {

// The eight CANIDAR rows and the eight CANIDMR rows must each stay consecutive, because the filter
// code reaches them by adding an offset to the first one.
const REGDEF kRegs[] = {
    {"CANCTL0_INIT", 0, 0x11},  {"CANCTL1_INIT", 0, 0x11},  {"CANBTR0_INIT", 0, 0x11},  {"CANBTR1_INIT", 0, 0x01},
    {"CANIDAC_INIT", 0, 0x01},  {"CANRIER_INIT", 0, 0x01},
    {"CANIDAR0_INIT", 0, 0x01}, {"CANIDAR1_INIT", 0, 0x01}, {"CANIDAR2_INIT", 0, 0x01}, {"CANIDAR3_INIT", 0, 0x01},
    {"CANIDAR4_INIT", 0, 0x01}, {"CANIDAR5_INIT", 0, 0x01}, {"CANIDAR6_INIT", 0, 0x01}, {"CANIDAR7_INIT", 0, 0x01},
    {"CANIDMR0_INIT", 0, 0x01}, {"CANIDMR1_INIT", 0, 0x01}, {"CANIDMR2_INIT", 0, 0x01}, {"CANIDMR3_INIT", 0, 0x01},
    {"CANIDMR4_INIT", 0, 0x01}, {"CANIDMR5_INIT", 0, 0x01}, {"CANIDMR6_INIT", 0, 0x01}, {"CANIDMR7_INIT", 0, 0x01},
};

const std::vector<std::string> kBaudItems = {"10 kBaud",  "20 kBaud",  "25 kBaud",  "50 kBaud",  "100 kBaud",
                                             "125 kBaud", "250 kBaud", "500 kBaud", "750 kBaud", "1 MBaud"};
// The column order is that of TimingRow::v, since a clicked column number is used directly as an
// index into v.
const char* const kColumns[] = {"Prescaler", "TQ/bit", "TSEG1", "TSEG2", "SJW"};
const char* const kClockSourceText = "OSCan Clock Source selection must be the same in both modules";

int IndexOf(const ModuleDescriptor& desc)
{
    // OSCAN1 gives 0 and OSCAN2 gives 1; an empty name gives 0 and other endings are clamped to 0
    // or 1.
    return desc.name.empty() ? 0 : std::clamp(desc.name.back() - '1', 0, 1);
}

} // namespace

// ---- the "Baud rate:" field ----

void CSetBaudText::SetText(const std::string& text)
{
    // Stored before the refresh, which would otherwise run with the old text.
    m_text = text;
    UpdateFromRegister();
}

// ---- the field a failing timing rule names ----

int CpmOSCAN::RuleField(Rule r)
{
    // A rule may compare several values, but the focus can go to one field only.
    // Tseg1NotAboveTseg2, for example, leads to TSEG1, not TSEG2.
    switch (r) {
    case Rule::Tseg2WithExtal:
    case Rule::Tseg2TooLow:
        return IDC_TSEG2;
    case Rule::PrescalerWithExtal:
    case Rule::PrescalerWithTseg2Of2:
        return IDC_PRESCALER;
    case Rule::Tseg1WithTseg2Of2:
    case Rule::Tseg1NotAboveTseg2:
    case Rule::Tseg1AboveTseg2Plus8:
    case Rule::QuantaSum:
        return IDC_TSEG1;
    case Rule::Sjw:
        return IDC_SJW;
    case Rule::Valid:
        break;
    }
    // Reached for Valid, which has no field; ShowBaudRate asks only about rules that failed.
    return 0;
}

// ---- the controller ----

CpmOSCAN::CpmOSCAN(CModuleBase* parent, const ModuleDescriptor& desc)
    : CModule(parent, &desc, kRegs, REG_COUNT), m_index(IndexOf(desc)), m_irqRow(17 + IndexOf(desc), 0x100)
{
    m_baud.SetChoices(kBaudItems);
}

// The base destructor would be too late for this, as the fields and m_rows of this class are
// already gone when it runs.
CpmOSCAN::~CpmOSCAN()
{
    // The list and the graph call back into this module: they go while it is whole.
    DestroyForm();
}

// Gathers the settings in the units of TimingRow::v: the search compares them with v directly, and
// ApplyTimingRow writes v back through the same fields.
CpmOSCAN::Timing CpmOSCAN::CurrentTiming() const
{
    Timing t;
    t.threeSamples = m_threeSamples.IsChecked();
    t.prescaler = static_cast<int>(m_prescaler.GetRegisterValue());
    t.extal = !UsesIpBusClock();
    t.tseg1 = static_cast<int>(m_tseg1.GetRegisterValue());
    t.tseg2 = static_cast<int>(m_tseg2.GetRegisterValue());
    t.sjw = static_cast<int>(m_sjw.GetRegisterValue());
    return t;
}

bool CpmOSCAN::UsesIpBusClock() const
{
    // Both clock radios sit on the same register bit with opposite sense, so reading one of them
    // is enough.
    return m_clkIpb.IsChecked();
}

float CpmOSCAN::SourceClockMHz() const
{
    if (UsesIpBusClock())
        return ProjectClockMHz(m_doc, IClockSource::IPB);
    // Without a document the clock is 0, and the serial clock and baud rate come out as 0 too.
    return m_doc ? m_doc->Globals().extal : 0.0f;
}

double CpmOSCAN::SerialClockMHz() const
{
    const int p = CurrentTiming().prescaler;
    // A prescaler of 0 gives 0 instead of a division by zero.
    return p > 0 ? static_cast<double>(SourceClockMHz()) / p : 0.0;
}

double CpmOSCAN::BaudRate() const
{
    const Timing t = CurrentTiming();
    // The added 1 is the fixed SYNC_SEG quantum. With 8 MHz, prescaler 1, TSEG1 11 and TSEG2 4, a
    // bit has 16 quanta and the rate is 500000 baud.
    return SerialClockMHz() * 1000000.0 / (t.tseg1 + t.tseg2 + 1);
}

PinRequirement CpmOSCAN::PinList() const
{
    return {PinMode(PIN_GROUP_PSC2, 1), m_index == 0 ? PIN_ALT_CAN1 : PIN_ALT_CAN2, PIN_END};
}

CpmOSCAN* CpmOSCAN::OtherController() const
{
    // Index 0 looks for OSCAN2 and index 1 for OSCAN1. The result is null if no such module of
    // this class is found, so callers must test it.
    return dynamic_cast<CpmOSCAN*>(FindModule(m_doc, StrFormat("OSCAN%d", 2 - m_index), "OSCAN"));
}

// Words 0 and 1 are the acceptance registers 0 to 3 and 4 to 7; words 2 and 3 are the mask
// registers in the same split. The first register is the most significant byte: 0x12, 0x34, 0x56,
// 0x78 read as 0x12345678.
uint32_t CpmOSCAN::FilterWord(int word) const
{
    const int base = (word < 2 ? CANIDAR0 : CANIDMR0) + (word % 2) * 4;
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v = (v << 8) | (Reg(base + i).value & 0xFF);
    return v;
}

void CpmOSCAN::SetFilterWord(int word, uint32_t value)
{
    const int base = (word < 2 ? CANIDAR0 : CANIDMR0) + (word % 2) * 4;
    // Shifts of 24, 16, 8 and 0 put the bytes back in the order FilterWord reads them.
    for (int i = 0; i < 4; ++i)
        Reg(base + i).value = (value >> (24 - 8 * i)) & 0xFF;
}

// The result equals the item number of the mode list: 0 for 32 bit, 1 for 16 bit, 2 for 8 bit and
// 3 for closed.
int CpmOSCAN::FilterMode() const
{
    return static_cast<int>((Reg(CANIDAC).value >> 4) & 3);
}

// ---- the form ----

void CpmOSCAN::DeclareForm(FormBuilder& f)
{
    f.Group("CAN Operation", [&] {
        f.Check(IDC_ENABLE, m_enable, "CAN module enable", R(CANCTL1), 0, false, "CAN enable")
            .InSummary(Summary::EnabledDisabled | Summary::ContinueComma);
        f.Check(IDC_WAIT_STOP, m_waitStop, "CAN stops in wait mode", R(CANCTL0), 2);
        f.Check(IDC_WAKEUP, m_wakeup, "WakeUp enable", R(CANCTL0), 5, false, "WakeUp Enable");
        f.Check(IDC_WAKEUP_FILTER, m_wakeupFilter, "WakeUp low pass filter enable", R(CANCTL1), 5, false,
                "WakeUp Lowpass Filter");
        f.Check(IDC_TIMESTAMP, m_timestamp, "Time Stamp counter enable", R(CANCTL0), 4, false, "TimeStamp Counter enable");
        // Both radios use one bit of CANBTR1; the first is declared inverted, so it is on when the
        // bit is 0.
        f.RadioGroup([&] {
            f.Radio(IDC_ONE_SAMPLE, m_oneSample, "One sample per bit", R(CANBTR1), 0, true);
            f.Radio(IDC_THREE_SAMPLES, m_threeSamples, "Three samples per bit", R(CANBTR1), 0);
        });
        f.Check(IDC_LOOPBACK, m_loopback, "Loopback mode", R(CANCTL1), 2);
        f.Check(IDC_LISTEN_ONLY, m_listenOnly, "Listen-only mode", R(CANCTL1), 3);
    });

    f.Group("Acceptance filters:", [&] {
        f.Row([&] {
            f.List(IDC_FILTER_MODE, m_filterMode, "Mode:", R(CANIDAC), 2, 3,
                   {"2 x 32 bit", "4 x 16 bit", "8 x 8 bit", "Filter closed"}, {}, 0, "Acceptance filters mode");
            f.Column([&] {
                f.Static("Mask bit=1 ... don't care", IDC_FILTER_NOTE1);
                f.Static("bit=0 ... must match ID", IDC_FILTER_NOTE2);
            });
        });
        // One page per field width; only the page of the current mode is shown.
        struct Page {
            int id, fields, accId, maskId, digits;
            CSetValue *acc, *mask;
        };
        // All three pages are views of the same sixteen filter registers, so a mode change
        // regroups the bytes without converting or losing them.
        const Page pages[] = {
            {IDC_PAGE_32, 2, IDC_ACC32, IDC_MASK32, 8, m_acc32.data(), m_mask32.data()},
            {IDC_PAGE_16, 4, IDC_ACC16, IDC_MASK16, 4, m_acc16.data(), m_mask16.data()},
            {IDC_PAGE_8, 8, IDC_ACC8, IDC_MASK8, 2, m_acc8.data(), m_mask8.data()},
        };
        for (const Page& pg : pages) {
            std::vector<std::string> headings = {""};
            for (int k = 0; k < pg.fields; ++k)
                headings.push_back(StrFormat("%d:", k));
            f.Grid(headings, [&] {
                    for (int mask = 0; mask < 2; ++mask) {
                        f.GridRow([&] {
                            f.Static(mask ? "ID masks:" : "ID acceptance:");
                            for (int k = 0; k < pg.fields; ++k) {
                                CSetValue& c = (mask ? pg.mask : pg.acc)[k];
                                const int id = (mask ? pg.maskId : pg.accId) + k;
                                const std::string label = StrFormat("%s %d", mask ? "ID mask" : "ID acceptance", k);
                                // An 8-bit field is exactly one register and can use the ordinary
                                // binding; the wider ones need the handlers below.
                                if (pg.fields == 8) {
                                    f.Number(id, c, "", R((mask ? CANIDMR0 : CANIDAR0) + k), 0, 7,
                                             {.hex = true, .zeroAllowed = true, .bindLabel = label, .width = 4});
                                    c.SetFormatter([](uint32_t v) { return StrFormat("0x%02X", v); });
                                    continue;
                                }
                                // Wider fields are words of four registers, most significant byte first.
                                const int word = mask * 2 + (pg.fields == 2 ? k : k / 2);
                                const int bits = pg.fields == 2 ? 32 : 16;
                                // In 16-bit mode an even field is the upper half of its word and
                                // an odd one the lower half. Acceptance field 2 is word 1 with
                                // shift 16, which is CANIDAR4 and CANIDAR5; mask field 1 is word 2
                                // with shift 0, which is CANIDMR2 and CANIDMR3.
                                const int shift = pg.fields == 2 ? 0 : (k % 2 ? 0 : 16);
                                const uint32_t max = bits == 32 ? 0xFFFFFFFFu : 0xFFFFu;
                                f.Number(id, c, "", R((mask ? CANIDMR0 : CANIDAR0) + (word % 2) * 4), 0, 7,
                                         {.max = max, .hex = true, .zeroAllowed = true, .bindLabel = label,
                                          .width = pg.digits + 2});
                                // The binding above names only one byte register, so the handlers
                                // carry the full value. Writing keeps the other half of the word:
                                // 0xABCD into field 0 turns 0x12345678 into 0xABCD5678. The
                                // captures are copies because the loop variables are gone when the
                                // handlers run.
                                c.SetHandlers(
                                    [this, word, shift, max](uint32_t v) {
                                        SetFilterWord(word, (FilterWord(word) & ~(max << shift)) | ((v & max) << shift));
                                    },
                                    [this, word, shift, max] { return (FilterWord(word) >> shift) & max; });
                                const int base = (mask ? CANIDMR0 : CANIDAR0) + (word % 2) * 4;
                                // The value is spread over registers beyond the bound one, so the
                                // whole word is named here; an edit on the 8-bit page, for
                                // instance, changes this field too.
                                c.AlsoShows({R(base), R(base + 1), R(base + 2), R(base + 3)});
                                const int digits = pg.digits;
                                c.SetFormatter([digits](uint32_t v) { return StrFormat("0x%0*X", digits, v); });
                            }
                        });
                    }
                }, pg.id);
        }
    });

    f.Group("Baud Rate", [&] {
        f.Row([&] {
            f.Static("Clock source:");
            f.RadioGroup([&] {
                f.Radio(IDC_CLK_IPB, m_clkIpb, "IP Bus clock", R(CANCTL1), 1, false, "Clock Source is IP_Bus")
                    .InSummary(Summary::LabelWhenSet | Summary::ContinueComma);
                f.Radio(IDC_CLK_EXTAL, m_clkExtal, "EXTAL clock", R(CANCTL1), 1, true, "Clock Source is Extal_CLK")
                    .InSummary(Summary::LabelWhenSet | Summary::ContinueComma);
            });
        });
        // Plain words stand in for the link if the other controller is not found.
        std::string other = "other CAN";
        if (CpmOSCAN* o = OtherController())
            other = o->MakeLink({}, IDC_CLK_IPB);
        f.Warning(IDC_WARN_CLOCK_SOURCE,
                  ReplaceAll("ERROR: Clock source selection must be the same as at the %1 module", "%1", other));
        f.Computed(IDC_SERIAL_CLOCK, "Serial clock:", "???");
        f.Computed(IDC_QUANTUM, "Time quantum:", "???");
        f.Number(IDC_PRESCALER, m_prescaler, "Prescaler:", R(CANBTR0), 2, 7,
                 {.offset = 1, .min = 0, .max = 63, .spin = true, .bindLabel = "Baud-Rate Prescaler", .width = 4});
        f.Row([&] {
            // The rate has no register of its own. It is derived from the timing fields, or typed
            // as the goal of a search by the button beside it.
            f.EditText(IDC_BAUD, m_baud, "Baud rate:", kBaudItems).InSummary(m_baudSummary);
            f.Button(IDC_CALC_PARAMS, "Calculate parameters --->", [this] { CalculateParameters(); });
        });
        f.Button(IDC_CALC_BAUD, "<--- Calculate baud rate", [this] { CalculateBaudRate(); });
        f.Row([&] {
            f.Static("SYNC_SEG:");
            f.Static("1", IDC_SYNC_SEG);
            f.Number(IDC_TSEG1, m_tseg1, "TSEG1:", R(CANBTR1), 4, 7,
                     {.offset = 1, .min = 0, .max = 15, .spin = true, .bindLabel = "Time Segment 1 (TSEG1)", .width = 3});
            f.Number(IDC_TSEG2, m_tseg2, "TSEG2:", R(CANBTR1), 1, 3,
                     {.offset = 1, .min = 0, .max = 7, .spin = true, .bindLabel = "Time Segment 2 (TSEG2)", .width = 3});
            f.Number(IDC_SJW, m_sjw, "SJW:", R(CANBTR0), 0, 1,
                     {.offset = 1, .min = 0, .max = 3, .spin = true,
                      .bindLabel = "Re-Synchronization Jump Width (SJW)", .width = 3});
        });
        f.BitTiming(IDC_WARN_TIMING, "Error message or Bit-Timing Graph Here");
        f.SortList(IDC_TIMING_LIST, {std::begin(kColumns), std::end(kColumns)},
                   [this](int row) {
                       // A report for the row already selected is ignored, so setting the
                       // selection from code does not write the registers again.
                       if (row >= 0 && row != m_selected)
                           ApplyTimingRow(row);
                   },
                   [this](int column) { SortTimingRows(column); });
    });

    f.Group("Interrupt Sources", [&] {
        f.Check(IDC_INT_WAKEUP, m_intWakeup, "Wake Up Interrupt", R(CANRIER), 0, false, "Wake up Interrupt      ");
        f.Check(IDC_INT_OVERRUN, m_intOverrun, "Overrun Interrupt", R(CANRIER), 6, false, "Overrun Interrupt      ");
        f.Check(IDC_INT_RX_FULL, m_intRxFull, "RX Full Interrupt", R(CANRIER), 7, false, "Receiver Full Interrupt");
        f.Check(IDC_INT_STATUS, m_intStatus, "Status Change Interrupt", R(CANRIER), 1, false, "Status Change Interrupt");
        f.Row([&] {
            f.Static("---->");
            f.List(IDC_RX_CONDITION, m_rxCondition, "Reciver:", R(CANRIER), 2, 3,
                   {"Never", "\"BusOff\" state changes", "\"RxErr\" or \"BusOff\" state changes", "Any RX state change"},
                   {}, 0, "RX Sts.Change Condition");
        });
        f.List(IDC_TX_CONDITION, m_txCondition, "Transmitter:", R(CANRIER), 4, 5,
               {"Never", "\"BusOff\" state changes", "\"TxErr\" or \"BusOff\" state changes", "Any TX state change"}, {}, 0,
               "TX Sts.Change Condition");
    });

    f.Group("Interrupt Controller Settings", [&] { DeclareInterruptRows(f, *this, {&m_irqRow}); });
    f.Warning(IDC_WARN_PINS,
              "Warning: The applicable GPIO pin-port multiplexer is not configured well for selected PSC operation mode.");
    f.Stretch();
}

void CpmOSCAN::OnFormCreated()
{
    // A search may have run before the form existed, when FillTimingListWidget does nothing, so
    // its rows are put in here.
    FillTimingListWidget();
    CheckConsistency();
}

// ---- behaviour ----

DerivationTerm CpmOSCAN::SourceTerm() const
{
    if (UsesIpBusClock())
        return ClockTerm(m_doc, IClockSource::IPB);
    // The external clock is stored in MHz, while derivation terms are in Hz.
    return {"EXTAL Clock", static_cast<double>(SourceClockMHz()) * 1000000.0, "Hz", {}};
}

// Serial clock and time quantum are reciprocal, so both derivations use the same two terms with
// the fraction turned over.
void CpmOSCAN::ShowClocks()
{
    const double serial = SerialClockMHz();
    SetControlText(IDC_SERIAL_CLOCK, can::SerialClockText(serial));
    SetControlText(IDC_QUANTUM, can::QuantumText(serial));
    const DerivationTerm source = SourceTerm();
    const DerivationTerm prescaler{"Prescaler", static_cast<double>(CurrentTiming().prescaler), "",
                                   MakeLinkAddress(IDC_PRESCALER)};
    const std::string src = "{" + source.name + "}";
    SetDerivation(IDC_SERIAL_CLOCK, {src + " / {Prescaler}", {source, prescaler}, ""});
    SetDerivation(IDC_QUANTUM, {"{Prescaler} / " + src, {source, prescaler}, "", "s"});
}

// Shows the rate and checks the timing rules. The warning and graph are updated on each call; with
// report set, a broken rule also brings up a message and moves the focus to its field, which suits
// a button press but not a background recalculation.
CpmOSCAN::Rule CpmOSCAN::ShowBaudRate(bool report)
{
    const Timing t = CurrentTiming();
    const Rule rule = can::CheckTiming(t);
    const double rate = BaudRate();
    const std::string text = can::BaudText(rate);
    // Recalculating with unchanged settings leaves a rate the user is typing alone.
    if (report || text != m_shownBaud || m_baud.Text().empty())
        m_baud.SetText(text);
    // Updated after the comparison above, which needs the previous text.
    // SearchForWantedRate(false) takes its rate from here.
    m_shownBaud = text;
    m_baudSummary.SetText(text);
    const DerivationTerm source = SourceTerm();
    SetDerivation(IDC_BAUD, {"{" + source.name + "} / ({Prescaler} * (1 + {TSEG1} + {TSEG2}))",
                             {source,
                              {"Prescaler", static_cast<double>(t.prescaler), "", MakeLinkAddress(IDC_PRESCALER)},
                              {"TSEG1", static_cast<double>(t.tseg1), "", MakeLinkAddress(IDC_TSEG1)},
                              {"TSEG2", static_cast<double>(t.tseg2), "", MakeLinkAddress(IDC_TSEG2)}},
                             "", "Baud"});
    SetWarning(IDC_WARN_TIMING, rule != Rule::Valid, {}, can::RuleMessage(rule));
    UpdateGraph(rule);
    if (report && rule != Rule::Valid) {
        ShowMessage(can::RuleMessage(rule), MsgIcon::Warning);
        FocusControl(RuleField(rule));
    }
    return rule;
}

void CpmOSCAN::UpdateGraph(Rule rule)
{
    const Timing t = CurrentTiming();
    // The warning and the graph share one control: an empty message stands for a valid timing,
    // otherwise the rule's text is passed.
    ShowBitTiming(IDC_WARN_TIMING, t.tseg1, t.tseg2, rule == Rule::Valid ? std::string() : can::RuleMessage(rule));
}

// Rebuilds the list for a rate and picks the row that fits the current settings. With byPrescaler
// the rate is the typed text and the prescaler alone must match; without it the rate is the shown
// one and TSEG1, TSEG2 and SJW must match as well. Returns false if no row was picked, though
// m_rows may still hold solutions.
bool CpmOSCAN::SearchForWantedRate(bool byPrescaler)
{
    const double ipbHz = static_cast<double>(ProjectClockMHz(m_doc, IClockSource::IPB)) * 1000000.0;
    const std::string text = byPrescaler ? m_baud.Text() : m_shownBaud;
    const double rate = can::WantedRate(text, ipbHz);
    const Timing cur = CurrentTiming();
    m_rows = can::SearchTimings(static_cast<double>(SourceClockMHz()) * 1000000.0, rate, cur.extal);
    std::optional<TimingRow> chosen;
    // The choice is made before sorting, so with several rows for one prescaler the first in the
    // search's own order wins, whatever column the user sorted by.
    for (const TimingRow& r : m_rows) {
        if (r.v[0] == cur.prescaler
            && (byPrescaler || (r.v[2] == cur.tseg1 && r.v[3] == cur.tseg2 && r.v[4] == cur.sjw))) {
            chosen = r;
            break;
        }
    }
    std::stable_sort(m_rows.begin(), m_rows.end(),
                     [c = m_sortColumn](const TimingRow& a, const TimingRow& b) { return a.v[c] < b.v[c]; });
    // The old index means nothing in the new list, so it is reset and the chosen row is found
    // again by its values after the sort.
    m_selected = -1;
    if (chosen)
        m_selected = static_cast<int>(std::find(m_rows.begin(), m_rows.end(), *chosen) - m_rows.begin());
    FillTimingListWidget();
    if (m_selected >= 0) {
        const TimingRow& r = m_rows[static_cast<size_t>(m_selected)];
        // Only a search by prescaler can get past this test, because an exact match has nothing to
        // write. This keeps Recalculate from changing registers or notifying the views through
        // ApplyTimingRow.
        if (r.v[2] != cur.tseg1 || r.v[3] != cur.tseg2 || r.v[4] != cur.sjw)
            ApplyTimingRow(m_selected);
    }
    return m_selected >= 0;
}

void CpmOSCAN::CalculateParameters()
{
    // True means that a row with the current prescaler was found and, where it differed, applied.
    if (SearchForWantedRate(true))
        return;
    if (m_rows.empty()) {
        ShowMessage("This baud rate can not be achieved.", MsgIcon::Warning);
        return;
    }
    // Solutions exist, but only with other prescalers. The first row applied below is the first in
    // the current sort order, so it depends on the column the user picked.
    ShowMessage("The prescaler must be changed to achieve this baud rate !", MsgIcon::Warning);
    ApplyTimingRow(0);
}

// Does the same steps as Recalculate, but reports a broken timing rule to the user.
void CpmOSCAN::CalculateBaudRate()
{
    ShowClocks();
    ShowBaudRate(true);
    SearchForWantedRate(false);
}

// Writes one solution into the fields and brings the displays in line. A row outside the list,
// such as row 0 of an empty one, is ignored.
void CpmOSCAN::ApplyTimingRow(int row)
{
    if (row < 0 || static_cast<size_t>(row) >= m_rows.size())
        return;
    // A copy, so the values stay intact even if a field write leads to a search that replaces
    // m_rows.
    const TimingRow r = m_rows[static_cast<size_t>(row)];
    if (static_cast<int>(m_prescaler.GetRegisterValue()) != r.v[0])
        m_prescaler.SetRegisterValue(static_cast<uint32_t>(r.v[0]));
    m_tseg1.SetRegisterValue(static_cast<uint32_t>(r.v[2]));
    m_tseg2.SetRegisterValue(static_cast<uint32_t>(r.v[3]));
    m_sjw.SetRegisterValue(static_cast<uint32_t>(r.v[4]));
    ShowWrittenRegisters();
    SelectRow(row);
    ShowClocks();
    ShowBaudRate(false);
    // The other views are told last, when registers, selection and texts already agree.
    if (m_doc)
        m_doc->UpdateAllViews(static_cast<CModuleBase*>(this), HINT_VALUE_WRITTEN, nullptr);
}

void CpmOSCAN::SortTimingRows(int column)
{
    // The five columns are 0 to 4; another number would index past TimingRow::v.
    if (column < 0 || column > 4)
        return;
    // Remembered so that the next search sorts its new rows the same way.
    m_sortColumn = column;
    std::optional<TimingRow> chosen;
    // The selection follows the row, not the position: its values are saved here and looked up
    // after the sort. If row 3 moves to the top, m_selected becomes 0.
    if (m_selected >= 0)
        chosen = m_rows[static_cast<size_t>(m_selected)];
    std::stable_sort(m_rows.begin(), m_rows.end(), [column](const TimingRow& a, const TimingRow& b) {
        return a.v[static_cast<size_t>(column)] < b.v[static_cast<size_t>(column)];
    });
    if (chosen)
        m_selected = static_cast<int>(std::find(m_rows.begin(), m_rows.end(), *chosen) - m_rows.begin());
    FillTimingListWidget();
}

void CpmOSCAN::SelectRow(int row)
{
    // Set before the control is touched, so a callback for this row finds it already selected and
    // does nothing.
    m_selected = row;
    SetListSelection(IDC_TIMING_LIST, row);
}

void CpmOSCAN::FillTimingListWidget()
{
    // The rows are texts for the window only; the form takes them when it is made.
    if (!HasForm())
        return;
    std::vector<std::vector<std::string>> rows;
    rows.reserve(m_rows.size());
    for (const TimingRow& r : m_rows) {
        std::vector<std::string>& cells = rows.emplace_back();
        for (int v : r.v)
            cells.push_back(std::to_string(v));
    }
    // The selection is passed with the rows, since replacing them would otherwise lose the
    // highlighted line; -1 means none.
    SetListRows(IDC_TIMING_LIST, std::move(rows), m_selected);
}

// The order matters: ShowBaudRate stores the current rate that the search then looks for. A rate
// being typed is left alone unless the settings give a new one.
void CpmOSCAN::Recalculate()
{
    ShowClocks();
    ShowBaudRate(false);
    SearchForWantedRate(false);
}

void CpmOSCAN::UpdateControlStates()
{
    const int mode = FilterMode();
    ShowControl(IDC_PAGE_32, mode == 0);
    ShowControl(IDC_PAGE_16, mode == 1);
    // Mode 3, the closed filter, also shows the 8-bit page, so one page is visible in each mode.
    ShowControl(IDC_PAGE_8, mode >= 2);
}

void CpmOSCAN::Validate()
{
    CModule::Validate();
    bool differ = false;
    // The sources are compared on plain Quorix only. On other parts, or with no other controller,
    // differ stays false and the call below clears the warning.
    if (IsPlainQuorix())
        if (CpmOSCAN* other = OtherController())
            differ = other->UsesIpBusClock() != UsesIpBusClock();
    SetWarning(IDC_WARN_CLOCK_SOURCE, differ, {}, kClockSourceText);
}

void CpmOSCAN::CheckConsistency()
{
    CheckPinsWarning(*this, PinList(), IDC_WARN_PINS);
}
