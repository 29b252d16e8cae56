/*
 * Edits the memory map and looks for address windows that clash. Chip selects, boot CS and SDRAM
 * banks keep their ranges in different register layouts, so GetWindow turns each into a common
 * form with a start, an inclusive end and an active flag. CheckConsistency passes all windows to
 * CheckWindows and shows each resulting text at the control named by WarningItem. Three numberings
 * meet here: form pages put the boot CS first, while registers and windows put it after CS7.
 * PageWindow and the index arithmetic translate between them.
 */
#include "modules/system/CpmIPBI.h"

#include "core/TextUtil.h"
#include "forms/FormBuilder.h"
#include "modules/pins/CpmGPIO.h"
#include "modules/pins/PinMuxQuery.h"
#include "modules/system/CpmSTARTUP_BOOT.h"

using namespace ormix;

namespace {

// Start and stop registers form two runs in the order CS0 to CS7, then boot. GetWindow and
// DeclareForm add the same index, 0 to 8, to the first register of each run, so this order must be
// kept.
const REGDEF kRegs[] = {
    {"CS0_START_ADDR_INIT", 0xFFFF, 0x14},  {"CS1_START_ADDR_INIT", 0xFFFF, 0x04}, {"CS2_START_ADDR_INIT", 0xFFFF, 0x04},
    {"CS3_START_ADDR_INIT", 0xFFFF, 0x04},  {"CS4_START_ADDR_INIT", 0xFFFF, 0x04}, {"CS5_START_ADDR_INIT", 0xFFFF, 0x04},
    {"CS6_START_ADDR_INIT", 0xFFFF, 0x04},  {"CS7_START_ADDR_INIT", 0xFFFF, 0x04}, {"BOOT_START_ADDR_INIT", 0xFFFF, 0x04},
    {"CS0_STOP_ADDR_INIT", 0xFFFF, 0x14},   {"CS1_STOP_ADDR_INIT", 0xFFFF, 0x04},  {"CS2_STOP_ADDR_INIT", 0xFFFF, 0x04},
    {"CS3_STOP_ADDR_INIT", 0xFFFF, 0x04},   {"CS4_STOP_ADDR_INIT", 0xFFFF, 0x04},  {"CS5_STOP_ADDR_INIT", 0xFFFF, 0x04},
    {"CS6_STOP_ADDR_INIT", 0xFFFF, 0x04},   {"CS7_STOP_ADDR_INIT", 0xFFFF, 0x04},  {"BOOT_STOP_ADDR_INIT", 0xFFFF, 0x04},
    {"SDRAM_CS0_CFG_INIT", 0, 0x04},        {"SDRAM_CS1_CFG_INIT", 0, 0x04},
    {"CONTROL_REG_INIT", 0x0200, 0x02},     {"IPBI_WAIT_STATE_EN_INIT", 0x0001, 0x02},
};

// Indexed by window number: SDRAM banks first, then CS0 to CS7, then the boot CS.
const char* const kWindowNames[] = {"SDRAM0", "SDRAM1", "CS0", "CS1", "CS2", "CS3", "CS4", "CS5", "CS6", "CS7", "BootCS"};

// CONTROL_REG_INIT bit (chip numbering) of CS0..CS7 and the boot CS.
const int kEnableBits[] = {15, 14, 13, 12, 11, 10, 5, 4, 6};

const std::vector<std::string> kSizeItems = {"Disabled", "1 MB",   "2 MB",   "4 MB",   "8 MB",  "16 MB", "32 MB",
                                             "64 MB",    "128 MB", "256 MB", "512 MB", "1 GB",  "2 GB",  "4 GB"};
// Parallel to kSizeItems. From 19 on, the position is the code less 18, which SummaryLineText uses
// to find the text.
const std::vector<uint32_t> kSizeCodes = {0, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31};

// Leaves address bits 31 to 20, so an SDRAM bank starts on a 1 MB boundary. The size code shares
// the register in its low five bits.
constexpr uint32_t kSdramBaseMask = 0xFFF00000u;
constexpr uint32_t kSdramSizeMask = 0x1Fu;

// Page index: 0 boot CS, 1..8 CS0..CS7; window number of a page.
int PageWindow(int page)
{
    return page == 0 ? CpmIPBI::WIN_BOOT : CpmIPBI::WIN_CS0 + page - 1;
}

} // namespace

CpmIPBI::CpmIPBI(CModuleBase* parent, const ModuleDescriptor& desc)
    : CModule(parent, &desc, kRegs, REG_COUNT)
{
    AddSummaryItem(&m_summaryText, 0);
}

const char* CpmIPBI::WindowName(int number)
{
    // A number outside the table gives an empty name instead of reading past the array.
    return number >= 0 && number < kWindowCount ? kWindowNames[number] : "";
}

uint32_t CpmIPBI::EnableMask(int window)
{
    if (window < WIN_CS0 || window > WIN_BOOT)
        return 0;
    // Bits are counted from the most significant of 16, so the boot CS at bit 6 has mask 0x0200
    // and CS0 at bit 15 has mask 0x0001. SDRAM windows have no enable bit and get 0 above.
    return BitMask(16, kEnableBits[window - WIN_CS0]);
}

CpmIPBI::Window CpmIPBI::SdramWindow(uint32_t cfg)
{
    Window w;
    const uint32_t code = cfg & kSdramSizeMask;
    w.start = cfg & kSdramBaseMask;
    w.active = code >= 19;
    // Code 19 is 1 MB and each step doubles it: code 26 gives 0x100000 << 7 = 128 MB. The shift is
    // done in 64 bits because code 31 gives 0x100000000, which 32 bits cannot hold. A disabled
    // bank is given 1 MB, so its end still lies above its start.
    const uint64_t length = w.active ? (uint64_t{0x100000} << (code - 19)) : uint64_t{0x100000};
    w.end = w.start + length - 1;
    return w;
}

CpmIPBI::Window CpmIPBI::GetWindow(int number) const
{
    // The number is added directly to the register index, which needs the two SDRAM windows to be
    // numbered 0 and 1.
    if (number == WIN_SDRAM0 || number == WIN_SDRAM1)
        return SdramWindow(Reg(SDRAM_CS0_CFG + number).value);
    Window w;
    if (number < WIN_CS0 || number > WIN_BOOT)
        return w;
    // The boot CS becomes index 8, the last entry of both the start and the stop run.
    const int index = number - WIN_CS0; // 0..7 chip selects, 8 boot CS
    w.active = (Reg(CONTROL_REG).value & EnableMask(number)) != 0;
    w.start = ChipSelectStart(Reg(CS0_START + index).value);
    w.end = ChipSelectEnd(Reg(CS0_STOP + index).value);
    return w;
}

CpmIPBI::Windows CpmIPBI::AllWindows() const
{
    Windows all;
    for (int n = 0; n < kWindowCount; ++n)
        all[static_cast<size_t>(n)] = GetWindow(n);
    return all;
}

// Both ends are inclusive, so 0x00000000-0x000FFFFF and a window starting at 0x00100000 only touch
// and do not overlap. Both ends of w must lie on the same side. A window w that wraps, say from
// 0xFF000000 to 0x00FFFFFF, therefore counts as overlapping one at 0x10000000, because neither
// side holds for it.
bool CpmIPBI::Overlaps(const Window& w, uint64_t start, uint64_t end)
{
    const bool below = w.start < start && w.end < start;
    const bool above = w.start > end && w.end > end;
    return !below && !above;
}

uint32_t CpmIPBI::SdramSizeCode(int cs) const
{
    return Reg(cs == 0 ? SDRAM_CS0_CFG : SDRAM_CS1_CFG).value & kSdramSizeMask;
}

std::array<std::string, CpmIPBI::kWindowCount> CpmIPBI::CheckWindows(const Windows& windows)
{
    std::array<std::string, kWindowCount> out;
    // Each pair is examined once, from the higher window number, and the text is stored there. If
    // CS2 and CS5 clash, only CS5 carries the message.
    for (int w = kWindowCount - 1; w >= 0; --w) {
        const Window& win = windows[static_cast<size_t>(w)];
        // Inactive windows are neither judged nor compared, whatever addresses their registers
        // hold.
        if (!win.active)
            continue;
        // The address map is 32 bits wide, so a window whose end passes 0xFFFFFFFF wraps below
        // its start; the ends are 64-bit here (a 4 GB window at 0 ends at 0xFFFFFFFF exactly).
        if (win.start > win.end || win.end > 0xFFFFFFFFull) {
            out[static_cast<size_t>(w)] =
                StrFormat("Memory space '%s' is invalid, stop address is lower than start address", WindowName(w));
            // An invalid window gets this one message and is not compared with lower ones, but
            // higher windows are still compared with it.
            continue;
        }
        for (int v = 0; v < w; ++v) {
            // The boot CS and CS0 may share their space: the start-up code hands over from one to the other.
            if (w == WIN_BOOT && v == WIN_CS0)
                continue;
            const Window& other = windows[static_cast<size_t>(v)];
            if (other.active && Overlaps(other, win.start, win.end)) {
                out[static_cast<size_t>(w)] =
                    StrFormat("Found overlapping memory spaces: '%s' and '%s'", WindowName(w), WindowName(v));
                // The first clash, with the lowest window number, is the only one reported for
                // this window.
                break;
            }
        }
    }
    return out;
}

int CpmIPBI::WarningItem(int window)
{
    if (window == WIN_SDRAM0)
        return IDC_SDRAM0_SIZE;
    if (window == WIN_SDRAM1)
        return IDC_SDRAM1_SIZE;
    if (window == WIN_BOOT)
        return IDC_ENABLE_BOOT;
    // CS0 to CS7 use the box after the boot one, matching the ids that DeclareForm builds from the
    // page number. CS3 is page 4 and so IDC_ENABLE_BOOT + 4.
    return IDC_ENABLE_BOOT + 1 + (window - WIN_CS0);
}

// Binds the field to the whole register and then replaces its access with conversions between
// register contents and full addresses. The handlers keep a reference to reg, so the register
// object must live as long as the field's handlers are used.
void CpmIPBI::BindAddressField(CSetValue& c, REGINFO& reg, bool end, const std::string& label)
{
    c.Bind(reg, 0, 31, 0, label, true, 0, 0xFFFFFFFF, true);
    c.SetHandlers([&reg](uint32_t v) { reg.value = EnterChipSelectAddress(reg.value, v); },
                  [&reg, end] { return static_cast<uint32_t>(end ? ChipSelectEnd(reg.value) : ChipSelectStart(reg.value)); },
                  label);
}

void CpmIPBI::DeclareForm(FormBuilder& f)
{
    const NumberOpts address{.hex = true, .zeroAllowed = true, .width = 12};
    f.Group("Memory Map", [&] {
        f.Grid({"", "Enabled", "Start Address", "End Address"}, [&] {
            for (int page = 0; page < 9; ++page) {
                const size_t p = static_cast<size_t>(page);
                // The form shows the boot CS first, but its registers come last: page 0 maps to
                // index 8 and page 1 to index 0.
                const int index = page == 0 ? 8 : page - 1; // register index of the page
                const std::string name = page == 0 ? "Boot CS" : StrFormat("CS%d", page - 1);
                f.GridRow([&] {
                    f.Static(page == 1 ? "CS0 *" : name);
                    f.Check(IDC_ENABLE_BOOT + page, m_enable[p], "Enabled", R(CONTROL_REG),
                            kEnableBits[PageWindow(page) - WIN_CS0], false, name + " Enabled");
                    // No register is passed here; BindAddressField attaches it next, together with
                    // the address conversion. The two calls belong together.
                    f.Number(IDC_START_BOOT + page, m_start[p], name + " Start Address", nullptr, 0, 31, address);
                    BindAddressField(m_start[p], Reg(CS0_START + index), false, name + " Start Address:");
                    f.Number(IDC_END_BOOT + page, m_end[p], name + " End Address", nullptr, 0, 31, address);
                    BindAddressField(m_end[p], Reg(CS0_STOP + index), true, name + " End Address:");
                });
            }
        });
        f.Check(IDC_WAIT_STATE, m_waitState, "Wait Stage Enable", R(WAIT_STATE_EN), 15);
        f.Markup(IDC_LPC_LINK, "See <A HREF=ormix:LPC/LPC_CS>LocalPlus Bus Controller</A> page for further Chip Select "
                               "settings (timing, muliplexing mode etc.).");
        f.Markup(IDC_BOOT_NOTE,
                 "* Note: When making a standalone boot-from-Flash application, the CS0-space parameters may need to be "
                 "used early during a boot-up phase. Please see the <A HREF="
                     + ControlLinkAddress("STARTUP", "STARTUP_BOOT", CpmSTARTUP_BOOT::IDC_GROUP)
                     + ">Standalone Boot Operation</A> boot configuration for more details.");
    });
    f.Group("SDRAM Map", [&] {
        f.Grid({"", "Start Address", "SDRAM Size"}, [&] {
            for (size_t cs = 0; cs < 2; ++cs) {
                const int startId = cs == 0 ? IDC_SDRAM0_START : IDC_SDRAM1_START;
                const int sizeId = cs == 0 ? IDC_SDRAM0_SIZE : IDC_SDRAM1_SIZE;
                REGINFO& cfg = Reg(SDRAM_CS0_CFG + static_cast<int>(cs));
                const std::string label = StrFormat("SDRAM CS%d Start Addr:", static_cast<int>(cs));
                f.GridRow([&] {
                    f.Static(label);
                    f.Number(startId, m_sdramStart[cs], label, nullptr, 0, 31, address);
                    // The base takes address bits 31..20; the size code stays.
                    m_sdramStart[cs].Bind(cfg, 0, 31, 0, label, true, 0, 0xFFFFFFFF, true);
                    // Entering 0x12345678 over a register holding 0x0000001A stores 0x1230001A, so
                    // the bank keeps its 128 MB size code.
                    m_sdramStart[cs].SetHandlers(
                        [&cfg](uint32_t v) { cfg.value = (v & kSdramBaseMask) | (cfg.value & ~kSdramBaseMask); },
                        [&cfg] { return cfg.value & kSdramBaseMask; }, label);
                    f.List(sizeId, m_sdramSize[cs], "SDRAM Size", &cfg, 27, 31, kSizeItems, kSizeCodes, 0,
                           StrFormat("SDRAM CS%d Size:", static_cast<int>(cs)));
                });
            }
        });
        f.Static("In most of the cases SDRAM CS0 space should start at 0x00000000 in order to run the application from "
                 "RAM.",
                 IDC_SDRAM_HINT);
        f.Warning(IDC_WARN_MEM_CS1,
                  "SDRAM CS1 is now <A HREF=" + ControlLinkAddress("GPIO", "GPIO", CpmGPIO::IDC_MEM_CS1)
                      + ">disabled in GPIO</A> module");
        f.Markup(IDC_SDRAM_LINK, "See <A HREF=ormix:SDRAM/SDRAM>SDRAM Controller</A> page for further SDRAM settings.");
    });
    f.Stretch();
}

void CpmIPBI::UpdateControlStates()
{
    // The boot CS starts where the reset configuration puts it.
    EnableControl(IDC_START_BOOT, false);
}

void CpmIPBI::CheckConsistency()
{
    bool cs1Lost = false;
    // The pin is checked only when the second bank is mapped and a pin multiplexer is found;
    // otherwise the warning is withdrawn.
    if (IsSdramMapped(1)) {
        if (IPinMux* mux = FindPinMux(m_doc))
            cs1Lost = !mux->IsMemCs1OnWakeUp6();
    }
    SetWarning(IDC_WARN_MEM_CS1, cs1Lost, {}, "SDRAM CS1 is now disabled in GPIO module");

    const auto problems = CheckWindows(AllWindows());
    for (int w = 0; w < kWindowCount; ++w) {
        const std::string& text = problems[static_cast<size_t>(w)];
        // Called for each window, including those with an empty text, so a warning from an earlier
        // check disappears once its cause is gone.
        SetWarning(WarningItem(w), !text.empty(), {}, text);
    }
}

std::string CpmIPBI::SummaryLineText(bool withValue)
{
    if (!withValue)
        return "Memory Map";
    std::vector<std::string> spaces;
    for (int page = 0; page < 9; ++page) {
        const Window w = GetWindow(PageWindow(page));
        if (w.active)
            spaces.push_back(StrFormat("%s: 0x%08X - 0x%08X", page == 0 ? "BootCS" : StrFormat("CS%d", page - 1).c_str(),
                                       static_cast<unsigned>(w.start), static_cast<unsigned>(w.end)));
    }
    std::string out;
    std::string line;
    for (size_t i = 0; i < spaces.size(); ++i) {
        // The comma is added before the length is measured, and the last entry gets none, so a
        // wrapped line ends with its comma.
        const std::string piece = spaces[i] + (i + 1 < spaces.size() ? "," : "");
        // The limit of 68 leaves out the four blanks put before continuation lines. A chip select
        // with its comma takes 29 characters, so two make 59 and a third starts a new line. The
        // test for an empty line prevents an empty line from being written before the first entry.
        if (!line.empty() && line.size() + 1 + piece.size() > 68) {
            out += (out.empty() ? "" : "\n    ") + line;
            line.clear();
        }
        line += (line.empty() ? "" : " ") + piece;
    }
    if (!line.empty())
        out += (out.empty() ? "" : "\n    ") + line;
    // Replaces only the chip select part; SDRAM banks and the wait state are still appended below.
    if (spaces.empty())
        out = "No chip select enabled";
    for (int cs = 0; cs < 2; ++cs) {
        const uint32_t code = SdramSizeCode(cs);
        if (code < 19)
            continue;
        const uint32_t cfg = Reg(SDRAM_CS0_CFG + cs).value;
        // Code 26 picks kSizeItems[8], "128 MB". Codes below 19 were skipped above, so the index
        // runs from 1 to 13.
        out += StrFormat("\n    SDRAM CS%d Start Addr: 0x%08X, SDRAM Size: %s", cs, cfg & kSdramBaseMask,
                         kSizeItems[code - 18].c_str());
    }
    if (Reg(WAIT_STATE_EN).value & 0x0001)
        out += "\n    Wait Stage Enabled";
    return out;
}
