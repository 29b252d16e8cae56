// The multiplexer: its queries, its pin info, the chip variants, the shared pin check, the
// header round trip and the self-test of its forms.
#include "core/SelfTest.h"
#include "core/SelfTestLog.h"
#include "forms/FormNodes.h"
#include "modules/pins/PinRow.h"
#include "PinFixture.h"
#include "QtApp.h"

#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>

namespace {

// Drops the tags from a message so that the tables can hold the text as a reader sees it. The link
// mark-up has a test of its own, ModeTextsInMessagesAreLinks.
std::string Plain(const std::string& markup)
{
    return StripMarkupTags(markup);
}

// The high half of a code picks the group (5 is ETH) and the low half is the position in that
// group's mode list, not the register value. ETH value 9, as in 0x00090000, is position 7, so it
// is 0x50007 that matches in this list.
const PinRequirement kEthModes = {0x5000A, 0x50006, 0x50007, 0x50008, 0x50009, PIN_END};

} // namespace

// Codes with high half 0 to 5 compare a group's current mode with a list position, while 7 to 9
// read single switches in the port configuration register. The table covers both kinds, set and
// not set, and codes that name nothing.
TEST(PinModeSet, CodesReadTheirGroupOrSwitch)
{
    PinProject p;
    struct Case {
        int64_t code;
        uint32_t port;
        bool set;
        // The text is expected whether or not the mode is set, because a warning has to name a
        // mode that is still to be chosen.
        const char* text;
        const char* link; // address of the link text, empty for none
    };
    // In the first row 0x40 puts 4 into the PSC2 field (bits 4 to 6), and value 4 is list position
    // 3, hence code 0x10003. The ATA rows share a two-bit field at bits 24 and 25: 2 means I2C2
    // and 3 means GPT0,1, so 0x03000000 sets 0x80003 but not 0x70000.
    const Case cases[] = {
        {0x10003, 0x00000040, true, "PSC2: UART2 without CD", "ormix:GPIO/GPIO_PSC2/1414"},
        {0x10003, 0x00000000, false, "PSC2: UART2 without CD", "ormix:GPIO/GPIO_PSC2/1414"},
        {0x40004, 0x00600000, true, "PSC6: UART6 / IrDA", "ormix:GPIO/GPIO_PSC6/1414"},
        {0x50000, 0x00000000, true, "ETH: All Pins Are GPIOs", "ormix:GPIO/GPIO_ETH/1414"},
        {0x70000, 0x02000000, true, "ATA Chip Selects on I2C2", "ormix:GPIO/GPIO/1417"},
        {0x70000, 0x03000000, false, "ATA Chip Selects on I2C2", "ormix:GPIO/GPIO/1417"},
        {0x80003, 0x03000000, true, "ATA Chip Selects on GPT0,1", "ormix:GPIO/GPIO/1417"},
        {0x80000, 0x20000000, true, "Alternative SPI on GPT2,3,4,5", "ormix:GPIO/GPIO/1363"},
        {0x80001, 0x10000000, true, "Alternative CAN1 on I2C1", "ormix:GPIO/GPIO/1362"},
        {0x80002, 0x10000000, true, "Alternative CAN2 on GPT0,1", "ormix:GPIO/GPIO/1362"},
        {0x80002, 0x20000000, false, "Alternative CAN2 on GPT0,1", "ormix:GPIO/GPIO/1362"},
        {0x90000, 0x00800000, true, "IrDA/USB Clock is sourced externally", "ormix:GPIO/GPIO_PSC6/201"},
        {0x90000, 0x00000000, false, "IrDA/USB Clock is sourced externally", "ormix:GPIO/GPIO_PSC6/201"},
        // Codes that name no mode: never set, no text.
        {0xA0000, 0xFFFFFFFF, false, "", ""},
        {0x60000, 0x00000000, false, "", ""},
        {0x80004, 0xFFFFFFFF, false, "", ""},
        {0x10007, 0xFFFFFFFF, false, "", ""},
        {-1, 0x00000000, false, "", ""},
        {-0x10000, 0x00000000, false, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.code));
        // The register is written directly, with no form or validation in between, so the answer
        // has to come from its current value at each call.
        p.Port() = c.port;
        // Both strings start as junk so that a call which leaves its output untouched fails, above
        // all for the unknown codes, where the text must come back empty.
        std::string plain = "junk", linked = "junk";
        EXPECT_EQ(p.Gpio()->IsPinModeSet(c.code, &plain, false), c.set);
        EXPECT_EQ(plain, c.text);
        EXPECT_EQ(p.Gpio()->IsPinModeSet(c.code, &linked, true), c.set);
        // A code without a text gives an empty string even when a link is asked for, not an anchor
        // with nothing in it.
        if (*c.link)
            EXPECT_EQ(linked, std::string("<A HREF=\"") + c.link + "\">" + c.text + "</A>");
        else
            EXPECT_EQ(linked, "");
        // The text is optional: a null pointer must give the same answer, also with the link flag
        // on.
        EXPECT_EQ(p.Gpio()->IsPinModeSet(c.code, nullptr, true), c.set);
    }
}

TEST(PinModeSet, AGroupMissingFromTheProjectIsNeverSet)
{
    // The last argument limits the multiplexer's groups to PSC1, so codes of the other groups have
    // no module to ask.
    PinProject p("", Chip::Quorix, "", {"GPIO_PSC1"});
    std::string text;
    EXPECT_FALSE(p.Gpio()->IsPinModeSet(0x10000, &text, false));
    EXPECT_EQ(text, "");
    // Position 0 of PSC1 is set at the same register value, so the false above comes from the
    // missing group and not from the register.
    EXPECT_TRUE(p.Gpio()->IsPinModeSet(0x00000, &text, false));
    // The switches still answer from the register.
    p.Port() = 0x00800000;
    // The link of this switch leads to the PSC6 form, yet its state needs no PSC6 group: bit 23
    // alone decides.
    EXPECT_TRUE(p.Gpio()->IsPinModeSet(0x90000, &text, false));
}

// A requirement lists the module's own modes, then after PIN_SEPARATOR the modes that take its
// pins away, then PIN_END. A set mode after the separator fails the check first. Otherwise exactly
// one own mode must be set, or none if the list starts with the separator.
TEST(CheckModulePins, EveryOutcomeWithItsMessage)
{
    PinProject p;
    struct Case {
        const char* what;
        // No value becomes a null pointer in the call and means that the multiplexer can't serve
        // the module at all. That differs from a list holding just PIN_END, which gives the
        // general warning.
        std::optional<PinRequirement> req;
        uint32_t port;
        bool ok;
        const char* message; // without mark-up
    };
    // The same register value 0x10000010 serves two rows: PSC2 is at 1 (CAN1/2) and bit 28 turns
    // the alternative CANs on. With both codes before the separator that is one source too many;
    // with the CAN1 code behind it the pins count as stolen. A suggestion names the first own
    // mode, with "for example" if there are more, and is dropped when that first code has no text,
    // even if a later one has.
    const Case cases[] = {
        {"no list", std::nullopt, 0, false, "Error: GPIO can not be set to support this mode"},
        {"hard-wired", PinRequirement{PIN_HARDWIRED, PIN_END}, 0xFFFFFFFF, true,
         "Module pins are not subject to GPIO multiplexer (hardwired)"},
        {"none set, two own modes", PinRequirement{0x10003, 0x10004, PIN_END}, 0, false,
         "Warning: The GPIO pin-port multiplexer is not configured well for this module. Set for example the PSC2: "
         "UART2 without CD mode in GPIO mux."},
        {"none set, one own mode", PinRequirement{0x10003, PIN_END}, 0, false,
         "Warning: The GPIO pin-port multiplexer is not configured well for this module. Set the PSC2: UART2 without "
         "CD mode in GPIO mux."},
        {"first own mode names nothing", PinRequirement{0x10009, 0x10003, PIN_END}, 0, false,
         "Warning: The GPIO pin-port multiplexer is not configured well for this module."},
        {"empty list", PinRequirement{PIN_END}, 0, false,
         "Warning: The GPIO pin-port multiplexer is not configured well for this module."},
        {"one own mode set", kEthModes, 0x00090000, true,
         "Module pins are now enabled by GPIO pin-port multiplexer on ETH: Ethernet 7-wire, J1850"},
        {"end mark left out", PinRequirement{0x50007}, 0x00090000, true,
         "Module pins are now enabled by GPIO pin-port multiplexer on ETH: Ethernet 7-wire, J1850"},
        {"two own modes set", PinRequirement{0x10001, 0x80001, PIN_END}, 0x10000010, false,
         "Error: More GPIO multiplexers are configured for this module (PSC2: CAN1/2 and Alternative CAN1 on I2C1)"},
        {"stolen", PinRequirement{PIN_SEPARATOR, PIN_ALT_SPI, PIN_END}, 0x20000000, false,
         "Warning: Module pins are stolen by GPIO pin-port multiplexer Alternative SPI on GPT2,3,4,5"},
        {"stolen wins over an own mode", PinRequirement{0x10001, PIN_SEPARATOR, PIN_ALT_CAN1, PIN_END}, 0x10000010,
         false, "Warning: Module pins are stolen by GPIO pin-port multiplexer Alternative CAN1 on I2C1"},
        {"dedicated pins kept", PinRequirement{PIN_SEPARATOR, PIN_ALT_CAN2, PIN_ATA_CS_ON_GPT01, PIN_END}, 0x02000000,
         true, "Module pins are now enabled by GPIO pin-port multiplexer"},
        {"own mode and dedicated pins", PinRequirement{0x00001, PIN_SEPARATOR, PIN_ALT_SPI, PIN_END}, 0x00000002, true,
         "Module pins are now enabled by GPIO pin-port multiplexer on PSC1: AC97_1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        p.Port() = c.port;
        std::string message;
        // The optional's content is passed by address, so the list stays owned by the table and
        // must outlive the call.
        EXPECT_EQ(p.Gpio()->CheckModulePins(c.req ? &*c.req : nullptr, message), c.ok);
        EXPECT_EQ(Plain(message), c.message);
    }
}

// Compares the raw messages, which the outcome table strips of tags: the anchor encloses just the
// mode text, and the sentence around it stays plain.
TEST(CheckModulePins, ModeTextsInMessagesAreLinks)
{
    PinProject p;
    const PinRequirement req{0x10003, 0x10004, PIN_END};
    std::string message;
    EXPECT_FALSE(p.Gpio()->CheckModulePins(&req, message));
    EXPECT_EQ(message, "Warning: The GPIO pin-port multiplexer is not configured well for this module. Set for example "
                       "the <A HREF=\"ormix:GPIO/GPIO_PSC2/1414\">PSC2: UART2 without CD</A> mode in GPIO mux.");
    // PSC2 goes to 1 and bit 28 is set, so both codes of the next list hold at once. The two links
    // then lead to different forms, the PSC2 group and the multiplexer itself.
    p.Port() = 0x10000010;
    const PinRequirement both{0x10001, 0x80001, PIN_END};
    EXPECT_FALSE(p.Gpio()->CheckModulePins(&both, message));
    // The same string is passed again without clearing it, so an exact match also shows that the
    // check replaces the old message instead of appending to it.
    EXPECT_EQ(message, "Error: More GPIO multiplexers are configured for this module (<A "
                       "HREF=\"ormix:GPIO/GPIO_PSC2/1414\">PSC2: CAN1/2</A> and <A "
                       "HREF=\"ormix:GPIO/GPIO/1362\">Alternative CAN1 on I2C1</A>)");
}

TEST(PinCheckHelper, ShowsTheAnswerOnTheFormAndRaisesTheWarningOnlyWhenPinsAreUnusable)
{
    // Qt needs its application object before the first widget is made, so this comes ahead of the
    // form.
    TestApp();
    PinProject p("", Chip::Quorix, "PROBE PROBE NONE - \"Pin Probe\"\n");
    auto* probe = p.Find<PinProbe>("PROBE");
    ASSERT_NE(probe, nullptr);
    probe->CreateForm(nullptr);

    p.Port() = 0x20000000; // alternative SPI takes the probe's pins
    // Writing the register raises nothing by itself; the validation runs the probe's check, which
    // then fills the result, the warning list and the form line.
    p.doc.ValidateAll(true);
    EXPECT_FALSE(probe->result);
    ASSERT_EQ(p.doc.Warnings().size(), 1u);
    // This entry is read before the second validation, which takes it out of the document's list.
    // Don't use the reference after that.
    const WarningEntry& w = *p.doc.Warnings().front();
    EXPECT_EQ(w.module, probe);
    EXPECT_EQ(w.id, static_cast<uint32_t>(PIN_WARNING_ID));
    // The warning list keeps text and address apart, while the form line holds the same message
    // with its anchor, as checked below.
    EXPECT_EQ(w.text, "Module pins are stolen by GPIO pin-port multiplexer Alternative SPI on GPT2,3,4,5");
    EXPECT_EQ(w.link, "ormix:GPIO/GPIO/1363");
    // The form line is found under the same number that identifies the warning, so the two must
    // stay in step.
    FormNode* line = probe->FindNode(PIN_WARNING_ID);
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->visible);
    EXPECT_NE(line->text.find("<A HREF="), std::string::npos);

    // Usable pins clear the warning, and the form still says where the pins come from.
    p.Port() = 0;
    p.doc.ValidateAll(true);
    EXPECT_TRUE(probe->result);
    EXPECT_TRUE(p.doc.Warnings().empty());
    // The probe has no own mode set here, so the sentence ends without naming a source.
    EXPECT_EQ(line->text, "Module pins are now enabled by GPIO pin-port multiplexer");
    EXPECT_TRUE(line->visible);
    probe->DestroyForm();
}

// The project is built by hand because its tree must have no GPIO line. A module on such a project
// has nothing to check against, so its pins count as usable and no warning is raised.
TEST(PinCheckHelper, WithoutAMultiplexerThePinCheckPasses)
{
    TestApp();
    TempDir dir("nomux");
    WriteFileBytes(dir / "Quorix.cfg", ".BEGIN_TREE_LIST\nPROBE PROBE NONE -\n.END_TREE_LIST\n");
    WriteFileBytes(dir / "p" / "ApplicationConfig" / "appconfig.h", "#define APPCFG_QUORIX\n");
    PinTestDoc doc;
    doc.SetProgramFolder(dir.str() + "/");
    doc.SetSecondary(true);
    ASSERT_TRUE(doc.OpenProject((dir / "p").string()));
    auto* probe = dynamic_cast<PinProbe*>(FindModule(&doc, "PROBE"));
    ASSERT_NE(probe, nullptr);
    // Confirms the precondition: if a multiplexer were found here, the passing check below would
    // prove nothing about its absence.
    EXPECT_EQ(FindPinMux(&doc), nullptr);
    doc.ValidateAll(true);
    EXPECT_TRUE(probe->result);
    EXPECT_TRUE(doc.Warnings().empty());
}

// Pins are numbered from 0: two wake-up pins, then GPT0 to GPT7 from 2, CS0 to CS5 from 10, IRQ0
// to IRQ3 from 16 and the four I2C pins from 20. Without the modules in the project, a pin falls
// back to a fixed text.
TEST(GetPinInfo, MultiplexedPinsWithoutTheirModules)
{
    PinProject p;
    struct Case {
        uint32_t port;
        int pin;
        const char* name;
        const char* function;
        const char* link;
    };
    // The link follows whoever decides the pin's use: the pin's own module normally, the
    // multiplexer's form once a switch has taken it. 0x13000000 turns on the alternative CANs and
    // ATA on GPT0,1 together, and GPT0 reads CAN2_TX. ATA value 1 takes CS4 and CS5, while value 2
    // moves to I2C2 and gives CS4 back.
    const Case cases[] = {
        {0x00000000, 2, "GPT0", "Timer0", "ormix:GPT0"},
        {0x00000000, 9, "GPT7", "Timer7", "ormix:GPT7"},
        {0x10000000, 2, "GPT0", "CAN2_TX", "ormix:GPIO/GPIO"},
        {0x10000000, 3, "GPT1", "CAN2_RX", "ormix:GPIO/GPIO"},
        {0x13000000, 2, "GPT0", "CAN2_TX", "ormix:GPIO/GPIO"}, // CANs before ATA
        {0x03000000, 3, "GPT1", "ATA_CS1", "ormix:GPIO/GPIO"},
        {0x20000000, 4, "GPT2", "SPI_MOSI", "ormix:GPIO/GPIO"},
        {0x20000000, 5, "GPT3", "SPI_MISO", "ormix:GPIO/GPIO"},
        {0x20000000, 6, "GPT4", "SPI_SS", "ormix:GPIO/GPIO"},
        {0x20000000, 7, "GPT5", "SPI_CLK", "ormix:GPIO/GPIO"},
        {0x20000000, 8, "GPT6", "Timer6", "ormix:GPT6"},
        {0x00000000, 10, "CS0", "CS0", "ormix:LPC/LPC_CS"},
        {0x01000000, 14, "CS4", "ATA_CS0", "ormix:GPIO/GPIO"},
        {0x01000000, 15, "CS5", "ATA_CS1", "ormix:GPIO/GPIO"},
        {0x02000000, 14, "CS4", "CS4", "ormix:LPC/LPC_CS"},
        {0x00000000, 16, "IRQ0", "IRQ0", "ormix:ICTL/ICTL"},
        {0x00000000, 19, "IRQ3", "IRQ3", "ormix:ICTL/ICTL"},
        {0x00000000, 20, "I2C1_CLK", "I2C1_CLK", "ormix:I2C1"},
        {0x10000000, 21, "I2C1_IO", "CAN1_RX", "ormix:GPIO/GPIO"},
        {0x00000000, 22, "I2C2_CLK", "I2C2_CLK", "ormix:I2C2"},
        {0x02000000, 23, "I2C2_IO", "ATA_CS1", "ormix:GPIO/GPIO"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.pin) + " " + c.function);
        p.Port() = c.port;
        std::string name, function, link;
        // Starts as true so that the expected false must have been written by the call.
        bool isGpio = true;
        ASSERT_TRUE(p.Gpio()->GetPinInfo(c.pin, name, function, &link, isGpio));
        EXPECT_EQ(name, c.name);
        EXPECT_EQ(function, c.function);
        EXPECT_EQ(link, c.link);
        EXPECT_FALSE(isGpio);
    }
    // The 24 pins are 2 + 8 + 6 + 4 + 4. The second count, 2, covers just the wake-up pins, which
    // have rows of their own on the form.
    EXPECT_EQ(p.Gpio()->GetPinInfoCount(), 24);
    EXPECT_EQ(p.Gpio()->GetPinCount(), 2);
    std::string name, function;
    bool isGpio = false;
    // 24 is one past the last pin, so the call reports failure.
    EXPECT_FALSE(p.Gpio()->GetPinInfo(24, name, function, nullptr, isGpio));
    // The wake-up pins are rows: their kind while GPIO, with no link of their own.
    p.Port() = 0;
    std::string link = "junk";
    ASSERT_TRUE(p.Gpio()->GetPinInfo(0, name, function, &link, isGpio));
    EXPECT_EQ(name, "WKUP_6");
    EXPECT_EQ(function, "Int/WakeUp GPIO");
    EXPECT_TRUE(isGpio);
    EXPECT_EQ(link, "");
}

TEST(GetPinInfo, TimersChipSelectsAndIrqPinsDescribeThemselvesWhenPresent)
{
    // The extra tree lines add one timer, the chip select module and the interrupt controller, and
    // the macro gives the controller settings for its IRQ texts.
    PinProject p("#define ICTL_IRQCTL_INIT 0x00081200U\n", Chip::Quorix,
                 "GPT3 GPT NONE -\nLPC LPC_CS NONE -\nICTL ICTL NONE -\n");
    std::string name, function, link;
    bool isGpio = true;
    // Pin 5 is GPT3, as the timers start at pin 2. The module is present, so the text is its own
    // description and not the fallback "Timer3".
    ASSERT_TRUE(p.Gpio()->GetPinInfo(5, name, function, &link, isGpio));
    EXPECT_EQ(function, "GPT3 as timer");
    EXPECT_EQ(link, "ormix:GPT3");
    ASSERT_TRUE(p.Gpio()->GetPinInfo(4, name, function, &link, isGpio));
    EXPECT_EQ(function, "Timer2"); // GPT2 is not in this project
    ASSERT_TRUE(p.Gpio()->GetPinInfo(11, name, function, &link, isGpio));
    EXPECT_EQ(function, "CS1 Addr: 24 bit");
    ASSERT_TRUE(p.Gpio()->GetPinInfo(18, name, function, &link, isGpio));
    EXPECT_EQ(function, "IRQ2 Falling edge (Enabled)");
    EXPECT_EQ(link, "ormix:ICTL/ICTL");
    // A pin the multiplexer takes away is not asked about.
    p.Port() = 0x20000000;
    ASSERT_TRUE(p.Gpio()->GetPinInfo(5, name, function, &link, isGpio));
    // The alternative SPI covers GPT2 to GPT5, so the switch is looked at before the timer module,
    // even though GPT3 is in the project.
    EXPECT_EQ(function, "SPI_MISO");
}

// Three layers decide an I2C pin: the alternative CAN switch first, then the GPIO enable bit in
// the second output-only port, then plain I2C.
TEST(GetPinInfo, QuorixBI2cPinsEnabledAsGpioReadAsOutputOnly)
{
    PinProject p("", Chip::QuorixB);
    std::string name, function, link;
    bool isGpio = false;
    p.Reg(GPIO_OUTO_GPIOE2) = 0x02; // I2C_0 = I2C1_CLK
    ASSERT_TRUE(p.Gpio()->GetPinInfo(20, name, function, &link, isGpio));
    EXPECT_EQ(function, "Output-only GPIO");
    EXPECT_EQ(link, "ormix:GPIO/GPIO_I2C");
    EXPECT_TRUE(isGpio);
    // Bit 0x02 belongs to I2C_0 alone, so its neighbour keeps the I2C function.
    ASSERT_TRUE(p.Gpio()->GetPinInfo(21, name, function, &link, isGpio));
    EXPECT_EQ(function, "I2C1_IO");
    // Taken by the alternative CANs, the pin is no I2C pin and no GPIO.
    p.Port() = 0x10000000;
    ASSERT_TRUE(p.Gpio()->GetPinInfo(20, name, function, &link, isGpio));
    // The enable bit from above is still set, so this also shows that the CAN switch outranks it.
    EXPECT_EQ(function, "CAN1_TX");
    EXPECT_FALSE(isGpio);
    // The group's own pin info: the I2C text always.
    ASSERT_TRUE(p.Group("GPIO_I2C")->GetPinInfo(0, name, function, &link, isGpio));
    EXPECT_EQ(name, "I2C_0");
    // The enable bit and the CAN switch are both on here, yet the text stays. The group counts
    // from its own first pin, so 0 here is pin 20 of the multiplexer.
    EXPECT_EQ(function, "I2C1_CLK");
}

// Both chips get the same header, so each difference comes from the chip alone. Bit 30 of the port
// configuration, the TSIZ switch, is set in both.
TEST(ChipVariant, PlainQuorixHidesTsizAndMarksTheSecondOutputOnlyPort)
{
    TestApp();
    for (Chip chip : {Chip::Quorix, Chip::QuorixB}) {
        const bool b = chip == Chip::QuorixB;
        SCOPED_TRACE(b ? "QuorixB" : "Quorix");
        PinProject p("#define GPIO_PORT_CONFIG_INIT 0x40000000U\n#define GPIO_OUTO_GPIOE2_INIT 0x01U\n", chip);
        ASSERT_TRUE(p.opened);
        CpmGPIO* gpio = p.Gpio();
        // The absent flag has to be set per register: the second output-only port is missing on
        // the plain chip, while the first one exists on both.
        for (int r : {GPIO_OUTO_GPIOE2, GPIO_OUTO_DVO2})
            EXPECT_EQ(gpio->Reg(r).flags & REG_ABSENT, b ? 0u : static_cast<uint32_t>(REG_ABSENT));
        EXPECT_EQ(gpio->Reg(GPIO_OUTO_GPIOE).flags & REG_ABSENT, 0u);
        EXPECT_EQ(gpio->IsControlShown(CpmGPIO::IDC_TSIZ), b);
        gpio->CreateForm(nullptr);
        auto* tsiz = qobject_cast<QCheckBox*>(gpio->FindControl(CpmGPIO::IDC_TSIZ));
        // The control is made on both chips and is merely not shown on the plain one, where it
        // must also read unchecked although its bit is set.
        ASSERT_NE(tsiz, nullptr);
        EXPECT_EQ(tsiz->isChecked(), b);
        gpio->DestroyForm();
        // The captions depend on the switch, so the rows are refreshed before one is read.
        gpio->RefreshPinRows();
        EXPECT_EQ(gpio->PinRow(1)->CaptionText(), b ? "WKUP_7: LocalPlus TSIZ1" : "WKUP_7: Int/WakeUp GPIO");
        std::string summary;
        gpio->WriteSummary(summary);
        EXPECT_EQ(summary.find("TSIZ") != std::string::npos, b);

        ASSERT_TRUE(p.doc.SaveProject(p.doc.GetPathName()));
        const std::string header = ReadFileBytes(p.Header());
        // The macro was in the header on both chips at the start, so on the plain chip saving must
        // have removed it.
        EXPECT_EQ(header.find("GPIO_OUTO_GPIOE2_INIT") != std::string::npos, b);
        EXPECT_NE(header.find("GPIO_PORT_CONFIG_INIT"), std::string::npos);
    }
}

TEST(Summary, SwitchesThenEveryGroupModeInOrder)
{
    // Read by fields, 0x0005D414 has PSC1 at 4, PSC2 at 1, PSC3 at 4, USB at 1 (bits 12 and 13),
    // ETH at 5 and PSC6 at 0. The mode lines below follow from these.
    PinProject p("#define GPIO_PORT_CONFIG_INIT 0x0005D414U\n", Chip::QuorixB);
    std::string out;
    p.Gpio()->WriteSummary(out);
    // The comparison is exact: "No" is followed by a space, and the last line has no line end.
    EXPECT_EQ(out, "    GPIO Configuration\n"
                   "--------------------------------------------\n"
                   "    Alternative SPI (SPI on GPT2/3/4/5 pins): No \n"
                   "    Alternative CANs (CAN1 on I2C1, CAN2 on GPT0/1 pins): No \n"
                   "    ATA Chip Selects: No ATA chip selects\n"
                   "    PCI Controller Disabled: Yes\n"
                   "    MEM_CS1 (SDRAM) on GPIO WakeUp 6: No \n"
                   "    Non-muxed LocalPlus TSIZ1 on GPIO WakeUp 7 and TSIZ2 on TEST_SEL_1: No \n"
                   "    PSC1 Mode: UART1 without CD\n"
                   "    PSC2 Mode: CAN1/2\n"
                   "    PSC3 Mode: UART3 without CD\n"
                   "    PSC6 Mode: All  IrDA/IR pins are GPIOs\n"
                   "    USB Mode: USB\n"
                   "    Ethernet Mode: Ethernet 18-wire with MII");
}

// Edits go through the real controls, are saved, and are then read back by a second document, so
// form, register, header and loading must agree on one set of bits.
TEST(HeaderRoundTrip, EveryGroupEditLandsInThePortConfigurationMacro)
{
    TestApp();
    PinProject p("#define GPIO_PORT_CONFIG_INIT 0x00000000U\n", Chip::QuorixB);
    ASSERT_TRUE(p.opened);
    // Chooses a list position as a user would. Setting the index in code doesn't make Qt emit
    // activated, so the signal is sent by hand; without it a form that listens to activated would
    // miss the edit.
    auto pick = [&](const char* kind, int position) {
        CpmGPIO__pmBase* g = p.Group(kind);
        g->CreateForm(nullptr);
        auto* combo = qobject_cast<QComboBox*>(g->FindControl(CpmGPIO__pmBase::IDC_MODE));
        combo->setCurrentIndex(position);
        emit combo->activated(position);
        g->DestroyForm();
    };
    // Works for any kind of button through the common base class, and click() sends the same
    // signals as a mouse click.
    auto click = [&](CModule* m, int id) {
        m->CreateForm(nullptr);
        qobject_cast<QAbstractButton*>(m->FindControl(id))->click();
        m->DestroyForm();
    };
    // The second argument is the list position and the note gives the register value it stands
    // for; the two often differ, as here with 3 and 5.
    pick("GPIO_PSC1", 3); // UART1 with CD: 5
    pick("GPIO_PSC2", 2); // AC97_2: 2
    pick("GPIO_PSC3", 6); // SPI: 8
    pick("GPIO_USB", 2);  // UART4/5: 2
    pick("GPIO_PSC6", 4); // UART6 / IrDA: 5
    pick("GPIO_ETH", 5);  // Ethernet 18-wire with MII: 5
    click(p.Group("GPIO_PSC3"), CpmGPIO_Group::IDC_LP_CS6);
    click(p.Group("GPIO_PSC6"), CpmGPIO_Group::IDC_CLOCK_EXTERNAL);
    click(p.Group("GPIO_USB"), CpmGPIO_Group::IDC_SINGLE_ENDED);
    click(p.Gpio(), CpmGPIO::IDC_ALT_SPI);
    // A control inside a row is addressed by the row's number in the high 16 bits and the
    // control's in the low 16. This click enables I2C_0 as GPIO, which lands in the second
    // output-only port and adds no bit to the sum below.
    click(p.Group("GPIO_I2C"), ((CpmGPIO__pmBase::kRowIdBase + 0) << 16) | CPinRow::IDC_ENABLE);
    // From the left: alternative SPI, LP_CS6, external clock, PSC6 at 5, ETH at 5, single-ended
    // USB, USB at 2, PSC3 at 8, PSC2 at 2 and PSC1 at 5. The fields don't overlap, so a wrong
    // shift in one group shows up in the total.
    const uint32_t expect =
        0x20000000 | 0x04000000 | 0x00800000 | 0x00500000 | 0x00050000 | 0x4000 | 0x2000 | 0x800 | 0x20 | 0x5;
    EXPECT_EQ(p.Port(), expect);
    EXPECT_TRUE(p.Gpio()->IsModified());
    ASSERT_TRUE(p.doc.SaveProject(p.doc.GetPathName()));
    EXPECT_FALSE(p.Gpio()->IsModified());

    const std::string header = ReadFileBytes(p.Header());
    std::smatch m;
    // The value must be written as eight upper-case hex digits with a U behind them; a shorter or
    // lower-case form fails here.
    ASSERT_TRUE(std::regex_search(header, m, std::regex("#define GPIO_PORT_CONFIG_INIT +(0x[0-9A-F]{8})U")));
    EXPECT_EQ(std::stoul(m[1].str(), nullptr, 16), expect);
    // This macro wasn't in the header at the start; the I2C click brought it in.
    EXPECT_NE(header.find("#define GPIO_OUTO_GPIOE2_INIT"), std::string::npos);
    EXPECT_TRUE(std::regex_search(header, std::regex("    PSC3 Mode: SPI\r?\n")));
    // The groups write no macros of their own.
    EXPECT_FALSE(std::regex_search(header, std::regex("#define GPIO_(PSC|USB|ETH|I2C)")));

    // A fresh document reads the saved files, so nothing can be carried over from the first one's
    // memory.
    PinTestDoc again;
    again.SetProgramFolder(p.dir.str() + "/");
    again.SetSecondary(true);
    ASSERT_TRUE(again.OpenProject((p.dir / "p").string()));
    auto* psc1 = dynamic_cast<CpmGPIO__pmBase*>(FindModule(&again, "GPIO", "GPIO_PSC1"));
    auto* i2c = dynamic_cast<CpmGPIO__pmBase*>(FindModule(&again, "GPIO", "GPIO_I2C"));
    ASSERT_NE(psc1, nullptr);
    // Register value 5 must turn back into position 3, the reverse of the first pick above.
    EXPECT_EQ(psc1->GetCurrentMode(), 3);
    EXPECT_TRUE(i2c->IsPinGpioEnabled(0));
    // Loading a saved project must not count as an edit.
    EXPECT_FALSE(again.IsModified());
}

TEST(SelfTest, CoversTheMultiplexerAndEveryGroupAndRestoresTheRegisters)
{
    TestApp();
    // Both registers start with values other than zero, so a self-test that left them cleared
    // would be noticed at the end.
    PinProject p("#define GPIO_PORT_CONFIG_INIT 0x0005D414U\n#define GPIO_WKUP_ITYPE_INIT 0x0200U\n", Chip::QuorixB);
    RunSelfTest(p.doc);
    // The log is stopped before its file is read, so that the checks see it finished.
    SelfTestLog::Instance().Stop();
    const std::string log = ReadFileBytes(p.dir / "p" / "ormix_selftest.log");
    for (const char* kind : {"GPIO", "GPIO_PSC1", "GPIO_PSC2", "GPIO_PSC3", "GPIO_USB", "GPIO_PSC6", "GPIO_ETH", "GPIO_I2C"})
        EXPECT_NE(log.find(std::string("Module: ") + kind + " (GPIO)"), std::string::npos) << kind;
    // 1414 is the control number that the group links also carry, the mode list, and the line
    // names the register which that list edits.
    EXPECT_NE(log.find("SM[1414]; LBITEM[10]; Reg[PORT_CONFIG_INIT]"), std::string::npos);
    EXPECT_NE(log.find("Ethernet 18-wire with MII"), std::string::npos);
    EXPECT_NE(log.find("CHKBOX_ON ; Reg[WKUP_GPIOE_INIT]"), std::string::npos);
    EXPECT_EQ(p.Port(), 0x0005D414u);
    EXPECT_EQ(p.Reg(GPIO_WKUP_ITYPE), 0x0200u);
}

// The rows have no register of their own in the multiplexer: they edit the interrupt controller's,
// so they work only when that module is in the project.
TEST(InterruptRows, TheTwoGpioSourcesEditTheInterruptControllerWhenItExists)
{
    TestApp();
    {
        PinProject p("", Chip::Quorix, "ICTL ICTL_MAIN NONE -\n");
        CpmGPIO* gpio = p.Gpio();
        EXPECT_TRUE(gpio->SimpleIrqRow().IsBound());
        EXPECT_EQ(gpio->WakeUpIrqRow().Source(), 8);
        CModuleBase* main = FindModule(&p.doc, "ICTL", "ICTL_MAIN");
        ASSERT_NE(main, nullptr);
        REGINFO* mask = main->FindRegister("CPRIMMSK_INIT");
        ASSERT_NE(mask, nullptr);
        const auto& bar = gpio->BarExtraRegisters();
        // The comparison is by address, so the bar must hold the controller's own register and not
        // a copy, which would miss later edits.
        EXPECT_NE(std::find(bar.begin(), bar.end(), mask), bar.end());
        gpio->CreateForm(nullptr);
        auto* box = qobject_cast<QCheckBox*>(
            gpio->FindControl((CpmGPIO::kSimpleIrqRowId << 16) | CInterruptRow::IDC_MASK));
        ASSERT_NE(box, nullptr);
        mask->value = 0;
        box->click();
        // Bit 22 is counted from the most significant end, so the mask is 1 << (31 - 22) = 0x200.
        EXPECT_EQ(mask->value, 0x00000200u); // main source 7: bit 22
        gpio->DestroyForm();
    }
    // The first project ended with the block above. This one has no interrupt controller, so the
    // row stays unbound and its controls are disabled.
    PinProject p;
    EXPECT_FALSE(p.Gpio()->SimpleIrqRow().IsBound());
    EXPECT_FALSE(p.Gpio()->IsControlEnabled((CpmGPIO::kWakeUpIrqRowId << 16) | CInterruptRow::IDC_PRIORITY));
}
