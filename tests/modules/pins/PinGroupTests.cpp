// Pin groups: mode lists on the multiplexer's port configuration, pin rows and their texts.
#include "modules/pins/PinRow.h"
#include "PinFixture.h"
#include "QtApp.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace {

// One row per multiplexer group. The index into positions is the raw field value and the stored
// number is the entry of items that the mode list shows for it, so several field values may share
// one entry. In GPIO_PSC1, field values 2 and 3 both give position 1, "AC97_1".
struct GroupModes {
    const char* kind;
    uint32_t mask;              // the group's field in PORT_CONFIG_INIT
    std::vector<int> positions; // list position of each field value
    std::vector<const char*> items;
};

// Each positions list needs one entry for every value its mask can hold: 8 for a three-bit field,
// 16 for a four-bit one, 4 for GPIO_USB. Each index of items must also occur in positions at least
// once, because the write loop below searches for it without an end check. The texts are compared
// character by character, including the double space in "All  IrDA/IR pins are GPIOs".
const std::vector<GroupModes> kGroupModes = {
    {"GPIO_PSC1", 0x00000007, {0, 0, 1, 1, 2, 3, 4, 5},
     {"All Pins are GPIOs", "AC97_1", "UART1 without CD", "UART1 with CD", "CODEC1 without MCLK", "CODEC1 with MCLK"}},
    {"GPIO_PSC2", 0x00000070, {0, 1, 2, 2, 3, 4, 5, 6},
     {"All Pins are GPIOs", "CAN1/2", "AC97_2", "UART2 without CD", "UART2 with CD", "CODEC2 without MCLK",
      "CODEC2 with MCLK"}},
    {"GPIO_PSC3", 0x00000F00, {0, 1, 1, 1, 2, 3, 4, 5, 6, 6, 6, 6, 7, 8, 9, 9},
     {"All Pins Used As GPIOs", "USB2", "UART3 without CD", "UART3 with CD", "CODEC3", "CODEC3 with MCLK", "SPI",
      "SPI, UART3 without CD", "SPI, UART3 with CD", "SPI, CODEC3"}},
    {"GPIO_USB", 0x00003000, {0, 1, 2, 2}, {"All Pins Are GPIOs", "USB", "UART4/5"}},
    {"GPIO_PSC6", 0x00700000, {0, 1, 2, 3, 3, 4, 4, 5},
     {"All  IrDA/IR pins are GPIOs", "Consumer IR on ir_tx", "Consumer Remote on ir_rx",
      "Consumer IR on ir_tx and ir_rx", "UART6 / IrDA", "CODEC6 / IrDa"}},
    {"GPIO_ETH", 0x000F0000, {0, 1, 2, 3, 4, 5, 5, 5, 6, 7, 8, 9, 10, 10, 10, 10},
     {"All Pins Are GPIOs", "USB2 On Ethernet", "Ethernet 7-wire", "Ethernet 7-wire, USB2",
      "Ethernet 18-wire without MII", "Ethernet 18-wire with MII", "Ethernet 7-wire, UART4, J1850",
      "Ethernet 7-wire, J1850", "UART4/5 with CD, J1850", "UART5 with CD, J1850", "J1850"}},
};

// Counts the zero bits below the lowest set bit, so a field value can be moved into place:
// 0x00000F00 gives 8. The mask must not be zero, since the loop ends only when a set bit reaches
// the bottom.
int Shift(uint32_t mask)
{
    int s = 0;
    while (!(mask & 1u)) {
        mask >>= 1;
        ++s;
    }
    return s;
}

// Gives null both when the module has no control with this id and when the control is not a combo
// box, so one null check covers both cases.
QComboBox* Combo(CModule* m, int id)
{
    return qobject_cast<QComboBox*>(m->FindControl(id));
}

// A row control's id carries the row in its upper 16 bits, kRowIdBase plus the pin number, and the
// item within the row in its lower 16 bits. The same IDC_ value therefore serves every pin of a
// group.
QWidget* RowControl(CpmGPIO__pmBase* m, int pin, int id)
{
    return m->FindControl(((CpmGPIO__pmBase::kRowIdBase + pin) << 16) | id);
}

} // namespace

// Runs both directions for each group. Reading maps every raw field value to a list position.
// Writing is not the exact inverse: where several values share a position, the lowest of them is
// stored.
TEST(PinGroupModes, EveryFieldValueReadsAsItsPositionAndWritingStoresTheLowestValue)
{
    TestApp();
    PinProject p;
    ASSERT_TRUE(p.opened);
    for (const GroupModes& g : kGroupModes) {
        SCOPED_TRACE(g.kind);
        CpmGPIO__pmBase* group = p.Group(g.kind);
        ASSERT_NE(group, nullptr);
        group->CreateForm(nullptr);
        QComboBox* combo = Combo(group, CpmGPIO__pmBase::IDC_MODE);
        ASSERT_NE(combo, nullptr);
        // Fatal on purpose: the loops below index the table and the list with the same positions,
        // so differing lengths would make them meaningless.
        ASSERT_EQ(combo->count(), static_cast<int>(g.items.size()));
        for (int i = 0; i < combo->count(); ++i)
            EXPECT_EQ(combo->itemText(i).toStdString(), g.items[static_cast<size_t>(i)]);

        // Every other bit set, so a write that touches them shows.
        const uint32_t others = ~g.mask;
        for (uint32_t v = 0; v < g.positions.size(); ++v) {
            // For GPIO_PSC3 and field value 9 this gives 0xFFFFF0FF | 0x00000900 = 0xFFFFF9FF,
            // which has to read as position 6, "SPI".
            p.Port() = others | (v << Shift(g.mask));
            const int pos = g.positions[v];
            EXPECT_EQ(group->GetCurrentMode(), pos) << "field " << v;
            EXPECT_EQ(group->GetModeName(pos), g.items[static_cast<size_t>(pos)]);
            // The register was assigned directly, without going through the form, so the list has
            // to be told to read it again before its index is compared.
            group->RefreshControls();
            EXPECT_EQ(combo->currentIndex(), pos) << "field " << v;
        }
        for (int pos = 0; pos < static_cast<int>(g.items.size()); ++pos) {
            // Finds the first field value that reads as this position. For GPIO_PSC3 position 6
            // the search stops at 8, although 9, 10 and 11 read the same, so 0x00000800 is the
            // expected field.
            uint32_t lowest = 0;
            while (g.positions[lowest] != pos)
                ++lowest;
            // Starting with all bits of the field set means the write has to clear bits as well as
            // set them. A write that only ORs the new value in would leave the field at its
            // maximum and fail.
            p.Port() = others | g.mask; // the highest field value first
            combo->setCurrentIndex(pos);
            // Changing the index from code does not send the signal Qt keeps for a choice made by
            // the user, so the register update is called explicitly here.
            group->ModeList()->UpdateRegister();
            EXPECT_EQ(p.Port(), others | (lowest << Shift(g.mask))) << "position " << pos;
        }
        group->DestroyForm();
    }
}

// Field values 2 and 3 of GPIO_PSC2 share position 2. Starting from 3 (0x30), the update stores
// the lowest value, 2 (0x20), so the register changes even though the shown text stays the same.
TEST(PinGroupModes, Psc2Ac97ReadFromThreeIsWrittenBackAsTwo)
{
    TestApp();
    PinProject p("#define GPIO_PORT_CONFIG_INIT 0x00000030U\n");
    CpmGPIO__pmBase* psc2 = p.Group("GPIO_PSC2");
    psc2->CreateForm(nullptr);
    QComboBox* combo = Combo(psc2, CpmGPIO__pmBase::IDC_MODE);
    EXPECT_EQ(combo->currentText().toStdString(), "AC97_2");
    psc2->ModeList()->UpdateRegister(); // choosing the shown item again
    EXPECT_EQ(p.Port(), 0x00000020u);
    psc2->DestroyForm();
}

TEST(PinGroupModes, GroupSwitchesEditThePortConfiguration)
{
    TestApp();
    PinProject p;
    struct Case {
        const char* kind;
        int id;
        uint32_t bit;
    };
    const Case cases[] = {
        {"GPIO_PSC3", CpmGPIO_Group::IDC_LP_CS6, 0x04000000},
        {"GPIO_PSC3", CpmGPIO_Group::IDC_LP_CS7, 0x08000000},
        {"GPIO_PSC6", CpmGPIO_Group::IDC_CLOCK_EXTERNAL, 0x00800000},
        {"GPIO_USB", CpmGPIO_Group::IDC_SINGLE_ENDED, 0x00004000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        CpmGPIO__pmBase* g = p.Group(c.kind);
        g->CreateForm(nullptr);
        auto* b = qobject_cast<QAbstractButton*>(g->FindControl(c.id));
        ASSERT_NE(b, nullptr);
        p.Port() = 0;
        b->click();
        EXPECT_EQ(p.Port(), c.bit);
        g->DestroyForm();
    }
    // The first radio of each pair stands for the cleared bit.
    CpmGPIO__pmBase* psc6 = p.Group("GPIO_PSC6");
    psc6->CreateForm(nullptr);
    auto* internal = qobject_cast<QRadioButton*>(psc6->FindControl(CpmGPIO_Group::IDC_CLOCK_INTERNAL));
    ASSERT_NE(internal, nullptr);
    EXPECT_EQ(internal->text().toStdString(), "IrDA and USB 48MHz clock generated internally (pin can be GPIO)");
    p.Port() = 0x00800000;
    psc6->RefreshControls();
    EXPECT_FALSE(internal->isChecked());
    internal->click();
    EXPECT_EQ(p.Port(), 0u);
    psc6->DestroyForm();
}

// Captions and markers are computed by the rows themselves, so no form is created here;
// RefreshPinRows is enough to bring them up to date with the port value.
TEST(PinRows, CaptionsAndMarkersFollowTheModeAndTheSwitches)
{
    // The QuorixB variant is needed for the WKUP_7 case: the plain chip keeps showing "Int/WakeUp
    // GPIO" there even with the TSIZ bit set.
    PinProject p("", Chip::QuorixB);
    struct Case {
        const char* kind;
        uint32_t port;
        int pin;
        const char* caption;
        // True where the caption names something other than a GPIO use, including a pin that is
        // not available at all, such as USB_1 in mode 0.
        bool marked;
    };
    // The port value holds the whole configuration, so each case can be traced through the field
    // tables. 0x00000004 is PSC1 field 4, UART1 without CD: pin 2 becomes UART1_RTS while pin 4
    // stays a wake-up GPIO. 0x00080000 is ETH field 8, position 6, where pin 12 carries
    // ETH7_RXD_O. A pin may also depend on a switch, as PSC6_3 does on 0x00800000, or on mode and
    // switch functions together, as its joined caption under 0x00700000 shows.
    const Case cases[] = {
        {"GPIO_PSC1", 0x00000004, 2, "PSC1_2: UART1_RTS", true},
        {"GPIO_PSC1", 0x00000004, 4, "PSC1_4: Int/WakeUp GPIO", false},
        {"GPIO_PSC1", 0x00000006, 2, "PSC1_2: Simple GPIO", false},
        {"GPIO_PSC3", 0x04000000, 4, "PSC3_4: LP_CS6", true},
        {"GPIO_PSC3", 0x00000000, 4, "PSC3_4: Interrupt GPIO", false},
        {"GPIO_PSC3", 0x08000000, 5, "PSC3_5: LP_CS7", true},
        {"GPIO_PSC3", 0x00000400, 4, "PSC3_4: LP_CS6", true}, // fixed outside mode 0
        {"GPIO_PSC3", 0x00000800, 9, "PSC3_9: SPI_CLK", true},
        {"GPIO_PSC6", 0x00800000, 3, "PSC6_3: Input Only (IR_USB_CLK)", true},
        {"GPIO_PSC6", 0x00000000, 3, "PSC6_3: Simple GPIO", false},
        {"GPIO_PSC6", 0x00700000, 3, "PSC6_3: CODEC6_CLK / IR_USB_CLK", true},
        {"GPIO_PSC6", 0x00500000, 0, "PSC6_0: UART6_RXD / IrDA_RX", true},
        {"GPIO_USB", 0x00000000, 1, "USB_1: n/a", true},
        {"GPIO_USB", 0x00000000, 0, "USB_0: Simple GPIO", false},
        {"GPIO_USB", 0x00002000, 5, "USB_5: UART5_RXD", true},
        {"GPIO_ETH", 0x00080000, 12, "ETH_12: ETH7_RXD_O", true},
        {"GPIO_ETH", 0x00000000, 7, "ETH_7: Output Only GPIO", false},
        {"GPIO_ETH", 0x00050000, 17, "ETH_17: ETH18_CRS", true},
        {"GPIO_I2C", 0x00000000, 3, "I2C_3: I2C2_IO", true},
        {"GPIO", 0x80000000, 0, "WKUP_6: SDRAM MEM_CS1", true},
        {"GPIO", 0x40000000, 1, "WKUP_7: LocalPlus TSIZ1", true},
        {"GPIO", 0x00000000, 1, "WKUP_7: Int/WakeUp GPIO", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        // The kind "GPIO" stands for the multiplexer module itself, whose two rows are WKUP_6 and
        // WKUP_7; the other kinds are groups looked up by name.
        CpmGPIO__pmBase* g = std::string(c.kind) == "GPIO" ? p.Gpio() : p.Group(c.kind);
        ASSERT_NE(g, nullptr);
        p.Port() = c.port;
        g->RefreshPinRows();
        CPinRow* row = g->PinRow(c.pin);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->CaptionText(), c.caption);
        EXPECT_EQ(row->IsMarked(), c.marked);
    }
}

TEST(PinRows, FormRedrawsCaptionAndMarkerWhenASwitchChanges)
{
    TestApp();
    PinProject p;
    CpmGPIO__pmBase* psc3 = p.Group("GPIO_PSC3");
    psc3->CreateForm(nullptr);
    auto* box = qobject_cast<QGroupBox*>(RowControl(psc3, 4, CPinRow::IDC_CAPTION));
    auto* marker = qobject_cast<QLabel*>(RowControl(psc3, 4, CPinRow::IDC_MARKER));
    ASSERT_NE(box, nullptr);
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(box->title().toStdString(), "PSC3_4: Interrupt GPIO");
    EXPECT_TRUE(marker->isHidden());
    EXPECT_EQ(marker->text().toStdString(), "n/a !");

    qobject_cast<QCheckBox*>(psc3->FindControl(CpmGPIO_Group::IDC_LP_CS6))->click();
    EXPECT_EQ(box->title().toStdString(), "PSC3_4: LP_CS6");
    EXPECT_FALSE(marker->isHidden());

    Combo(psc3, CpmGPIO__pmBase::IDC_MODE)->setCurrentIndex(1);
    psc3->ModeList()->UpdateRegister();
    EXPECT_EQ(box->title().toStdString(), "PSC3_4: USB2_RXP");
    psc3->DestroyForm();
}

// A pin's state is built from three registers read in order: without the enable bit it is
// disabled, with it the direction bit parts input from output, and the open-drain bit refines the
// output. The steps below add one bit at a time and leave the earlier ones set.
TEST(PinRows, StateTextsAndEnableBitsComeFromTheRegistersOfThePinKind)
{
    PinProject p("", Chip::QuorixB);
    struct Case {
        const char* kind;
        int pin;
        int enableReg;
        uint32_t bit; // the pin's mask in its registers
        int dirReg, odReg;
    };
    // Bits are counted from the most significant end, so the mask depends on the register width:
    // bit 31 of a 32-bit register and bit 7 of an 8-bit one are both 0x01, while bit 1 of an 8-bit
    // register is 0x40.
    const Case cases[] = {
        {"GPIO_PSC1", 0, GPIO_SIMPLE_GPIOE, 0x00000001, GPIO_SIMPLE_DDR, GPIO_SIMPLE_ODE},    // simple bit 31
        {"GPIO_PSC3", 4, GPIO_SINT_GPIOE, 0x01, GPIO_SINT_DDR, GPIO_SINT_ODE},                // interrupt bit 7
        {"GPIO_PSC1", 4, GPIO_WKUP_GPIOE, 0x01, GPIO_WKUP_DDR, GPIO_WKUP_ODE},                // wake-up bit 7
        {"GPIO", 0, GPIO_WKUP_GPIOE, 0x40, GPIO_WKUP_DDR, GPIO_WKUP_ODE},                     // WKUP_6, bit 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " pin " + std::to_string(c.pin));
        CpmGPIO__pmBase* g = std::string(c.kind) == "GPIO" ? p.Gpio() : p.Group(c.kind);
        EXPECT_EQ(g->GetPinStateText(c.pin), "Disabled");
        EXPECT_FALSE(g->IsPinGpioEnabled(c.pin));
        p.Reg(c.enableReg) = c.bit;
        EXPECT_TRUE(g->IsPinGpioEnabled(c.pin));
        EXPECT_EQ(g->GetPinStateText(c.pin), "Input");
        p.Reg(c.dirReg) = c.bit;
        EXPECT_EQ(g->GetPinStateText(c.pin), "Output");
        p.Reg(c.odReg) = c.bit;
        EXPECT_EQ(g->GetPinStateText(c.pin), "OD-Output");
        // Another pin's bits do not count.
        p.Reg(c.enableReg) = ~c.bit & 0xFFFFFFFFu;
        EXPECT_EQ(g->GetPinStateText(c.pin), "Disabled");
        // The last two cases share the wake-up registers, so bits left behind would give the next
        // case a wrong start.
        p.Reg(c.enableReg) = p.Reg(c.dirReg) = p.Reg(c.odReg) = 0;
    }

    // Output-only pins: bits 0..7 in the first port, 8 and above in the second at bit - 8.
    CpmGPIO__pmBase* eth = p.Group("GPIO_ETH");
    CpmGPIO__pmBase* i2c = p.Group("GPIO_I2C");
    EXPECT_EQ(eth->GetPinStateText(0), "Disabled");
    p.Reg(GPIO_OUTO_GPIOE) = 0x01; // ETH_0, bit 7
    // An enabled output-only pin gets an empty text, because there is no direction to report; a
    // disabled one still reads "Disabled".
    EXPECT_EQ(eth->GetPinStateText(0), "");
    EXPECT_TRUE(eth->IsPinGpioEnabled(0));
    EXPECT_FALSE(i2c->IsPinGpioEnabled(0));
    p.Reg(GPIO_OUTO_GPIOE2) = 0x02; // I2C_0, bit 14
    EXPECT_TRUE(i2c->IsPinGpioEnabled(0));
    EXPECT_FALSE(i2c->IsPinGpioEnabled(1));
    EXPECT_EQ(i2c->GetPinStateText(1), "Disabled");
    // A pin that is never GPIO has no state.
    EXPECT_EQ(p.Group("GPIO_USB")->GetPinStateText(1), "");
    EXPECT_FALSE(p.Group("GPIO_USB")->IsPinGpioEnabled(1));
}

// Each case drives one control of one pin row and then compares the whole register, so both the
// register chosen and the bit position are covered.
TEST(PinRows, RowItemsEditTheMultiplexerRegistersAtThePinBit)
{
    TestApp();
    PinProject p("", Chip::QuorixB);
    struct Case {
        const char* kind;
        int pin;
        int id;
        int item; // list item to choose; -1 clicks the check box
        int reg;
        uint32_t expect;
    };
    // Most items edit the single bit of their pin, but ITYPE holds two bits per pin. Item 3 for
    // PSC3_4 fills the lowest pair, 0x0003, and item 2 for PSC6_0 is 2 << 8 = 0x0200. I2C_2 sits
    // at 0x08 in the second output port, not next to I2C_1 at 0x01, so the pin number cannot be
    // used as a bit number.
    const Case cases[] = {
        {"GPIO_ETH", 0, CPinRow::IDC_ENABLE, -1, GPIO_OUTO_GPIOE, 0x01},
        {"GPIO_ETH", 7, CPinRow::IDC_VALUE, 1, GPIO_OUTO_DVO, 0x80},
        {"GPIO_I2C", 1, CPinRow::IDC_ENABLE, -1, GPIO_OUTO_GPIOE2, 0x01},
        {"GPIO_I2C", 2, CPinRow::IDC_VALUE, 1, GPIO_OUTO_DVO2, 0x08},
        {"GPIO_PSC2", 3, CPinRow::IDC_DIRECTION, 1, GPIO_SIMPLE_DDR, 0x00000080},
        {"GPIO_USB", 9, CPinRow::IDC_OPEN_DRAIN, -1, GPIO_SINT_ODE, 0x08},
        {"GPIO_USB", 9, CPinRow::IDC_INTERRUPT, -1, GPIO_SINT_INTEN, 0x08},
        {"GPIO_PSC3", 4, CPinRow::IDC_ITYPE, 3, GPIO_SINT_ITYPE, 0x0003},
        {"GPIO_PSC6", 1, CPinRow::IDC_WAKEUP, -1, GPIO_WKUP_WKUPEN, 0x20},
        {"GPIO_PSC6", 0, CPinRow::IDC_ITYPE, 2, GPIO_WKUP_ITYPE, 0x0200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " pin " + std::to_string(c.pin) + " id " + std::to_string(c.id));
        CpmGPIO__pmBase* g = p.Group(c.kind);
        g->CreateForm(nullptr);
        QWidget* w = RowControl(g, c.pin, c.id);
        ASSERT_NE(w, nullptr);
        p.Reg(c.reg) = 0;
        if (c.item < 0) {
            qobject_cast<QAbstractButton*>(w)->click();
        } else {
            auto* combo = qobject_cast<QComboBox*>(w);
            // Selecting an index from code does not count as a user's choice in Qt, so activated
            // is emitted by hand after it to play the part of the user.
            combo->setCurrentIndex(c.item);
            emit combo->activated(c.item);
        }
        EXPECT_EQ(p.Reg(c.reg), c.expect);
        g->DestroyForm();
    }
    // The output-only row keeps direction and open drain, disabled and bound to nothing.
    CpmGPIO__pmBase* eth = p.Group("GPIO_ETH");
    eth->CreateForm(nullptr);
    QWidget* dir = RowControl(eth, 0, CPinRow::IDC_DIRECTION);
    QWidget* od = RowControl(eth, 0, CPinRow::IDC_OPEN_DRAIN);
    ASSERT_NE(dir, nullptr);
    ASSERT_NE(od, nullptr);
    EXPECT_FALSE(dir->isEnabled());
    EXPECT_FALSE(od->isEnabled());
    eth->DestroyForm();
    // The wake-up type list carries the wake-up texts.
    CpmGPIO__pmBase* psc6 = p.Group("GPIO_PSC6");
    psc6->CreateForm(nullptr);
    auto* types = qobject_cast<QComboBox*>(RowControl(psc6, 0, CPinRow::IDC_ITYPE));
    ASSERT_NE(types, nullptr);
    EXPECT_EQ(types->itemText(1).toStdString(), "Rising edge / High level wakeup detection");
    psc6->DestroyForm();
}

// The groups own no registers; they show and edit the multiplexer's. The address comparison
// requires the very same record, since an edit made through a copy would never reach the
// multiplexer.
TEST(PinGroupModes, GroupRegistersBarListsTheMultiplexerRecords)
{
    PinProject p;
    CpmGPIO__pmBase* psc1 = p.Group("GPIO_PSC1");
    ASSERT_FALSE(psc1->BarExtraRegisters().empty());
    EXPECT_EQ(psc1->BarExtraRegisters().front(), &p.Gpio()->Reg(GPIO_PORT_CONFIG));
    EXPECT_EQ(psc1->RegisterCount(), 0);
}
