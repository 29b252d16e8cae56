#include "modules/network_storage/CpmATA.h"

#include "core/ClockSource.h"
#include "core/TextUtil.h"
#include "forms/FormBuilder.h"
#include "modules/pins/CpmGPIO.h"
#include "modules/pins/PinMuxQuery.h"

using namespace ormix;

namespace {

// Rows are found by their position, so they must follow the register enum of the class: nine
// settings, then two registers for each PIO mode, two for each MDMA mode and five for each UDMA
// mode.
const REGDEF kRegs[] = {
    {"CONFIG_INIT", 0, 0x11},
    {"SHARE_COUNT_INIT", 0x00800000, 0x04},
    {"PIO_MODE", 0xFF, 0x11},
    {"MDMA_MODE", 0xFF, 0x11},
    {"UDMA_MODE", 0xFF, 0x11},
    {"DETECT_SKIP0", 0, 0x201},
    {"DETECT_SKIP1", 0, 0x201},
    {"DETECT_TIMEOUT", 5000, 0x214},
    {"PIO_ADDEDCOUNT", 0, 0x204},
    {"PIO1_MODE0", 0, 0x34},  {"PIO2_MODE0", 0, 0x34},  {"PIO1_MODE1", 0, 0x34},  {"PIO2_MODE1", 0, 0x34},
    {"PIO1_MODE2", 0, 0x34},  {"PIO2_MODE2", 0, 0x34},  {"PIO1_MODE3", 0, 0x34},  {"PIO2_MODE3", 0, 0x34},
    {"PIO1_MODE4", 0, 0x34},  {"PIO2_MODE4", 0, 0x34},
    {"MDMA1_MODE0", 0, 0x34}, {"MDMA2_MODE0", 0, 0x34}, {"MDMA1_MODE1", 0, 0x34}, {"MDMA2_MODE1", 0, 0x34},
    {"MDMA1_MODE2", 0, 0x34}, {"MDMA2_MODE2", 0, 0x34},
    {"UDMA1_MODE0", 0, 0x34}, {"UDMA2_MODE0", 0, 0x34}, {"UDMA3_MODE0", 0, 0x34}, {"UDMA4_MODE0", 0, 0x34},
    {"UDMA5_MODE0", 0, 0x34}, {"UDMA1_MODE1", 0, 0x34}, {"UDMA2_MODE1", 0, 0x34}, {"UDMA3_MODE1", 0, 0x34},
    {"UDMA4_MODE1", 0, 0x34}, {"UDMA5_MODE1", 0, 0x34}, {"UDMA1_MODE2", 0, 0x34}, {"UDMA2_MODE2", 0, 0x34},
    {"UDMA3_MODE2", 0, 0x34}, {"UDMA4_MODE2", 0, 0x34}, {"UDMA5_MODE2", 0, 0x34},
};
// Catches a missing or extra row (9 + 10 + 6 + 15 = 40), but not two rows swapped.
static_assert(sizeof kRegs / sizeof kRegs[0] == CpmATA::REG_COUNT);

// The order fixes which warning row a family gets, since CheckConsistency adds the index to
// IDC_CLAMP_PIO.
constexpr ata::Family kFamilies[] = {ata::Family::PIO, ata::Family::MDMA, ata::Family::UDMA};

// Filled in two steps: StrFormat puts in the control id and turns %%1 into %1, which ReplaceAll
// then exchanges for the chip select text.
const char* const kGpioLine = "Current <A href=ormix:GPIO/GPIO/%d>GPIO</A> configuration: %%1";
const char* const kNoChipSelects = "ATA module is to be used but ATA Chip Selects are not available";

int ModeReg(ata::Family f)
{
    return f == ata::Family::PIO ? CpmATA::PIO_MODE : f == ata::Family::MDMA ? CpmATA::MDMA_MODE : CpmATA::UDMA_MODE;
}

} // namespace

CpmATA::CpmATA(CModuleBase* parent, const ModuleDescriptor& desc) : CModule(parent, &desc, kRegs, REG_COUNT)
{
    AddSummaryItems({{&m_pioMode, 0}, {&m_added, 0}, {&m_mdmaMode, 0}, {&m_udmaMode, 0}, {&m_skip0, Summary::YesNo},
                     {&m_skip1, Summary::YesNo}, {&m_timeout, 0}, {&m_shareCount, 0}, {&m_driveIrq, Summary::YesNo}});
}

CpmATA::~CpmATA()
{
    // Runs while the members the controls were declared with still exist; they are destroyed after
    // this body.
    DestroyForm();
}

void CpmATA::DeclareForm(FormBuilder& f)
{
    f.Group("General Settings", [&] {
        f.Markup(IDC_GPIO_LINE, ReplaceAll(StrFormat(kGpioLine, CpmGPIO::IDC_ATA_CS), "%1", ""));
        f.Number(IDC_SHARE_COUNT, m_shareCount, "Length of PCI Arbiter Time-Slot dedicated for ATA:", R(SHARE_COUNT), 0,
                 15, {.zeroAllowed = true, .unit = "IPB Clk.", .spin = true, .width = 6});
        f.Check(IDC_DRIVE_IRQ, m_driveIrq, "Enable Drive Interrupt To Pass To CPU in PIO Modes", R(CONFIG), 6);
    });
    f.Group("ATA Bus Timing", [&] {
        f.Row([&] {
            // Captions and register values run in parallel: the second caption stores 4, and the
            // first stores 0xFF, which is kDetect.
            f.List(IDC_PIO_MODE, m_pioMode, "PIO Mode Timing:", R(PIO_MODE), 0, 7,
                   {"Detect best PIO Mode (modes 0..4)", "Set - PIO Mode 4 (with IORDY)", "Set - PIO Mode 3 (with IORDY)",
                    "Set - PIO Mode 2 (w/o IORDY)", "Set - PIO Mode 1 (w/o IORDY)", "Set - PIO Mode 0 (w/o IORDY)"},
                   {0xFF, 4, 3, 2, 1, 0});
            f.Button(IDC_PIO_CALC, "PIO Timing...", [this] { OpenCalculator(ata::Family::PIO); });
        });
        f.Number(IDC_PIO_ADDED, m_added, "Number of clocks (hold states) to be added to all PIO times:", R(PIO_ADDEDCOUNT),
                 0, 31, {.max = 255, .zeroAllowed = true, .spin = true, .width = 4});
        f.Row([&] {
            f.List(IDC_MDMA_MODE, m_mdmaMode, "Multiwrod DMA Timing:", R(MDMA_MODE), 0, 7,
                   {"Detect best MDMA Mode (modes 0..2)", "Set - MDMA Mode 2", "Set - MDMA Mode 1", "Set - MDMA Mode 0"},
                   {0xFF, 2, 1, 0});
            f.Button(IDC_MDMA_CALC, "MDMA Timing...", [this] { OpenCalculator(ata::Family::MDMA); });
        });
        f.Row([&] {
            f.List(IDC_UDMA_MODE, m_udmaMode, "Ultra-DMA Timing:", R(UDMA_MODE), 0, 7,
                   {"Detect best UDMA Mode (modes 0..2)", "Set - UDMA Mode 2", "Set - UDMA Mode 1", "Set - UDMA Mode 0"},
                   {0xFF, 2, 1, 0});
            f.Button(IDC_UDMA_CALC, "UDMA Timing...", [this] { OpenCalculator(ata::Family::UDMA); });
        });
        for (int i = 0; i < 3; ++i)
            f.Warning(IDC_CLAMP_PIO + i);
        f.Row([&] {
            f.Static("When detecting:", IDC_WHEN_DETECTING);
            f.Check(IDC_SKIP0, m_skip0, "Skip drive 0", R(DETECT_SKIP0), 7, false, "When detecting: Skip drive 0");
            f.Check(IDC_SKIP1, m_skip1, "Skip drive 1", R(DETECT_SKIP1), 7, false, "When detecting: Skip drive 1");
        });
        f.Number(IDC_TIMEOUT, m_timeout, "Drive Ready timeout:", R(DETECT_TIMEOUT), 0, 31,
                 {.max = 1000000, .zeroAllowed = true, .unit = "ms", .spin = true, .width = 8});
    });
    f.Group("Interrupt Controller Settings", [&] { DeclareInterruptRows(f, *this, {&m_irqRow}); });
    f.Stretch();
}

// Steps by the number of registers per mode: PIO mode 3 starts at 9 + 2 * 3 = 15 and UDMA mode 2
// at 25 + 5 * 2 = 35. The mode is not checked here, so callers keep it below ata::ModeCount.
int CpmATA::TimingRegister(ata::Family f, int mode)
{
    switch (f) {
    case ata::Family::PIO:
        return PIO_TIMING + 2 * mode;
    case ata::Family::MDMA:
        return MDMA_TIMING + 2 * mode;
    case ata::Family::UDMA:
        break;
    }
    return UDMA_TIMING + 5 * mode;
}

uint32_t CpmATA::ChosenMode(ata::Family f) const
{
    return Reg(ModeReg(f)).value & 0xFF;
}

bool CpmATA::Detecting() const
{
    for (ata::Family f : kFamilies)
        if (ChosenMode(f) == kDetect)
            return true;
    return false;
}

float CpmATA::IpbMHz() const
{
    return ProjectClockMHz(m_doc, IClockSource::IPB);
}

void CpmATA::Recalculate()
{
    const float mhz = IpbMHz();
    bool changed = false;
    for (ata::Family f : kFamilies) {
        for (int m = 0; m < ata::ModeCount(f); ++m) {
            const ata::ModeTiming t = ata::Compute(f, m, mhz, AddedHoldStates());
            // The registers of a mode are consecutive, so r counts on from the first one.
            for (size_t r = 0; r < t.regs.size(); ++r) {
                REGINFO& reg = Reg(TimingRegister(f, m) + static_cast<int>(r));
                // Compared before the overwrite, and gathered over all registers so that the views
                // are told at most once.
                changed |= reg.value != t.regs[r];
                reg.value = t.regs[r];
            }
        }
    }
    if (changed && m_doc)
        m_doc->UpdateAllViews(static_cast<CModuleBase*>(this), HINT_FORM_REFRESHED, this);
}

void CpmATA::UpdateControlStates()
{
    const bool detecting = Detecting();
    const bool skip0 = m_skip0.IsChecked();
    const bool skip1 = m_skip1.IsChecked();
    // Both drives can never be skipped by clicking; a header with both set leaves both free.
    EnableControls({IDC_WHEN_DETECTING, IDC_TIMEOUT}, detecting);
    // While detecting, with drive 1 skipped and drive 0 not, box 0 is locked; a box that is
    // already ticked stays usable, so it can be cleared.
    EnableControl(IDC_SKIP0, detecting && !(skip1 && !skip0));
    EnableControl(IDC_SKIP1, detecting && !(skip0 && !skip1));
    m_irqRow.UpdateStates();
}

std::string CpmATA::ClampText(ata::Family f) const
{
    // Only the modes the start-up code may load matter: the chosen one, or all while detecting.
    const uint32_t chosen = ChosenMode(f);
    std::vector<std::string> names;
    for (int m = 0; m < ata::ModeCount(f); ++m) {
        // A register value that is neither kDetect nor a mode of this family matches nothing, so
        // no warning results.
        if (chosen != kDetect && chosen != static_cast<uint32_t>(m))
            continue;
        for (const std::string& p : ata::Compute(f, m, IpbMHz(), AddedHoldStates()).clamped)
            names.push_back(StrFormat("Mode %d %s", m, p.c_str()));
    }
    if (names.empty())
        return {};
    // Up to four names are listed in full; from five on, three are shown and the rest counted, so
    // five give "and 2 more".
    const size_t shown = names.size() > 4 ? 3 : names.size();
    std::string list;
    for (size_t i = 0; i < shown; ++i)
        list += (i ? ", " : "") + names[i];
    if (shown < names.size())
        list += StrFormat(" and %d more", static_cast<int>(names.size() - shown));
    return StrFormat("ATA %s timing needs more than 255 clocks (%s); the timing registers hold 255",
                     ata::FamilyName(f), list.c_str());
}

void CpmATA::CheckConsistency()
{
    IPinMux* mux = FindPinMux(m_doc);
    std::string choice;
    int cs = -1;
    if (mux) {
        cs = mux->AtaChipSelects();
        const auto& items = CpmGPIO::AtaChipSelectItems();
        if (cs >= 0 && static_cast<size_t>(cs) < items.size())
            choice = items[static_cast<size_t>(cs)];
    }
    const std::string line = ReplaceAll(StrFormat(kGpioLine, CpmGPIO::IDC_ATA_CS), "%1", choice);
    SetControlText(IDC_GPIO_LINE, line);
    SetWarning(IDC_GPIO_LINE, cs == 0, line, kNoChipSelects);

    for (int i = 0; i < 3; ++i) {
        const std::string text = ClampText(kFamilies[i]);
        SetWarning(IDC_CLAMP_PIO + i, !text.empty(), text, text);
    }
}

namespace {

CpmATA::Calculator& Calculators()
{
    static CpmATA::Calculator calculator;
    return calculator;
}

} // namespace

void CpmATA::SetCalculator(Calculator calculator)
{
    Calculators() = std::move(calculator);
}

void CpmATA::OpenCalculator(ata::Family f)
{
    if (const Calculator& open = Calculators())
        open(Form(), f, IpbMHz(), AddedHoldStates());
}
