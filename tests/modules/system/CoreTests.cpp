// The core registers module: base address, the BAT address entry rule, row enabling, the
// answers the interrupt controller reads, and the header.
#include "modules/system/CpmCORE.h"
#include "ProjectFixture.h"
#include "QtApp.h"
#include "RecordingUi.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

// This configuration gives a project with just the core module, and each test adds the header
// defines it needs. The tests work from two sides: they read and write registers by index, and
// they drive the form's widgets as a user would, then look at the registers again. A form test
// needs the Qt application first, then CreateForm before any control is looked up, and DestroyForm
// at the end. The last test saves the registers to a header and reads them back into a second
// project.
const char* kCfg = "CORE CORE NONE -\n";

using C = CpmCORE;

} // namespace

TEST(CoreBat, AddressEntryClearsTheBitsInsideTheBlock)
{
    // The block code is a mask of address bits counted in 128 Kbyte units. Code 7 clears bits 17
    // to 19 besides the 17 offset bits, so 0x12345678 becomes 0x12300000. The register's own low
    // 17 bits come through unchanged, and its old address bits are replaced, as the all-ones row
    // shows.
    struct Case {
        uint32_t reg, address, block, expected;
    } cases[] = {
        {0x00000000, 0x12345678, 7, 0x12300000},    // 1 Mbyte: 1 MB aligned
        {0x00000000, 0x12345678, 0, 0x12340000},    // 128 Kbytes: only the offset goes
        {0x00000000, 0x12345678, 2047, 0x10000000}, // 256 Mbytes
        {0x0000001E, 0x12345678, 7, 0x1230001E},    // the low 17 bits stay
        {0xFFFFFFFF, 0x00000000, 0, 0x0001FFFF},
        {0x00000000, 0xFFFFFFFF, 1, 0xFFFC0000},    // 256 Kbytes
    };
    for (const Case& c : cases)
        EXPECT_EQ(C::EnterAddress(c.reg, c.address, c.block), c.expected) << std::hex << c.address << " " << c.block;
    // Codes are runs of ones: 0, 1, 3, 7 and so on. Index 3 is therefore 1 Mbyte and index 11,
    // code 2047, is 256 Mbytes.
    const auto& codes = C::BlockLengthCodes();
    for (size_t i = 0; i < codes.size(); ++i)
        EXPECT_EQ(codes[i], (1u << i) - 1);
    // The code stands above the two valid bits: 0x1FE shifted right by 2 is 0x7F, and the address
    // bits are masked off.
    EXPECT_EQ(C::BlockCode(0xFF0001FE), 127u);
}

TEST(CoreModule, NewProjectAndRowEnabling)
{
    // Qt widgets can only be created once an application object exists.
    TestApp();
    TestProject p(kCfg, "");
    auto* core = p.Get<CpmCORE>("CORE");
    ASSERT_NE(core, nullptr);
    EXPECT_EQ(core->RegisterCount(), 36);
    // The header text is empty, so these are the module's own defaults.
    EXPECT_EQ(core->Reg(C::MBAR).value, 0xF0000000u);
    EXPECT_EQ(MacroName(*core, core->Reg(C::MBAR)), "MBAR_BASE");
    EXPECT_EQ(MacroName(*core, core->Reg(C::BatL(C::DBAT, 7))), "CORE_DBAT7L_INIT");
    for (int i = C::FIRST_BAT; i < C::REG_COUNT; ++i)
        EXPECT_EQ(core->Reg(i).value, 0u);

    core->CreateForm(nullptr);
    // The control is looked up on every call, so the lambda gives the state after the latest
    // click.
    auto enabled = [&](int kind, int row, int item) { return core->FindControl(C::BatId(kind, row, item))->isEnabled(); };
    EXPECT_EQ(qobject_cast<QLineEdit*>(core->FindControl(C::IDC_MBAR))->text().toStdString(), "0xF0000000");
    EXPECT_TRUE(enabled(C::IBAT, 0, C::BAT_VS));
    EXPECT_FALSE(enabled(C::IBAT, 0, C::BAT_EA)) << "an invalid BAT has only its valid bits";
    // The rows 4 and 7 checked here stay wholly disabled, valid bits included, until the HBE bit
    // of HID2 is set.
    EXPECT_FALSE(enabled(C::DBAT, 4, C::BAT_VS));
    EXPECT_FALSE(enabled(C::IBAT, 7, C::BAT_VP));

    qobject_cast<QCheckBox*>(core->FindControl(C::IDC_HID2_HBE))->click();
    EXPECT_EQ(core->Reg(C::HID2).value, C::kHid2HBE);
    EXPECT_TRUE(enabled(C::DBAT, 4, C::BAT_VS));
    EXPECT_TRUE(enabled(C::IBAT, 7, C::BAT_VP));
    // HBE only opens the valid bits; the rest of the row waits until one of them is set.
    EXPECT_FALSE(enabled(C::IBAT, 7, C::BAT_BL));

    // One valid bit is enough to open the row; the supervisor bit stays clear.
    qobject_cast<QCheckBox*>(core->FindControl(C::BatId(C::IBAT, 7, C::BAT_VP)))->click();
    EXPECT_EQ(core->Reg(C::BatU(C::IBAT, 7)).value, C::kBatVp);
    for (int item : {C::BAT_EA, C::BAT_PA, C::BAT_BL, C::BAT_PP, C::BAT_W, C::BAT_G})
        EXPECT_TRUE(enabled(C::IBAT, 7, item)) << item;
    core->DestroyForm();
}

TEST(CoreForm, TypedAddressesAreRoundedWithTheQuestion)
{
    TestApp();
    RecordingUi ui;
    // IBAT0: 1 Mbyte block, valid in supervisor mode.
    TestProject p(kCfg, "#define CORE_IBAT0U_INIT 0x0000001EU\n#define CORE_IBAT0L_INIT 0x00000012U\n");
    auto* core = p.Get<CpmCORE>("CORE");
    core->CreateForm(nullptr);
    auto edit = [&](int id) { return qobject_cast<QLineEdit*>(core->FindControl(id)); };

    // One answer for each of the two addresses, both of which are off the 1 Mbyte boundary.
    ui.answers = {MsgResult::Yes, MsgResult::Yes};
    edit(C::BatId(C::IBAT, 0, C::BAT_EA))->setText("0x12345678");
    edit(C::BatId(C::IBAT, 0, C::BAT_PA))->setText("0xABCDEF01");
    EXPECT_TRUE(core->ValidateControls(true));
    ASSERT_EQ(ui.Texts().size(), 2u);
    EXPECT_EQ(ui.Texts()[0], "The value of 'IBAT0: Effective Address' (0x12345678) is not valid and should be "
                             "rounded.The nearest acceptable value is '0x12300000'.\n\nAccept?");
    EXPECT_EQ(edit(C::BatId(C::IBAT, 0, C::BAT_EA))->text().toStdString(), "0x12300000");
    // Only the address part changes; block length and valid bits in 0x1E stay as loaded.
    EXPECT_EQ(core->Reg(C::BatU(C::IBAT, 0)).value, 0x1230001Eu);
    // The physical address takes the block length of the upper register.
    EXPECT_EQ(core->Reg(C::BatL(C::IBAT, 0)).value, 0xABC00012u);

    // A longer block afterwards leaves the stored address alone.
    auto* bl = qobject_cast<QComboBox*>(core->FindControl(C::BatId(C::IBAT, 0, C::BAT_BL)));
    EXPECT_EQ(bl->currentText().toStdString(), "1 Mbyte");
    // In Qt, setCurrentIndex does not emit activated, which stands for a choice by the user, so
    // the test emits it itself.
    bl->setCurrentIndex(11);
    emit bl->activated(11);
    // The low part is 2047 << 2 plus the valid bit 2, so 0x1FFE. The address stays at 0x12300000,
    // although a 256 Mbyte block entered afresh would round it to 0x10000000.
    EXPECT_EQ(core->Reg(C::BatU(C::IBAT, 0)).value, 0x12301FFEu);

    // The base address keeps only its upper half.
    ui.asked.clear();
    // Refusing the rounding makes validation fail.
    ui.answers = {MsgResult::No};
    edit(C::IDC_MBAR)->setText("0xF0001234");
    EXPECT_FALSE(core->ValidateControls(true));
    ASSERT_EQ(ui.Texts().size(), 1u);
    EXPECT_EQ(ui.Texts()[0], "The value of 'MBAR_BASE' (0xF0001234) is not valid and should be rounded.The nearest "
                             "acceptable value is '0xF0000000'.\n\nAccept?");
    // An address that needs no rounding reaches the register on the text change alone, without
    // ValidateControls.
    edit(C::IDC_MBAR)->setText("0x80000000");
    EXPECT_EQ(core->Reg(C::MBAR).value, 0x80000000u);
    core->DestroyForm();
}

TEST(CoreModule, AnswersForTheInterruptController)
{
    // The last two rows set one bit in each register: 0x10 and 0x20 in MSR answer for DR and IR,
    // 0x4000 and 0x8000 in HID0 for DCE and ICE. A swapped pair would show there.
    struct Case {
        uint32_t msr, hid0;
        bool dce, ice, dr, ir;
    } cases[] = {
        {0x00000000, 0x00000000, false, false, false, false},
        {0x00003030, 0x8000C000, true, true, true, true}, // the example project
        {0x00000010, 0x00004000, true, false, true, false},
        {0x00000020, 0x00008000, false, true, false, true},
    };
    TestProject p(kCfg, "");
    auto* core = p.Get<CpmCORE>("CORE");
    for (const Case& c : cases) {
        // The registers change between cases on the same module, so the answers must come from the
        // current values.
        core->Reg(C::MSR).value = c.msr;
        core->Reg(C::HID0).value = c.hid0;
        EXPECT_EQ(core->DCE(), c.dce) << std::hex << c.hid0;
        EXPECT_EQ(core->ICE(), c.ice) << std::hex << c.hid0;
        EXPECT_EQ(core->DR(), c.dr) << std::hex << c.msr;
        EXPECT_EQ(core->IR(), c.ir) << std::hex << c.msr;
    }
}

TEST(CoreHeader, RoundTripWritesEveryRegister)
{
    TestProject p(kCfg, "#define MBAR_BASE 0x80000000U\n#define CORE_MSR_INIT 0x00003030U\n"
                        "#define CORE_HID0_INIT 0x8000C000U\n#define CORE_DBAT1U_INIT 0xF0000002U\n"
                        "#define CORE_DBAT1L_INIT 0xF000002AU\n");
    auto* core = p.Get<CpmCORE>("CORE");
    ASSERT_TRUE(p.Save());
    const std::string text = p.HeaderText();
    EXPECT_NE(text.find("#define MBAR_BASE                         0x80000000U"), std::string::npos);
    EXPECT_NE(text.find("#define CORE_DBAT1L_INIT                  0xF000002AU"), std::string::npos);
    EXPECT_NE(text.find("#define CORE_IBAT7U_INIT                  0x00000000U"), std::string::npos);
    EXPECT_EQ(text.find("CORE_MBAR_BASE"), std::string::npos);
    // In the MSR value 0x3030 the FP bit 0x2000 is set and the EE bit 0x8000 is clear.
    EXPECT_NE(text.find("FP - Floating Point Unit Enable: Enabled"), std::string::npos);
    EXPECT_NE(text.find("EE - External and SMI Interrupts Enable: Disabled"), std::string::npos);
    size_t lines = 0;
    // The macro name starts 8 characters after the match, the length of "#define ". Macros of
    // other origin are passed over, so the count must equal the 36 registers.
    for (size_t at = text.find("#define "); at != std::string::npos; at = text.find("#define ", at + 1))
        if (text.compare(at + 8, 5, "CORE_") == 0 || text.compare(at + 8, 9, "MBAR_BASE") == 0)
            ++lines;
    EXPECT_EQ(lines, 36u);

    // The second project gets only the text after the APPCFG_EXTCLK line.
    TestProject again(kCfg, text.substr(text.find("\n", text.find("APPCFG_EXTCLK")) + 1));
    auto* b = again.Get<CpmCORE>("CORE");
    ASSERT_NE(b, nullptr);
    for (int i = 0; i < C::REG_COUNT; ++i)
        EXPECT_EQ(b->Reg(i).value, core->Reg(i).value) << b->Reg(i).name;
}
