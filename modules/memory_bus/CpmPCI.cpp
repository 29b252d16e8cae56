/*
 * Edits the PCI controller's configuration registers, its target address translation and three
 * initiator windows. Most controls bind straight to register bits; BA0 and its translation go
 * through handlers that protect the neighbouring bits. The base and target choices of a window
 * depend on its size mask, so RebuildWindowLists() refills them after a load, when the form is
 * created and when the size changes. The Quorix B revision decides whether the write combine
 * register and its controls take part.
 */
#include "modules/memory_bus/CpmPCI.h"

#include "core/TextUtil.h"
#include "forms/FormBuilder.h"
#include "modules/pins/CpmGPIO.h"
#include "modules/pins/PinMuxQuery.h"

using namespace ormix;

namespace {

// Entries are reached by index, so the order matters. The window registers must stay in groups of
// base, mask and target, because the code uses W0BA + 3 * w, and the three window control
// registers must stay next to each other for W0CTRL + w.
const REGDEF kRegs[] = {
    {"COMMAND_INIT", 0x0000, 0x12},     {"LAT_TIMER_INIT", 0x00, 0x11},     {"CACHE_SIZE_INIT", 0x00, 0x11},
    {"BASE0_INIT", 0x00000000, 0x14},   {"BASE1_INIT", 0x00000008, 0x14},   {"CIS_INIT", 0x00000000, 0x14},
    {"SUBSYS_ID_INIT", 0x0000, 0x12},   {"SUBSYS_VENDOR_ID_INIT", 0x0000, 0x12},
    {"MAX_LAT_INIT", 0x00, 0x11},       {"MIN_GNT_INIT", 0x00, 0x11},       {"GSCR_INIT", 0x00000000, 0x14},
    {"TBATR0_INIT", 0x0000, 0x12},      {"TBATR0_EN_INIT", 0x0000, 0x12},   {"TBATR1_INIT", 0x0000, 0x12},
    {"TBATR1_EN_INIT", 0x0000, 0x12},   {"TCR_INIT", 0x0000, 0x12},         {"TCR_WC_INIT", 0x0008, 0x12},
    {"W0BA_INIT", 0x00, 0x11},          {"W0AM_INIT", 0x00, 0x11},          {"W0TA_INIT", 0x00, 0x11},
    {"W1BA_INIT", 0x00, 0x11},          {"W1AM_INIT", 0x00, 0x11},          {"W1TA_INIT", 0x00, 0x11},
    {"W2BA_INIT", 0x00, 0x11},          {"W2AM_INIT", 0x00, 0x11},          {"W2TA_INIT", 0x00, 0x11},
    {"W0CTRL_INIT", 0x00, 0x11},        {"W1CTRL_INIT", 0x00, 0x11},        {"W2CTRL_INIT", 0x00, 0x11},
    {"CTRL_EN_INIT", 0x00, 0x11},       {"CTRL_RETRY_INIT", 0xFF, 0x11},    {"DO_RESET_BUS", 0, 0x0201},
};

// Keeps the upper 14 address bits. The 18 bits cleared make the step 0x40000, or 256 KB, which is
// also the spin step of the two BA0 fields.
constexpr uint32_t kBa0Mask = 0xFFFC0000u;

// Sizes are given as masks of the top address byte, where one unit is 16 MB. A mask of 0x03 lets
// two bits vary, hence four units or 64 MB.
const std::vector<std::string> kSizes = {"16Mb (=0x00)", "32Mb (=0x01)",  "64Mb (=0x03)", "128Mb (=0x07)",
                                         "256Mb (=0x0F)", "512Mb (=0x1F)", "1Gb (=0x3F)", "2Gb (=0x7F)"};
// The list position is the top two address bits, so entry 2 is 0x80000000.
const std::vector<std::string> kGigabytes = {"0x00000000", "0x40000000", "0x80000000", "0xC0000000"};

} // namespace

CpmPCI::CpmPCI(CModuleBase* parent, const ModuleDescriptor& desc)
    : CModule(parent, &desc, kRegs, REG_COUNT)
{
    AddSummaryItems({{&m_resetBus, Summary::YesNo}, {&m_cmdMemory, Summary::EnabledDisabled},
                     {&m_cmdMaster, Summary::EnabledDisabled}, {&m_cmdMwi, Summary::EnabledDisabled},
                     {&m_cmdPer, Summary::EnabledDisabled},
                     {&m_cmdSerr, Summary::EnabledDisabled}, {&m_ba0, 0}, {&m_ba1, 0}, {&m_cacheSize, 0},
                     {&m_latTimer, 0}});
    // The first three items of each window carry ContinueComma and the target, which comes last,
    // does not, so the four belong together and their order matters.
    for (Window& w : m_windows)
        AddSummaryItems({{&w.enable, Summary::EnabledDisabled | Summary::ContinueComma},
                         {&w.base, Summary::ContinueComma}, {&w.size, Summary::ContinueComma}, {&w.target, 0}});
    AddSummaryItems({{&m_retries, 0}});
}

// The absent flag is settled before the base class initializes the registers. Both branches write
// it, so a repeated call with another document does not keep the earlier state. A null document
// counts as not Quorix B.
void CpmPCI::Initialize(CProjDocBase* doc)
{
    const bool quorixB = doc && doc->Globals().isQuorixB;
    if (quorixB)
        Reg(TCR_WC).flags &= ~static_cast<uint32_t>(REG_ABSENT);
    else
        Reg(TCR_WC).flags |= REG_ABSENT;
    CModule::Initialize(doc);
}

// Gives the top address bytes at which a window of this size can start: those with no bit in
// common with the mask. Mask 0x03 leaves the 64 multiples of 4 from 0x00 to 0xFC, mask 0 leaves
// all 256 values, and 0xFF leaves just 0.
std::vector<uint32_t> CpmPCI::WindowAddresses(uint32_t mask)
{
    std::vector<uint32_t> out;
    for (uint32_t v = 0; v < 256; ++v)
        if ((v & mask) == 0)
            out.push_back(v);
    return out;
}

// Binds each control to its register bits. Positions count from the most significant bit of the
// register, so the same position means a different mask in registers of different width.
void CpmPCI::DeclareForm(FormBuilder& f)
{
    const bool b = IsQuorixB();
    const NumberOpts byte{.max = 255, .zeroAllowed = true, .spin = true, .width = 5};
    const NumberOpts hex32{.hex = true, .zeroAllowed = true, .spin = true, .spinStep = 0x40000, .width = 12};
    const NumberOpts hex16{.hex = true, .zeroAllowed = true, .width = 8};

    f.Group("General PCI Settings", [&] {
        f.Check(IDC_RESET_BUS, m_resetBus, "Reset PCI Local Bus after initialization", R(DO_RESET_BUS), 7, false,
                "Reset PCI bus after PCI is configured");
        // The text is fixed here, while CheckConsistency() decides whether it applies. The link
        // leads to the GPIO control that disables PCI.
        f.Warning(PIN_WARNING_ID,
                  "PCI Controller is now disabled in <A HREF="
                      + ControlLinkAddress("GPIO", "GPIO", CpmGPIO::IDC_PCI_DISABLED) + ">GPIO Module</A>");
    });
    f.Group("Initiator Control", [&] {
        // Options are copied before the unit or label is changed, so the shared byte settings stay
        // as they are for later fields.
        NumberOpts o = byte;
        o.unit = "(0=inf)";
        o.bindLabel = "Minimum Retries";
        f.Number(IDC_RETRIES, m_retries, "Maximum Retries per transaction:", R(CTRL_RETRY), 0, 7, o);
    });
    f.Group("PCI Configuration Space: \"Device Control/Command Register\"", [&] {
        // In this 16-bit register position 14 is mask 0x0002 and position 7 is 0x0100, the memory
        // space and SERR enable bits of the standard PCI command register.
        f.Check(IDC_CMD_MEMORY, m_cmdMemory, "Memory Access Enabled", R(COMMAND), 14, false,
                "Memory Access Enabled           ");
        f.Check(IDC_CMD_MASTER, m_cmdMaster, "Ability to act as a PCI Bus Master", R(COMMAND), 13, false,
                "Abitlity to act as a Bust Master");
        f.Check(IDC_CMD_MWI, m_cmdMwi, "Ability to use \"Memory Write and Invalidate\" command", R(COMMAND), 11, false,
                "Ability to use \"Memory Write and Invalidate\" command");
        f.Check(IDC_CMD_PER, m_cmdPer, "Generate Parrity Error responses", R(COMMAND), 9, false,
                "Generate PER responses          ");
        f.Check(IDC_CMD_SERR, m_cmdSerr, "Enable System Error (SERR) signal driver", R(COMMAND), 7, false,
                "SERR signal enable              ");
    });
    f.Group("Interrupt Sources Enable", [&] {
        f.Row([&] {
            f.Column([&] {
                f.Static("General Sources:");
                f.Check(IDC_INT_BROKEN, m_intBroken, "Broken Master Interrupt", R(GSCR), 17, false,
                        "Broken Master Interrupt  ");
                f.Check(IDC_INT_PARITY, m_intParity, "Parity Error Interrupt", R(GSCR), 18, false,
                        "Parity Error Interrupt   ");
                f.Check(IDC_INT_SYSTEM, m_intSystem, "System Error Interrupt", R(GSCR), 19, false,
                        "System Error Interrupt   ");
            });
            f.Column([&] {
                f.Static("Initiator Control:");
                f.Check(IDC_INT_RETRY, m_intRetry, "Retry Error Interrupt", R(CTRL_EN), 5, false,
                        "Retry Error Interrupt    ");
                f.Check(IDC_INT_INIT_ABORT, m_intInitAbort, "Initiator Abort Interrupt", R(CTRL_EN), 6, false,
                        "Initiator Abort Interrupt");
                f.Check(IDC_INT_TARGET_ABORT, m_intTargetAbort, "Target Abort Interrupt", R(CTRL_EN), 7, false,
                        "Target Abort Interrupt   ");
            });
        });
    });
    f.Group("Target Control", [&] {
        f.Check(IDC_TCR_NO_RETRY, m_tcrNoRetry, "Disable \"PCI16/8 Clk Rule\" Retry Disconnect", R(TCR), 7);
        f.Check(IDC_TCR_PREFETCH, m_tcrPrefetch, "Prefetch on BA1 while PCI_FRAME active", R(TCR), 15, false,
                "Prefetch BASE1 Reads");
        f.Static("(Ignored for read-multiple, which prefetches always)");
        // These two controls exist for Quorix B alone, so code that touches them has to make the
        // same test, as UpdateControlStates() does.
        if (b) {
            f.Row([&] {
                f.Check(IDC_WC_DISABLE, m_wcDisable, "Write Combine Disable", R(TCR_WC), 7, false,
                        "Write Combine Disable (when accessed as Target)");
                NumberOpts o = byte;
                o.bindLabel = "Write Combine Timeout";
                f.Number(IDC_WC_TIMEOUT, m_wcTimeout, "WC Timeout:", R(TCR_WC), 8, 15, o);
            });
        }
    });
    f.Group("Base Address Translation (PCI Target Operation)", [&] {
        f.Grid({"PCI Configuration Space:", "Quorix Target address translation:", ""}, [&] {
            f.GridRow([&] {
                f.Number(IDC_BA0, m_ba0, "BA0 (256 kb, non-prefetchable):", nullptr, 0, 31, hex32);
                m_ba0.Bind(Reg(BASE0), 0, 31, 0, "Base Address 0", true, 0, kBa0Mask, true);
                // Writing replaces the upper 14 bits and keeps the lower 18 of the register;
                // reading hides those lower bits. An entry of 0x80041234 is therefore stored and
                // shown as 0x80040000 when the lower bits were zero.
                m_ba0.SetHandlers([this](uint32_t v) { Reg(BASE0).value = (Reg(BASE0).value & ~kBa0Mask) | (v & kBa0Mask); },
                                  [this] { return Reg(BASE0).value & kBa0Mask; }, "Base Address 0");
                f.Check(IDC_BA0_ENABLE, m_ba0Enable, "Enable BA0 Access", R(TBATR0_EN), 15, false, "");
                f.Number(IDC_BA0_TRANSLATED, m_ba0Translated, "Translated address:", nullptr, 0, 31, hex32);
                m_ba0Translated.Bind(Reg(TBATR0), 0, 15, 0, "", true, 0, kBa0Mask, true);
                // The register is 16 bits wide and holds the upper half of the address. 0x80040000
                // is stored as 0x8004 and shifted back by 16 for display; the two lowest register
                // bits are kept on writing and masked out on reading.
                m_ba0Translated.SetHandlers(
                    [this](uint32_t v) { Reg(TBATR0).value = ((v & kBa0Mask) >> 16) | (Reg(TBATR0).value & 0x0003u); },
                    [this] { return (Reg(TBATR0).value << 16) & kBa0Mask; }, "BA0 Translated address:");
            });
            f.GridRow([&] {
                // Positions 0 and 1 are the top two address bits, which suits a 1 GB area: it can
                // start at just four addresses. The translated address uses the same list.
                f.List(IDC_BA1, m_ba1, "BA1 (1 GB, prefetchable):", R(BASE1), 0, 1, kGigabytes, {}, 0, "Base Address 1:");
                f.Check(IDC_BA1_ENABLE, m_ba1Enable, "Enable BA1 Access", R(TBATR1_EN), 15, false, "");
                f.List(IDC_BA1_TRANSLATED, m_ba1Translated, "Translated address:", R(TBATR1), 0, 1, kGigabytes, {}, 0,
                       "BA1 Translated address:");
            });
        });
    });
    f.Group("PCI Configuration Space: \"Miscellanous Registers\"", [&] {
        NumberOpts cache{.max = 15, .zeroAllowed = true, .unit = "dw", .spin = true, .bindLabel = "Cache Line Size",
                         .width = 5};
        // The field is the lower half of the 8-bit register, which limits the value to 15.
        f.Number(IDC_CACHE_SIZE, m_cacheSize, "Cache Line Size:", R(CACHE_SIZE), 4, 7, cache);
        std::vector<std::string> clocks;
        // The list covers the upper five bits of the 8-bit timer, so the lower three add nothing
        // and the choices go in steps of 8. Entry 4 is 32 clocks, register value 0x20.
        for (int k = 0; k < 32; ++k)
            clocks.push_back(std::to_string(8 * k));
        f.List(IDC_LAT_TIMER, m_latTimer, "Latency Timer:", R(LAT_TIMER), 0, 4, clocks, {}, 0, "Latency Timer");
        // Applies to the control declared last, so this line has to stay directly after the
        // latency list.
        f.Current().unit = "clks";
        NumberOpts lat = byte;
        lat.unit = "1/4us";
        lat.bindLabel = "Maximum Latency [1/4 us]";
        f.Number(IDC_MAX_LAT, m_maxLat, "Maximum Latency:", R(MAX_LAT), 0, 7, lat);
        lat.unit = "1/4 us";
        lat.bindLabel = "Minimum Grant   [1/4 us]";
        f.Number(IDC_MIN_GNT, m_minGnt, "Minimum Grant:", R(MIN_GNT), 0, 7, lat);
        NumberOpts id16 = hex16;
        id16.bindLabel = "Subsytem ID";
        f.Number(IDC_SUBSYS_ID, m_subsysId, "Subsystem ID:", R(SUBSYS_ID), 0, 15, id16);
        id16.bindLabel = "Subsystem Vendor ID";
        f.Number(IDC_SUBSYS_VENDOR, m_subsysVendor, "Subsys. Vendor ID:", R(SUBSYS_VENDOR_ID), 0, 15, id16);
        f.Row([&] {
            f.Number(IDC_CIS, m_cis, "CardBus CIS Ptr:", R(CIS), 0, 31,
                     {.hex = true, .zeroAllowed = true, .bindLabel = "CIS Pointer", .width = 12});
            f.Static("(optional, set to zero)");
        });
    });
    for (int w = 0; w < 3; ++w) {
        Window& win = m_windows[static_cast<size_t>(w)];
        // One control register per window holds its enable bit, the memory or I/O choice and the
        // read command.
        REGINFO* ctrl = R(W0CTRL + w);
        const bool first = w == 0;
        const std::string pad(20, ' ');
        f.Group(StrFormat("Initiator Address Translation Window %d", w), [&] {
            f.Check(WindowId(w, IDC_W_ENABLE), win.enable, StrFormat("Window %d Enabled", w), ctrl, 7, false,
                    StrFormat("Initiator Window %d", w));
            // Declared with no entries, as is the target list below: the valid addresses depend on
            // the size mask and are filled in by RebuildWindowLists().
            f.List(WindowId(w, IDC_W_BASE), win.base, first ? "XLB Base Address:" : "XLB Base Adr:", R(W0BA + 3 * w), 0,
                   7, {}, {}, 0, pad + "XLB Base Address ");
            f.EditList(WindowId(w, IDC_W_SIZE), win.size, "Size (A[0:7] mask):", R(W0AM + 3 * w), 0, 7, kSizes, 0,
                       pad + "Address[0:7] Mask");
            f.Row([&] {
                f.List(WindowId(w, IDC_W_TARGET), win.target, first ? "PCI Translated Address:" : "PCI Address:",
                       R(W0TA + 3 * w), 0, 7, {}, {}, 0, pad + "PCI Dest Address ");
                // Both radio buttons share position 4 of the control register, so choosing one
                // clears the other.
                f.RadioGroup([&] {
                    f.Radio(WindowId(w, IDC_W_MEM), win.mem, "MEM", ctrl, 4, true, "Mapped to PCI MEM");
                    f.Radio(WindowId(w, IDC_W_IO), win.io, "I/O", ctrl, 4, false, "Mapped to PCI I/O");
                });
            });
            f.List(WindowId(w, IDC_W_READ_CMD), win.readCmd, first ? "Read Command Used:" : "Read Cmd:", ctrl, 5, 6,
                   {"PCI Memory Read", "PCI Memory Read Line", "PCI Memory Read Multiple"}, {}, 0,
                   pad + "Read Command:");
        });
    }
    f.Group("Interrupt Controller Settings", [&] {
        DeclareInterruptRows(f, *this, {&m_irqPci, &m_irqRx, &m_irqTx}, "Peripheral Source && mask");
    });
    f.Stretch();
}

// Refills the base and target lists of window w, which must be 0 to 2, from its size mask. Returns
// false and leaves both lists as they were when the size on the form cannot be read.
bool CpmPCI::RebuildWindowLists(int w)
{
    Window& win = m_windows[static_cast<size_t>(w)];
    uint32_t mask = Reg(W0AM + 3 * w).value;
    // Once the size control exists, its current selection takes precedence over the register;
    // before that the register value is used.
    if (win.size.IsCreated()) {
        bool ok = false;
        const int v = win.size.GetSelection(&ok, false);
        // The mask is one byte, so a typed value outside 0 to 255 is refused before it reaches
        // WindowAddresses().
        if (!ok || v < 0 || v > 255)
            return false;
        mask = static_cast<uint32_t>(v);
    }
    const std::vector<uint32_t> values = WindowAddresses(mask);
    auto& items = m_windowItems[static_cast<size_t>(w)];
    // Texts and values must stay parallel, since both lists receive them as pairs by position. The
    // value is the top address byte: 0x80 is shown as 0x80000000.
    items.clear();
    for (uint32_t v : values)
        items.push_back(StrFormat("0x%02X000000", v));
    win.base.SetItems(values, items);
    win.target.SetItems(values, items);
    return true;
}

// The lists are built after the base class has finished, from the size masks that are then in
// place.
void CpmPCI::AfterLoad()
{
    CModule::AfterLoad();
    for (int w = 0; w < 3; ++w)
        RebuildWindowLists(w);
}

// The lists are filled again now that the size controls can be read, before the warning and the
// enabled states are worked out.
void CpmPCI::OnFormCreated()
{
    for (int w = 0; w < 3; ++w)
        RebuildWindowLists(w);
    CheckConsistency();
    UpdateControlStates();
}

// A new size changes which addresses are valid, so that window's lists are refilled before the
// base class handles the change. Other controls, and a null one, match no window and go straight
// to the base class.
void CpmPCI::OnControlChanged(CSetCtrl* control)
{
    for (int w = 0; w < 3; ++w)
        if (control == &m_windows[static_cast<size_t>(w)].size)
            RebuildWindowLists(w);
    CModule::OnControlChanged(control);
}

// Greys out what has no effect: translated addresses without their access enable, and all settings
// of a window that is off. The enable boxes are not touched here, so each area can be switched on
// again.
void CpmPCI::UpdateControlStates()
{
    EnableControl(IDC_BA0_TRANSLATED, m_ba0Enable.IsChecked());
    EnableControl(IDC_BA1_TRANSLATED, m_ba1Enable.IsChecked());
    for (int w = 0; w < 3; ++w) {
        const bool on = m_windows[static_cast<size_t>(w)].enable.IsChecked();
        EnableControls({WindowId(w, IDC_W_BASE), WindowId(w, IDC_W_SIZE), WindowId(w, IDC_W_TARGET),
                        WindowId(w, IDC_W_MEM), WindowId(w, IDC_W_IO), WindowId(w, IDC_W_READ_CMD)},
                       on);
    }
    // The timeout is open for editing while write combining is not disabled.
    if (IsQuorixB())
        EnableControl(IDC_WC_TIMEOUT, !m_wcDisable.IsChecked());
}

void CpmPCI::CheckConsistency()
{
    // Without a pin multiplexer in the project there is nothing to ask.
    IPinMux* mux = FindPinMux(m_doc);
    SetWarning(PIN_WARNING_ID, mux && mux->IsPciDisabled(), {}, "PCI Controller is now disabled in GPIO Module");
}
