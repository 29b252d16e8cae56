// The codec, SPI and AC97 pages of the serial controllers and the I2S preset.
#include "modules/serial/CpmPSC.h"
#include "modules/serial/PscCodecPages.h"
#include "ProjectFixture.h"
#include "QtApp.h"
#include "RealClocks.h"
#include "RecordingUi.h"

#include <gtest/gtest.h>

namespace {

const std::string kCfg = "CDM CDM NONE -\n"
                         "PSC PSCMODS NONE -\n{\n  PSC1 PSC NONE -\n  PSC2 PSC NONE -\n  PSC6 PSC NONE -\n}\n";

CPscCodecPage& Codec(CpmPSC& psc)
{
    return static_cast<CPscCodecPage&>(psc.PageAt(CpmPSC::PAGE_CODEC));
}

CPscAc97Page& Ac97(CpmPSC& psc)
{
    return static_cast<CPscAc97Page&>(psc.PageAt(CpmPSC::PAGE_AC97));
}

std::string Text(CpmPSC& psc, int id)
{
    return psc.ControlText(Codec(psc).FullId(id));
}

bool HasWarning(TestProject& p, const std::string& text)
{
    p.doc.ValidateAll(true);
    for (const auto& t : p.WarningTexts())
        if (t.find(text) != std::string::npos)
            return true;
    return false;
}

} // namespace

TEST(PscCodec, BitClockAndFrameSyncOverWidthsAndDividers)
{
    // MCLK of PSC1 is 33 MHz (F_SYSTEM 528 MHz / 16); clocks generated internally (SICR bit 8).
    struct Case {
        const char* chip;
        uint32_t mode;    // SICR bits 4-7
        uint32_t divider; // BCLK_FDIV (Quorix) or CCR (QuorixB)
        float bit, frame; // Hz
        int width;
    } cases[] = {
        {"Quorix", 1, 0x0001, 16.5e6f, 16.5e6f, 8},         // bit clock /2, frame /1
        {"Quorix", 2, 0x1F0A, 3e6f, 93750.0f, 16},          // /11, /32
        {"Quorix", 7, 0x0000, 0.0f, 0.0f, 24},              // a divider of 1 gives no clock
        {"QuorixB", 15, 0x3F000A00, 3e6f, 46875.0f, 32},    // /11, /64
        {"QuorixB", 2, 0x00FFFF00, 33e6f / 65536.0f, 33e6f / 65536.0f, 16}, // the top of the 16-bit divider
    };
    for (const Case& c : cases) {
        TestProject p(kCfg, "", c.chip);
        auto* psc = p.Get<CpmPSC>("PSC1", "PSC");
        psc->Reg(CpmPSC::SICR).value = 0x00900000u | (c.mode << 24);
        psc->DividerReg()->value = c.divider;
        const auto clocks = Codec(*psc).CodecClocks();
        EXPECT_FLOAT_EQ(clocks.source, 33e6f) << c.chip << " " << c.divider;
        EXPECT_FLOAT_EQ(clocks.bit, c.bit) << c.chip << " " << c.divider;
        EXPECT_FLOAT_EQ(clocks.frame, c.frame) << c.chip << " " << c.divider;
        EXPECT_EQ(Codec(*psc).DataWidth(), c.width);
        EXPECT_FLOAT_EQ(psc->BitClockMHz(), c.bit * 1e-6f);
    }
}

TEST(PscCodec, CodecAndSpiClocksAtTheRealClocks)
{
    // The arithmetic in single-precision Hz at every real crystal: PSC1 a 16-bit codec on
    // MCLK (bit clock divider 3, frame sync 32), PSC2 a 16-bit codec on twice PSC1's bit clock
    // (bit clock divider 2, frame sync 5), PSC6 an 8-bit SPI master (SCK divider 4, SS delay 7,
    // DTL counter 300).
    for (const RealClock& c : RealClocks()) {
        SCOPED_TRACE(c.Name());
        TestProject p(kCfg, c.Header() + "#define PSC1_SICR_INIT 0x02900000U\n#define PSC1_BCLK_FDIV_INIT 0x1F02U\n"
                                         "#define PSC2_SICR_INIT 0x029C0000U\n#define PSC2_BCLK_FDIV_INIT 0x0401U\n"
                                         "#define PSC6_SICR_INIT 0x0190C000U\n#define PSC6_BCLK_FDIV_INIT 0x0603U\n"
                                         "#define PSC6_CTUR_INIT 0x01U\n#define PSC6_CTLR_INIT 0x2CU\n");
        p.doc.ValidateAll(true);
        auto* psc1 = p.Get<CpmPSC>("PSC1", "PSC");
        auto* psc2 = p.Get<CpmPSC>("PSC2", "PSC");
        auto* psc6 = p.Get<CpmPSC>("PSC6", "PSC");
        const float mclk = c.mclk * 1000000.0f;
        const float bit1 = mclk / 3.0f, frame1 = bit1 / 32.0f;
        EXPECT_EQ(Text(*psc1, CPscCodecPage::IDC_C_SOURCE_FREQ), ExpectedFrequencyText(mclk));
        const auto clocks1 = Codec(*psc1).CodecClocks();
        EXPECT_EQ(clocks1.source, mclk);
        EXPECT_EQ(clocks1.bit, bit1);
        EXPECT_EQ(clocks1.frame, frame1);
        EXPECT_EQ(Text(*psc1, CPscCodecPage::IDC_C_BITCLK), ExpectedFrequencyText(bit1));
        EXPECT_EQ(Text(*psc1, CPscCodecPage::IDC_C_FRAME), ExpectedFrequencyText(frame1));
        // PSC1's answer is its bit clock x 1E-6 in MHz; PSC2 doubles it and takes it to Hz.
        const float source2 = bit1 * 1E-6f * 2.0f * 1000000.0f;
        const float bit2 = source2 / 2.0f, frame2 = bit2 / 5.0f;
        EXPECT_EQ(Text(*psc2, CPscCodecPage::IDC_C_SOURCE_FREQ), ExpectedFrequencyText(source2));
        EXPECT_EQ(Codec(*psc2).CodecClocks().source, source2);
        EXPECT_EQ(Codec(*psc2).CodecClocks().frame, frame2);
        EXPECT_EQ(Text(*psc2, CPscCodecPage::IDC_C_BITCLK), ExpectedFrequencyText(bit2));
        EXPECT_EQ(Text(*psc2, CPscCodecPage::IDC_C_FRAME), ExpectedFrequencyText(frame2));
        // SPI sub-page.
        const float ipb = c.IpbHz();
        EXPECT_EQ(Text(*psc6, CPscCodecPage::IDC_S_MCLK), ExpectedFrequencyText(mclk));
        EXPECT_EQ(Text(*psc6, CPscCodecPage::IDC_S_IPB), ExpectedFrequencyText(ipb));
        EXPECT_EQ(Text(*psc6, CPscCodecPage::IDC_S_SCK), ExpectedFrequencyText(mclk / 4.0f));
        EXPECT_EQ(Text(*psc6, CPscCodecPage::IDC_S_DSCKL), ExpectedTimeText(7.0f / mclk));
        EXPECT_EQ(Text(*psc6, CPscCodecPage::IDC_S_DTL), ExpectedTimeText(300.0f / ipb));
    }
}

TEST(PscCodec, CodecSourceIsTheMclkAtEveryDivider)
{
    // "The source is multiplied by 1 000 000 (single precision) to Hz": the MCLK of the clock chain
    // (F_SYSTEM / divider, MHz) times 1 000 000, at every MCLK divider of every real crystal.
    for (long long hz : RealCrystalsHz()) {
        const RealClock c = MakeRealClock(hz, false);
        TestProject p(kCfg, c.Header() + "#define PSC1_SICR_INIT 0x02900000U\n");
        auto* psc1 = p.Get<CpmPSC>("PSC1", "PSC");
        uint32_t& div = FindModule(&p.doc, "CDM", "CDM")->FindRegister("MCLKEN_DIV_PSC1_INIT")->value;
        for (uint32_t v = 1; v <= 512; ++v) {
            div = 0x8000 | (v - 1);
            p.doc.ValidateAll(true);
            const float mclk = c.fsystem / static_cast<float>(v);
            ASSERT_EQ(Codec(*psc1).CodecClocks().source, mclk * 1000000.0f) << c.Name() << " divider " << v;
        }
    }
}

TEST(PscCodec, CodecModeListAndSpiMaster)
{
    // 16-bit data offers no "SPI Slave": the value 2 becomes "Codec".
    TestProject p(kCfg, "#define PSC1_SICR_INIT 0x02108000U\n");
    auto* psc = p.Get<CpmPSC>("PSC1", "PSC");
    EXPECT_EQ(Codec(*psc).CodecModeCtrl().Items().size(), 2u);
    EXPECT_EQ(Codec(*psc).CodecMode(), CPscCodecPage::MODE_CODEC);

    struct Case {
        uint32_t sicr;
        uint32_t after;
    } cases[] = {
        {0x02100800, 0x0290C000}, // 16-bit: master sets bit 8 and clears bit 20
        {0x01100800, 0x0190C800}, // 8-bit: bit 20 stays
    };
    for (const Case& c : cases) {
        psc->Reg(CpmPSC::SICR).value = c.sicr;
        psc->UpdateControlStates();
        psc->Reg(CpmPSC::SICR).value |= 0x0000C000;
        psc->ControlWritten(&Codec(*psc).CodecModeCtrl());
        EXPECT_EQ(psc->Reg(CpmPSC::SICR).value, c.after) << std::hex << c.sicr;
    }
    // 8-bit offers the slave, which clears bit 8.
    EXPECT_EQ(Codec(*psc).CodecModeCtrl().Items().size(), 3u);
    psc->Reg(CpmPSC::SICR).value = (psc->Reg(CpmPSC::SICR).value & ~0x0000C000u) | 0x00008000u;
    psc->ControlWritten(&Codec(*psc).CodecModeCtrl());
    EXPECT_EQ(psc->Reg(CpmPSC::SICR).value & 0x00800000u, 0u);
    psc->UpdateControlStates();
    EXPECT_TRUE(psc->IsControlShown(Codec(*psc).FullId(CPscCodecPage::IDC_SPI_RATE)));
    EXPECT_FALSE(psc->IsControlShown(Codec(*psc).FullId(CPscCodecPage::IDC_CODEC_RATE)));
    EXPECT_FALSE(psc->IsControlShown(Codec(*psc).FullId(CPscCodecPage::IDC_I2S)));
}

TEST(PscCodec, SpiMasterClockRuleOnEveryRefresh)
{
    // The codec mode change is also applied on every refresh of the CODEC page. A header
    // in "SPI Master" (16-bit data) with bit 8 clear and bit 20 set gets bit 8 set and bit 20
    // cleared, so the internal clock choice is the one shown.
    TestApp();
    for (const char* chip : {"Quorix", "QuorixB"}) {
        SCOPED_TRACE(chip);
        TestProject p(kCfg, "#define PSC2_SICR_INIT 0x0210C800U\n", chip);
        auto* psc = p.Get<CpmPSC>("PSC2", "PSC");
        EXPECT_EQ(Codec(*psc).CodecMode(), CPscCodecPage::MODE_SPI_MASTER);
        EXPECT_EQ(psc->Reg(CpmPSC::SICR).value, 0x0290C000u);
        // Typed back (the registers bar refreshes the form): the rule holds again.
        psc->Reg(CpmPSC::SICR).value = 0x0210C800u;
        psc->RefreshControls();
        EXPECT_EQ(psc->Reg(CpmPSC::SICR).value, 0x0290C000u);
        // With the form: the internal choice is shown and its settings can be reached.
        psc->CreateForm(nullptr);
        psc->Reg(CpmPSC::SICR).value = 0x0210C800u;
        psc->RefreshControls();
        EXPECT_EQ(psc->Reg(CpmPSC::SICR).value, 0x0290C000u);
        auto* internal = dynamic_cast<CSetBit*>(psc->FindNode(Codec(*psc).FullId(CPscCodecPage::IDC_S_INT))->ctrl);
        ASSERT_NE(internal, nullptr);
        EXPECT_TRUE(internal->IsChecked());
        EXPECT_TRUE(psc->IsControlEnabled(Codec(*psc).FullId(CPscCodecPage::IDC_S_BITDIV)));
        // "SPI Slave" in 8-bit data clears bit 8; "Codec" changes no bit.
        psc->Reg(CpmPSC::SICR).value = 0x01908000u;
        psc->RefreshControls();
        EXPECT_EQ(psc->Reg(CpmPSC::SICR).value, 0x01108000u);
        psc->Reg(CpmPSC::SICR).value = 0x02100800u;
        psc->RefreshControls();
        EXPECT_EQ(psc->Reg(CpmPSC::SICR).value, 0x02100800u);
        psc->DestroyForm();
    }
}

TEST(PscCodec, Psc1BitClockAsSource)
{
    // PSC2 takes twice PSC1's bit clock; PSC1 runs a UART, so there is none.
    TestProject p(kCfg, "#define PSC2_SICR_INIT 0x029C0000U\n#define PSC1_SICR_INIT 0x00100000U\n");
    auto* psc1 = p.Get<CpmPSC>("PSC1", "PSC");
    auto* psc2 = p.Get<CpmPSC>("PSC2", "PSC");
    EXPECT_EQ(Codec(*psc1).SourceCtrl().Items().size(), 1u);
    EXPECT_EQ(Codec(*psc2).SourceCtrl().Items().size(), 3u);
    p.doc.ValidateAll(true);
    EXPECT_EQ(Text(*psc2, CPscCodecPage::IDC_C_SOURCE_FREQ), "PSC1 BitClk");
    EXPECT_EQ(Text(*psc2, CPscCodecPage::IDC_C_BITCLK), "PSC1-derived");
    EXPECT_EQ(Text(*psc2, CPscCodecPage::IDC_C_FRAME), "PSC1-derived");

    // PSC1 as a codec on internal clocks at 16.5 MHz: PSC2 gets 33 MHz, /2 again.
    psc1->Reg(CpmPSC::SICR).value = 0x02900000;
    p.doc.ValidateAll(true);
    EXPECT_EQ(Text(*psc2, CPscCodecPage::IDC_C_SOURCE_FREQ), "33 MHz");
    EXPECT_EQ(Text(*psc2, CPscCodecPage::IDC_C_BITCLK), "16.5 MHz");
    // PSC1 on external clocks answers no bit clock.
    psc1->Reg(CpmPSC::SICR).value = 0x02100000;
    p.doc.ValidateAll(true);
    EXPECT_EQ(Text(*psc1, CPscCodecPage::IDC_C_BITCLK), "Ext. pin");
    EXPECT_EQ(Text(*psc1, CPscCodecPage::IDC_C_SOURCE_FREQ), "n/a");
    EXPECT_EQ(Text(*psc2, CPscCodecPage::IDC_C_BITCLK), "PSC1-derived");
}

TEST(PscCodec, I2sPresetOnBothVariantsAndCancel)
{
    RecordingUi ui;
    {
        // Multi-word on Quorix in 16-bit data.
        TestProject p(kCfg, "#define PSC1_SICR_INIT 0x02120000U\n");
        auto* psc = p.Get<CpmPSC>("PSC1", "PSC");
        ui.choiceAnswers = {0};
        ASSERT_TRUE(Codec(*psc).OnSetI2s());
        ASSERT_EQ(ui.choices.size(), 1u);
        const ChoiceRequest& req = ui.choices[0];
        EXPECT_EQ(req.title, "Set I2S Mode");
        ASSERT_EQ(req.items.size(), 2u);
        EXPECT_FALSE(req.items[1].enabled);
        EXPECT_NE(req.items[0].note.find("with 32-bit Frame Sync Length"), std::string::npos);
        EXPECT_NE(req.items[0].note.find("after each 16-bit data value"), std::string::npos);
        EXPECT_EQ(psc->Reg(CpmPSC::CTUR).value, 0x0Fu);
        EXPECT_EQ(psc->Reg(CpmPSC::BCLK_FDIV).value >> 8, 0x1Fu);
        const uint32_t sicr = psc->Reg(CpmPSC::SICR).value;
        EXPECT_EQ(sicr & 0x20E00000u, 0x20E00000u); // bits 2, 8, 9, 10
        EXPECT_EQ(sicr & 0x00020000u, 0u);          // bit 14
        EXPECT_EQ((sicr >> 24) & 0xF, 2u);
        // Cancel, and the disabled choice on Quorix, change nothing.
        for (int answer : {-1, 1}) {
            psc->Reg(CpmPSC::SICR).value = 0x02100000;
            ui.choiceAnswers = {answer};
            EXPECT_FALSE(Codec(*psc).OnSetI2s());
            EXPECT_EQ(psc->Reg(CpmPSC::SICR).value, 0x02100000u);
        }
    }
    {
        // True I2S on QuorixB in 24-bit data.
        TestProject p(kCfg, "#define PSC1_SICR_INIT 0x07120000U\n#define PSC1_CTUR_INIT 0x05U\n", "QuorixB");
        auto* psc = p.Get<CpmPSC>("PSC1", "PSC");
        ui.choiceAnswers = {1};
        ASSERT_TRUE(Codec(*psc).OnSetI2s());
        EXPECT_TRUE(ui.choices.back().items[1].enabled);
        EXPECT_EQ(psc->Reg(CpmPSC::CCR).value >> 24, 0x18u);
        EXPECT_EQ(psc->Reg(CpmPSC::SICR).value, 0x27F00000u); // mode 7; bits 2, 8, 9, 10, 11 (reset); 14 cleared
        EXPECT_EQ(psc->Reg(CpmPSC::CTUR).value, 0x05u);
        // Multi-word on QuorixB: bit 14, the divider in CCR.
        psc->Reg(CpmPSC::SICR).value = 0x07500000;
        ui.choiceAnswers = {0};
        ASSERT_TRUE(Codec(*psc).OnSetI2s());
        EXPECT_EQ(psc->Reg(CpmPSC::SICR).value, 0x27B20000u);
        EXPECT_EQ(psc->Reg(CpmPSC::CCR).value >> 24, 47u);
        EXPECT_EQ(psc->Reg(CpmPSC::CTUR).value, 23u);
    }
}

TEST(PscCodec, VariantEnablesAndAc97Page)
{
    for (const char* chip : {"Quorix", "QuorixB"}) {
        const bool b = std::string(chip) == "QuorixB";
        TestProject p(kCfg, "#define PSC1_SICR_INIT 0x02900000U\n#define PSC2_SICR_INIT 0x03100000U\n", chip);
        auto* psc = p.Get<CpmPSC>("PSC1", "PSC");
        auto& codec = Codec(*psc);
        const int trueI2s = codec.FullId(CPscCodecPage::IDC_C_TRUE_I2S);
        const int width = codec.FullId(CPscCodecPage::IDC_C_WIDTH);
        EXPECT_EQ(psc->IsControlEnabled(trueI2s), b) << chip;
        EXPECT_TRUE(psc->IsControlEnabled(width));
        psc->Reg(CpmPSC::SICR).value |= 0x00400000; // bit 9: True I2S on QuorixB, multi-word on Quorix
        psc->UpdateControlStates();
        EXPECT_EQ(psc->IsControlEnabled(width), !b) << chip;
        psc->Reg(CpmPSC::SICR).value &= ~0x00800000u; // external clocks
        psc->UpdateControlStates();
        EXPECT_FALSE(psc->IsControlEnabled(trueI2s));
        EXPECT_FALSE(psc->IsControlEnabled(codec.FullId(CPscCodecPage::IDC_C_BITDIV)));
        EXPECT_FALSE(psc->IsControlEnabled(codec.FullId(CPscCodecPage::IDC_C_SOURCE)));

        // AC97 on PSC2: slots on QuorixB only, enabled in enhanced mode; LSB first is wrong.
        auto* psc2 = p.Get<CpmPSC>("PSC2", "PSC");
        auto& ac97 = Ac97(*psc2);
        const int slot = ac97.FullId(CPscAc97Page::IDC_RX + 3);
        EXPECT_EQ(psc2->IsControlShown(ac97.FullId(CPscAc97Page::IDC_SLOTS)), b) << chip;
        EXPECT_FALSE(psc2->IsControlEnabled(slot));
        if (b) {
            psc2->Reg(CpmPSC::SICR).value |= 0x00010000;
            psc2->UpdateControlStates();
            EXPECT_TRUE(psc2->IsControlEnabled(slot));
            ac97.RxSlot(3).SetChecked(true);
            ac97.TxSlot(12).SetChecked(true);
            EXPECT_EQ(psc2->Reg(CpmPSC::AC97SLOTS).value, 0x00010200u); // Rx slot 3 at bit 22, Tx slot 12 at bit 15
        }
        EXPECT_FALSE(HasWarning(p, "Shift direction must be 'MSB First' for AC97 mode"));
        psc2->Reg(CpmPSC::SICR).value |= 0x10000000;
        EXPECT_TRUE(HasWarning(p, "Shift direction must be 'MSB First' for AC97 mode"));
    }
}
