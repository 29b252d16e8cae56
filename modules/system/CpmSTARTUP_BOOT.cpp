/*
 * Works out the address range used for standalone boot and warns when it collides with SDRAM or
 * relies on a disabled CS0 signal. BootSpace picks the range: the top megabyte, the CS0 window of
 * the address map module or a custom window. Recalculate displays that range with its origin, and
 * CheckConsistency tests it against the SDRAM windows. The other modules are looked up by name at
 * each use, and a missing one is handled on the spot instead of being required.
 */
#include "modules/system/CpmSTARTUP_BOOT.h"

#include "core/TextUtil.h"
#include "forms/FormBuilder.h"
#include "modules/memory_bus/CpmLPC_CS.h"
#include "modules/system/CpmIPBI.h"

using namespace ormix;

namespace {

const REGDEF kRegs[] = {
    {"BOOT_USE_CS0", 1, 0x211},      {"BOOT_USE_CS0_LPC", 0, 0x201}, {"BOOT_USE_CS0_IPBI", 0, 0x201},
    {"BOOT_CS0_START", 0xFF00, 0x02}, {"BOOT_CS0_STOP", 0xFFFF, 0x02},
};

constexpr uint32_t kFlag = 0x01; // bit 7 of the one-byte switches

// The chip-select module's CS0 "CS Signal Enabled" item and bit.
constexpr uint32_t kLpcCsEnabled = 0x00001000u;

// Top megabyte: where the boot CS sits in boot-high mode.
constexpr uint32_t kDefaultStart = 0xFFF00000u;
// Inclusive: the address of the last byte, not one past it.
constexpr uint32_t kDefaultEnd = 0xFFFFFFFFu;

} // namespace

CpmSTARTUP_BOOT::CpmSTARTUP_BOOT(CModuleBase* parent, const ModuleDescriptor& desc)
    : CModule(parent, &desc, kRegs, REG_COUNT)
{
}

// Returns the range with both ends inclusive. The top megabyte applies when boot is not relocated,
// and also when the address map is chosen but its module can't be found. Otherwise the registers
// hold address bits 31..16: a start of 0xFF00 becomes 0xFF000000, and a stop of 0xFFFF becomes
// 0xFFFF0000 and then 0xFFFFFFFF.
CpmSTARTUP_BOOT::Space CpmSTARTUP_BOOT::BootSpace() const
{
    Space s{kDefaultStart, kDefaultEnd};
    if (Relocates()) {
        if (Reg(USE_CS0_IPBI).value & kFlag) {
            if (auto* ipbi = dynamic_cast<const CpmIPBI*>(FindModule(m_doc, "IPBI", "IPBI"))) {
                s.start = ipbi->Reg(CpmIPBI::CS0_START).value << 16;
                s.end = ipbi->Reg(CpmIPBI::CS0_STOP).value << 16;
            }
        } else {
            s.start = Reg(CS0_START).value << 16;
            s.end = Reg(CS0_STOP).value << 16;
        }
    }
    s.start &= 0xFFFF0000u;
    // A stop register names the last 64 KB block; setting the low 16 bits moves the end from the
    // first byte of that block to its last.
    s.end |= 0x0000FFFFu;
    return s;
}

void CpmSTARTUP_BOOT::DeclareForm(FormBuilder& f)
{
    const NumberOpts address{.hex = true, .zeroAllowed = true, .width = 12};
    f.Group(
        "Standalone Boot Operation",
        [&] {
            f.RadioGroup([&] {
                f.Radio(IDC_KEEP_BOOTCS, m_keepBootCs,
                        "Do not switch to CS0, keep running from BootCS space - boot-high mode ONLY   (Boot Flash must "
                        "not overlap with SDRAM)",
                        R(USE_CS0), 7, true, "Keep running from BootCS space (boot-high mode only)")
                            .InSummary(Summary::LabelWhenSet);
                f.Radio(IDC_RELOCATE, m_relocate,
                        "Relocate the boot execution from BootCS to CS0 space   (usable in both boot-low and boot-high "
                        "modes)",
                        R(USE_CS0), 7, false, "Relocate the boot execution from BootCS to CS0 space")
                            .InSummary(Summary::LabelWhenSet);
            });
            f.Group(
                "CS0 Memory Space (IPBI)",
                [&] {
                    f.RadioGroup([&] {
                        f.Radio(IDC_USE_IPBI, m_useIpbi, "Use IPBI CS0 space address and size", R(USE_CS0_IPBI), 7)
                            .InSummary(Summary::LabelWhenSet | Summary::ContinueComma);
                        // Both radios of this pair sit on the same bit. The extra true marks this
                        // one as the choice for a cleared bit, matching the test for custom space
                        // in UpdateControlStates.
                        f.Radio(IDC_USE_CUSTOM, m_useCustom, "Use custom (temporary) CS0 space", R(USE_CS0_IPBI), 7, true)
                            .InSummary(Summary::LabelWhenSet | Summary::ContinueComma);
                    });
                    f.Markup(IDC_IPBI_LINK, "(see <A HREF=ormix:IPBI/IPBI>Chip Select Address Map</A>)");
                    f.Row([&] {
                        // No register is passed here because the field shows a full 32-bit address
                        // while the register keeps only bits 31..16. BindAddressField makes the
                        // link: 0xFE001234 is stored as 0xFE00 and shown as 0xFE000000, or as
                        // 0xFE00FFFF in an end field.
                        f.Number(IDC_CUSTOM_START, m_customStart, "Start:", nullptr, 0, 31, address)
                            .InSummary(Summary::ContinueComma);
                        CpmIPBI::BindAddressField(m_customStart, Reg(CS0_START), false, "Custom CS0 Start:");
                        f.Number(IDC_CUSTOM_END, m_customEnd, "End:", nullptr, 0, 31, address)
                            .InSummary(Summary::ContinueComma);
                        CpmIPBI::BindAddressField(m_customEnd, Reg(CS0_STOP), true, "Custom CS0 End:");
                    });
                },
                IDC_IPBI_GROUP);
            f.Group(
                "CS0 Signal Settings (LPC)",
                [&] {
                    f.RadioGroup([&] {
                        f.Radio(IDC_KEEP_SIGNALS, m_keepSignals, "Keep post-reset BootCS settings also for CS0 space",
                                R(USE_CS0_LPC), 7, true).InSummary(Summary::LabelWhenSet);
                        f.Radio(IDC_USE_LPC, m_useLpc, "Use LPC CS0 signal settings", R(USE_CS0_LPC), 7)
                            .InSummary(Summary::LabelWhenSet);
                    });
                    f.Markup(IDC_LPC_LINK, "(see <A HREF=ormix:LPC/LPC_CS>LocalPlus Bus Controller</A>)");
                    f.Warning(IDC_WARN_LPC,
                              "CS0 signal is <A HREF="
                                  + ControlLinkAddress("LPC", "LPC_CS", CpmLPC_CS::PageId(1, CpmLPC_CS::IDC_ENABLED))
                                  + ">disabled</A> in LPC, BootCS will be used anyway");
                },
                IDC_LPC_GROUP);
            f.Static("The ROM Image should fit into selected CS space:");
            f.Row([&] {
                // Both fields get their text and derivation from Recalculate.
                f.Computed(IDC_ROM_START, "Start:");
                f.Computed(IDC_ROM_END, "End:");
            });
            f.Static("(In your IDE, see Linker settings \"ROM-Image Address\" for more details)", IDC_ROM_HINT);
            // The item number is formatted into the link, giving ormix:IPBI/IPBI/1291, so it
            // follows the enum in CpmIPBI.
            f.Warning(IDC_WARN_OVERLAP,
                      StrFormat("Error: Boot-time CS space must not overlap with <A HREF=ormix:IPBI/IPBI/%d>SDRAM</A> "
                                "space",
                                CpmIPBI::IDC_SDRAM0_SIZE));
        },
        IDC_GROUP);
    f.Stretch();
}

void CpmSTARTUP_BOOT::UpdateControlStates()
{
    const bool relocate = Relocates();
    const bool custom = (Reg(USE_CS0_IPBI).value & kFlag) == 0;
    EnableControls({IDC_IPBI_GROUP, IDC_USE_IPBI, IDC_USE_CUSTOM, IDC_IPBI_LINK, IDC_LPC_GROUP, IDC_KEEP_SIGNALS,
                    IDC_USE_LPC, IDC_LPC_LINK},
                   relocate);
    // The custom fields need both conditions: choosing the address map locks them even while
    // relocation is on. Their register values are left alone, so they are still there when custom
    // space is chosen again.
    EnableControls({IDC_CUSTOM_START, IDC_CUSTOM_END}, relocate && custom);
}

void CpmSTARTUP_BOOT::Recalculate()
{
    const Space s = BootSpace();
    SetControlText(IDC_ROM_START, StrFormat("0x%08X", s.start));
    SetControlText(IDC_ROM_END, StrFormat("0x%08X", s.end));
    // Where the range comes from: the top megabyte, the address map's CS0 window or the
    // custom space, the start rounded down and the end up to 64 KB.
    const auto* ipbi = dynamic_cast<const CpmIPBI*>(FindModule(m_doc, "IPBI", "IPBI"));
    // The choice must mirror BootSpace, or the explanation would contradict the number shown. This
    // test also guarantees that ipbi is not null in the else branch whenever the address map is
    // the source.
    if (!Relocates() || ((Reg(USE_CS0_IPBI).value & kFlag) && !ipbi)) {
        const char* why = Relocates() ? "the boot-high default: there is no address map"
                                      : "the boot-high default: the top megabyte of the boot chip select";
        SetDerivation(IDC_ROM_START, ReasonDerivation(s.start, why));
        SetDerivation(IDC_ROM_END, ReasonDerivation(s.end, why));
    } else {
        const bool fromMap = (Reg(USE_CS0_IPBI).value & kFlag) != 0;
        const std::string link =
            fromMap ? "ormix:IPBI/IPBI" : MakeLinkAddress(IDC_CUSTOM_START);
        const uint32_t start = fromMap ? ipbi->Reg(CpmIPBI::CS0_START).value : Reg(CS0_START).value;
        const uint32_t end = fromMap ? ipbi->Reg(CpmIPBI::CS0_STOP).value : Reg(CS0_STOP).value;
        const std::string where = fromMap ? "CS0 " : "Custom CS0 ";
        // The operand is cut to its low half because the shift in BootSpace drops the upper one.
        // For 0xFF00 the formula reads 65280 * 65536 = 4278190080, which is 0xFF000000.
        SetDerivation(IDC_ROM_START, {"{" + where + "Start} * 65536", {{where + "Start", static_cast<double>(start & 0xFFFF), "", link}},
                                      "the low 16 bits cleared"});
        // Adding 65535 is the arithmetic form of setting the low 16 bits: 0xFFFF gives 65535 *
        // 65536 + 65535 = 4294967295, or 0xFFFFFFFF.
        SetDerivation(IDC_ROM_END, {"{" + where + "End} * 65536 + 65535",
                                    {{where + "End", static_cast<double>(end & 0xFFFF), "",
                                      fromMap ? link : MakeLinkAddress(IDC_CUSTOM_END)}},
                                    "the low 16 bits set"});
    }
}

void CpmSTARTUP_BOOT::CheckConsistency()
{
    // The LPC signal matters only when boot is relocated and the LPC settings are selected; in
    // other cases the flag stays false and is still passed on to SetWarning.
    bool cs0Off = false;
    if (Relocates() && (Reg(USE_CS0_LPC).value & kFlag)) {
        const REGINFO* cs0 = nullptr;
        if (CModuleBase* lpc = FindModule(m_doc, "LPC", "LPC_CS"))
            cs0 = lpc->FindRegister("LPC_CS0_INIT");
        // A missing LPC module or register counts as a disabled signal.
        cs0Off = !cs0 || (cs0->value & kLpcCsEnabled) == 0;
    }
    SetWarning(IDC_WARN_LPC, cs0Off, {},
               "LPC/CS0 signal is disabled so it will not be used. CS0 will keep post-reset BootCS settings");

    // This test also runs without relocation, since BootSpace then returns the top megabyte. An
    // active SDRAM window from 0xF8000000 to 0xFFFFFFFF would overlap it. Without an address map
    // module there are no windows to compare and no warning is raised.
    bool overlap = false;
    if (auto* ipbi = dynamic_cast<const CpmIPBI*>(FindModule(m_doc, "IPBI", "IPBI"))) {
        const Space s = BootSpace();
        for (int w : {CpmIPBI::WIN_SDRAM0, CpmIPBI::WIN_SDRAM1}) {
            const CpmIPBI::Window win = ipbi->GetWindow(w);
            // Inactive windows are skipped because their addresses don't describe mapped memory.
            // Once one window overlaps, the result stays true for the rest of the loop.
            overlap = overlap || (win.active && CpmIPBI::Overlaps(win, s.start, s.end));
        }
    }
    SetWarning(IDC_WARN_OVERLAP, overlap, {},
               "The chip-select space used for standalone boot-up process overlaps with an SDRAM area");
}
