// Serial controllers in a project: variant rows, the legacy clock select, modes and pages,
// their enables and searches, the FIFO module and header round trips.
#include "core/TextUtil.h"
#include "modules/serial/CpmPSC.h"
#include "modules/serial/CpmPSC_FIFO.h"
#include "modules/serial/PscUartPages.h"
#include "OrmixcfgRun.h"
#include "ProjectFixture.h"
#include "QtApp.h"
#include "RealClocks.h"
#include "RecordingUi.h"
#include "TempDir.h"

#include <QScrollArea>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// One clock module, the pin multiplexer and four controllers under PSCMODS. The name PSC1 appears
// twice, as the PSC controller and as its PSC_FIFO child, so lookups in projects built from this
// text pass the type as well as the name.
const std::string kCfg = "CDM CDM NONE -\n"
                         "GPIO GPIO NONE -\n{\n  GPIO GPIO_PSC1 NONE -\n}\n"
                         "PSC PSCMODS NONE -\n{\n"
                         "  PSC1 PSC NONE -\n  {\n    PSC1 PSC_FIFO NONE -\n  }\n"
                         "  PSC2 PSC NONE -\n"
                         "  PSC4 PSC NONE -\n"
                         "  PSC6 PSC NONE -\n"
                         "}\n";

// PSC1 pins routed as UART1 without CD.
const std::string kUartPins = "#define GPIO_PORT_CONFIG_INIT 0x00000004U\n";

// Plain substring search, so case and spacing count. The header tests depend on this: "#define
// PSC1_CCR_INIT" with one space and "#define   PSC1_CCR_INIT" with three are different matches.
bool Has(const std::string& text, const std::string& what)
{
    return text.find(what) != std::string::npos;
}

bool HasWarning(TestProject& p, const std::string& text)
{
    // Tests write register values directly, past the controls. Validating first makes the warnings
    // describe the registers as they are now and not as they were at the last check.
    p.doc.ValidateAll(true);
    for (const auto& t : p.WarningTexts())
        if (Has(t, text))
            return true;
    return false;
}

// Compares the module pointer as well as the text. Several controllers can raise the same pin
// message, and a match on text alone could be satisfied by a different PSC.
bool HasWarningOf(TestProject& p, const CModuleBase* m, const std::string& text)
{
    p.doc.ValidateAll(true);
    for (const auto& w : p.doc.Warnings())
        if (w->module == m && Has(w->text, text))
            return true;
    return false;
}

template <class Page>
Page& PageOf(CpmPSC& psc, CpmPSC::Page kind)
{
    // The cast is unchecked: the Page type named by the caller must be the class that PageAt holds
    // for this kind, otherwise the behaviour is undefined.
    return static_cast<Page&>(psc.PageAt(kind));
}

std::string Text(CpmPSC& psc, CpmPSC::Page page, int id)
{
    // Control ids are local to a page class. The MIR and FIR pages even share the CPscIrdaPage
    // ids, so FullId has to combine the id with the page before the module can find the text.
    return psc.ControlText(psc.PageAt(page).FullId(id));
}

} // namespace

TEST(Psc, VariantRowsAreNeverWrittenOnTheOtherVariantAndNeverLost)
{
    {
        // No chip is named here, and the expectations below are those of the Quorix variant. CCR
        // and AC97SLOTS are given on purpose although this variant has no such rows.
        TestProject p(kCfg, "#define PSC1_SICR_INIT 0x00100000U\n#define PSC1_CCR_INIT 0x12345678U\n"
                            "#define PSC1_AC97SLOTS_INIT 0x00000100U\n#define PSC1_BCLK_FDIV_INIT 0x0203U\n");
        auto* psc = p.Get<CpmPSC>("PSC1", "PSC");
        ASSERT_NE(psc, nullptr);
        EXPECT_EQ(psc->Reg(CpmPSC::BCLK_FDIV).value, 0x0203u);
        ASSERT_TRUE(p.Save());
        const std::string h = p.HeaderText();
        // One space after #define marks a row the configurator generates itself. Three spaces mark
        // a definition carried over from the user's header, which is how the checks below tell
        // written from preserved.
        EXPECT_TRUE(Has(h, "#define PSC1_BCLK_FDIV_INIT"));
        EXPECT_TRUE(Has(h, "#define PSC1_SR_CSR_ENADIV16"));
        // The QuorixB rows stay in the header as the user's own definitions.
        EXPECT_FALSE(Has(h, "#define PSC1_CCR_INIT"));
        EXPECT_TRUE(Has(h, "#define   PSC1_CCR_INIT                  0x12345678U"));
        EXPECT_TRUE(Has(h, "#define   PSC1_AC97SLOTS_INIT"));
    }
    {
        TestProject p(kCfg, "#define PSC1_SICR_INIT 0x00100000U\n#define PSC1_CCR_INIT 0x05000100U\n"
                            "#define PSC1_BCLK_FDIV_INIT 0x0203U\n",
                      "QuorixB");
        auto* psc = p.Get<CpmPSC>("PSC1", "PSC");
        EXPECT_EQ(psc->Reg(CpmPSC::CCR).value, 0x05000100u);
        // Both getters return one more than the stored field: the byte 0x01 in CCR gives a bit
        // clock divider of 2, and the top byte 0x05 gives a frame sync divider of 6.
        EXPECT_EQ(psc->BitClockDivider(), 2u);
        EXPECT_EQ(psc->FrameSyncDivider(), 6u);
        ASSERT_TRUE(p.Save());
        const std::string h = p.HeaderText();
        EXPECT_TRUE(Has(h, "#define PSC1_CCR_INIT"));
        EXPECT_FALSE(Has(h, "SR_CSR_ENADIV16"));
        // The mirror image of the first block: BCLK_FDIV is now the foreign row, so it must be
        // missing in the generated form and present in the preserved one.
        EXPECT_FALSE(Has(h, "#define PSC1_BCLK_FDIV_INIT"));
        EXPECT_TRUE(Has(h, "#define   PSC1_BCLK_FDIV_INIT"));
    }
}

// Loading turns the old switch into a clock select (1 gives 0x0000, 0 gives 0xEE00) unless CSR
// itself is defined, and saving derives the switch from CSR again.
TEST(Psc, LegacyClockSelectBothWays)
{
    struct Case {
        const char* chip;
        const char* body;
        uint32_t csr;
    } cases[] = {
        {"Quorix", "#define PSC1_SR_CSR_ENADIV16 1\n", 0x0000},
        {"Quorix", "#define PSC1_SR_CSR_ENADIV16 0\n", 0xEE00},
        {"QuorixB", "#define PSC1_SR_CSR_ENADIV16 1\n", 0x0000},
        {"Quorix", "#define PSC1_SR_CSR_ENADIV16 1\n#define PSC1_CSR_INIT 0xEE00U\n", 0xEE00}, // CSR wins
    };
    for (const Case& c : cases) {
        TestProject p(kCfg, c.body, c.chip);
        EXPECT_EQ(p.Get<CpmPSC>("PSC1", "PSC")->Reg(CpmPSC::CSR).value, c.csr) << c.chip << " " << c.body;
    }
    // On Quorix the legacy switch follows the clock select whenever the header is written.
    TestProject p(kCfg, "#define PSC1_SR_CSR_ENADIV16 1\n");
    auto* psc = p.Get<CpmPSC>("PSC1", "PSC");
    // The project was loaded with the switch at 1. Changing just the register shows that the saved
    // 0 is computed from CSR at write time and not copied from the loaded header.
    psc->Reg(CpmPSC::CSR).value = 0xEE00;
    ASSERT_TRUE(p.Save());
    EXPECT_TRUE(Has(p.HeaderText(), "#define PSC1_SR_CSR_ENADIV16              0"));
}

TEST(Psc, ModesOfferedPerInstanceAndCounterTimerPacking)
{
    // The mode sits in bits 24 to 27 of SICR. 0xF on PSC1 is the 32-bit codec; 0x1 on PSC4 is a
    // codec value that this instance does not offer.
    TestProject p(kCfg, std::string("#define PSC1_SICR_INIT 0x0F100000U\n#define PSC4_SICR_INIT 0x01100000U\n") + kUartPins);
    auto* psc1 = p.Get<CpmPSC>("PSC1", "PSC");
    auto* psc4 = p.Get<CpmPSC>("PSC4", "PSC");
    auto* psc6 = p.Get<CpmPSC>("PSC6", "PSC");
    EXPECT_EQ(psc1->CurrentMode(), CpmPSC::CODEC32);
    // These are mode indices, not SICR field values; ModeValue converts an index to its field. The
    // gap from 2 to 5 shows that an instance's list need not be contiguous, so a list position
    // must not be taken for a mode.
    EXPECT_EQ(psc1->OfferedModes(), (std::vector<int>{0, 1, 6, 7, 8, 9, 10}));
    EXPECT_EQ(psc4->OfferedModes(), (std::vector<int>{0, 1}));
    EXPECT_EQ(psc6->OfferedModes().size(), 10u);
    // A codec value on PSC4: no mode, no page, no pin check.
    EXPECT_EQ(psc4->CurrentMode(), -1);
    EXPECT_EQ(psc4->CurrentPage(), nullptr);
    // Relies on the enum order: the mode pages come before PAGE_IRQ. The interrupt page belongs to
    // no mode and stays visible even when the mode is unknown.
    for (int page = 0; page < CpmPSC::PAGE_IRQ; ++page)
        EXPECT_FALSE(psc4->PageAt(static_cast<CpmPSC::Page>(page)).IsShown()) << page;
    EXPECT_TRUE(psc4->PageAt(CpmPSC::PAGE_IRQ).IsShown());
    EXPECT_FALSE(HasWarningOf(p, psc4, "PSC operation mode"));
    // PSC1 runs a codec while the multiplexer gives its pins to the UART.
    EXPECT_TRUE(HasWarningOf(p, psc1, "PSC operation mode"));

    psc1->SetCounterTimer(0x1234);
    // The 16-bit counter is split over two registers, high byte in CTUR and low byte in CTLR:
    // 0x1234 becomes 0x12 and 0x34, and the page's counter control joins them again.
    EXPECT_EQ(psc1->Reg(CpmPSC::CTUR).value, 0x12u);
    EXPECT_EQ(psc1->Reg(CpmPSC::CTLR).value, 0x34u);
    EXPECT_EQ(PageOf<CPscUartPage>(*psc1, CpmPSC::PAGE_UART).CounterCtrl().GetRegisterValue(), 0x1234u);
}

// No form is created here. The display texts come from validation alone, which the summary and the
// command line depend on.
TEST(Psc, UartRateAndSummaryWithoutAWindow)
{
    const std::string body = "#define PSC1_CSR_INIT 0x0000U\n#define PSC1_CTLR_INIT 0x12U\n"
                             "#define PSC1_MODEREG1_INIT 0x13U\n#define PSC1_MODEREG2_INIT 0x07U\n";
    TestProject p(kCfg, body + kUartPins);
    p.doc.ValidateAll(true);
    auto* psc = p.Get<CpmPSC>("PSC1", "PSC");
    // Counter 0x12 is 18, and 66 MHz / (32 * 18) = 114583.33, which is cut to a whole number and
    // not rounded.
    EXPECT_EQ(Text(*psc, CpmPSC::PAGE_UART, CPscUartPage::IDC_BAUD), "114583 bps");
    EXPECT_EQ(Text(*psc, CpmPSC::PAGE_UART, CPscUartPage::IDC_STOP_LEN), "1.000 bit");
    std::string out;
    psc->WriteSummary(out);
    EXPECT_TRUE(Has(out, "PSC Mode: UART, DCD Ignored")) << out;
    EXPECT_TRUE(Has(out, "UART Clock Source: IPB/32")) << out;
    EXPECT_TRUE(Has(out, "UART Baud Rate: 114583 bps")) << out;
    EXPECT_TRUE(Has(out, "IPC Interrupt                   : Disabled")) << out;
    // The summary describes the current mode, so a line from the SIR page would mean that settings
    // of an inactive page leak into the header.
    EXPECT_FALSE(Has(out, "SIR Baud")) << out;
    EXPECT_FALSE(HasWarningOf(p, psc, "PSC operation mode"));

    // Without the clock module there is no clock: the rate stops, nothing divides by zero.
    TestProject bare("PSC1 PSC NONE -\n", body);
    bare.doc.ValidateAll(true);
    EXPECT_EQ(Text(*bare.Get<CpmPSC>("PSC1"), CpmPSC::PAGE_UART, CPscUartPage::IDC_BAUD), "stopped");
}

TEST(Psc, DisplaysAtTheRealClocks)
{
    // The arithmetic in single-precision Hz, at every real crystal and both IP bus dividers.
    for (const RealClock& c : RealClocks()) {
        SCOPED_TRACE(c.Name());
        const float ipb = c.IpbHz();
        const float mclk = c.mclk * 1000000.0f;
        // PSC1: UART at IPB/32 with counter timer 18; PSC4 UART at counter 65535; PSC6: SIR,
        // 1.6 us wanted, counter 256 and timer 107, then MIR and FIR from MCLK.
        TestProject p(kCfg, c.Header() + "#define PSC1_CSR_INIT 0x0000U\n#define PSC1_CTLR_INIT 0x12U\n"
                                         "#define PSC6_SICR_INIT 0x04100000U\n#define PSC6_CSR_INIT 0x0000U\n"
                                         "#define PSC6_CTUR_INIT 0x01U\n#define PSC6_IRCR1_INIT 0x01U\n"
                                         "#define PSC6_IRSDR_INIT 0x6BU\n"
                                         "#define PSC4_CSR_INIT 0x0000U\n#define PSC4_CTUR_INIT 0xFFU\n"
                                         "#define PSC4_CTLR_INIT 0xFFU\n");
        p.doc.ValidateAll(true);
        auto* psc1 = p.Get<CpmPSC>("PSC1", "PSC");
        auto* psc4 = p.Get<CpmPSC>("PSC4", "PSC");
        auto* psc6 = p.Get<CpmPSC>("PSC6", "PSC");
        // The cast truncates toward zero like the module's own text. At 66 MHz, counter 65535
        // gives 31.47, so "31 bps" is expected.
        auto bps = [](float rate) { return std::to_string(static_cast<int>(rate)) + " bps"; };
        EXPECT_EQ(Text(*psc1, CpmPSC::PAGE_UART, CPscUartPage::IDC_BAUD), bps(ipb / static_cast<float>(32 * 18)));
        EXPECT_EQ(Text(*psc1, CpmPSC::PAGE_UART, CPscUartPage::IDC_IPB), ExpectedFrequencyText(ipb));
        EXPECT_EQ(Text(*psc4, CpmPSC::PAGE_UART, CPscUartPage::IDC_BAUD), bps(ipb / static_cast<float>(32 * 65535)));
        EXPECT_EQ(Text(*psc6, CpmPSC::PAGE_SIR, CPscSirPage::IDC_BAUD), bps(ipb / static_cast<float>(32 * 256)));
        const float pulse = 107.0f / ipb;
        EXPECT_EQ(Text(*psc6, CpmPSC::PAGE_SIR, CPscSirPage::IDC_PULSE), ExpectedTimeText(pulse));
        // Compares two booleans, so each clock checks either that the warning appears or that it
        // stays away. At 66 MHz, 107 clocks are 1.621 us, within the 0.1 us tolerance, and no
        // warning is expected.
        EXPECT_EQ(HasWarningOf(p, psc6, "SIR Pulse width should be set to 1.6 us"),
                  std::fabs(pulse - 1.6E-6f) > 1.0E-7f);
        // MIR from MCLK: IrDA divider 3, MIR divider 8.
        psc6->Reg(CpmPSC::SICR).value = 0x05900000;
        // Divider fields hold one less than the divider: 0x0002 here means 3, and 0x07 in IRMDR
        // means 8. The FIR settings further down follow the same rule, with 0x0001 for 2 and 0x03
        // for 4.
        psc6->Reg(CpmPSC::BCLK_FDIV).value = 0x0002;
        psc6->Reg(CpmPSC::IRMDR).value = 0x07;
        // The texts are computed values. Without another validation after the register writes they
        // would still show the SIR setup.
        p.doc.ValidateAll(true);
        // Divided in two steps on purpose. In single precision, mclk / 24 can differ in the last
        // bit from mclk / 3 / 8, so the expectation has to follow the same stages as the module.
        const float irda = mclk / 3.0f, mir = irda / 8.0f;
        EXPECT_EQ(Text(*psc6, CpmPSC::PAGE_MIR, CPscIrdaPage::IDC_SOURCE), ExpectedFrequencyText(mclk));
        EXPECT_EQ(Text(*psc6, CpmPSC::PAGE_MIR, CPscIrdaPage::IDC_IRDA_CLK), ExpectedFrequencyText(irda));
        EXPECT_EQ(Text(*psc6, CpmPSC::PAGE_MIR, CPscIrdaPage::IDC_MODE_FREQ), ExpectedFrequencyText(mir));
        // With a total divider of 24, the warning stays away just when MCLK is within 240 kHz of
        // 27.648 MHz, since 24 * 1.152 = 27.648.
        EXPECT_EQ(HasWarningOf(p, psc6, "MIR Clock frequency should be set to 1.152 MHz"),
                  std::fabs(mir - 1152000.0f) > 10000.0f);
        // FIR from MCLK: IrDA divider 2, FIR divider 4.
        psc6->Reg(CpmPSC::SICR).value = 0x06900000;
        psc6->Reg(CpmPSC::BCLK_FDIV).value = 0x0001;
        psc6->Reg(CpmPSC::IRFDR).value = 0x03;
        p.doc.ValidateAll(true);
        const float fir = mclk / 2.0f / 4.0f;
        EXPECT_EQ(Text(*psc6, CpmPSC::PAGE_FIR, CPscIrdaPage::IDC_MODE_FREQ), ExpectedFrequencyText(fir));
        EXPECT_EQ(HasWarningOf(p, psc6, "FIR frequency should be set to 8MHz"), std::fabs(fir - 8000000.0f) > 100000.0f);
    }
}

TEST(Psc, PinCheckNamesTheMultiplexer)
{
    // The multiplexer leaves PSC1's pins as GPIO: the controller says so.
    TestProject p(kCfg, "#define PSC1_SICR_INIT 0x00100000U\n#define GPIO_PORT_CONFIG_INIT 0x00000000U\n");
    EXPECT_TRUE(HasWarning(p, "The applicable GPIO pin-port multiplexer is not configured well")) << p.WarningTexts().size();
    // PSC6 in a codec mode on an instance whose table has its pins; PSC4 in UART has its own list too.
    EXPECT_NE(CpmPSC::PinList(CpmPSC::PAGE_UART, 3, true), nullptr);
    // PinList is called without a project and returns a pointer to a list closed by PIN_END. The
    // result can be null, as the SIR case below shows, so it has to be tested before it is
    // dereferenced.
    EXPECT_EQ(*CpmPSC::PinList(CpmPSC::PAGE_UART, 2, true),
              (PinRequirement{0x20003, 0x20008, 0x20002, 0x20007, PIN_END}));
    EXPECT_EQ(CpmPSC::PinList(CpmPSC::PAGE_SIR, 0, false), nullptr);
}

TEST(Psc, EnablingRulesOfThePages)
{
    // Creating widgets needs a live Qt application object, so this must come before the first
    // CreateForm.
    TestApp();
    for (const char* chip : {"Quorix", "QuorixB"}) {
        const bool b = std::string(chip) == "QuorixB";
        TestProject p(kCfg, "#define PSC6_SICR_INIT 0x04100000U\n#define PSC1_SICR_INIT 0x03100000U\n", chip);
        auto* psc6 = p.Get<CpmPSC>("PSC6", "PSC");
        auto* psc1 = p.Get<CpmPSC>("PSC1", "PSC");
        auto& sir = psc6->PageAt(CpmPSC::PAGE_SIR);
        auto& uart = psc6->PageAt(CpmPSC::PAGE_UART);
        auto& irq1 = psc1->PageAt(CpmPSC::PAGE_IRQ);
        EXPECT_TRUE(sir.IsShown());
        EXPECT_FALSE(uart.IsShown());
        // SIR "Set": only with a clock and the 1.6 us choice (IRCR1 bit 7 set).
        EXPECT_FALSE(psc6->IsControlEnabled(sir.FullId(CPscSirPage::IDC_SET)));
        // Bits are counted from the most significant end, so bit 7 of this 8-bit register is the
        // mask 0x01.
        psc6->Reg(CpmPSC::IRCR1).value = 0x01;
        // Enable flags are recomputed on request. A direct register write leaves them as they were
        // until this call.
        psc6->UpdateControlStates();
        EXPECT_TRUE(psc6->IsControlEnabled(sir.FullId(CPscSirPage::IDC_SET)));
        // QuorixB-only items.
        EXPECT_EQ(psc6->IsControlShown(sir.FullId(CPscSirPage::IDC_EOF)), b) << chip;
        EXPECT_EQ(psc6->IsControlShown(uart.FullId(CPscUartPage::IDC_EOF_CAPTION)), b) << chip;
        EXPECT_EQ(psc6->IsControlShown(psc6->PageAt(CpmPSC::PAGE_IRQ).FullId(CPscIrqPage::IDC_ERROR)), b) << chip;
        // AC97 interrupts: PSC1 and PSC2 on QuorixB only, enabled in enhanced AC97 mode only.
        const int status = irq1.FullId(CPscIrqPage::IDC_AC97_STATUS);
        EXPECT_EQ(psc1->IsControlShown(status), b) << chip;
        EXPECT_FALSE(psc6->IsControlShown(psc6->PageAt(CpmPSC::PAGE_IRQ).FullId(CPscIrqPage::IDC_AC97_STATUS)));
        EXPECT_FALSE(psc1->IsControlEnabled(status));
        // Gives 0x03110000, the AC97 mode with the enhanced bit. The control is then enabled on
        // both chips, although it is shown on QuorixB alone: showing and enabling are separate
        // rules, and both have to be checked.
        psc1->Reg(CpmPSC::SICR).value |= 0x00010000;
        psc1->UpdateControlStates();
        EXPECT_TRUE(psc1->IsControlEnabled(status));
        psc1->Reg(CpmPSC::SICR).value = 0x00110000; // enhanced bit, but UART
        psc1->UpdateControlStates();
        EXPECT_FALSE(psc1->IsControlEnabled(status));
        // The form: mode list items are the instance's modes, the spin ranges follow the variant.
        psc6->CreateForm(nullptr);
        EXPECT_TRUE(Has(psc6->ControlText(psc6->PageAt(CpmPSC::PAGE_FIR).FullId(CPscIrdaPage::IDC_ORIGIN)),
                        "ormix:CDM/CDM/1006"));
        EXPECT_EQ(psc6->ModeCtrl().Items().size(), 10u);
        // Closes the form before the project goes out of scope at the end of the loop pass.
        psc6->DestroyForm();
    }
}

TEST(Psc, SirAndIrdaWarningsOnlyOnTheCurrentPage)
{
    // SIR: 1.6 us wanted, 0x33 clocks at 66 MHz are 0.77 us.
    TestProject p(kCfg, "#define PSC6_SICR_INIT 0x04100000U\n#define PSC6_IRCR1_INIT 0x01U\n");
    EXPECT_TRUE(HasWarning(p, "SIR Pulse width should be set to 1.6 us"));
    auto* psc = p.Get<CpmPSC>("PSC6", "PSC");
    // 106 clocks at 66 MHz are 1.606 us, close enough to 1.6 us for the warning to go away.
    psc->Reg(CpmPSC::IRSDR).value = 106;
    p.doc.ValidateAll(true);
    EXPECT_FALSE(HasWarning(p, "SIR Pulse width"));
    // The bad value is restored before the switch to UART. Otherwise the missing warning could be
    // due to a good pulse width and would say nothing about the page rule.
    psc->Reg(CpmPSC::IRSDR).value = 0x33;
    psc->Reg(CpmPSC::SICR).value = 0x00100000; // UART: the SIR page is not current
    p.doc.ValidateAll(true);
    EXPECT_FALSE(HasWarning(p, "SIR Pulse width"));

    // FIR: divider field 0 shows 1, outside 4..16; the frequency is far from 8 MHz.
    psc->Reg(CpmPSC::SICR).value = 0x06900000; // FIR, internal clock (MCLK)
    p.doc.ValidateAll(true);
    EXPECT_TRUE(HasWarning(p, "FIR Divider must be set in range 4..16"));
    EXPECT_TRUE(HasWarning(p, "FIR frequency should be set to 8MHz"));
    // MIR: divider 1 and no rate.
    psc->Reg(CpmPSC::SICR).value = 0x05900000;
    p.doc.ValidateAll(true);
    // The FIR divider field is still out of range. Its warnings vanish because FIR is no longer
    // the current mode.
    EXPECT_FALSE(HasWarning(p, "FIR"));
    EXPECT_TRUE(HasWarning(p, "MIR Divider should be set in range 8..128"));
    EXPECT_TRUE(HasWarning(p, "MIR Clock frequency should be set to 1.152 MHz"));
}

TEST(Psc, IrdaSetSearchWritesTheChosenPair)
{
    // Stands in for the choice dialog: it records each list offered and answers from
    // choiceAnswers, so OnSet runs without a user. Answers must be queued before the call.
    RecordingUi ui;
    // MIR at 0.576 MHz from the 48 MHz fractional divider (external clock choice).
    TestProject p(kCfg, "#define PSC6_SICR_INIT 0x05100000U\n#define PSC6_IRMDR_INIT 0x80U\n"
                        "#define CDM_FD_ENABLE_INIT 0x01U\n#define CDM_FD_COUNTERS_INIT 0x3333U\n");
    auto* psc = p.Get<CpmPSC>("PSC6", "PSC");
    auto& mir = PageOf<CPscMirPage>(*psc, CpmPSC::PAGE_MIR);
    // Bit 0x80 in IRMDR selects the half rate, hence MirSearch(true). 48 MHz / 576 kHz is 83.3;
    // the nearest usable product is 84, so (3, 28) and (7, 12) tie and the smaller first divider
    // leads.
    const auto expected = psc::SearchIrdaDividers(48e6f, psc::MirSearch(true));
    ASSERT_FALSE(expected.empty());
    ui.choiceAnswers = {0};
    mir.OnSet();
    ASSERT_EQ(ui.choices.size(), 1u);
    EXPECT_EQ(ui.choices[0].items.size(), expected.size());
    EXPECT_EQ(mir.DividerCtrl().GetRegisterValue(), static_cast<uint32_t>(expected[0].first));
    EXPECT_EQ(mir.ModeDivider(), static_cast<uint32_t>(expected[0].second));
    // The chosen pair gives 571.4 kHz, 4.6 kHz off the target and inside the 10 kHz tolerance, so
    // applying a search result also clears the MIR warnings.
    EXPECT_FALSE(HasWarning(p, "MIR"));

    // FIR from 33 MHz: no pair reaches 8 MHz; the single item changes nothing.
    psc->Reg(CpmPSC::SICR).value = 0x06900000;
    // The smallest products start at 2 * 4 = 8, so 33 MHz reaches 4.125 MHz at best. Both
    // registers are kept to prove that picking the message line writes nothing.
    const uint32_t before = psc->Reg(CpmPSC::BCLK_FDIV).value, fdr = psc->Reg(CpmPSC::IRFDR).value;
    ui.choiceAnswers = {0};
    PageOf<CPscFirPage>(*psc, CpmPSC::PAGE_FIR).OnSet();
    ASSERT_EQ(ui.choices.size(), 2u);
    // The list is never empty: the "nothing found" text is an item of its own and can be selected,
    // so OnSet must not treat its index as a divider pair.
    ASSERT_EQ(ui.choices[1].items.size(), 1u);
    EXPECT_EQ(ui.choices[1].items[0].text, "no suitable dividers found");
    EXPECT_EQ(psc->Reg(CpmPSC::BCLK_FDIV).value, before);
    EXPECT_EQ(psc->Reg(CpmPSC::IRFDR).value, fdr);

    // External clock from the pin (the clock module takes the IrDA clock from PSC6_3): no search at all.
    psc->Reg(CpmPSC::SICR).value = 0x06100000;
    FindModule(&p.doc, "CDM")->FindRegister("EXT_48MHZ_EN_INIT")->value = 0x01;
    PageOf<CPscFirPage>(*psc, CpmPSC::PAGE_FIR).OnSet();
    // Still two: the request was dropped before a dialog opened, because the frequency of a clock
    // from a pin is unknown and there is nothing to divide.
    EXPECT_EQ(ui.choices.size(), 2u);
    psc->Recalculate();
    EXPECT_EQ(Text(*psc, CpmPSC::PAGE_FIR, CPscIrdaPage::IDC_SOURCE), "Ext. pin");
}

TEST(PscFifo, ResetStateAndStartupTasks)
{
    // No FIFO register is given, so the summary below shows the values the module starts with.
    TestProject p(kCfg, "#define PSC1_SICR_INIT 0x00100000U\n");
    auto* fifo = p.Get<CpmPSC_FIFO>("PSC1", "PSC_FIFO");
    ASSERT_NE(fifo, nullptr);
    std::string out;
    fifo->WriteSummary(out);
    EXPECT_TRUE(Has(out, "TX FIFO Alarm Level: 127")) << out;
    EXPECT_TRUE(Has(out, "RX FIFO Alarm Level: 0")) << out;
    EXPECT_TRUE(Has(out, "TX FIFO Granularity: Full - 4 bytes")) << out;
    EXPECT_TRUE(Has(out, "RX FIFO Granularity: 1 byte")) << out;
    for (int b = 0; b < CpmPSC_FIFO::kTaskCount; ++b)
        fifo->TaskCtrl(b).SetChecked(true);
    // Ticking every task sets bits 1 to 7 and leaves bit 0 clear, since no task control maps to
    // it.
    EXPECT_EQ(fifo->Reg(CpmPSC_FIFO::INITCOMMANDS).value, 0xFEu);
}

TEST(Psc, HeaderRoundTripInEveryMode)
{
    // One controller per mode page, each with settings off their reset values.
    const std::string body = "#define PSCn_CSR_INIT 0x0000U\n#define PSCn_CTUR_INIT 0x01U\n#define PSCn_CTLR_INIT 0x02U\n"
                             "#define PSCn_MODEREG2_INIT 0x4FU\n#define PSCn_IMR_INIT 0x8200U\n#define PSCn_IRCR1_INIT 0x25U\n"
                             "#define PSCn_IRMDR_INIT 0x9FU\n#define PSCn_IRFDR_INIT 0x05U\n#define PSCn_BCLK_FDIV_INIT 0x0703U\n"
                             "#define PSCn_CCR_INIT 0x07000300U\n#define PSCn_AC97SLOTS_INIT 0x00C00300U\n";
    struct Case {
        const char* psc;
        const char* chip;
        uint32_t sicr;
    } cases[] = {
        {"PSC6", "Quorix", 0x08100000},  {"PSC6", "Quorix", 0x0C100000},  {"PSC6", "Quorix", 0x05900000},
        {"PSC6", "Quorix", 0x06900000},  {"PSC2", "Quorix", 0x02900000},  {"PSC2", "QuorixB", 0x02D0C000},
        {"PSC2", "Quorix", 0x01104800},  {"PSC2", "QuorixB", 0x03110000},
    };
    for (const Case& c : cases) {
        const std::string label = std::string(c.psc) + " " + c.chip + " " + std::to_string(c.sicr);
        // PSCn is a placeholder, replaced by the instance name so that one body serves every case.
        TestProject p(kCfg, ormix::ReplaceAll(body, "PSCn", c.psc), c.chip);
        auto* psc = p.Get<CpmPSC>(c.psc, "PSC");
        // Set after loading, so the mode reaches the header through the save and not by being
        // carried over from the input text.
        psc->Reg(CpmPSC::SICR).value = c.sicr;
        ASSERT_TRUE(p.Save()) << label;
        // A second document loads the saved files from scratch. Comparing with it proves that the
        // header text alone holds the state.
        CProjDoc again;
        again.SetProgramFolder(p.Dir().str() + "/");
        again.SetSecondary(true);
        ASSERT_TRUE(again.OpenProject((p.Dir() / "p").string())) << label;
        auto* back = dynamic_cast<CpmPSC*>(FindModule(&again, c.psc, "PSC"));
        ASSERT_NE(back, nullptr);
        // Goes over every register, including those the current mode does not use, so settings of
        // inactive modes must survive a save as well.
        for (int r = 0; r < CpmPSC::REG_COUNT; ++r)
            EXPECT_EQ(back->Reg(r).value, psc->Reg(r).value) << label << " " << psc->Reg(r).name;
        EXPECT_EQ(back->CurrentMode(), psc->CurrentMode()) << label;
        EXPECT_TRUE(Has(p.HeaderText(), std::string("PSC Mode: ") + CpmPSC::ModeName(psc->CurrentMode()))) << label;
    }
}

TEST(Psc, FormsFitTheModulePane)
{
    TestApp();
    for (const char* chip : {"Quorix", "QuorixB"}) {
        TestProject p(kCfg, "", chip);
        for (const char* name : {"PSC1", "PSC6"}) {
            auto* psc = p.Get<CpmPSC>(name, "PSC");
            QWidget* form = psc->CreateForm(nullptr);
            // Every page in turn, the widest one decides.
            for (int mode : psc->OfferedModes()) {
                // Replaces the mode field alone and keeps the other SICR bits. ModeValue is needed
                // because the index in OfferedModes is not the value stored in the register.
                psc->Reg(CpmPSC::SICR).value = (psc->Reg(CpmPSC::SICR).value & ~0x0F000000u) | (CpmPSC::ModeValue(mode) << 24);
                // Brings the page of the new mode to the front; without it each pass would measure
                // the same layout.
                psc->RefreshControls();
                auto* area = qobject_cast<QScrollArea*>(form);
                ASSERT_NE(area, nullptr);
                // Measures the widget inside the scroll area. The area itself can shrink and
                // scroll, so its own size hint would hide content that is too wide.
                EXPECT_LE(area->widget()->minimumSizeHint().width(), 560) << chip << " " << name << " " << mode;
            }
            psc->DestroyForm();
        }
    }
}

// Runs the real program in its own process on files written here: first a check that reports, then
// a reprocess that rewrites the header.
TEST(Psc, ReprocessAndCheckFromTheCommandLine)
{
    TempDir dir("psccli");
    WriteFileBytes(dir / "Quorix.cfg", kCfg);
    const auto header = dir / "p" / "ApplicationConfig" / "appconfig.h";
    const std::string head = "#define APPCFG_QUORIX\n#define APPCFG_EXTCLK 33000000L\n";
    // PSC1 as UART near 115200 bps (IPB 66 MHz / (32 * 18)), PSC6 in FIR mode; only PSC1's pins are routed.
    WriteFileBytes(header, head + kUartPins
                               + "#define PSC1_CSR_INIT 0x0000U\n#define PSC1_CTLR_INIT 0x12U\n#define PSC1_MODEREG1_INIT 0x13U\n"
                                 "#define PSC1_INITCOMMANDS 0xE6U\n"
                                 "#define PSC6_SICR_INIT 0x06900000U\n#define PSC6_IRFDR_INIT 0x03U\n"
                                 "#define PSC2_SICR_INIT 0x02900000U\n");
    const std::string project = (dir / "p").string();
    const ProcessResult check = RunOrmixcfg({"--check", project});
    const std::string& out = check.out;
    // Pending warnings make the check exit with 1, while the reprocess below succeeds with 0 on
    // the same project: warnings do not stop the header from being written.
    EXPECT_EQ(check.exitCode, 1);
    EXPECT_TRUE(Has(out, "PSC6: The applicable GPIO pin-port multiplexer is not configured well")) << out;
    EXPECT_TRUE(Has(out, "PSC6: FIR frequency should be set to 8MHz")) << out;
    // PSC1 has its pins routed and a valid UART setup, so its name must not appear at all. This
    // guards against messages attached to the wrong controller.
    EXPECT_FALSE(Has(out, "PSC1:")) << out;

    EXPECT_EQ(RunOrmixcfg({"/reprocess", project}).exitCode, 0);
    // Read after the reprocess, so the summaries below are generated text; the header written
    // above contained none of them.
    const std::string h = ReadFileBytes(header.string());
    EXPECT_TRUE(Has(h, "PSC1 Configuration")) << h;
    EXPECT_TRUE(Has(h, "UART Baud Rate: 114583 bps")) << h;
    EXPECT_TRUE(Has(h, "UART Clock Source: IPB/32")) << h;
    EXPECT_TRUE(Has(h, "PSC Mode: IrDA FIR")) << h;
    EXPECT_TRUE(Has(h, "FIR Frequency: ")) << h;
    EXPECT_TRUE(Has(h, "PSC1_FIFO Configuration")) << h;
    EXPECT_TRUE(Has(h, "PSC Mode: CODEC 16-bit Data")) << h;
    EXPECT_TRUE(Has(h, "Codec Mode: Codec")) << h;
    EXPECT_TRUE(Has(h, "BitClk Freq.: 16.5 MHz")) << h;
    // The start-up commands given in the input must come back unchanged, now in the generated
    // column layout.
    EXPECT_TRUE(Has(h, "#define PSC1_INITCOMMANDS                 0xE6U")) << h;
}
