// Setting controls on their registers, with and without widgets.
#include "core/SelfTestLog.h"
#include "forms/FormBuilder.h"
#include "forms/Module.h"
#include "forms/ModuleSubDlg.h"
#include "forms/SetCtrl.h"
#include "QtApp.h"
#include "RecordingUi.h"
#include "TempDir.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

// The width is in bytes and goes into the flags: 1, 2 or 4 gives a register of 8, 16 or 32 bits.
// Bit 0 is the most significant bit, so the same bit number means a different mask at each width.
REGINFO MakeReg(const char* name, uint32_t width, uint32_t value = 0)
{
    REGINFO r;
    r.name = name;
    r.flags = width;
    r.value = value;
    return r;
}

} // namespace

// The mask has one set bit for each bit of the field, and the shift is width - 1 - last. For bits
// 29..31 of 32 that gives mask 7 and shift 0, so 0xFFFFFFF5 reads as 5.
TEST(BitField, ReadAndWriteInTheChipsNumbering)
{
    struct Case {
        int width, first, last;
        // Of the last column, written, the loop only asks whether it is zero. Zero means the field
        // is cleared; any other value means the field just read is written back.
        uint32_t value, field, written;
        uint32_t mask;
        int shift;
    } cases[] = {
        {32, 0, 31, 0x12345678, 0x12345678, 0xCAFEBABE, 0xFFFFFFFF, 0},
        {32, 0, 0, 0x80000000, 1, 0x00000000, 1, 31},
        {32, 29, 31, 0xFFFFFFF5, 5, 0xFFFFFFFA, 7, 0},
        {16, 0, 0, 0x8000, 1, 0x0000, 1, 15},
        {16, 15, 15, 0x0001, 1, 0x0000, 1, 0},
        {8, 0, 0, 0x80, 1, 0x00, 1, 7},
        {8, 6, 7, 0xC3, 3, 0xC0, 3, 0},
        // A field that runs past the register's last bit shifts the other way.
        {8, 6, 9, 0x03, 0xC, 0x00, 0xF, -2},
    };
    for (const Case& c : cases) {
        BitField f = BitField::Make(c.width, c.first, c.last);
        SCOPED_TRACE(testing::Message() << c.width << ":" << c.first << ".." << c.last);
        EXPECT_EQ(f.mask, c.mask);
        EXPECT_EQ(f.shift, c.shift);
        EXPECT_EQ(f.Read(c.value), c.field);
        // Writing back the field that was read must leave the register as it was, and writing 0
        // must clear just the field's bits. With shift -2 the mask 0xF moves right and covers 0x3,
        // so 0x03 becomes 0x00.
        EXPECT_EQ(f.Write(c.value, c.written == 0 ? 0 : c.field), c.written == 0 ? (c.value & ~(f.shift >= 0 ? f.mask << f.shift : f.mask >> -f.shift)) : c.value);
    }
    BitField whole = BitField::Make(32, 0, 31);
    EXPECT_EQ(whole.Write(0x12345678, 0xCAFEBABE), 0xCAFEBABEu);
    BitField mid = BitField::Make(32, 24, 27);
    // Bits 24..27 have shift 31 - 27 = 4, so 5 lands in the second lowest hex digit and the ones
    // around it must survive.
    EXPECT_EQ(mid.Write(0xFFFFFFFF, 0x5), 0xFFFFFF5Fu);
}

TEST(SetBit, ShowsAndWritesItsBitWithoutAWindow)
{
    REGINFO r = MakeReg("CSR", 2, 0x0000);
    CSetBit b;
    b.Bind(r, 0);
    EXPECT_EQ(b.Mask(), 0x8000u);
    EXPECT_FALSE(b.IsChecked());
    // With no widget attached, the control reads and writes the register directly. Bit 0 of a
    // two-byte register is 0x8000.
    b.SetChecked(true);
    EXPECT_EQ(r.value, 0x8000u);

    REGINFO r8 = MakeReg("R8", 1, 0x00);
    CSetBit inv;
    inv.Bind(r8, 0, true);
    EXPECT_EQ(inv.Mask(), 0x80u);
    EXPECT_TRUE(inv.IsChecked()); // inverted: checked while the bit is clear
    // The text shows the raw register, not the inverted state, with two hex digits for one byte.
    EXPECT_EQ(inv.RegisterText(), "Reg[R8] = 0x00");
}

TEST(SetBit, DescriptionsByStyle)
{
    REGINFO r = MakeReg("R", 1, 0x01);
    CSetBit b;
    b.Attach(nullptr, nullptr, 100, "Enable Foo");
    b.Bind(r, 7);
    // The blanks at the end of some texts are part of the result: they pad the on and off texts of
    // a style to equal length. Style 6 differs, giving the caption alone while the bit is set and
    // nothing while it is clear.
    struct Case {
        int style;
        const char* on;
        const char* off;
    } cases[] = {
        {1, "Enable Foo: Enabled ", "Enable Foo: Disabled"}, {2, "Enable Foo: On ", "Enable Foo: Off"},
        {3, "Enable Foo: Yes", "Enable Foo: No "},           {4, "Enable Foo: True ", "Enable Foo: False"},
        {5, "Enable Foo: 1", "Enable Foo: 0"},               {0, "Enable Foo: Enable ", "Enable Foo: Disable"},
        {6, "Enable Foo", ""},
    };
    for (const Case& c : cases) {
        r.value = 1;
        EXPECT_EQ(b.GetDescription(true, c.style), c.on) << c.style;
        r.value = 0;
        EXPECT_EQ(b.GetDescription(true, c.style), c.off) << c.style;
    }
    // With false as first argument the state is left out, whatever the style.
    EXPECT_EQ(b.GetDescription(false, 1), "Enable Foo");
    CSetBit unattached;
    unattached.Bind(r, 7, false, "x");
    // A control that was not attached gives no description, even though Bind passed a label.
    EXPECT_EQ(unattached.GetDescription(true, 1), "");
}

TEST(SetCtrl, LabelTakesTheCaptionWhenEmptyOrEndingInColon)
{
    REGINFO r = MakeReg("R", 4);
    CSetValue v;
    v.Attach(nullptr, nullptr, 1, "Divider");
    // A label ending in a colon goes in front of the caption, an empty one is replaced by it, and
    // any other text, as in the last case here, stands alone.
    v.Bind(r, 28, 31, 0, "Clock:");
    EXPECT_EQ(v.Label(), "Clock: Divider");
    CSetValue w;
    w.Attach(nullptr, nullptr, 2, "Multi\nLine");
    // Text after ## becomes the unit behind the value. The label itself then counts as empty, so
    // the caption is used, with its line break turned into a space.
    w.Bind(r, 28, 31, 0, "##MHz");
    EXPECT_EQ(w.Label(), "Multi Line");
    EXPECT_EQ(w.LabelSuffix(), "MHz");
    r.value = 5;
    EXPECT_EQ(w.GetDescription(true, 0), "Multi Line: 5 MHz");
    EXPECT_EQ(w.GetDescription(true, 2), "Multi Line: 0x5 MHz");
    // The second argument picks the notation: 0 is decimal, 2 is hex and 0x100 adds quotes. With
    // 0x202 the value 5 appears without the 0x.
    EXPECT_EQ(w.GetDescription(true, 0x202), "Multi Line: 5 MHz");
    EXPECT_EQ(w.GetDescription(true, 0x100), "Multi Line: \"5\" MHz");
    CSetValue fixed;
    fixed.Attach(nullptr, nullptr, 3, "Caption");
    fixed.Bind(r, 28, 31, 0, "Own label");
    EXPECT_EQ(fixed.Label(), "Own label");
}

TEST(SetValue, ParseAndRangeMessages)
{
    TestApp();
    REGINFO r = MakeReg("R", 4);
    CSetValue v;
    v.Attach(nullptr, nullptr, 10, "Count");
    // After the label come the flag that lets 0 through, the smallest and largest value, and the
    // flag for hex numbers in messages. Here 1 to 1000 is accepted, 0 is refused and messages are
    // decimal.
    v.Bind(r, 16, 31, 0, "", false, 1, 1000, false);
    QLineEdit edit;
    AttachWidget(v, &edit);

    // Range messages name the first value outside the range, min - 1 or max + 1, hence 0 and 1001
    // for 1..1000. Text that is not wholly a number, or does not fit 32 bits such as 99999999999,
    // gets the general message instead.
    struct Case {
        const char* text;
        bool ok;
        uint32_t value;
        const char* message;
    } cases[] = {
        {"26", true, 26, nullptr},
        {"0x1A", true, 26, nullptr},
        {" 0X1a ", true, 26, nullptr},
        {"26k", false, 0, "Invalid value entered!"},
        {"", false, 0, "Invalid value entered!"},
        {"abc", false, 0, "Invalid value entered!"},
        {"-3", false, 0, "Entered value must not be negative."},
        {"0", false, 0, "Entered value must be greater than 0"},
        {"1001", false, 0, "Entered value must be lower than 1001"},
        {"99999999999", false, 0, "Invalid value entered!"},
        {"0x", false, 0, "Invalid value entered!"},
        {"\xc3\xa4\xc3\xb6", false, 0, "Invalid value entered!"},
    };
    for (const Case& c : cases) {
        // A new recorder for each case, so that the count of one message below belongs to this
        // text alone.
        RecordingUi ui;
        edit.setText(QString::fromUtf8(c.text));
        bool ok = true;
        // The second argument makes the call interactive, which is what lets it show a message.
        uint32_t got = v.GetValue(&ok, true);
        EXPECT_EQ(ok, c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(got, c.value) << c.text;
        }
        if (c.message) {
            ASSERT_EQ(ui.asked.size(), 1u) << c.text;
            EXPECT_EQ(ui.asked[0].text, c.message) << c.text;
            EXPECT_EQ(ui.asked[0].icon, MsgIcon::Error);
        } else {
            EXPECT_TRUE(ui.asked.empty()) << c.text;
        }
    }
    // A thousand characters are refused, never written.
    RecordingUi ui;
    r.value = 7;
    edit.setText(QString(1000, QChar('9')));
    EXPECT_EQ(r.value, 7u);
    EXPECT_TRUE(ui.asked.empty()); // typing is not interactive
}

TEST(SetValue, ZeroAllowedHexMessagesAndOffsets)
{
    TestApp();
    REGINFO r = MakeReg("R", 4);
    CSetValue v;
    v.Attach(nullptr, nullptr, 10, "Count");
    // Zero passes because of the flag although the range starts at 2. The bounds in the messages
    // are 2 - 1 = 0x1 and 17 + 1 = 0x12, in hex because of the last argument.
    v.Bind(r, 24, 31, 0, "", true, 2, 17, true);
    QLineEdit edit;
    AttachWidget(v, &edit);
    RecordingUi ui;
    edit.setText("0");
    bool ok = false;
    EXPECT_EQ(v.GetValue(&ok, true), 0u);
    EXPECT_TRUE(ok);
    edit.setText("0x1");
    v.GetValue(&ok, true);
    EXPECT_FALSE(ok);
    edit.setText("0x12");
    v.GetValue(&ok, true);
    EXPECT_FALSE(ok);
    // All three inputs share one recorder; the accepted 0 adds nothing, so two messages remain.
    ASSERT_EQ(ui.asked.size(), 2u);
    EXPECT_EQ(ui.asked[0].text, "Entered value must be greater than 0x1");
    EXPECT_EQ(ui.asked[1].text, "Entered value must be lower than 0x12");

    // Without the flag, 0 is refused with the number 0.
    CSetValue strict;
    strict.Bind(r, 24, 31, 0, "", false, 1, 10, false);
    QLineEdit e2;
    AttachWidget(strict, &e2);
    e2.setText("0");
    strict.GetValue(&ok, true);
    EXPECT_FALSE(ok);
    EXPECT_EQ(ui.asked.back().text, "Entered value must be greater than 0");

    // The field holds the shown value minus the offset.
    CSetValue off;
    off.Bind(r, 24, 31, 1, "", true, 1, 256);
    QLineEdit e3;
    AttachWidget(off, &e3);
    // Setting the text is enough to write the register, without a call to UpdateRegister. With
    // offset 1, 5 is stored as 4, and on the way back 9 is shown as 10, 0xA.
    e3.setText("0x5");
    EXPECT_EQ(r.value & 0xFF, 4u);
    r.value = 9;
    off.UpdateFromRegister();
    EXPECT_EQ(e3.text().toStdString(), "0xA");
}

TEST(SetValue, WithoutAWindowTheRegisterIsChecked)
{
    REGINFO r = MakeReg("R", 2, 0);
    CSetValue v;
    // Bits 8..15 are the low byte of a two-byte register. Its 0 lies below the minimum of 1 and
    // the flag for 0 is off, so the first GetValue fails until ShowValue stores 50.
    v.Bind(r, 8, 15, 0, "", false, 1, 100, false);
    bool ok = true;
    v.GetValue(&ok, true);
    EXPECT_FALSE(ok);
    v.ShowValue(50);
    EXPECT_EQ(r.value, 50u);
    EXPECT_EQ(v.GetValue(&ok, true), 50u);
    EXPECT_TRUE(ok);
}

TEST(SetValue, RoundingQuestion)
{
    TestApp();
    REGINFO r = MakeReg("R", 4);
    CSetValue v;
    v.Attach(nullptr, nullptr, 10, "Baud");
    v.Bind(r, 0, 31, 0, "", false, 1, 1000000, false);
    // The register holds multiples of 10 only.
    v.SetHandlers([&](uint32_t x) { r.value = x / 10 * 10; }, [&] { return r.value; });
    QLineEdit edit;
    AttachWidget(v, &edit);
    r.value = 100;
    {
        RecordingUi ui;
        ui.answers = {MsgResult::Yes};
        edit.setText("123");
        bool ok = false;
        // Yes returns the stored value and also replaces the text in the field; No, below, makes
        // the call fail.
        EXPECT_EQ(v.GetValue(&ok, true), 120u);
        EXPECT_TRUE(ok);
        ASSERT_EQ(ui.asked.size(), 1u);
        EXPECT_EQ(ui.asked[0].text, "The value of 'Baud' (123) is not valid and should be rounded.The nearest acceptable value is "
                                    "'120'.\n\nAccept?");
        EXPECT_EQ(edit.text().toStdString(), "120");
    }
    {
        RecordingUi ui;
        ui.answers = {MsgResult::No};
        edit.setText("77");
        bool ok = true;
        v.GetValue(&ok, true);
        EXPECT_FALSE(ok);
    }
    // Typing never asks.
    RecordingUi ui;
    edit.setText("55");
    EXPECT_TRUE(ui.asked.empty());
}

TEST(SetValue, BlankValue)
{
    TestApp();
    REGINFO r = MakeReg("R", 4, 0);
    CSetValue v;
    v.Bind(r, 16, 31, 0, "", false, 1, 100, false);
    // The blank value is shown as an empty field, and an empty field reads back as that value. It
    // passes although 0 is outside 1..100, whereas without a blank value empty text is refused.
    v.SetBlank(0);
    QLineEdit edit;
    AttachWidget(v, &edit);
    EXPECT_EQ(edit.text().toStdString(), "");
    bool ok = false;
    EXPECT_EQ(v.GetValue(&ok, true), 0u);
    EXPECT_TRUE(ok);
}

TEST(SetMode, FixedListWithTableAndEditableNumbers)
{
    TestApp();
    REGINFO r = MakeReg("R", 4, 0x00000002);
    CSetMode m;
    m.Attach(nullptr, nullptr, 20, "Mode");
    m.SetTemplateItems({"zero", "two", "five"});
    // The last list gives the field value of each item by position, so value 2 selects index 1 and
    // index 2 writes 5.
    m.Bind(r, 28, 31, 0, "", {0, 2, 5});
    QComboBox combo;
    AttachWidget(m, &combo);
    EXPECT_EQ(combo.currentIndex(), 1);
    combo.setCurrentIndex(2);
    m.UpdateRegister();
    EXPECT_EQ(r.value, 5u);
    r.value = 3; // no item has it
    m.UpdateFromRegister();
    EXPECT_EQ(combo.currentIndex(), -1);
    // With no matching item the selection is -1, and UpdateRegister must then keep the 3 it cannot
    // show instead of overwriting it.
    EXPECT_EQ(m.GetSelection(nullptr, false), -1);
    m.UpdateRegister(); // nothing selected: the register stays
    EXPECT_EQ(r.value, 3u);

    int64_t n;
    // A number in the form (=0x07) wins over the 128 at the start of the text; without it, the
    // text itself is the number.
    ASSERT_TRUE(CSetMode::ItemNumber("128Mb (=0x07)", n));
    EXPECT_EQ(n, 7);
    ASSERT_TRUE(CSetMode::ItemNumber("12", n));
    EXPECT_EQ(n, 12);

    REGINFO e = MakeReg("E", 1, 0x07);
    CSetMode edit;
    edit.Attach(nullptr, nullptr, 21, "Size");
    edit.SetTemplateItems({"64Mb (=0x06)", "128Mb (=0x07)"});
    edit.SetEditable(true);
    // No value table is given here, so the items' own numbers count: 7 in the low four bits
    // selects the second item.
    edit.Bind(e, 4, 7);
    QComboBox ec;
    ec.setEditable(true);
    AttachWidget(edit, &ec);
    EXPECT_EQ(ec.currentText().toStdString(), "128Mb (=0x07)");
    e.value = 9;
    edit.UpdateFromRegister();
    EXPECT_EQ(ec.currentText().toStdString(), "9"); // an item with the value is added
    RecordingUi ui;
    ec.setEditText("40");
    // The limit comes from the field's width: four bits hold at most 15, so 40 is refused with one
    // message and no selection.
    bool ok = true;
    EXPECT_EQ(edit.GetSelection(&ok, true), -1);
    EXPECT_FALSE(ok);
    ASSERT_EQ(ui.asked.size(), 1u);
    EXPECT_EQ(ui.asked[0].text, "Please enter a value between 0 and 15");
}

TEST(SetString, TrimsCutsAndKeepsValueInStep)
{
    TestApp();
    REGINFO r = MakeReg("H", 0x80);
    CSetString s;
    s.Bind(r);
    QLineEdit edit;
    AttachWidget(s, &edit);
    edit.setText("  my_handler  ");
    s.UpdateRegister();
    EXPECT_EQ(r.text, "my_handler");
    // The value tells whether there is text: 1 for any, 0 for none. Text made of blanks is trimmed
    // to nothing and so gives 0, and longer text is cut to 79 characters.
    EXPECT_EQ(r.value, 1u);
    edit.setText(QString(100, QChar('x')));
    s.UpdateRegister();
    EXPECT_EQ(r.text.size(), 79u);
    edit.setText("   ");
    s.UpdateRegister();
    EXPECT_EQ(r.value, 0u);
}

namespace {

// Sends the one shared self-test log to a temporary file for the length of a scope, so two of
// these must not overlap. The destructor body stops the log before the member dir is destroyed.
struct LogFixture {
    TempDir dir{"log"};
    LogFixture() { SelfTestLog::Instance().StartLog((dir / "t.log").string(), "P"); }
    ~LogFixture() { SelfTestLog::Instance().Stop(); }
    // Splits at line feeds and drops carriage returns, so both kinds of line end give the same
    // result. Text after the last line feed is not returned.
    std::vector<std::string> Lines()
    {
        std::vector<std::string> out;
        std::string s = ReadFileBytes(dir / "t.log"), line;
        for (char c : s) {
            if (c == '\r')
                continue;
            if (c == '\n') {
                out.push_back(line);
                line.clear();
            } else {
                line += c;
            }
        }
        return out;
    }
};

std::string P40(const std::string& s)
{
    // Longer text is kept whole. The size is compared first because 40 - size is unsigned and
    // would wrap to a huge count.
    return s + std::string(s.size() < 40 ? 40 - s.size() : 0, ' ');
}

} // namespace

TEST(SelfTest, StepsAndLineFormats)
{
    TestApp();
    // The blocks below share this register. The last one counts on the bits above its field still
    // being those of 0x0012.
    REGINFO r = MakeReg("CSR", 2, 0x0012);
    {
        LogFixture log;
        CSetBit b;
        b.Attach(nullptr, nullptr, 7, "Go");
        b.Bind(r, 15);
        QCheckBox box("Go");
        AttachWidget(b, &box);
        b.SelfTest();
        auto lines = log.Lines();
        ASSERT_EQ(lines.size(), 4u); // header, underline, two steps
        // Bit 15 is 0x0001, so the off step shows 0x0012 and the on step 0x0013. The number in
        // brackets is the control's ID, padded to four places.
        EXPECT_EQ(lines[2], "SB[   7]; CHKBOX_OFF; " + P40("Reg[CSR] = 0x0012") + "; " + P40("Go") + "; " + P40("Go"));
        EXPECT_EQ(lines[3], "SB[   7]; CHKBOX_ON ; " + P40("Reg[CSR] = 0x0013") + "; " + P40("Go") + "; " + P40("Go"));
        EXPECT_EQ(r.value, 0x0012u); // restored
    }
    {
        LogFixture log;
        CSetValue v;
        v.Attach(nullptr, nullptr, 1234, "");
        v.Bind(r, 0, 15, 0, "", false, 0, 999);
        QLineEdit edit;
        AttachWidget(v, &edit);
        v.SelfTest();
        auto lines = log.Lines();
        // A range of 0..999 is sampled in 50 steps instead of being run through value by value.
        // The empty caption is replaced by a marker in the last column.
        ASSERT_EQ(lines.size(), 2u + 50u);
        EXPECT_EQ(lines[2].substr(0, 21), "ED[1234]; 0x00000000;");
        EXPECT_NE(lines[2].find(P40("Test Value 0") + "; <Description Text Missing>"), std::string::npos);
        EXPECT_EQ(lines[3].substr(0, 21), "ED[1234]; 0x00000013;"); // 999 * 1 / 50 = 19
    }
    {
        LogFixture log;
        CSetValue v;
        v.Attach(nullptr, nullptr, 5, "Four");
        v.Bind(r, 14, 15, 1);
        QLineEdit edit;
        AttachWidget(v, &edit);
        v.SelfTest();
        // A two-bit field has just four values, and each gets its own line.
        EXPECT_EQ(log.Lines().size(), 2u + 4u);
    }
    {
        LogFixture log;
        CSetMode m;
        m.Attach(nullptr, nullptr, 42, "Mode");
        m.SetTemplateItems({"a", "b", "c"});
        m.Bind(r, 14, 15);
        QComboBox combo;
        AttachWidget(m, &combo);
        m.SelfTest();
        auto lines = log.Lines();
        ASSERT_EQ(lines.size(), 5u);
        // The second item stores 1 in the lowest two bits: 0x0012 becomes 0x0011.
        EXPECT_EQ(lines[3], "SM[  42]; LBITEM[01]; " + P40("Reg[CSR] = 0x0011") + "; " + P40("b") + "; " + P40("Mode"));
    }
}

namespace {

// One register shown twice (a mode list over bits 0..3 and a number over bits 2..3), a bit
// the module writes as a follow-up of the mode, and a form flag without a register.
class CpmCYCLE : public CModule {
public:
    // REG_COUNT comes last so that it equals the number of registers. The order must match kRegs,
    // since these values are the indexes given to Reg.
    enum : int { CONFIG, REG_COUNT };
    enum : int { IDC_MODE = 1, IDC_LOW = 2, IDC_FOLLOW = 3, IDC_FLAG = 4, IDC_VALUE = 5 };
    // Static, because the base constructor receives it before this class's own members exist.
    inline static const REGDEF kRegs[] = {{"CONFIG_INIT", 0, 0x01}};
    CpmCYCLE(const ModuleDescriptor& d) : CModule(nullptr, &d, kRegs, REG_COUNT) {}

    void DeclareForm(FormBuilder& f) override
    {
        // In this one-byte register bits 0..3 are the high hex digit, so mode 3 is stored as 0x30.
        // The number declared next covers the lower half of the same digit, which makes each
        // control depend on the other.
        f.List(IDC_MODE, mode, "Mode:", R(CONFIG), 0, 3, {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15"});
        f.Number(IDC_LOW, low, "Low:", R(CONFIG), 2, 3);
        f.Check(IDC_FOLLOW, follow, "Follows the mode", R(CONFIG), 7);
        f.Flag(IDC_FLAG, flag, "Form flag", flagValue);
        // Has no control object among the members; Recalculate fills it by its ID.
        f.Computed(IDC_VALUE, "Value:");
    }
    void OnControlChanged(CSetCtrl* c) override
    {
        order += "changed ";
        // Only the mode triggers the follow-up, and it writes the register directly instead of
        // going through the check box. The box must still come to show the bit.
        if (c == &mode)
            Reg(CONFIG).value |= 0x01; // bit 7 in the chip's numbering
    }
    void UpdateControlStates() override { order += "states "; }
    void Recalculate() override
    {
        order += "values ";
        SetControlText(IDC_VALUE, std::to_string(Reg(CONFIG).value));
    }
    CSetMode mode;
    CSetValue low;
    CSetBit follow, flag;
    bool flagValue = false;
    std::string order;
};

} // namespace

TEST(ChangeCycle, ControlsOfTheBitsWrittenFollowThenStatesThenValues)
{
    TestApp();
    // The module is given the descriptor's address, so d is declared first and outlives m.
    ModuleDescriptor d;
    d.name = "CYC";
    d.kind = "CYCLE";
    CpmCYCLE m(d);
    m.Initialize(nullptr);
    m.CreateForm(nullptr);
    auto* combo = qobject_cast<QComboBox*>(m.FindControl(CpmCYCLE::IDC_MODE));
    auto* low = qobject_cast<QLineEdit*>(m.FindControl(CpmCYCLE::IDC_LOW));
    auto* follow = qobject_cast<QCheckBox*>(m.FindControl(CpmCYCLE::IDC_FOLLOW));
    ASSERT_TRUE(combo && low && follow);
    EXPECT_EQ(low->text().toStdString(), "0");

    // Drops whatever was recorded while the form was being set up, so that the comparison covers a
    // single change.
    m.order.clear();
    combo->setCurrentIndex(3);
    // Qt sends activated only for a user's choice, not for setCurrentIndex, so it is emitted by
    // hand.
    emit combo->activated(3); // bits 0..3 = 0011, so bits 2..3 = 3
    // 0x30 from the mode plus 0x01 from the follow-up; the computed text below shows the same
    // value as 49.
    EXPECT_EQ(m.Reg(CpmCYCLE::CONFIG).value, 0x31u);
    EXPECT_EQ(m.order, "changed states values ");
    EXPECT_EQ(low->text().toStdString(), "3");  // shares the bits written
    EXPECT_TRUE(follow->isChecked());           // written by the follow-up
    EXPECT_EQ(m.ControlText(CpmCYCLE::IDC_VALUE), "49");

    // The field being typed in keeps its text; the list shows the new bits.
    low->setText("01");
    // Typing 1 into bits 2..3 turns 0x31 into 0x11. The mode bits are then 0001, which is why the
    // list moves to index 1.
    EXPECT_EQ(m.Reg(CpmCYCLE::CONFIG).value, 0x11u);
    // Writing the number back as 1 would change the text under the user's cursor.
    EXPECT_EQ(low->text().toStdString(), "01");
    EXPECT_EQ(combo->currentIndex(), 1);

    // A form flag is a plain value: no register changes.
    auto* flag = qobject_cast<QCheckBox*>(m.FindControl(CpmCYCLE::IDC_FLAG));
    ASSERT_NE(flag, nullptr);
    flag->click();
    EXPECT_TRUE(m.flagValue);
    EXPECT_EQ(m.Reg(CpmCYCLE::CONFIG).value, 0x11u);
    m.DestroyForm();
}
