/*
 * Presents the BDLC settings as a form bound to register records and checks the clock derived from
 * them. DeclareForm ties the controls to register bits. Recalculate divides the IP bus clock by
 * the divider, shows the result and warns when it misses the frequency of the selected clock mode.
 * CheckConsistency asks the pin multiplexer whether the J1850 pins are usable. The divider is read
 * from its control once that exists and from the register before, so the calculation does not
 * depend on an open form.
 */
#include "modules/serial/CpmBDLC.h"

#include "core/ClockSource.h"
#include "forms/FormBuilder.h"

#include <cmath>

namespace {

const REGDEF kRegs[] = {
    {"DLCBCR1_INIT", 0xC0, 0x0001},
    {"DLCBCR2_INIT", 0x40, 0x0011},
    {"DLCBARD_INIT", 0x50, 0x0011},
    {"DLCBRSR_INIT", 0x00, 0x0001},
    {"DLCSCR_INIT", 0x00, 0x0011},
    {"DO_LOOP_TEST", 0, 0x0201},
};

// The GPIO_ETH modes that carry the J1850 pins.
const PinRequirement kPins = {0x5000A, 0x50006, 0x50007, 0x50008, 0x50009, PIN_END};

const char* const kInvalidText = "F_bdlc frequency is invalid (should match the frequency for selected clock mode)";

} // namespace

// A divider below 1 stands for an unreadable entry and gives 0 Hz instead of a division by zero.
float CpmBDLC::Frequency(double ipbHz, int divider)
{
    return divider < 1 ? 0.0f : static_cast<float>(ipbHz / divider);
}

// A deviation below 1 Hz is accepted, which absorbs float rounding. A frequency of 0 counts as a
// miss in both modes.
bool CpmBDLC::MissesExpected(float hz, bool binary)
{
    return std::fabs(static_cast<double>(hz) - (binary ? kBinaryHz : kIntegerHz)) >= 1.0;
}

CpmBDLC::CpmBDLC(CModuleBase* parent, const ModuleDescriptor& desc)
    : CModule(parent, &desc, kRegs, REG_COUNT)
{
    // The summary holds pointers to the members, so it covers the controls and also m_freqText,
    // which Recalculate fills.
    AddSummaryItems({{&m_enable, Summary::EnabledDisabled}, {&m_loopTest, Summary::YesNo}, {&m_keepLoop, Summary::YesNo},
                     {&m_intEnable, Summary::EnabledDisabled}, {&m_integer, Summary::LabelWhenSet},
                     {&m_binary, Summary::LabelWhenSet}, {&m_divider, 0}, {&m_freqText, 0},
                     {&m_runWait, Summary::LabelWhenSet}, {&m_stopWait, Summary::LabelWhenSet},
                     {&m_nbOne, Summary::LabelWhenSet}, {&m_nbZero, Summary::LabelWhenSet}, {&m_delay, 0},
                     {&m_rxInverted, Summary::LabelWhenSet}, {&m_rxNormal, Summary::LabelWhenSet}});
}

CpmBDLC::~CpmBDLC()
{
    // The members bound to the form are destroyed before the base destructor runs, so the form has
    // to go first.
    DestroyForm();
}

void CpmBDLC::DeclareForm(FormBuilder& f)
{
    // Makes two radio buttons that share one register bit and stand for its two states. The second
    // takes id + 1, so the two ids of a pair must be consecutive, and nothing else may use the
    // second one.
    auto pair = [&](int id, CSetBit& a, CSetBit& b, const char* captionA, const char* captionB, REGINFO* reg, int bit,
                    const char* nameA, const char* nameB) {
        f.RadioGroup([&] {
            f.Radio(id, a, captionA, reg, bit, true, nameA);
            f.Radio(id + 1, b, captionB, reg, bit, false, nameB);
        });
    };

    f.Group("General BDLC Settings", [&] {
        f.Check(IDC_ENABLE, m_enable, "BDLC Module Enabled", R(DLCSCR), 3);
        // The self-test choice has a record of its own, DO_LOOP_TEST, apart from the Keep Loopback
        // bit in DLCBCR2.
        f.Check(IDC_LOOP_TEST, m_loopTest, "Perform Loopback self-test during initialization", R(DO_LOOP_TEST), 7);
        f.Static("(BDLC is kept in the Loopback mode if test fails)", IDC_LOOP_TEST_NOTE);
        f.Check(IDC_KEEP_LOOP, m_keepLoop, "Keep Loopback mode", R(DLCBCR2), 1);
        f.Static("(even if self-test succeedes)", IDC_KEEP_LOOP_NOTE);
        f.Check(IDC_INT_ENABLE, m_intEnable, "Interrupt Enable", R(DLCBCR1), 6, false, "BDLC Interrupt");
        f.Warning(IDC_WARN_GPIO);
    });

    f.Group("BDLC Baud Rate", [&] {
        f.Static("F_bdlc Clock Select");
        pair(IDC_INTEGER, m_integer, m_binary, "Integer frequency, 1 MHz Clock", "Binary frequency, 1.048576 MHz Clock",
             R(DLCBCR1), 1, "Clock Select : Integer frequency (F_bdlc should be 1.000000 MHz)",
             "Clock Select : Binary frequency (F_bdlc should be 1.048576 MHz)");
        // The register stores the divider less one: a stored 32 is shown as 33. Divider() adds the
        // same offset when it reads the register, so the two must change together.
        f.Number(IDC_DIVIDER, m_divider, "IPB Clock Divider:", R(DLCBRSR), 0, 7,
                 {.offset = 1, .spin = true, .bindLabel = "Clock Divider", .width = 4});
        f.Row([&] {
            f.Computed(IDC_FREQ, "F_bdlc Frequency:");
            f.Warning(IDC_INVALID, "(invalid)");
            f.Stretch();
        });
    });

    f.Group("Miscellanous Settings", [&] {
        f.Static("Low Power Mode Operation");
        pair(IDC_RUN_WAIT, m_runWait, m_stopWait, "Run internal clocks during CPU wait mode",
             "Stop internal clocks during CPU wait mode", R(DLCBCR1), 7,
             "Low Power Mode: Run internal clocks during CPU wait mode",
             "Low Power Mode: Stop internal clocks during CPU wait mode");
        f.Static("Normalization Bit Format Select");
        pair(IDC_NB_ONE, m_nbOne, m_nbZero, "NB is '1' when IFR ends with CRC, '0' otherwise",
             "NB is '0' when IFR ends with CRC, '1' otherwise (recommended)", R(DLCBCR2), 3,
             "Normalization Bit Format: NB is '1' when IFR ends with CRC, '0' otherwise",
             "Normalization Bit Format: NB is '0' when IFR ends with CRC, '1' otherwise");
    });

    f.Group("Transceiver settings", [&] {
        // Zero is a valid delay here, so it has to be allowed explicitly. The field spans bits 3
        // to 7 and shares DLCBARD with the polarity bit below.
        f.Number(IDC_DELAY, m_delay, "Analog Roundtrip Delay Adjustment:", R(DLCBARD), 3, 7,
                 {.zeroAllowed = true, .unit = "us", .spin = true, .bindLabel = "Analog Roundtrip Delay Adjustment##us",
                  .width = 3});
        f.Static("Receiver pin polarity");
        pair(IDC_RX_INVERTED, m_rxInverted, m_rxNormal, "Inverted (use when external transceiver inverts RX)",
             "Normal (use when external transceiver does not invert RX)", R(DLCBARD), 1,
             "Receiver pin polarity: Inverted", "Receiver pin polarity: Normal");
    });

    f.Group("Interrupt Controller Settings", [&] { DeclareInterruptRows(f, *this, {&m_irqRow}); }, IDC_ICTL_GROUP);
    f.Stretch();
}

void CpmBDLC::UpdateControlStates()
{
    CModule::UpdateControlStates();
    // The note speaks of the self-test succeeding, so it is shown just while that test is
    // selected.
    ShowControl(IDC_KEEP_LOOP_NOTE, m_loopTest.IsChecked());
}

// Returns the divider as shown, or 0 when the entry cannot be read. Frequency turns that 0 into 0
// Hz, which in turn raises the invalid warning.
int CpmBDLC::Divider()
{
    if (m_divider.IsCreated()) {
        bool ok = false;
        const uint32_t d = m_divider.GetValue(&ok, false);
        return ok ? static_cast<int>(d) : 0;
    }
    // Without a control the low eight bits are used, giving 1 to 256.
    return static_cast<int>(Reg(DLCBRSR).value & 0xFF) + 1;
}

void CpmBDLC::Recalculate()
{
    // The term carries the clock's value and also serves as an operand in the displayed formula.
    const DerivationTerm ipb = ClockTerm(m_doc, IClockSource::IPB);
    const int d = Divider();
    const float hz = Frequency(ipb.value, d);
    std::string text;
    // The formula links the divider back to its control. The fallback word tells a missing bus
    // clock ("n/a") from a present one ("OFF"), and the finished text comes back in text for the
    // summary.
    ShowFrequency(IDC_FREQ, hz,
                  {"{IP Bus Clock} / {Clock Divider}",
                   {ipb, {"Clock Divider", static_cast<double>(d), "", MakeLinkAddress(IDC_DIVIDER)}}, ""},
                  true, ipb.value > 0 ? "OFF" : "n/a", "%.6f%s%s", &text);
    m_freqText.SetText(text);
    // The expected value follows the clock mode, so switching between integer and binary can raise
    // or clear this without a change of divider.
    SetWarning(IDC_INVALID, MissesExpected(hz, BinaryClock()), {}, kInvalidText);
    // Ties the warning to the computed frequency, whose formula shows where the value came from.
    ExplainWarningBy(IDC_INVALID, IDC_FREQ);
}

void CpmBDLC::CheckConsistency()
{
    // The list has no separator, so it names own modes and no stealing ones; 0x5000A is position
    // 10 of group 5, PIN_GROUP_ETH. The default warning id is used, and a project without a
    // multiplexer passes.
    CheckPinsWarning(*this, kPins);
}

