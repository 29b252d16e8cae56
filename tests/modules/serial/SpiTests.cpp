// The SPI controller: the divisor list and its search, the pin function table with its
// direction warnings, the pin check, the clock display and a header round trip.
#include "modules/serial/CpmSPI.h"
#include "ProjectFixture.h"
#include "QtApp.h"
#include "RealClocks.h"

#include <QComboBox>
#include <QScrollArea>

#include <gtest/gtest.h>

namespace {

// The CDM line gives the SPI its clock source. PinCheckAndMissingClock leaves that line out to get
// the n/a reading.
const std::string kCfg = "CDM CDM NONE -\n"
                         "GPIO GPIO NONE -\n"
                         "ICTL ICTL NONE -\n{\n  ICTL ICTL_PER NONE -\n}\n"
                         "SPI SPI NONE -\n";

// With this port setting the SPI pin check passes. Tests that expect an empty warning list need
// it, because otherwise the "not configured well" warning is raised.
const std::string kAltSpiPins = "#define GPIO_PORT_CONFIG_INIT 0x20000000U\n";

bool HasWarningOf(TestProject& p, const CModuleBase* m, const std::string& text)
{
    // Tests write register values directly, so the whole document is validated again here before
    // the list is searched. A caller that uses this helper needs no ValidateAll of its own.
    p.doc.ValidateAll(true);
    for (const auto& w : p.doc.Warnings())
        if (w->module == m && w->text.find(text) != std::string::npos)
            return true;
    return false;
}

std::string Fn(CpmSPI& spi, int pin)
{
    // The four pin texts have consecutive control ids in the order of the pin enumeration, so a
    // pin number serves as the offset.
    return spi.ControlText(CpmSPI::IDC_FUNC_BASE + pin);
}

} // namespace

TEST(Spi, DivisorListOrderAndStorage)
{
    // The low three bits of an item plus one give the factor, and the next three bits plus one
    // give the power of two. Item 63 has 7 in both fields, so it reads 8*2^8 = 2048.
    EXPECT_EQ(CpmSPI::DivisorText(0), "2 (1*2^1)");
    EXPECT_EQ(CpmSPI::DivisorText(1), "4 (2*2^1)");
    EXPECT_EQ(CpmSPI::DivisorText(7), "16 (8*2^1)");
    EXPECT_EQ(CpmSPI::DivisorText(8), "4 (1*2^2)");
    EXPECT_EQ(CpmSPI::DivisorText(63), "2048 (8*2^8)");
    // '4 (1*2^2)' and '4 (2*2^1)' store R and P in their own nibbles; bits 0x88 stay.
    EXPECT_EQ(CpmSPI::StoreItem(0x00, 8), 0x01u);
    // The factor field goes to bits 4 to 6 and the power field to bits 0 to 2. Item 1 therefore
    // becomes 0x10, while item 8, which also divides by 4, becomes 0x01.
    EXPECT_EQ(CpmSPI::StoreItem(0x00, 1), 0x10u);
    EXPECT_EQ(CpmSPI::StoreItem(0x88, 8), 0x89u);
    EXPECT_EQ(CpmSPI::StoreItem(0xFF, 0), 0x88u);
    // Bits 0x88 are set in each round, so the way back from register to item must ignore them as
    // well.
    for (int v = 0; v < CpmSPI::kDivisorItems; ++v)
        EXPECT_EQ(CpmSPI::ItemOfRegister(CpmSPI::StoreItem(0x88, v)), v);
}

TEST(Spi, DivisorSearchAtItsLimits)
{
    // The search returns the smallest divisor that keeps the clock at or below maxHz, and -1 when
    // there is none or an input is zero. Where two items share a divisor the lower one wins: 32.9
    // MHz needs /4, which items 1 and 8 both give, and the answer is 1.
    struct Case {
        double ipb, maxHz;
        int item;
    } cases[] = {
        {66e6, 33e6, 0},               // the smallest divisor exactly
        {66e6, 1e9, 0},                // anything faster than IPB / 2 still gets /2
        {66e6, 32.9e6, 1},             // /4: the first item of the two that give it
        {66e6, 66e6 / 2048, 63},       // the largest divisor exactly
        {66e6, 66e6 / 2048 - 1, -1},   // slower than any divisor reaches
        {66e6, 66e6 / 1792, 62},       // 7*2^8, not 8*2^8
        {0, 1e6, -1},                  // no IP bus clock
        {66e6, 0, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CpmSPI::FindItem(c.ipb, c.maxHz), c.item) << c.ipb << " " << c.maxHz;
}

TEST(Spi, ClockAtTheRealClocksForEveryDivisor)
{
    // IPB MHz x 1 000 000 / divisor in double precision, shown as a single-precision Hz.
    for (const RealClock& c : RealClocks()) {
        TestProject p(kCfg, c.Header() + "#define SPI_SPICR1_INIT 0x54U\n");
        auto* spi = p.Get<CpmSPI>("SPI", "SPI");
        ASSERT_NE(spi, nullptr);
        for (int v = 0; v < CpmSPI::kDivisorItems; ++v) {
            // The value is written past the form, so Recalculate has to run before the display can
            // be read.
            spi->Reg(CpmSPI::SPIBR).value = CpmSPI::StoreItem(0, v);
            spi->Recalculate();
            const double divisor = ((v & 7) + 1) << (((v >> 3) & 7) + 1);
            // The order of operations matters because the comparisons below are exact: multiply
            // and divide in double, then narrow to float once. Doing it all in float could differ
            // in the last bit.
            const auto hz = static_cast<float>(static_cast<double>(c.ipb) * 1000000.0 / divisor);
            EXPECT_EQ(spi->ShownValue(CpmSPI::IDC_CLOCK), static_cast<double>(hz)) << c.Name() << " item " << v;
            EXPECT_EQ(spi->ControlText(CpmSPI::IDC_CLOCK), ExpectedFrequencyText(hz)) << c.Name() << " item " << v;
        }
    }
}

TEST(Spi, PinFunctionTable)
{
    using S = CpmSPI::PinState;
    // The flags stand for enabled, master, bidirectional and slave-select output, followed by the
    // output directions of MISO, MOSI, SCK and SS. With the first flag false the other three
    // change nothing, and each pin is plain GPIO in its own direction.
    struct Case {
        S s;
        const char* miso;
        const char* mosi;
        const char* sck;
        const char* ss;
    } cases[] = {
        {S{}, "GPIO Input", "GPIO Input", "GPIO Input", "GPIO Input"},
        {S{false, true, false, true, {true, true, true, true}}, "GPIO Output", "GPIO Output", "GPIO Output",
         "GPIO Output"},
        {S{true, true, false, false, {}}, "SPI Master Input", "ERROR: Please set pin as Output",
         "ERROR: Please set pin as Output", "SPI SS Input with MODF Feature"},
        {S{true, true, false, false, {false, true, true, false}}, "SPI Master Input", "SPI Master Output",
         "SPI SCK Output", "SPI SS Input with MODF Feature"},
        {S{true, true, false, true, {false, true, true, true}}, "SPI Master Input", "SPI Master Output",
         "SPI SCK Output", "SPI SS Output"},
        // Slave-select output wanted but the pin is an input: no SPI function at all.
        {S{true, true, false, true, {false, true, true, false}}, "SPI Master Input", "SPI Master Output",
         "SPI SCK Output", "GPIO Input"},
        {S{true, false, false, false, {}}, "ERROR: Please set pin as Output", "SPI Slave Input", "SPI SCK Input",
         "SPI SS Input"},
        {S{true, false, true, false, {false, true, false, false}}, "SPI Slave I/O", "GPIO Output", "SPI SCK Input",
         "SPI SS Input"},
        {S{true, true, true, false, {false, false, true, false}}, "GPIO Input", "SPI Master I/O", "SPI SCK Output",
         "SPI SS Input with MODF Feature"},
    };
    int n = 0;
    for (const Case& c : cases) {
        auto fn = CpmSPI::PinFunctions(c.s);
        EXPECT_EQ(fn[CpmSPI::MISO], c.miso) << n;
        EXPECT_EQ(fn[CpmSPI::MOSI], c.mosi) << n;
        EXPECT_EQ(fn[CpmSPI::SCK], c.sck) << n;
        EXPECT_EQ(fn[CpmSPI::SS], c.ss) << n;
        ++n;
    }
}

TEST(Spi, ResetStateThenMasterWithDirectionWarnings)
{
    TestProject p(kCfg, kAltSpiPins);
    auto* spi = p.Get<CpmSPI>("SPI", "SPI");
    ASSERT_NE(spi, nullptr);
    // The header has no SPI define, so the module is marked as included by hand. The warnings of a
    // module that is not included are left out of the normal list.
    spi->SetIncluded(true);
    p.doc.ValidateAll(true);
    for (int pin = 0; pin < CpmSPI::PIN_COUNT; ++pin)
        EXPECT_EQ(Fn(*spi, pin), "GPIO Input");
    // The baud register is still zero, which is item 0, so the 66 MHz IP bus clock is divided by
    // 2.
    EXPECT_EQ(spi->ControlText(CpmSPI::IDC_CLOCK), "33 MHz");
    EXPECT_TRUE(p.WarningTexts().empty());

    spi->Reg(CpmSPI::SPICR1).value = 0x54; // enabled master
    EXPECT_TRUE(HasWarningOf(p, spi, "The SPI MOSI pin should be configured as output"));
    EXPECT_TRUE(HasWarningOf(p, spi, "The SPI SCK pin should be configured as output"));
    // A master reads MISO, so leaving that pin as an input is correct and must raise nothing.
    EXPECT_FALSE(HasWarningOf(p, spi, "The SPI MISO pin"));
    EXPECT_EQ(Fn(*spi, CpmSPI::SS), "SPI SS Input with MODF Feature");
    spi->Reg(CpmSPI::SPIDDR).value = 0x06; // MOSI and SCK outputs
    p.doc.ValidateAll(true);
    EXPECT_TRUE(p.WarningTexts().empty());
    EXPECT_EQ(Fn(*spi, CpmSPI::MOSI), "SPI Master Output");

    // Through the form: the list item '4 (1*2^2)' at list position 8.
    TestApp();
    // Qt widgets need an application object, which is why TestApp is called before the form is
    // created.
    QWidget* form = spi->CreateForm(nullptr);
    auto* area = qobject_cast<QScrollArea*>(form);
    ASSERT_NE(area, nullptr);
    EXPECT_LE(area->widget()->minimumSizeHint().width(), 560);
    auto* list = qobject_cast<QComboBox*>(spi->FindControl(CpmSPI::IDC_DIVISOR));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 64);
    // Only the bits outside both divisor fields are set, so the list must still show item 0.
    // RefreshControls carries the directly written value into the form.
    spi->Reg(CpmSPI::SPIBR).value = 0x88;
    spi->RefreshControls();
    EXPECT_EQ(list->currentIndex(), 0);
    list->setCurrentIndex(8);
    // QComboBox sends activated only for a user's choice, not for setCurrentIndex, so the test
    // emits it to stand in for the click. The 0x88 set before must survive, which gives 0x89, and
    // 66 MHz / 4 is 16.5 MHz.
    emit list->activated(8);
    EXPECT_EQ(spi->Reg(CpmSPI::SPIBR).value, 0x89u);
    p.doc.ValidateAll(true);
    EXPECT_EQ(spi->ControlText(CpmSPI::IDC_CLOCK), "16.5 MHz");
    spi->DestroyForm();
}

TEST(Spi, PinCheckAndMissingClock)
{
    // Without a clock module the SPI clock reads n/a; without routed pins the pin check warns.
    TestProject p("GPIO GPIO NONE -\nSPI SPI NONE -\n", "");
    auto* spi = p.Get<CpmSPI>("SPI", "SPI");
    p.doc.ValidateAll(true);
    // Not in the header: raised all the same, shown only with every module's warnings.
    EXPECT_TRUE(HasWarningOf(p, spi, "not configured well"));
    EXPECT_TRUE(p.doc.ShownWarnings(false).empty());
    EXPECT_EQ(p.doc.ShownWarnings(true).size(), p.doc.Warnings().size());
    spi->SetIncluded(true);
    EXPECT_EQ(spi->ControlText(CpmSPI::IDC_CLOCK), "n/a");
    EXPECT_DOUBLE_EQ(spi->SpiClockHz(), 0.0);
    EXPECT_TRUE(HasWarningOf(p, spi, "not configured well"));

    // Here the pins are routed and the SPI appears in the header. The search for "GPIO" is wider
    // than the one above, so a pin warning with other wording would fail too.
    TestProject routed("GPIO GPIO NONE -\nSPI SPI NONE -\n", kAltSpiPins + "#define SPI_SPICR1_INIT 0x04U\n");
    EXPECT_FALSE(HasWarningOf(routed, routed.Get<CpmSPI>("SPI", "SPI"), "GPIO"));
}

TEST(Spi, HeaderRoundTripWithSummary)
{
    // The baud value 0x13 has factor field 1 and power field 3, so the divisor is 2*2^4 = 32 and
    // the clock 66 / 32 = 2.0625 MHz. Both numbers are looked for in the header summary below.
    TestProject p(kCfg, kAltSpiPins + "#define SPI_SPICR1_INIT 0xD5U\n#define SPI_SPICR2_INIT 0x03U\n"
                                      "#define SPI_SPIBR_INIT 0x13U\n#define SPI_SPIPORT_INIT 0x05U\n"
                                      "#define SPI_SPIDDR_INIT 0x0EU\n");
    auto* spi = p.Get<CpmSPI>("SPI", "SPI");
    ASSERT_TRUE(p.Save());
    // A second document reads the saved project from disk, so the register values compared below
    // come from the written header and not from memory.
    CProjDoc again;
    again.SetProgramFolder(p.Dir().str() + "/");
    again.SetSecondary(true);
    ASSERT_TRUE(again.OpenProject((p.Dir() / "p").string()));
    auto* back = dynamic_cast<CpmSPI*>(FindModule(&again, "SPI", "SPI"));
    ASSERT_NE(back, nullptr);
    for (int r = 0; r < CpmSPI::REG_COUNT; ++r)
        EXPECT_EQ(back->Reg(r).value, spi->Reg(r).value) << spi->Reg(r).name;
    const std::string h = p.HeaderText();
    for (const char* s : {"#define SPI_SPICR1_INIT", "SPI Module Enabled: Enabled", "Master Mode",
                          "Clock Divider: 32 (2*2^4)", "SPI Clock: 2.0625 MHz", "Bidirectional Mode: Enabled",
                          "SPI_SS Data Direction as Output: Yes", "SPI_MISO Initial Output High",
                          "Shift   : LSB First"})
        EXPECT_NE(h.find(s), std::string::npos) << s << "\n" << h;
}
