// Register records: macro names, header value texts, bit masks, reset overrides, the change
// and modified checks, and records that never move.
#include "core/CExpression.h"
#include "core/HeaderReader.h"
#include "core/Registers.h"
#include "core/TextUtil.h"
#include "CoreFixtures.h"

#include <gtest/gtest.h>

// Checks how register records are named, printed, overridden and compared with their saved state,
// and how C text becomes a number. The module tests share one path: a TestDoc builds a module,
// FindRegister hands out a record to edit in place, and the module is then asked what changed
// since MarkSaved. Text takes one of two routes: ParseCInteger reads a leading integer and
// tolerates what follows, while EvaluateCConstant must consume the whole text as an expression,
// and FitRegister then narrows its result to a register width. Each test builds its own objects,
// so their order does not matter.
TEST(Registers, MacroNames)
{
    TestDoc doc;
    TestModule* ata = doc.AddModule("ATA");
    REGINFO config;
    config.name = "CONFIG_INIT";
    REGINFO mbar;
    // A leading minus means the name stands alone: the minus is dropped and no module prefix is
    // added, so the result is the same under ATA and GPIO.
    mbar.name = "-MBAR_BASE";
    EXPECT_EQ(MacroName(*ata, config), "ATA_CONFIG_INIT");
    EXPECT_EQ(MacroName(*ata, mbar), "MBAR_BASE");
    TestModule* gpio = doc.AddModule("GPIO");
    REGINFO port;
    port.name = "PORT_CONFIG_INIT";
    EXPECT_EQ(MacroName(*gpio, port), "GPIO_PORT_CONFIG_INIT");
    EXPECT_EQ(MacroName(*gpio, mbar), "MBAR_BASE");
}

// The low flag bits give the width in bytes, and hexadecimal output is zero-padded to two digits
// per byte, so width 2 turns 0x5 into 0x0005. The padding is a minimum, not a limit. Decimal
// values get neither padding nor the U suffix, even when a suffix is asked for.
TEST(Registers, FormatValue)
{
    struct Case {
        uint32_t flags, value;
        const char *withSuffix, *without;
    } cases[] = {
        {0x0002, 0x5, "0x0005U", "0x0005"},
        {0x0001, 0xAB, "0xABU", "0xAB"},
        {0x0004, 0xDEADBEEF, "0xDEADBEEFU", "0xDEADBEEF"},
        {0x0003, 0x1, "0x0001U", "0x0001"},          // odd widths count as 16 bits
        {0x0001, 0x1FF, "0x1FFU", "0x1FF"},          // a value wider than its register is not cut
        {REG_DECIMAL | 0x0004, 5000, "5000", "5000"},
        {REG_DECIMAL | 0x0004, 0xFFFFFFFF, "-1", "-1"}, // decimal is signed
    };
    for (const Case& c : cases) {
        REGINFO r;
        r.flags = c.flags;
        r.value = c.value;
        EXPECT_EQ(FormatValue(r, true), c.withSuffix) << std::hex << c.flags << " " << c.value;
        EXPECT_EQ(FormatValue(r, false), c.without) << std::hex << c.flags << " " << c.value;
    }
}

TEST(Registers, BitNumberingStartsAtTheMostSignificantBit)
{
    // Bit n of a register w bits wide is 1 << (w - 1 - n), so bit 0 of 16 gives 0x8000 and bit 15
    // gives 1.
    EXPECT_EQ(BitMask(16, 0), 0x8000u);
    EXPECT_EQ(BitMask(16, 15), 0x0001u);
    EXPECT_EQ(BitMask(32, 0), 0x80000000u);
    EXPECT_EQ(BitMask(32, 31), 0x00000001u);
    EXPECT_EQ(BitMask(8, 7), 0x01u);
    EXPECT_EQ(BitMask(8, 8), 0u); // outside the register
    EXPECT_EQ(RegisterBits(0x0001), 8);
    EXPECT_EQ(RegisterBits(0x0004), 32);
    EXPECT_EQ(RegisterBits(0x0002), 16);
    // A record with no width flag is treated as 16 bits wide.
    EXPECT_EQ(RegisterBits(0x0000), 16);
}

// A trailing _INIT becomes _RESET and a leading minus is dropped; other names pass through
// unchanged. The result is the key under which the module information text supplies an override.
TEST(Registers, ResetKeys)
{
    EXPECT_EQ(ResetKey("CONFIG_INIT"), "CONFIG_RESET");
    EXPECT_EQ(ResetKey("PORCFG_READ_ONLY"), "PORCFG_READ_ONLY");
    EXPECT_EQ(ResetKey("-MBAR_BASE"), "MBAR_BASE");
    EXPECT_EQ(ResetKey("_INIT"), "_RESET");
}

TEST(Registers, ResetOverridesFromModuleInformation)
{
    TestDoc doc;
    TestModule* m = doc.AddModule("TST");
    // Spaces around the equals sign are optional, and numbers follow C rules, so 010 is octal 8.
    m->SetModuleInfo("CONFIG_RESET = 0x20\nMODE_RESET = twelve\nTIMEOUT=010\nTST_BASE = 0xE0000000\n");
    m->ApplyResetOverrides();
    REGINFO* config = m->FindRegister("CONFIG_INIT");
    EXPECT_EQ(config->resetValue, 0x20u);
    // An override replaces the current value as well as the reset value.
    EXPECT_EQ(config->value, 0x20u);
    REGINFO* mode = m->FindRegister("MODE_INIT");
    EXPECT_EQ(mode->resetValue, 0u) << "a value that does not read as an integer changes nothing";
    EXPECT_EQ(m->FindRegister("TIMEOUT")->value, 8u) << "octal";
    EXPECT_EQ(m->FindRegister("-TST_BASE")->resetValue, 0xE0000000u);
}

TEST(Registers, ModifiedCheckIgnoresNoCountAndInternal)
{
    TestDoc doc;
    TestModule* m = doc.AddModule("TST");
    m->SetIncluded(true);
    m->MarkSaved();
    EXPECT_FALSE(m->IsModified());

    // Neither of these edits may show up in IsModified or ChangeCount, so the HANDLER edit below
    // is the first one that counts.
    m->FindRegister("COUNT_INIT")->value = 7;
    m->FindRegister("SECRET_INIT")->value = 7;
    EXPECT_FALSE(m->IsModified());
    EXPECT_EQ(m->ChangeCount(), 0);

    m->FindRegister("HANDLER")->text = "isr";
    EXPECT_TRUE(m->IsModified()) << "a text change counts";
    m->MarkSaved();
    EXPECT_FALSE(m->IsModified());

    // MarkSaved has just taken a new baseline, so the earlier HANDLER edit is no longer counted
    // and the total is 1.
    m->FindRegister("MODE_INIT")->value = 3;
    EXPECT_TRUE(m->IsModified());
    EXPECT_EQ(m->ChangeCount(), 1);
    m->MarkSaved();
    m->SetIncluded(false);
    EXPECT_TRUE(m->IsModified()) << "the included state is part of the snapshot";
}

TEST(Registers, RecordsNeverMove)
{
    ModuleDescriptor d = Desc("TST", "TST");
    CModuleBase m(nullptr, &d, nullptr, 0);
    EXPECT_EQ(m.RegisterCount(), 0);
    m.SetRegisterCount(1);
    // The address is taken while the set holds one record. Code that keeps a REGINFO pointer
    // depends on it staying valid when the count grows.
    REGINFO* first = &m.Reg(0);
    std::vector<REGDEF> rows(24, REGDEF{"R_INIT", 1, 4});
    m.InitRegisters(rows.data(), 24);
    EXPECT_EQ(&m.Reg(0), first);
    EXPECT_EQ(m.RegisterCount(), 24);
    EXPECT_EQ(m.Reg(23).value, 1u);

    // Beyond the 200 reserved records the set grows without moving earlier ones.
    std::vector<REGDEF> many(250, REGDEF{"R_INIT", 2, 4});
    // Index 199 is the last reserved record. Its address is taken while the count is still 24,
    // then compared after growth to 250 has gone past the reserve.
    REGINFO* r199 = &m.Reg(199);
    m.InitRegisters(many.data(), 250);
    EXPECT_EQ(&m.Reg(0), first);
    EXPECT_EQ(&m.Reg(199), r199);
    EXPECT_EQ(m.Reg(249).value, 2u);
}

TEST(Registers, TableNamesAreCutToTheRecordCapacity)
{
    // The name has to be longer than REG_TEXT_MAX for the cut to show, and the string must outlive
    // the row, which only points at its characters.
    const std::string longName(100, 'N');
    REGDEF row{longName.c_str(), 0, 4};
    ModuleDescriptor d = Desc("TST", "TST");
    CModuleBase m(nullptr, &d, &row, 1);
    EXPECT_EQ(m.Reg(0).name.size(), REG_TEXT_MAX);
}

TEST(TextUtil, CIntegers)
{
    struct Case {
        const char* text;
        bool ok;
        int64_t value;
    } cases[] = {
        {"0x1234UL", true, 0x1234},
        {"010", true, 8},
        {"0", true, 0},
        {"-5", true, -5},
        {"+7", true, 7},
        {"  42L", true, 42},
        {"0X1f", true, 0x1F},
        {"09", true, 0},      // octal stops at the 9
        {"0x", true, 0},      // the 0 is read, the x is a suffix
        {"abc", false, 0},
        {"", false, 0},
        {"-", false, 0},
        {"U", false, 0},
        {"99999999999999999999999", true, INT64_MAX}, // saturates, never wraps
    };
    for (const Case& c : cases) {
        // No case expects -999, so a call that reports success without writing its result fails
        // the comparison.
        int64_t v = -999;
        EXPECT_EQ(ormix::ParseCInteger(c.text, v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
    uint32_t u = 0;
    // The 32-bit overload accepts a negative number and wraps it, so -1 becomes 0xFFFFFFFF.
    ASSERT_TRUE(ormix::ParseCInteger("-1", u));
    EXPECT_EQ(u, 0xFFFFFFFFu);
}

TEST(TextUtil, LeadingDoubleAndCrLf)
{
    EXPECT_DOUBLE_EQ(ormix::ParseLeadingDouble("33000000L"), 33000000.0);
    EXPECT_DOUBLE_EQ(ormix::ParseLeadingDouble("3.3e7"), 33000000.0);
    EXPECT_DOUBLE_EQ(ormix::ParseLeadingDouble("L"), 0.0);
    EXPECT_EQ(ormix::ToCrLf("a\nb\n"), "a\r\nb\r\n");
    // Only the pair CR LF is folded to LF; the lone CR between b and c stays.
    EXPECT_EQ(ormix::FromCrLf("a\r\nb\rc\r\n"), "a\nb\rc\n");
}

// Precedence decides several rows: in 1 | 2 ^ 3 & 4, 3 & 4 is 0, 2 ^ 0 is 2 and 1 | 2 is 3. Unlike
// ParseCInteger, which reads 09 as 0, the evaluator rejects 08, trailing text, names, casts and
// assignments.
TEST(CExpression, ConstantExpressionsWithTheTargetsTypes)
{
    struct Case {
        const char* text;
        bool ok;
        int64_t value; // as a signed number
        bool isUnsigned;
    } cases[] = {
        {"0x10 | 0x20", true, 0x30, false},
        {"(5)", true, 5, false},
        {"1 << 3", true, 8, false},
        {"1 + 2 * 3", true, 7, false},            // precedence
        {"(1 + 2) * 3", true, 9, false},
        {"1 | 2 ^ 3 & 4", true, 3, false},        // & before ^ before |
        {"8 >> 1 + 1", true, 2, false},           // + before >>
        {"1 < 2 == 1", true, 1, false},
        {"~0", true, -1, false},
        {"~0u", true, 0xFFFFFFFF, true},          // unsigned int has 32 bits
        {"-1 < 0u", true, 0, false},              // the usual conversions make -1 unsigned
        {"1 << 31", true, INT32_MIN, false},
        {"0xFFFFFFFF", true, 0xFFFFFFFF, true},   // a hexadecimal literal becomes unsigned int
        {"4294967296", true, 4294967296, false},  // long long
        {"0x1234UL", true, 0x1234, true},
        {"010 + 0x10", true, 24, false},
        {"'A'", true, 65, false},
        {"'\\n' + '\\x01'", true, 11, false},
        {"1 ? 2 : 3", true, 2, false},
        {"0 && 1 / 0", true, 0, false},           // not evaluated
        {"!5 || 2 > 1", true, 1, false},
        {"- -3", true, 3, false},
        {"1 / 0", false, 0, false},
        {"1 << 32", false, 0, false},
        {"08", false, 0, false},
        {"1.5", false, 0, false},
        {"BASE + 1", false, 0, false},
        {"(uint32_t)5", false, 0, false},
        {"0x10,", false, 0, false},
        {"(1", false, 0, false},
        {"1 2", false, 0, false},
        {"", false, 0, false},
        {"x = 1", false, 0, false},
        {"1ULU", false, 0, false},
    };
    for (const Case& c : cases) {
        CConstant v;
        EXPECT_EQ(EvaluateCConstant(c.text, v), c.ok) << c.text;
        if (c.ok) {
            // Signed() gives 64 bits, so ~0u is expected as 4294967295 and not as -1; isUnsigned
            // is compared separately because the number alone does not show the type.
            EXPECT_EQ(v.Signed(), c.value) << c.text;
            EXPECT_EQ(v.isUnsigned, c.isUnsigned) << c.text;
        }
    }
}

// Eight bits accept -128 as a signed value and 0xFF as an unsigned one. The low bits are stored
// even when the value does not fit: -129 ends in 0x7F and 0x1FF in 0xFF.
TEST(CExpression, FittingARegister)
{
    struct Case {
        const char* text;
        int bits;
        bool fits;
        uint32_t value;
    } cases[] = {
        {"0xFF", 8, true, 0xFF},
        {"0x1FF", 8, false, 0xFF},
        {"-1", 8, true, 0xFF},
        {"-128", 8, true, 0x80},
        {"-129", 8, false, 0x7F},
        {"0xFFFFFFFF", 32, true, 0xFFFFFFFF},
        {"0x100000000", 32, false, 0},
        {"-1", 32, true, 0xFFFFFFFF},
    };
    for (const Case& c : cases) {
        CConstant v;
        ASSERT_TRUE(EvaluateCConstant(c.text, v)) << c.text;
        // The starting 7 matches no expected value, which proves that the result is written on
        // failure too.
        uint32_t r = 7;
        EXPECT_EQ(FitRegister(v, c.bits, r), c.fits) << c.text;
        EXPECT_EQ(r, c.value) << c.text;
    }
}

TEST(CExpression, NestingIsBounded)
{
    // Deep enough for any header; past it the text is no value (and the stack stays whole).
    const auto nested = [](int depth, const std::string& open, const std::string& inner, const std::string& close) {
        // A depth of 2 with parentheses around 7 builds ((7)).
        std::string s;
        for (int i = 0; i < depth; ++i)
            s += open;
        s += inner;
        for (int i = 0; i < depth; ++i)
            s += close;
        return s;
    };
    CConstant v;
    EXPECT_TRUE(EvaluateCConstant(nested(200, "(", "7", ")"), v));
    EXPECT_EQ(v.Signed(), 7);
    // The limit lies between 200 and 300 levels. Going past it must return false like any other
    // bad text.
    EXPECT_FALSE(EvaluateCConstant(nested(300, "(", "7", ")"), v));
    EXPECT_FALSE(EvaluateCConstant(nested(20000, "(", "7", ")"), v));
    EXPECT_FALSE(EvaluateCConstant(nested(200000, "~", "7", ""), v));
    // The space keeps the minus signs apart; without it C would read a decrement operator, and the
    // text could fail for that reason instead of its depth.
    EXPECT_FALSE(EvaluateCConstant(nested(200000, "- ", "7", ""), v));
    EXPECT_FALSE(EvaluateCConstant(nested(200000, "!", "7", ""), v));
    EXPECT_FALSE(EvaluateCConstant(nested(20000, "1 ? ", "7", " : 0"), v));
    // Long flat chains are loops, not nesting.
    EXPECT_TRUE(EvaluateCConstant(nested(100000, "1 + ", "0", ""), v));
    EXPECT_EQ(v.Signed(), 100000);
}
