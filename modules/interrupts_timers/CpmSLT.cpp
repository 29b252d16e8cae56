#include "modules/interrupts_timers/CpmSLT.h"

#include "core/ClockSource.h"
#include "core/TextUtil.h"
#include "forms/FormBuilder.h"
#include "modules/system/CpmCDM.h"

#include <algorithm>

using namespace ormix;

namespace {

const REGDEF kRegs[] = {
    {"TCOUNT_INIT", 0x00FFFFFF, 0x14},
    {"ENABLE_INIT", 0, 0x11},
};

// Both headings are the form's; the timer number picks one.
const char* const kIrqHeadings = "Critical Interrupt Source|Main Interrupt Source";

} // namespace

CpmSLT::Result CpmSLT::Compute(float ipbMHz, uint32_t count)
{
    Result r;
    // An out-of-range count leaves both results at 0, which callers read as no result; it also
    // rules out division by zero.
    if (count < kMinCount || count > kMaxCount)
        return r;
    // The clock comes in MHz: 128 MHz with a count of 256 gives 500000 Hz, a period of 2
    // microseconds.
    r.frequency = ipbMHz * 1000000.0f / static_cast<float>(count);
    r.rollOver = r.frequency != 0 ? 1.0f / r.frequency : 0.0f;
    return r;
}

CpmSLT::CpmSLT(CModuleBase* parent, const ModuleDescriptor& desc)
    : CModule(parent, &desc, kRegs, REG_COUNT)
    , m_timer(desc.name.empty() ? 0 : std::clamp(desc.name.back() - '0', 0, 1))
    , m_irq(m_timer == 0 ? IrqSourceKind::Critical : IrqSourceKind::Main, m_timer == 0 ? 1 : 0, kIrqRowId)
{
    AddSummaryItems({{&m_timerEnable, Summary::EnabledDisabled}, {&m_run, Summary::YesNo},
                     {&m_intEnable, Summary::EnabledDisabled}, {&m_count, 0}, {&m_rollOverText, Summary::ContinueComma},
                     {&m_freqText, 0}});
}

CpmSLT::~CpmSLT()
{
    DestroyForm();
}

void CpmSLT::DeclareForm(FormBuilder& f)
{
    f.Group("General Settings", [&] {
        f.Number(IDC_COUNT, m_count, "Terminal count <256..16777215>", R(TCOUNT), 8, 31,
                 {.min = kMinCount, .max = kMaxCount, .unit = "IPB clocks", .spin = true,
                  .bindLabel = "Terminal count##IPB clocks"});
        f.Computed(IDC_ROLL_OVER, "Roll Over Time:");
        f.Computed(IDC_FREQ, "Frequency:");
        f.Check(IDC_TIMER_ENABLE, m_timerEnable, "Timer Enable", R(ENABLE), 7);
        f.Check(IDC_INT_ENABLE, m_intEnable, "Interrupt Enable", R(ENABLE), 6);
        f.Static("Run / Wait Flag:");
        f.RadioGroup([&] {
            // The radio passed true stands for a clear bit 5, so the default register value of 0
            // means waiting.
            f.Radio(IDC_WAIT, m_wait, "When terminal count is reached, wait until status is cleared before resume",
                    R(ENABLE), 5, true);
            f.Radio(IDC_RUN, m_run, "Run continuously, reset to 0 when terminal count reached", R(ENABLE), 5);
        });
    });
    const auto headings = Split(kIrqHeadings, '|');
    f.Group("Interrupt Controller Settings",
            [&] { DeclareInterruptRows(f, *this, {&m_irq}, headings[static_cast<size_t>(m_timer)]); }, IDC_IRQ_GROUP);
    f.Stretch();
}

void CpmSLT::UpdateControlStates()
{
    m_irq.UpdateStates();
}

void CpmSLT::Recalculate()
{
    const float ipb = ProjectClockMHz(m_doc, IClockSource::IPB);
    const uint32_t count = Reg(TCOUNT).value & kMaxCount;
    m_result = Compute(ipb, count);
    std::string text;
    ShowFrequency(IDC_FREQ, m_result.frequency, true, nullptr, nullptr, &text);
    m_freqText.SetText(text);
    ShowTime(IDC_ROLL_OVER, m_result.rollOver, true, nullptr, nullptr, &text);
    m_rollOverText.SetText(text);
    const DerivationTerm clock{"IP Bus Clock", ipb * 1000000.0, "Hz", CpmCDM::LinkTo(CpmCDM::IDC_IPB)};
    const DerivationTerm tc{"Terminal Count", static_cast<double>(count), "", MakeLinkAddress(IDC_COUNT)};
    if (count < kMinCount || count > kMaxCount) {
        const char* why = "a terminal count outside 256..16777215 runs nothing";
        SetDerivation(IDC_FREQ, ReasonDerivation(0, why, {tc}, "Hz"));
        SetDerivation(IDC_ROLL_OVER, ReasonDerivation(0, why, {tc}, "s"));
    } else if (m_result.frequency == 0) {
        SetDerivation(IDC_FREQ, {"{IP Bus Clock} / {Terminal Count}", {clock, tc}, ""});
        SetDerivation(IDC_ROLL_OVER, ReasonDerivation(0, "no roll-over without an IP bus clock", {clock}, "s"));
    } else {
        SetDerivation(IDC_FREQ, {"{IP Bus Clock} / {Terminal Count}", {clock, tc}, ""});
        SetDerivation(IDC_ROLL_OVER, {"{Terminal Count} / {IP Bus Clock}", {tc, clock}, "", "s"});
    }
}
