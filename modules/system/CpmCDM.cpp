/*
 * Turns the clock registers and the external crystal frequency into the chip's clock tree, and
 * offers the form, summary lines, derivations and warnings for it. CurrentInputs gathers the
 * register values and the external clock, Computed turns them into frequencies and keeps the last
 * result, and Recalculate copies that into m_clocks and shows it. The warnings judge m_clocks, so
 * they are only as fresh as the last Recalculate, while the query methods for other modules go
 * through Computed and need no earlier call. The external clock is not a register: it lives in the
 * document's globals, and an open form's text takes precedence over it.
 */
#include "modules/system/CpmCDM.h"

#include "core/ProjDocBase.h"
#include "core/TextUtil.h"
#include "forms/FormBuilder.h"
#include "modules/pins/CpmGPIO_Group.h"
#include "modules/pins/PinMuxQuery.h"

#include <charconv>
#include <cmath>

using namespace ormix;

namespace {

// The last four rows stay adjacent and in the order PSC1, PSC2, PSC3, PSC6, because the code
// reaches them as MCLK_PSC1 + i with i from 0 to 3.
const REGDEF kRegs[] = {
    {"PORCFG_READ_ONLY", 0x00000C08, 0x2014},
    {"IPB_CLK_SEL_INIT", 0x01, 0x11},
    {"PCI_CLK_SEL_INIT", 0x01, 0x11},
    {"EXT_48MHZ_EN_INIT", 0x00, 0x01},
    {"FD_ENABLE_INIT", 0x00, 0x01},
    {"FD_COUNTERS_INIT", 0x0000, 0x02},
    {"OSC_DISABLE_INIT", 0x00, 0x01},
    {"MCLKEN_DIV_PSC1_INIT", 0x800F, 0x02},
    {"MCLKEN_DIV_PSC2_INIT", 0x800F, 0x02},
    {"MCLKEN_DIV_PSC3_INIT", 0x800F, 0x02},
    {"MCLKEN_DIV_PSC6_INIT", 0x800F, 0x02},
};

// EXT_48MHZ_EN_INIT
constexpr uint32_t kUsbSync = 0x04, kUsbExternal = 0x02, kIrdaExternal = 0x01;

// Items and codes are paired by position: "F_SYSTEM / 8" is code 0 and "F_SYSTEM / 6" is code 6.
// Codes 3, 4 and 5 all divide by 11 and keep an entry each, so that every value of the three-bit
// field has an item to show.
const std::vector<std::string> kPhaseItems = {"F_SYSTEM / 6",  "F_SYSTEM / 7",  "F_SYSTEM / 8",  "F_SYSTEM / 9",
                                              "F_SYSTEM / 10", "F_SYSTEM / 11", "F_SYSTEM / 11", "F_SYSTEM / 11"};
const std::vector<uint32_t> kPhaseCodes = {6, 7, 0, 1, 2, 3, 4, 5};

const char* const kHwChangeText =
    "CDM hardware-dependent items were changed, don't forget to change jumpers/switches on the board";
const char* const kPsc63Text = "The PSC6_3 pin should serve as a clock input but it is now configured as GPIO";

// The captions that carry a frequency warning stay visible; they only change colour.
std::string WarningCaption(int id)
{
    // The texts repeat those DeclareForm gives the same controls, so a changed limit has to be
    // edited in both places. Ids without a case, such as IDC_WARN_CORE_PLL, get an empty caption.
    switch (id) {
    case CpmCDM::IDC_WARN_FVCO:
        return "(250-800 MHz)";
    case CpmCDM::IDC_WARN_XLB:
    case CpmCDM::IDC_WARN_IPB:
        return "(<133 MHz)";
    case CpmCDM::IDC_WARN_CORE:
        return "(<400 MHz)";
    case CpmCDM::IDC_WARN_PCI:
        return "(<66 MHz)";
    default:
        return {};
    }
}

} // namespace

// ---- the external clock field ----

float CSetExtClock::Parse(const std::string& textIn)
{
    // Read like atof: a leading decimal number counts, whatever follows it.
    const std::string t = Trim(textIn);
    const char* b = t.c_str();
    const char* e = b + t.size();
    // std::from_chars does not accept a leading plus sign, so it is skipped here.
    if (b != e && *b == '+')
        ++b;
    double v = 0;
    // Independent of the locale: the decimal separator is the point, so "33.3 MHz" gives 33.3 but
    // "33,3" gives 33. Empty text, text without a leading number and a number beyond the range of
    // double all report an error and count as 0.
    auto r = std::from_chars(b, e, v, std::chars_format::general);
    if (r.ec != std::errc())
        return 0.0f;
    const float f = static_cast<float>(v);
    // Catches numbers that fit a double but not a float, such as 1e300, and the words "inf" and
    // "nan", which from_chars accepts. No infinity or NaN gets from the text into the clock
    // calculation.
    return std::isfinite(f) ? f : 0.0f;
}

std::string CSetExtClock::Format(float mhz)
{
    // to_chars writes the shortest text that reads back as the same float, so 33 gives "33" and
    // 33.3f gives "33.3" without a tail of digits. It writes no terminating null; r.ptr marks the
    // end.
    char buf[48];
    auto r = std::to_chars(buf, buf + sizeof buf, mhz);
    return std::string(buf, r.ptr);
}

float CSetExtClock::DocumentValue() const
{
    return m_doc ? m_doc->Globals().extClk : 0.0f;
}

void CSetExtClock::SetText(const std::string& text)
{
    // With a control present the text goes only to the control, and this method leaves the
    // document as it is. Without one there is nothing to hold the text, so the parsed number goes
    // straight into the document.
    if (IControlView* c = ListView()) {
        c->SetText(text);
        return;
    }
    if (m_doc)
        m_doc->Globals().extClk = Parse(text);
}

void CSetExtClock::StoreText(const std::string& text)
{
    // Unlike SetText this writes the document even while a control exists. What is kept is the
    // parsed number, so unreadable text is stored as 0.
    if (m_doc)
        m_doc->Globals().extClk = Parse(text);
}

void CSetExtClock::UpdateRegister()
{
    if (!m_view || !m_doc)
        return;
    // The base class finishes its update before the notification goes out, so that receivers do
    // not react to a half-done change. Without a view or a document neither step happens.
    CSetEditText::UpdateRegister();
    Notify(HINT_LIST_WRITTEN);
}

std::string CSetExtClock::GetDescription(bool withValue, int style) const
{
    (void)style;
    if (!m_attached)
        return {};
    if (!withValue)
        return m_label;
    std::string s = m_label + ": " + Text();
    if (!m_suffix.empty())
        s += " " + m_suffix;
    return s;
}

// ---- the module ----

CpmCDM::CpmCDM(CModuleBase* parent, const ModuleDescriptor& desc)
    : CModule(parent, &desc, kRegs, REG_COUNT)
{
    // The bus settings and the fractional divider are each followed by the text item with the
    // resulting frequency. Those text items have no register behind them; ShowClock fills them
    // during Recalculate.
    AddSummaryItems({
        {&m_xlbSel, Summary::ContinueComma}, {&m_xlbText, 0}, {&m_coreSel, Summary::ContinueComma}, {&m_coreText, 0},
        {&m_ipbSel, Summary::ContinueComma}, {&m_ipbText, 0}, {&m_pciSel, Summary::ContinueComma}, {&m_pciText, 0},
        {&m_usbFd, Summary::LabelWhenSet}, {&m_usbExt, Summary::LabelWhenSet}, {&m_irdaFd, Summary::LabelWhenSet},
        {&m_irdaExt, Summary::LabelWhenSet}, {&m_usbSync, Summary::YesNo},
        {&m_fdEnable, Summary::EnabledDisabled | Summary::ContinueComma}, {&m_fdText, 0},
    });
    for (size_t i = 0; i < 4; ++i)
        AddSummaryItems({{&m_mclkEnable[i], Summary::EnabledDisabled | Summary::ContinueComma},
                         {&m_mclkDivider[i], Summary::ContinueComma}, {&m_mclkText[i], 0}});
}

void CpmCDM::Initialize(CProjDocBase* doc)
{
    // Bound before the base class initializes, so that whatever runs in there already finds the
    // field connected to the document.
    m_extClk.BindDocument(doc);
    CModule::Initialize(doc);
}

void CpmCDM::DeclareForm(FormBuilder& f)
{
    const bool b = IsQuorixB();
    f.Group("Hardware Configuration", [&] {
        f.Flag(IDC_HW_ENABLE, m_hwEnable, "Enable Hardware Configuration Items", m_hwItems);
        struct RstRow {
            int id, bit;
            const char *caption, *signal, *porBit, *pin;
        };
        // These check boxes share their register bits with controls further down: bit 24 with
        // "SYS_FVCO Doubled", bit 25 with the F_VCO list and bit 26 with the XL bus list. A bit
        // moved here must be moved there too.
        const RstRow rows[] = {
            {IDC_RST_CFG7, 24, "RST_CFG7", "sys_pll_cfg1", "PORRCFG[24]", "USB1_2"},
            {IDC_RST_CFG6, 25, "RST_CFG6", "sys_pll_cfg0", "PORRCFG[25]", "USB1_1"},
            {IDC_RST_CFG5, 26, "RST_CFG5", "xlb_clk_sel", "PORRCFG[26]", "LP_TS"},
        };
        for (size_t i = 0; i < 3; ++i) {
            const RstRow& r = rows[i];
            f.Row([&] {
                f.Check(r.id, m_rstCfg[i], r.caption, R(PORCFG), r.bit);
                f.Static(r.signal);
                f.Static(r.porBit);
                f.Static(r.pin);
            });
        }
        f.Row([&] {
            f.Static("RST_CFG0...4", IDC_RST_CFG04);
            // The five ids from IDC_PPC_CFG4 must be consecutive. Bit 27 is ppc_pll_cfg4 and bit
            // 31 is ppc_pll_cfg0; together they are the field that the core clock list below sets
            // as a whole.
            for (int i = 0; i < 5; ++i)
                f.Check(IDC_PPC_CFG4 + i, m_rstCfg[static_cast<size_t>(3 + i)], "", R(PORCFG), 27 + i);
            f.Static("ppc_pll_cfg4...0");
            f.Static("PORRCFG[31:27]");
        });
        f.Static("ATA_DACK, ATA_IOR, ATA_IOW, LP_RWB, LP_ALE");

        // An editable list read as a decimal number: no list setting of the framework reads fractions.
        const std::vector<std::string> choices = {"27", "33"};
        f.EditText(IDC_EXTCLK, m_extClk, "Ext. Clock (EXT_XTAL_IN):", choices, "MHz");
        m_extClk.SetChoices(choices);

        f.Warning(IDC_WARN_HW, "(must reconfigure switches/jupmers on the board)");
    });

    f.Group("VCO Domain / Reset Configuration", [&] {
        // Bits are numbered from the most significant end, so bit 31 is the lowest bit of this
        // 32-bit register. The list position is the field value: 0 selects x 16 and 1 selects x
        // 12.
        f.List(IDC_FVCO_SEL, m_fvcoSel, "F_VCO Clock Setting", R(PORCFG), 25, 25,
               {"SYS_XTAL_IN x 16", "SYS_XTAL_IN x 12"});
        f.Row([&] {
            f.Computed(IDC_FVCO, "F_VCO", {}, "MHz");
            f.Static("(250-800 MHz)", IDC_WARN_FVCO);
        });
        f.Computed(IDC_FSYSTEM, "F_SYSTEM:", {}, "MHz");
        f.List(IDC_XLB_SEL, m_xlbSel, "XL BUS clock setting", R(PORCFG), 26, 26, {"F_SYSTEM / 4", "F_SYSTEM / 8"});
        f.Row([&] {
            f.Computed(IDC_XLB, "XLB Clock", {}, "MHz");
            f.Static("(<133 MHz)", IDC_WARN_XLB);
        });
        f.Check(IDC_FVCO_DOUBLED, m_doubled, "SYS_FVCO Doubled (XLB clock unaffected)", R(PORCFG), 24);
        f.Check(IDC_BYPASS, m_bypass, "Bypass System PLL (TEST_SEL_0 hw pin)", R(PORCFG), 15);
        f.Check(IDC_OSC_DISABLE, m_oscDisable, "Crystal Oscilator Disabled", R(OSC_DISABLE), 7);
    });

    f.Group("Core Clock / Reset Configuration", [&] {
        const auto& texts = cdm::CoreChoiceTexts();
        f.List(IDC_CORE_SEL, m_coreSel, "CORE Clock Setting", R(PORCFG), 27, 31,
               std::vector<std::string>(texts.begin(), texts.end()));
        // Several configuration values share a choice; a choice writes the lowest of them.
        m_coreSel.SetHandlers(
            [this](int choice) {
                // An index outside the table, such as -1 for no selection, leaves the register
                // unchanged.
                if (choice < 0 || choice >= kCoreChoices)
                    return;
                REGINFO& r = Reg(PORCFG);
                // Only the core PLL bits are replaced; the other reset configuration bits in the
                // same register must survive a new choice.
                r.value = (r.value & ~kCorePllMask) | cdm::CoreConfig(choice);
            },
            [this] { return cdm::CoreChoice(Reg(PORCFG).value); });
        f.Row([&] {
            f.Computed(IDC_CORE, "CORE Clk", {}, "MHz");
            f.Static("(<400 MHz)", IDC_WARN_CORE);
        });
        f.Warning(IDC_WARN_CORE_PLL, "Core PLL operating range is 400-1200 MHz");
    });

    f.Group("IP BUS Clock Domain", [&] {
        f.List(IDC_IPB_SEL, m_ipbSel, "IP BUS Clock Setting", R(IPB_CLK_SEL), 7, 7,
               {"XL BUS clock / 1", "XL BUS clock / 2"});
        f.Row([&] {
            f.Computed(IDC_IPB, "IPB Clock", {}, "MHz");
            f.Static("(<133 MHz)", IDC_WARN_IPB);
        });
    });

    f.Group("PCI Clock Domain", [&] {
        // The two-bit field can also hold 3, which has no item here; ExplainClocks describes that
        // value as giving no PCI clock.
        f.List(IDC_PCI_SEL, m_pciSel, "PCI BUS Clock Setting", R(PCI_CLK_SEL), 6, 7,
               {"IP BUS clock / 1", "IP BUS clock / 2", "XL BUS clock / 4"});
        f.Row([&] {
            f.Computed(IDC_PCI, "PCI Clock", {}, "MHz");
            f.Static("(<66 MHz)", IDC_WARN_PCI);
        });
    });

    f.Group("48 MHz Fractional Divider", [&] {
        f.Check(IDC_FD_ENABLE, m_fdEnable, "48 MHz Fractional Divider Enable", R(FD_ENABLE), 7);
        // The controls run from phase 3 down to phase 0, and each phase takes three bits of its
        // own nibble: i = 0 is phase 3 in bits 1 to 3, i = 3 is phase 0 in bits 13 to 15.
        // ExplainClocks reads the fields back in the same order.
        for (int i = 0; i < 4; ++i) {
            const int phase = 3 - i;
            const int first = 1 + 4 * i;
            f.List(IDC_FD_PHASE3 + i, m_phase[static_cast<size_t>(i)], StrFormat("Fractional Divider Phase %d", phase),
                   R(FD_COUNTERS), first, first + 2, kPhaseItems, kPhaseCodes);
        }
        f.Computed(IDC_FD, "Fractional Divider Clock", {}, "MHz");
        // Both buttons of a pair work on the same bit, the first one with inverted sense: a clear
        // bit means the fractional divider, a set bit the external pin.
        f.RadioGroup([&] {
            f.Radio(IDC_IRDA_FD, m_irdaFd, "IrDA/PSC6 clock sourced from Fractional Divider", R(EXT_48MHZ_EN), 7, true);
            f.Radio(IDC_IRDA_EXT, m_irdaExt, "IrDA/PSC6 clock sourced from external pin (PSC6_3)", R(EXT_48MHZ_EN), 7);
        });
        f.RadioGroup([&] {
            f.Radio(IDC_USB_FD, m_usbFd, "USB clock sourced from Fractional Divider", R(EXT_48MHZ_EN), 6, true);
            f.Radio(IDC_USB_EXT, m_usbExt, "USB clock sourced from external pin (PSC6_3)", R(EXT_48MHZ_EN), 6);
        });
        // Only the B part can synchronize the external USB clock.
        f.Check(IDC_USB_SYNC, m_usbSync, "External USB clock synchronized to internal clock",
                b ? R(EXT_48MHZ_EN) : nullptr, 5);
        f.Warning(IDC_WARN_PSC6_3,
                  "Warning: The PSC6_3 pin is now <A HREF=\""
                      + ControlLinkAddress("GPIO", "GPIO_PSC6", CpmGPIO_Group::IDC_CLOCK_INTERNAL) + "\">configured</A> as GPIO");
    });

    f.Group("PSC Clocks (MCLK)", [&] {
        static const char* const kPsc[] = {"PSC1:", "PSC2:", "PSC3:", "PSC6:"};
        for (int i = 0; i < 4; ++i) {
            const size_t k = static_cast<size_t>(i);
            f.Row([&] {
                f.Check(IDC_MCLK_ENABLE + i, m_mclkEnable[k], kPsc[i], R(MCLK_PSC1 + i), 0);
                // The register holds the divider minus one, so the stored range 0 to 511 appears
                // as 1 to 512. The same offset is applied again in ExplainClocks.
                f.Number(IDC_MCLK_DIVIDER + i, m_mclkDivider[k], "F_SYSTEM divider <1..512>", R(MCLK_PSC1 + i), 7, 15,
                         {.offset = 1, .min = 0, .max = 511, .spin = true, .width = 4});
                // The row's PSC names the value in --report: "PSC1 MCLK Frequency".
                f.Computed(IDC_MCLK + i, "MCLK Frequency", {}, "MHz").caption =
                    std::string(kPsc[i], 4) + " MCLK Frequency";
            });
        }
    });
    f.Stretch();

    // The check box is declared for both parts, so its id and member always exist; on the other
    // part it has no register and is hidden.
    if (!b)
        ShowControl(IDC_USB_SYNC, false);
    // The summary lists the bus settings although the hardware items are disabled outside the form.
    m_xlbSel.SetForcedActive(true);
    // See above: the core setting is locked by the hardware items in the same way as the XL bus
    // setting.
    m_coreSel.SetForcedActive(true);
}

void CpmCDM::OnFormCreated()
{
    // Hardware items are locked again each time the form is made.
    m_hwEnable.SetChecked(false);
    // The spin range is given in displayed dividers, not in register values, and must match the
    // offset and limits in DeclareForm.
    for (int i = 0; i < 4; ++i)
        SetSpinRange(IDC_MCLK_DIVIDER + i, 1, 512);
    CheckConsistency();
}

const CpmCDM::Clocks& CpmCDM::Computed(const Inputs& in) const
{
    // A cache with one entry, keyed by the complete inputs, so that a series of queries with
    // unchanged registers computes once. The returned reference stays valid only until a call with
    // different inputs replaces the entry; callers copy what they want to keep.
    if (!m_computed || !(m_computed->first == in))
        m_computed.emplace(in, cdm::Compute(in));
    return m_computed->second;
}

CpmCDM::Inputs CpmCDM::CurrentInputs() const
{
    // Everything cdm::Compute depends on has to be collected here. An input left out would not
    // make the cache key differ, and Computed would go on returning old clocks after it changed.
    Inputs in;
    in.porcfg = Reg(PORCFG).value;
    in.ipbSel = Reg(IPB_CLK_SEL).value;
    in.pciSel = Reg(PCI_CLK_SEL).value;
    in.fdEnable = Reg(FD_ENABLE).value;
    in.fdCounters = Reg(FD_COUNTERS).value;
    for (size_t i = 0; i < 4; ++i)
        in.mclk[i] = Reg(MCLK_PSC1 + static_cast<int>(i)).value;
    in.ext = ExternalClock();
    return in;
}

float CpmCDM::ExternalClock() const
{
    // With a form the current text of the field counts, even before it has been stored in the
    // document. Without one the document's value is used, or 0 if there is no document.
    if (HasForm())
        return CSetExtClock::Parse(m_extClk.Text());
    return m_doc ? m_doc->Globals().extClk : 0.0f;
}

float CpmCDM::ClockQuery(int clock) const
{
    // Works from the current registers rather than from m_clocks, so other modules get correct
    // values even if Recalculate has not run since a change. An unknown clock id gives 0.
    const Clocks& c = Computed(CurrentInputs());
    switch (clock) {
    case XLB:
        return c.xlb;
    case CORE:
        return c.core;
    case IPB:
        return c.ipb;
    case PCI:
        return c.pci;
    case F_SYSTEM:
        return c.fsystem;
    case FRACTIONAL:
        return c.fd;
    default:
        return 0.0f;
    }
}

namespace {

// The MCLK row of a PSC index (PSC1, PSC2, PSC3, PSC6); -1 for the PSCs without one.
int MclkSlot(int pscIndex)
{
    // The index counts from zero, so 5 is PSC6, which uses the fourth row; indexes 3 and 4 have no
    // MCLK.
    switch (pscIndex) {
    case 0:
    case 1:
    case 2:
        return pscIndex;
    case 5:
        return 3;
    default:
        return -1;
    }
}

} // namespace

float CpmCDM::GetPscMclk(int pscIndex) const
{
    const int slot = MclkSlot(pscIndex);
    return slot < 0 ? 0.0f : Computed(CurrentInputs()).mclk[static_cast<size_t>(slot)];
}

int CpmCDM::MclkDisplayId(int pscIndex) const
{
    // The display ids from IDC_MCLK on are consecutive, one for each row. 0 means that this PSC
    // has no display to link to.
    const int slot = MclkSlot(pscIndex);
    return slot < 0 ? 0 : IDC_MCLK + slot;
}

int CpmCDM::ClockDisplayId(int clock) const
{
    // Covers the same clocks as ClockQuery; a clock added to one switch needs its case in the
    // other, or its value and its display drift apart.
    switch (clock) {
    case XLB:
        return IDC_XLB;
    case CORE:
        return IDC_CORE;
    case IPB:
        return IDC_IPB;
    case PCI:
        return IDC_PCI;
    case F_SYSTEM:
        return IDC_FSYSTEM;
    case FRACTIONAL:
        return IDC_FD;
    default:
        return 0;
    }
}

bool CpmCDM::IrdaClockFromFractionalDivider() const
{
    return (Reg(EXT_48MHZ_EN).value & kIrdaExternal) == 0;
}

bool CpmCDM::UsbClockFromFractionalDivider() const
{
    return (Reg(EXT_48MHZ_EN).value & kUsbExternal) == 0;
}

void CpmCDM::ShowClock(int id, float mhz, CClockText* item)
{
    std::string text;
    // ShowFrequency also hands back the text it formatted, so that the control and the summary
    // item show exactly the same string.
    ShowFrequency(id, mhz, false, nullptr, nullptr, &text);
    // The form model keeps the text without a window too; summaries read it.
    SetControlText(id, text);
    // F_VCO and F_SYSTEM pass no item, because the summary does not list them.
    if (item)
        item->SetText(text);
}

void CpmCDM::ExplainClocks(const Inputs& in, const Clocks& c)
{
    const uint32_t por = in.porcfg;
    // A name in braces in a formula refers to the term with exactly this name, so the two must be
    // spelled alike. The id becomes the link to the control that sets or shows the value.
    auto term = [this](const char* name, double v, int id, const char* unit = "") {
        return DerivationTerm{name, v, unit, id ? MakeLinkAddress(static_cast<unsigned>(id)) : std::string()};
    };
    const DerivationTerm ext = term("Ext. Clock", in.ext, IDC_EXTCLK, "MHz");
    const DerivationTerm fvco = term("F_VCO", c.fvco, IDC_FVCO, "MHz");
    const DerivationTerm fsys = term("F_SYSTEM", c.fsystem, IDC_FSYSTEM, "MHz");
    const DerivationTerm xlb = term("XLB Clock", c.xlb, IDC_XLB, "MHz");
    const DerivationTerm ipb = term("IPB Clock", c.ipb, IDC_IPB, "MHz");
    // In bypass the multiplier no longer comes from the F_VCO list, so its name and its link
    // change to the bypass check box.
    const char* mulSource = (por & kPllBypass) ? "PLL Bypass" : "F_VCO Multiplier";
    SetDerivation(IDC_FVCO, {"{Ext. Clock} * {" + std::string(mulSource) + "}",
                             {ext, term(mulSource, c.multiplier, (por & kPllBypass) ? IDC_BYPASS : IDC_FVCO_SEL)}, {}, "MHz"});
    if (por & kVcoDoubled)
        SetDerivation(IDC_FSYSTEM, {"{F_VCO} / {SYS_FVCO Doubled}", {fvco, term("SYS_FVCO Doubled", 2, IDC_FVCO_DOUBLED)}, {}, "MHz"});
    else
        SetDerivation(IDC_FSYSTEM, {"{F_VCO}", {fvco}, {}, "MHz"});
    // The formulas restate what cdm::Compute calculates and must be changed along with it.
    // Example: 33 MHz x 16 gives an F_VCO of 528 MHz; without doubling F_SYSTEM is also 528 MHz,
    // and divider 4 gives an XLB clock of 132 MHz.
    SetDerivation(IDC_XLB, {"{F_SYSTEM} / {XL Bus Divider}",
                            {fsys, term("XL Bus Divider", (por & kXlbDiv8) ? 8 : 4, IDC_XLB_SEL)}, {}, "MHz"});
    // The PLL ratio is kept as numerator and denominator, so a fractional ratio can be shown as
    // two whole numbers. Both terms link to the same list.
    const cdm::CorePll& p = cdm::CorePllOf(c.coreChoice);
    SetDerivation(IDC_CORE, {"{XLB Clock} * {Core PLL Multiplier} / {Core PLL Divider}",
                             {xlb, term("Core PLL Multiplier", p.numerator, IDC_CORE_SEL),
                              term("Core PLL Divider", p.denominator, IDC_CORE_SEL)}, {}, "MHz"});
    SetDerivation(IDC_IPB, {"{XLB Clock} / {IP Bus Divider}",
                            {xlb, term("IP Bus Divider", (in.ipbSel & 0x01) ? 2 : 1, IDC_IPB_SEL)}, {}, "MHz"});
    // Values 0 and 1 divide the IPB clock by 1 and 2, while value 2 takes the XLB clock instead.
    // With an XLB clock of 132 MHz, value 2 gives 33 MHz whatever the IP bus divider is.
    switch (in.pciSel & 0x03) {
    case 0:
    case 1:
        SetDerivation(IDC_PCI, {"{IPB Clock} / {PCI Divider}",
                                {ipb, term("PCI Divider", (in.pciSel & 0x03) ? 2 : 1, IDC_PCI_SEL)}, {}, "MHz"});
        break;
    case 2:
        SetDerivation(IDC_PCI, {"{XLB Clock} / {PCI Divider}", {xlb, term("PCI Divider", 4, IDC_PCI_SEL)}, {}, "MHz"});
        break;
    default:
        // The formula keeps the IPB clock as a term although the result is 0, and the note tells
        // the user why.
        SetDerivation(IDC_PCI, {"0 * {IPB Clock}", {ipb}, "no PCI clock for this setting", "MHz"});
        break;
    }
    std::vector<DerivationTerm> phases;
    std::string sum;
    // Shifts of 12, 8, 4 and 0 fetch phases 3, 2, 1 and 0; the mask 0x07 drops the top bit of each
    // nibble, which is not part of the divisor code.
    for (int i = 0; i < 4; ++i) {
        const std::string name = StrFormat("Phase %d Divisor", 3 - i);
        phases.push_back({name, static_cast<double>(cdm::PhaseDivisor((in.fdCounters >> (12 - 4 * i)) & 0x07)),
                          "", MakeLinkAddress(static_cast<unsigned>(IDC_FD_PHASE3 + i))});
        sum += (i ? " + {" : "{") + name + "}";
    }
    phases.push_back(fsys);
    phases.push_back(term("Divider Enable", (in.fdEnable & 0x01) ? 1 : 0, IDC_FD_ENABLE));
    // F_SYSTEM is divided by the average of the four phase divisors. With 528 MHz and all four at
    // 11 this is 4 / 44 * 528 = 48 MHz; mixed divisors reach ratios in between. A disabled divider
    // makes the product 0.
    SetDerivation(IDC_FD, {"4 / (" + sum + ") * {F_SYSTEM} * {Divider Enable}", phases, {}, "MHz"});
    for (int i = 0; i < 4; ++i) {
        const uint32_t r = in.mclk[static_cast<size_t>(i)];
        // The stored value is one less than the divider: 15 means 16, which makes 33 MHz out of
        // 528 MHz. The enable bit enters as a factor of 0 or 1.
        SetDerivation(IDC_MCLK + i, {"{F_SYSTEM} / {Divider} * {MCLK Enable}",
                                     {fsys, term("Divider", (r & cdm::kMclkDividerMask) + 1, IDC_MCLK_DIVIDER + i),
                                      term("MCLK Enable", (r & cdm::kMclkEnable) ? 1 : 0, IDC_MCLK_ENABLE + i)},
                                     {}, "MHz"});
    }
}

void CpmCDM::Recalculate()
{
    const Inputs in = CurrentInputs();
    // A copy, not a reference into the cache, because a later Computed call with other inputs
    // would replace the cache entry. CheckClockWarnings judges this copy.
    m_clocks = Computed(in);
    const Clocks& c = m_clocks;
    ExplainClocks(in, c);
    ShowClock(IDC_FVCO, c.fvco);
    ShowClock(IDC_FSYSTEM, c.fsystem);
    ShowClock(IDC_XLB, c.xlb, &m_xlbText);
    ShowClock(IDC_CORE, c.core, &m_coreText);
    ShowClock(IDC_IPB, c.ipb, &m_ipbText);
    ShowClock(IDC_PCI, c.pci, &m_pciText);
    ShowClock(IDC_FD, c.fd, &m_fdText);
    for (int i = 0; i < 4; ++i)
        ShowClock(IDC_MCLK + i, c.mclk[static_cast<size_t>(i)], &m_mclkText[static_cast<size_t>(i)]);

    // Hint 0 makes the clock summary and the other open forms take the new clocks.
    if (HasForm() && m_doc && !m_broadcasting) {
        // The flag makes OnUpdate ignore our own message and keeps a Recalculate that is triggered
        // during the update from broadcasting again. Without it the views could set each other off
        // endlessly.
        m_broadcasting = true;
        m_doc->UpdateAllViews(static_cast<CModuleBase*>(this), HINT_SHOW_ALL, nullptr);
        m_broadcasting = false;
    }
}

void CpmCDM::CheckClockWarnings()
{
    // A frequency warning is explained by the display of the clock it is about.
    static const std::pair<int, int> kExplainedBy[] = {{IDC_WARN_FVCO, IDC_FVCO}, {IDC_WARN_XLB, IDC_XLB},
                                                       {IDC_WARN_CORE, IDC_CORE}, {IDC_WARN_CORE_PLL, IDC_CORE},
                                                       {IDC_WARN_IPB, IDC_IPB},   {IDC_WARN_PCI, IDC_PCI}};
    // The core clock limit and the core PLL range both point to the core clock display, since the
    // PLL has no display of its own.
    for (const auto& [warning, display] : kExplainedBy)
        ExplainWarningBy(warning, display);
    // Inactive entries are passed on as well as active ones, so a warning goes away once its clock
    // is back in range.
    for (const ClockWarning& w : cdm::ClockWarnings(m_clocks, IsQuorixB())) {
        const std::string caption = WarningCaption(w.id);
        SetWarning(w.id, w.active, caption, w.text);
    }
}

void CpmCDM::CheckConsistency()
{
    CheckClockWarnings();
    const uint32_t src = Reg(EXT_48MHZ_EN).value;
    bool pinMissing = false;
    // The pin matters only if IrDA or USB takes its clock from outside; otherwise pinMissing stays
    // false and an earlier warning is cleared.
    if (src & (kIrdaExternal | kUsbExternal)) {
        // Without a multiplexer in the project there is nothing to check.
        IPinMux* mux = FindPinMux(m_doc);
        std::string text;
        pinMissing = mux && !mux->IsPinModeSet(kPinModeExternalClock, &text, true);
    }
    SetWarning(IDC_WARN_PSC6_3, pinMissing, {}, kPsc63Text);
}

bool CpmCDM::HardwareChanged() const
{
    // Before AfterLoad has run there is nothing to compare with, so nothing counts as changed.
    if (!m_snapshotTaken)
        return false;
    // The low byte is bits 24 to 31, the reset configuration set by jumpers. The external clock is
    // compared as a number, so typing "33.0" over "33" is no change.
    return (Reg(PORCFG).value & 0xFF) != (m_snapPorcfg & 0xFF) || ExternalClock() != m_snapExt;
}

void CpmCDM::Validate()
{
    CModule::Validate();
    const bool changed = HardwareChanged();
    SetWarning(IDC_WARN_HW, changed, {}, kHwChangeText);
    // Switching the items off again would hide unsaved hardware changes.
    SetEnabled(IDC_HW_ENABLE, !changed);
}

void CpmCDM::AfterLoad()
{
    // The reference for HardwareChanged. It takes the clock from the document rather than from the
    // form, so text still standing in the field cannot become the reference.
    m_snapPorcfg = Reg(PORCFG).value;
    m_snapExt = m_doc ? m_doc->Globals().extClk : 0.0f;
    m_snapshotTaken = true;
}

void CpmCDM::SetEnabled(int id, bool on)
{
    // Enabling a control shows its register again; only a real change may do that.
    if (IsControlEnabled(id) != on)
        EnableControl(id, on);
}

void CpmCDM::UpdateControlStates()
{
    // One check box locks every control that stands for a hardware setting, including the lists
    // that share bits with the RST_CFG boxes; leaving one out would open a second way to the same
    // bits.
    const bool hw = m_hwEnable.IsChecked();
    for (int id : std::initializer_list<int>{IDC_FVCO_SEL, IDC_XLB_SEL, IDC_CORE_SEL, IDC_FVCO_DOUBLED, IDC_BYPASS, IDC_EXTCLK, IDC_RST_CFG7,
                   IDC_RST_CFG6, IDC_RST_CFG5, IDC_PPC_CFG4, IDC_PPC_CFG4 + 1, IDC_PPC_CFG4 + 2, IDC_PPC_CFG4 + 3,
                   IDC_PPC_CFG4 + 4, IDC_RST_CFG04})
        SetEnabled(id, hw);
    // Synchronizing makes sense only for an external USB clock, so the box follows the source bit
    // and not the hardware lock.
    SetEnabled(IDC_USB_SYNC, (Reg(EXT_48MHZ_EN).value & kUsbExternal) != 0);
}

void CpmCDM::OnUpdate(void* sender, int hint, void* object)
{
    // Our own hint 0 is for the other views.
    if (hint == HINT_SHOW_ALL && m_broadcasting)
        return;
    // Outside our own broadcast, hint 0 from other senders still reaches the base class.
    CModule::OnUpdate(sender, hint, object);
}
