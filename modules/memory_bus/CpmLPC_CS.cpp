/*
 * Edits nine chip-select words, the boot one and CS0 to CS7, and keeps the boot word in step with
 * six reset-configuration switches. The switches are bits of m_reset, which Initialize() points at
 * the clock module's register or at the module's own m_noClock. After a load the boot word is
 * computed from the switches; later a change on either side is carried to the other in
 * OnControlChanged(). Recalculate() turns each word into read and write clocks, and
 * CheckConsistency() compares the switches with the value remembered at load.
 */
#include "modules/memory_bus/CpmLPC_CS.h"

#include "core/TextUtil.h"
#include "forms/FormBuilder.h"
#include "forms/FormColors.h"
#include "modules/memory_bus/CpmLPC.h"

using namespace ormix;

namespace {

// The order must match the register enum, because a form page number is used directly as the
// register index: page 0 is the boot word and page n + 1 is CSn.
const REGDEF kRegs[] = {
    {"LPC_BOOTCS_READ_ONLY", 0x00000000, 0x4004}, // derived from the reset configuration, never written
    {"LPC_CS0_INIT", 0x00307801, 0x14},
    {"LPC_CS1_INIT", 0, 0x04},
    {"LPC_CS2_INIT", 0, 0x04},
    {"LPC_CS3_INIT", 0, 0x04},
    {"LPC_CS4_INIT", 0, 0x04},
    {"LPC_CS5_INIT", 0, 0x04},
    {"LPC_CS6_INIT", 0, 0x04},
    {"LPC_CS7_INIT", 0, 0x04},
};

// The position in each of these lists is the value of a two-bit field. The bus lists are also
// indexed with (word >> 10) & 3 and (word >> 8) & 3 in the texts below, so they need all four
// entries in field order.
const std::vector<std::string> kAddrBus = {"8 bits", "16 bits", "24 bits", "25/26 bits"};
const std::vector<std::string> kDataBus = {"1 byte", "2 bytes", "3 (invalid)", "4 bytes"};
const std::vector<std::string> kMuxBank = {"00", "01", "10", "11"};
const std::vector<std::string> kWaitTypes = {"WaitX as both RD and WR", "WaitX as RD, WaitP as WR",
                                             "WaitX as RD, WaitP/X as WR", "WaitP/X as both RD and WR"};

struct Switch {
    const char* id;
    const char* name;
    const char* pin;
    const char* bit;
    uint32_t value;
};
// Rows run in the order of the control ids from IDC_RST_CFG15 to IDC_RST_CFG11, since
// DeclareForm() adds the row index to the first id. Reordering one side alone would bind a switch
// to the wrong id.
const Switch kSwitches[] = {
    {"RST_CFG15", "Boot in Large Flash Mode", "ETH_1", "PORRCFG[16]", CpmLPC_CS::kLargeFlash},
    {"RST_CFG8", "Boot in Most Graphics Mode", "ETH_0", "PORRCFG[23]", CpmLPC_CS::kMostGraphics},
    {"RST_CFG14", "Boot ROM Type (Mux-ed)", "ETH_6", "PORRCFG[17]", CpmLPC_CS::kRomMuxed},
    {"RST_CFG13", "Boot ROM Size", "ETH_5", "PORRCFG[18]", CpmLPC_CS::kRomSize},
    {"RST_CFG12", "Byte Lane Swap", "ETH_4", "PORRCFG[19]", CpmLPC_CS::kByteLaneSwap},
    {"RST_CFG11", "Boot ROM Wait", "ETH_3", "PORRCFG[20]", CpmLPC_CS::kRomWait},
};

// Chip numbering of a value bit in a 32-bit register.
int ChipBit(uint32_t value)
{
    // Counts down from 31, the least significant bit, once per shift: 0x8000 needs 15 shifts and
    // gives 16, matching PORRCFG[16]. The argument should have a single bit set; 0 would give 31,
    // just as 1 does.
    int b = 31;
    while (value > 1) {
        value >>= 1;
        --b;
    }
    return b;
}

} // namespace

CpmLPC_CS::CpmLPC_CS(CModuleBase* parent, const ModuleDescriptor& desc)
    : CModule(parent, &desc, kRegs, REG_COUNT)
{
    // This local register carries the switch bits when the project has no clock module, so the
    // form and the calculations have a register to work on.
    m_noClock.name = "PORCFG_READ_ONLY";
    m_noClock.flags = 0x04 | REG_INTERNAL;
    AddSummaryItem(&m_summaryText, 0);
}

// Builds the boot word from the switches. The modes are tested in priority order, large flash,
// most graphics, multiplexed, then plain, so a higher one hides those below it. With only kRomWait
// set the result is 0x00300000 | 0x7801 = 0x00307801; with no switch set it is 0x00047801.
uint32_t CpmLPC_CS::BootCsFromResetConfig(uint32_t r)
{
    const uint32_t wait = (r & kRomWait) ? 0x00300000u : 0x00040000u;
    const uint32_t swap = (r & kByteLaneSwap) ? 0x00000004u : 0;
    const bool size = (r & kRomSize) != 0;
    if (r & kLargeFlash)
        return wait | 0x7C01u | (size ? 0x0100u : 0) | swap;
    // The ROM size is left out here, so in this mode both size settings give the same word.
    if (r & kMostGraphics)
        return wait | 0x7B01u | swap;
    if (r & kRomMuxed)
        return (wait | (size ? 0xFF01u : 0xFD01u)) | swap;
    return (wait | (size ? 0x7501u : 0x7801u)) | swap;
}

// Inverts BootCsFromResetConfig() by trying all 64 combinations. On failure bits is left
// untouched.
bool CpmLPC_CS::ResetConfigFromBootCs(uint32_t bootCs, uint32_t& bits)
{
    static const uint32_t kOrder[] = {kLargeFlash, kMostGraphics, kRomMuxed, kRomSize, kByteLaneSwap, kRomWait};
    // Counting upwards settles ties: large flash alone (c = 1) is found before large flash with
    // most graphics (c = 3), which gives the same word. Changing kOrder would change which of the
    // equal combinations is returned.
    for (uint32_t c = 0; c < 64; ++c) {
        uint32_t r = 0;
        for (int i = 0; i < 6; ++i)
            if (c & (1u << i))
                r |= kOrder[i];
        if (BootCsFromResetConfig(r) == bootCs) {
            bits = r;
            return true;
        }
    }
    return false;
}

// WaitX is bits 16 to 23 of the word and WaitP the top byte. For 0x02050020, X is 5, P is 2 and
// the type is 2, so reads take 5 clocks and writes 2 * 256 + 5 = 517.
std::pair<std::string, std::string> CpmLPC_CS::WaitTexts(uint32_t word)
{
    const uint32_t x = (word >> 16) & 0xFF, p = word >> 24;
    const std::string xs = std::to_string(x), both = std::to_string(p * 256 + x);
    switch ((word >> 4) & 3) {
    case 0:
        return {xs, xs};
    case 1:
        return {xs, std::to_string(p)};
    case 2:
        return {xs, both};
    default:
        return {both, both};
    }
}

// Needs m_doc to be set. The result is not null: it falls back to m_noClock when either the module
// or its register is not found.
REGINFO* CpmLPC_CS::ResetRegister() const
{
    if (CModuleBase* cdm = FindModule(m_doc, "CDM", "CDM"))
        if (REGINFO* r = cdm->FindRegister("PORCFG_READ_ONLY"))
            return r;
    return const_cast<REGINFO*>(&m_noClock);
}

// m_reset has to be resolved before the form is declared, as the switch check boxes bind to that
// pointer. The clock module's register joins the extra bar registers; the local one does not.
void CpmLPC_CS::Initialize(CProjDocBase* doc)
{
    m_doc = doc;
    m_reset = ResetRegister();
    if (m_reset != &m_noClock)
        BarExtraRegisters().push_back(m_reset);
    CModule::Initialize(doc);
}

void CpmLPC_CS::DeclareForm(FormBuilder& f)
{
    f.Group("Hardware Configuration", [&] {
        f.Row([&] {
            f.Flag(IDC_HW_ENABLE, m_hwEnable, "Enable Hardware Configuration Items", m_hwItems);
            f.Static("(must reconfigure switches/jupmers on the board)", IDC_WARN_HW);
        });
        f.Grid({"Switch ID:", "Switch Name:", "Pin:", "CDM Reset Config Register Bit"}, [&] {
            for (size_t i = 0; i < 6; ++i) {
                const Switch& s = kSwitches[i];
                f.GridRow([&] {
                    // The check boxes edit the bits of m_reset directly, with the mask converted
                    // to the chip's bit numbering.
                    f.Check(IDC_RST_CFG15 + static_cast<int>(i), m_switches[i], s.id, m_reset, ChipBit(s.value), false,
                            s.name);
                    f.Static(s.name);
                    f.Static(s.pin);
                    f.Static(s.bit);
                });
            }
        });
        f.Static("(this BootCS configuration can not be set by any combination of RSTCFG bits)", IDC_UNREACHABLE);
    });
    // All nine pages share one layout and differ in register, title and id range. Page 3, for
    // example, is CS2 and its WaitX field has id 1400 + 20 * 3 + 13 = 1473.
    for (int page = 0; page < 9; ++page) {
        Page& p = m_pages[static_cast<size_t>(page)];
        REGINFO* r = R(page);
        const std::string name = page == 0 ? "BOOT CS" : StrFormat("CS%d", page - 1);
        const std::string title = page == 0 ? "BOOT CS Configuration (display only)" : StrFormat("Chip Select %d", page - 1);
        auto id = [&](int item) { return PageId(page, item); };
        f.Group(
            title,
            [&] {
                f.Row([&] {
                    f.Column([&] {
                        f.Check(id(IDC_ENABLED), p.enabled, "CS Signal Enabled", r, 19, false, name);
                        f.Check(id(IDC_READ_ONLY), p.readOnly, "Read Only Area", r, 31, false, "Read  Only");
                        f.Check(id(IDC_WRITE_ONLY), p.writeOnly, "Write Only Area", r, 30, false, "Write Only");
                        f.Check(id(IDC_WRITE_SWAP), p.writeSwap, "Write Swap Bytes", r, 28, false, "Write Swap");
                        f.Check(id(IDC_READ_SWAP), p.readSwap, "Read Swap Bytes", r, 29, false, "Read  Swap");
                    });
                    f.Column([&] {
                        f.Check(id(IDC_MUX), p.mux, "Multiplexed Operation", r, 16, false, "Multiplexed");
                        // Both radio buttons bind bit 17 and differ in the flag that follows it,
                        // so one register bit holds the choice.
                        f.RadioGroup([&] {
                            f.Radio(id(IDC_ALE_SHORT), p.aleShort, "Short ALE pulse (1 clk)", r, 17, true, "Short ALE Pulse");
                            f.Radio(id(IDC_ALE_LONG), p.aleLong, "Long ALE pulse (2 clks)", r, 17, false, "Long ALE Pulse");
                        });
                        f.Check(id(IDC_MUX_ACK), p.muxAck, "ACK Input Active (MUX)", r, 18, false, "Mux ACK Active");
                    });
                });
                f.List(id(IDC_ADDR_BUS), p.addrBus, "Address Bus Size:", r, 20, 21, kAddrBus, {}, 0, "AddrBus:");
                f.List(id(IDC_DATA_BUS), p.dataBus, "Data Bus Size:", r, 22, 23, kDataBus, {}, 0, "DataBus:");
                f.List(id(IDC_MUX_BANK), p.muxBank, "Bank Bits (MUX only):", r, 24, 25, kMuxBank, {}, 0, "MuxBank:");
                f.Group("Wait States", [&] {
                    f.List(id(IDC_WAIT_TYPE), p.waitType, "", r, 26, 27, kWaitTypes, {}, 0, "Wait State Type:");
                    f.Row([&] {
                        f.Number(id(IDC_WAIT_X), p.waitX, "X/P:", r, 8, 15, {.max = 255, .zeroAllowed = true, .spin = true,
                                                                              .bindLabel = "WaitX:", .width = 5});
                        f.Number(id(IDC_WAIT_P), p.waitP, "X/P:", r, 0, 7, {.max = 255, .zeroAllowed = true, .spin = true,
                                                                             .bindLabel = "WaitP:", .width = 5});
                    });
                    f.Row([&] {
                        f.Static("Wait:");
                        f.Computed(id(IDC_READ_CLKS), "Read [clks]:").caption = name + " Read [clks]";
                        f.Computed(id(IDC_WRITE_CLKS), "Write [clks]:").caption = name + " Write [clks]";
                    });
                });
            },
            id(IDC_GROUP));
    }
    f.Stretch();
}

void CpmLPC_CS::OnFormCreated()
{
    // A plain form flag: every new form starts with the hardware items locked.
    m_hwEnable.SetChecked(false);
    UpdateControlStates();
}

// Takes the loaded switch bits as the baseline for the change warning, then replaces the boot word
// with the one they imply. Without a clock module the baseline is 0, so any switch bit set counts
// as a change.
void CpmLPC_CS::AfterLoad()
{
    CModule::AfterLoad();
    m_remembered = m_reset ? m_reset->value : 0;
    if (m_reset == &m_noClock)
        m_remembered = 0;
    SetBootFromSwitches();
}

// A word computed from switches can by definition be reached, so the flag is cleared here.
void CpmLPC_CS::SetBootFromSwitches()
{
    // The boot page's settings follow through the change cycle.
    Reg(BOOTCS).value = BootCsFromResetConfig(m_reset ? m_reset->value : 0);
    m_unreachable = false;
}

// Boot page ids are 1400 to 1419. A null control gets id 0 and is therefore not on the page.
bool CpmLPC_CS::IsBootPageControl(const CSetCtrl* c) const
{
    const int id = c ? c->GetControlId() : 0;
    return id >= PageId(0, 0) && id < PageId(1, 0);
}

// Carries the edit across before the base class handles the change. The switch ids are outside the
// boot page range, so one edit takes one direction.
void CpmLPC_CS::OnControlChanged(CSetCtrl* control)
{
    const int id = control ? control->GetControlId() : 0;
    if (id >= IDC_RST_CFG15 && id <= IDC_RST_CFG11) {
        SetBootFromSwitches();
    } else if (IsBootPageControl(control)) {
        uint32_t bits = 0;
        // If no combination gives the edited word, the switches keep their last setting and the
        // form shows the unreachable note. Otherwise the bits within kResetMask are replaced and
        // the rest of the clock module's register is kept.
        m_unreachable = !ResetConfigFromBootCs(Reg(BOOTCS).value, bits);
        if (!m_unreachable && m_reset)
            m_reset->value = (m_reset->value & ~kResetMask) | bits;
    }
    CModule::OnControlChanged(control);
    if (m_doc)
        m_doc->ValidateAll(false);
}

// Refreshes the clock texts and their derivations for all pages. The formulas chosen below must
// stay in step with the cases in WaitTexts(), or the explanation would contradict the number
// shown.
void CpmLPC_CS::Recalculate()
{
    for (int page = 0; page < 9; ++page) {
        Page& p = m_pages[static_cast<size_t>(page)];
        const uint32_t word = Reg(page).value;
        auto [rd, wr] = WaitTexts(word);
        // While the form shows a count that does not read, the clocks cannot be told.
        if (p.waitX.IsCreated() || p.waitP.IsCreated()) {
            // Both fields are read even if the first fails, and one unreadable field turns both
            // results into "error", whatever the wait type.
            bool okX = true, okP = true;
            p.waitX.GetValue(&okX, false);
            p.waitP.GetValue(&okP, false);
            if (!okX || !okP)
                rd = wr = "error";
        }
        SetControlText(PageId(page, IDC_READ_CLKS), rd);
        SetControlText(PageId(page, IDC_WRITE_CLKS), wr);
        const double x = (word >> 16) & 0xFF, pp = word >> 24;
        const std::string xl = MakeLinkAddress(static_cast<unsigned>(PageId(page, IDC_WAIT_X)));
        const std::string pl = MakeLinkAddress(static_cast<unsigned>(PageId(page, IDC_WAIT_P)));
        const char* both = "{WaitP} * 256 + {WaitX}";
        const uint32_t type = (word >> 4) & 3;
        // Reads use the combined count for type 3 alone; writes use it for types 2 and 3.
        SetDerivation(PageId(page, IDC_READ_CLKS),
                      {type == 3 ? both : "{WaitX}", {{"WaitX", x, "", xl}, {"WaitP", pp, "", pl}}, ""});
        SetDerivation(PageId(page, IDC_WRITE_CLKS),
                      {type == 0 ? "{WaitX}" : type == 1 ? "{WaitP}" : both, {{"WaitX", x, "", xl}, {"WaitP", pp, "", pl}},
                       ""});
    }
}

void CpmLPC_CS::UpdateControlStates()
{
    const bool hw = HardwareItemsEnabled();
    const uint32_t r = m_reset ? m_reset->value : 0;
    // Items below IDC_READ_CLKS follow the unlock flag; the computed clocks and the ids after them
    // stay disabled.
    for (int item = 0; item < IDC_GROUP; ++item)
        EnableControl(PageId(0, item), hw && item < IDC_READ_CLKS);
    EnableControls({IDC_RST_CFG15, IDC_RST_CFG12, IDC_RST_CFG11}, hw);
    // A switch is locked while a higher mode makes it irrelevant, mirroring the priority in
    // BootCsFromResetConfig(). The size switch stays usable when large flash and most graphics are
    // both set, since large flash then wins and does use the size.
    EnableControl(IDC_RST_CFG8, hw && !(r & kLargeFlash));
    EnableControl(IDC_RST_CFG14, hw && !(r & (kLargeFlash | kMostGraphics)));
    EnableControl(IDC_RST_CFG13, hw && (!(r & kMostGraphics) || (r & kLargeFlash)));
    SetTextColor(IDC_UNREACHABLE, m_unreachable ? kWarningTextColor : kDefaultColor);
}

void CpmLPC_CS::CheckConsistency()
{
    // The mask keeps other bits of the clock module's register from raising the warning. Setting a
    // switch and then clearing it again makes the difference 0 and removes the warning.
    const bool changed = m_reset && ((m_reset->value ^ m_remembered) & kResetMask) != 0;
    SetWarning(IDC_WARN_HW, changed, {},
               "LPC hardware-dependent items were changed, don't forget to change jumpers/switches on the board");
    // Pending switch changes keep the hardware items unlocked.
    EnableControl(IDC_HW_ENABLE, !changed);
}

// Returns an empty string for numbers outside 0 to 7. A CS0 word of 0x00307801 reads "CS0 Addr:24
// bits; Data:1 byte".
std::string CpmLPC_CS::DescribeChipSelect(int n)
{
    if (n < 0 || n > 7)
        return {};
    const uint32_t word = Reg(CS0 + n).value;
    std::string s = StrFormat("CS%d", n);
    if (word & kMultiplexed)
        s += " MUX:";
    s += " Addr:" + kAddrBus[(word >> 10) & 3] + "; Data:" + kDataBus[(word >> 8) & 3];
    auto* lpc = dynamic_cast<const CpmLPC*>(FindModule(m_doc, "LPC", "LPC"));
    // The master enable covers CS1 to CS7, so CS0 is exempt. Without an LPC module the others are
    // described as disabled.
    const bool master = n == 0 || (lpc && lpc->MasterEnabled());
    if (!(word & kEnabled) || !master)
        s += " (Disabled)";
    return s;
}

// Lists the chip selects whose own enable bit is set, one per line with later lines indented. The
// boot word is not included.
std::string CpmLPC_CS::SummaryLineText(bool withValue)
{
    if (!withValue)
        return "Chip Selects";
    std::string out;
    for (int n = 0; n < 8; ++n) {
        const uint32_t w = Reg(CS0 + n).value;
        if (!(w & kEnabled))
            continue;
        if (!out.empty())
            out += "\n    ";
        out += StrFormat("CS%d: Enabled , Addr: %s, Data: %s, WaitX: %u, WaitP: %u", n, kAddrBus[(w >> 10) & 3].c_str(),
                         kDataBus[(w >> 8) & 3].c_str(), (w >> 16) & 0xFF, w >> 24);
        if (w & kMultiplexed)
            out += ", Multiplexed";
    }
    return out.empty() ? "No chip select enabled" : out;
}
