/*
 * Edits the start-up values of the core registers: the peripheral base, MSR, HID0, HID2 and the
 * BAT pairs. DeclareForm binds each field to bits of a register, counted from the most significant
 * bit as 0, and DeclareBatGroup lays out the instruction and data tables with the same code.
 * Address fields go through handlers that write only the address bits, so flags and lengths kept
 * in the same register survive an edit. UpdateControlStates then enables the BAT fields according
 * to HID2 and the valid bits of each pair.
 */
#include "modules/system/CpmCORE.h"

#include "core/TextUtil.h"
#include "forms/FormBuilder.h"

using namespace ormix;

namespace {

// The start-up code ORs these into the core registers, so every one is written.
const REGDEF kRegs[] = {
    {"-MBAR_BASE", 0xF0000000, 0x14},
    {"MSR_INIT", 0, 0x14},
    {"HID0_INIT", 0, 0x14},
    {"HID2_INIT", 0, 0x14},
    {"IBAT0U_INIT", 0, 0x14},
    {"IBAT0L_INIT", 0, 0x14},
    {"IBAT1U_INIT", 0, 0x14},
    {"IBAT1L_INIT", 0, 0x14},
    {"IBAT2U_INIT", 0, 0x14},
    {"IBAT2L_INIT", 0, 0x14},
    {"IBAT3U_INIT", 0, 0x14},
    {"IBAT3L_INIT", 0, 0x14},
    {"IBAT4U_INIT", 0, 0x14},
    {"IBAT4L_INIT", 0, 0x14},
    {"IBAT5U_INIT", 0, 0x14},
    {"IBAT5L_INIT", 0, 0x14},
    {"IBAT6U_INIT", 0, 0x14},
    {"IBAT6L_INIT", 0, 0x14},
    {"IBAT7U_INIT", 0, 0x14},
    {"IBAT7L_INIT", 0, 0x14},
    {"DBAT0U_INIT", 0, 0x14},
    {"DBAT0L_INIT", 0, 0x14},
    {"DBAT1U_INIT", 0, 0x14},
    {"DBAT1L_INIT", 0, 0x14},
    {"DBAT2U_INIT", 0, 0x14},
    {"DBAT2L_INIT", 0, 0x14},
    {"DBAT3U_INIT", 0, 0x14},
    {"DBAT3L_INIT", 0, 0x14},
    {"DBAT4U_INIT", 0, 0x14},
    {"DBAT4L_INIT", 0, 0x14},
    {"DBAT5U_INIT", 0, 0x14},
    {"DBAT5L_INIT", 0, 0x14},
    {"DBAT6U_INIT", 0, 0x14},
    {"DBAT6L_INIT", 0, 0x14},
    {"DBAT7U_INIT", 0, 0x14},
    {"DBAT7L_INIT", 0, 0x14},
};

// Runs parallel to BlockLengthCodes: the text at a position belongs to the code at the same
// position, so both must be extended together.
const std::vector<std::string> kBlockLengths = {"128 Kbytes", "256 Kbytes", "512 Kbytes", "1 Mbyte",
                                                "2 Mbytes",   "4 Mbytes",   "8 Mbytes",   "16 Mbytes",
                                                "32 Mbytes",  "64 Mbytes",  "128 Mbytes", "256 Mbytes"};
// The position is the two-bit PP value. Values 1 and 3 both mean read only, which is why that text
// appears twice.
const std::vector<std::string> kProtection = {"No access", "Read only", "Read/write", "Read only"};

} // namespace

const std::array<uint32_t, 12>& CpmCORE::BlockLengthCodes()
{
    // A code is the block length in units of 128 Kbytes, less one: 8 Mbytes is 64 units and has
    // code 63.
    static const std::array<uint32_t, 12> codes = {0, 1, 3, 7, 15, 31, 63, 127, 255, 511, 1023, 2047};
    return codes;
}

uint32_t CpmCORE::EnterAddress(uint32_t reg, uint32_t address, uint32_t blockCode)
{
    // The block length code, one bit per doubling, masks the address bits the block spans.
    const uint32_t inside = (blockCode & 0x7FF) * 0x20000u;
    // With code 7 (1 Mbyte), inside is 7 * 0x20000 = 0xE0000, so entering 0x12345678 stores
    // 0x12300000: the mask drops the low 17 bits and the block length clears three more. The
    // register's own low 17 bits, which hold the length and valid bits or the protection and cache
    // bits, are carried over.
    return (reg & ~kBatAddressMask) | (address & ~inside & kBatAddressMask);
}

CpmCORE::CpmCORE(CModuleBase* parent, const ModuleDescriptor& desc)
    : CModule(parent, &desc, kRegs, REG_COUNT)
{
    AddSummaryItems({{&m_fp, Summary::EnabledDisabled}, {&m_ee, Summary::EnabledDisabled},
                     {&m_ce, Summary::EnabledDisabled}, {&m_me, Summary::EnabledDisabled},
                     {&m_emcp, Summary::EnabledDisabled}, {&m_ir, Summary::EnabledDisabled},
                     {&m_dr, Summary::EnabledDisabled},
                     {&m_ice, Summary::EnabledDisabled}, {&m_dce, Summary::EnabledDisabled},
                     {&m_hbe, Summary::EnabledDisabled}, {&m_spf, Summary::EnabledDisabled},
                     {&m_dpm, Summary::EnabledDisabled}});
}

bool CpmCORE::IsRowEnabled(int row) const
{
    // The HBE bit governs rows 4 to 7 of both the instruction and the data table, so the kind is
    // not needed here.
    return row < 4 || (Reg(HID2).value & kHid2HBE) != 0;
}

void CpmCORE::DeclareForm(FormBuilder& f)
{
    f.Group("Quorix Peripheral Base Address", [&] {
        // The field is bound to the whole register, and the handlers set below narrow what it
        // reads and writes. Entering 0x80005678 over 0xF0001234 gives 0x80001234.
        f.Number(IDC_MBAR, m_mbar, "MBAR_BASE: ", R(MBAR), 0, 31, {.hex = true, .bindLabel = "MBAR_BASE", .width = 10});
        // Only the upper half is an address; the rest stays as it is.
        m_mbar.SetHandlers([this](uint32_t v) { Reg(MBAR).value = (Reg(MBAR).value & ~kMbarMask) | (v & kMbarMask); },
                           [this] { return Reg(MBAR).value & kMbarMask; });
    });
    // Bit numbers here start at the most significant bit, so bit 16 is mask 0x8000, the value of
    // kMsrEE. The masks in the class and the numbers here must agree, since DCE, ICE, DR, IR and
    // IsRowEnabled read the registers through the masks.
    f.Group("MSR (Machine Status Register)", [&] {
        f.Check(IDC_MSR_EE, m_ee, "EE - External and SMI Interrupts Enable", R(MSR), 16);
        f.Check(IDC_MSR_FP, m_fp, "FP - Floating Point Unit Enable", R(MSR), 18);
        f.Check(IDC_MSR_ME, m_me, "ME - Machine Check Enable (otherwise Checkstop)", R(MSR), 19);
        f.Check(IDC_MSR_CE, m_ce, "CE - Critical Interrupt Enable", R(MSR), 24);
        f.Check(IDC_MSR_IR, m_ir, "IR - Instruction Address Translation", R(MSR), 26);
        f.Check(IDC_MSR_DR, m_dr, "DR - Data Address Translation", R(MSR), 27);
    });
    f.Group("HID0 (Hardware Implementation Register)", [&] {
        f.Check(IDC_HID0_EMCP, m_emcp, "EMCP - Enable Checkstop/Machine Check Exception (MSR.ME)", R(HID0), 0);
        f.Check(IDC_HID0_DPM, m_dpm, "DPM - Dynamic Power Management Enable", R(HID0), 11);
        f.Check(IDC_HID0_ICE, m_ice, "ICE - Instruction Cache Enable", R(HID0), 16);
        f.Check(IDC_HID0_DCE, m_dce, "DCE - Data Cache Enable", R(HID0), 17);
        f.Check(IDC_HID0_IFEM, m_ifem, "IFEM - Enable M bit (WIM)  for Instruction Fetches", R(HID0), 24);
    });
    f.Group("HID2 (Hardware Implementation Registers)", [&] {
        f.Check(IDC_HID2_HBE, m_hbe, "HBE - BAT4...BAT7 Enable", R(HID2), 13);
        f.Check(IDC_HID2_SPF, m_spf, "SPF - Speed/Power (lower power consumprion at the cost of freq.)", R(HID2), 15);
    });
    f.Static("In Fennick, the MSR, HID0 and HID2 bits are or-ed with immediate register value instead of being "
             "written to the registers.",
             IDC_NOTE);
    f.Group("Instruction MMU-BAT Registers (Memory Management Unit, Block Address Translation) ",
            [&] { DeclareBatGroup(f, IBAT); });
    f.Group("Data MMU-BAT Registers (Memory Management Unit, Block Address Translation) ",
            [&] { DeclareBatGroup(f, DBAT); });
    f.Stretch();
}

void CpmCORE::DeclareBatGroup(FormBuilder& f, int kind)
{
    const char letter = kind == IBAT ? 'I' : 'D';
    const std::vector<uint32_t> codes(BlockLengthCodes().begin(), BlockLengthCodes().end());
    f.Grid({"Supervisor/User\nBAT Valid bits", "Effective\nAddress (BEPI)", "", "Physical\nAddress (BRPN)",
            "Block Length\n(BL)", "Protection Bits\n(PP)", "Cache Control\nW-I-M-G bits"}, [&] {
        for (int row = 0; row < kBatRows; ++row) {
            BatRow& b = m_bat[static_cast<size_t>(kind)][static_cast<size_t>(row)];
            // For DBAT row 2 these are 4 + 16 + 4 = 24 and 25. The register table must therefore
            // list all IBAT pairs before the DBAT pairs, each upper register directly before its
            // lower one.
            const int u = BatU(kind, row), l = BatL(kind, row);
            const std::string caption = StrFormat("%cBAT%d:", letter, row);
            // Captures by reference, which is fine only because it is used while the row is being
            // declared. The field handlers below outlive this loop and copy the register indexes
            // instead.
            auto id = [&](int item) { return BatId(kind, row, item); };
            f.GridRow([&] {
                f.Row([&] {
                    f.Static(caption, id(BAT_CAPTION));
                    f.Check(id(BAT_VS), b.vs, "Vs", R(u), 30, false, caption);
                    f.Check(id(BAT_VP), b.vp, "Vp", R(u), 31, false, caption);
                });
                f.Number(id(BAT_EA), b.ea, "", R(u), 0, 31,
                         {.hex = true, .bindLabel = caption + " Effective Address", .width = 10});
                // The block length is read from the register at the moment of entry, so an address
                // is aligned to the length selected then.
                b.ea.SetHandlers(
                    [this, u](uint32_t v) { Reg(u).value = EnterAddress(Reg(u).value, v, BlockCode(Reg(u).value)); },
                    [this, u] { return Reg(u).value & kBatAddressMask; });
                f.Static("->", id(BAT_ARROW));
                f.Number(id(BAT_PA), b.pa, "", R(l), 0, 31,
                         {.hex = true, .bindLabel = caption + " Physical Address", .width = 10});
                // The physical block has the length of the pair's upper register.
                b.pa.SetHandlers(
                    [this, u, l](uint32_t v) { Reg(l).value = EnterAddress(Reg(l).value, v, BlockCode(Reg(u).value)); },
                    [this, l] { return Reg(l).value & kBatAddressMask; });
                // Bits 19 to 29 are the mask 0x1FFC, the same bits that BlockCode extracts, so a
                // choice made here is what the address handlers see.
                f.List(id(BAT_BL), b.bl, "", R(u), 19, 29, kBlockLengths, codes, 0, caption + " Block Length");
                // No code list is given, so the list position itself serves as the value.
                f.List(id(BAT_PP), b.pp, "", R(l), 30, 31, kProtection, {}, 0, caption + " Protection");
                // Two by two, so the table fits its pane.
                f.Column([&] {
                    f.Row([&] {
                        f.Check(id(BAT_W), b.w, "W", R(l), 25, false, caption);
                        f.Check(id(BAT_I), b.i, "I", R(l), 26, false, caption);
                    });
                    f.Row([&] {
                        f.Check(id(BAT_M), b.m, "M", R(l), 27, false, caption);
                        f.Check(id(BAT_G), b.g, "G", R(l), 28, false, caption);
                    });
                });
            });
        }
    });
}

void CpmCORE::SetEnabled(int id, bool on)
{
    // Enabling a field shows its register again, which must not happen while it is typed in.
    if (IsControlEnabled(id) != on)
        EnableControl(id, on);
}

void CpmCORE::UpdateControlStates()
{
    for (int kind : {IBAT, DBAT}) {
        for (int row = 0; row < kBatRows; ++row) {
            const bool rowOn = IsRowEnabled(row);
            // Either valid bit is enough, since a block may be valid for supervisor or user mode
            // alone.
            const bool valid = (Reg(BatU(kind, row)).value & (kBatVs | kBatVp)) != 0;
            for (int item = 0; item < BAT_ITEMS; ++item) {
                // The caption and the two valid boxes depend on the row only; otherwise an invalid
                // pair could never be made valid from the form. With HBE off, row 5 is disabled
                // entirely, even if its Vs bit is set. The test relies on BAT_CAPTION, BAT_VS and
                // BAT_VP coming first in BatItem.
                const bool on = item <= BAT_VP ? rowOn : rowOn && valid;
                SetEnabled(BatId(kind, row, item), on);
            }
        }
    }
}
