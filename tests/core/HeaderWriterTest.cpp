// Writing the header: macro lines and their columns, options, configuration summaries, the
// not-included question, the file layout, and what a failed write leaves behind.
#include "core/HeaderReader.h"
#include "core/HeaderWriter.h"
#include "core/TextUtil.h"
#include "CoreFixtures.h"
#include "ormix_version.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Summary control with a fixed text and activity. It records the arguments of the last
// GetDescription call, so a test can see what BuildSummaryText passed on; the fields are mutable
// because that method is const.
class FakeControl : public ISummaryControl {
public:
    FakeControl(std::string text, bool active = true) : m_text(std::move(text)), m_active(active) {}
    bool IsActive() const override { return m_active; }
    std::string GetDescription(bool withValue, int style) const override
    {
        lastStyle = style;
        lastWithValue = withValue;
        return m_text;
    }
    // A value of -1 means that the description was never asked for.
    mutable int lastStyle = -1;
    mutable bool lastWithValue = false;

private:
    std::string m_text;
    bool m_active;
};

// "#define NAME" padded so that the value starts at column 42 (two spaces when the name is long).
std::string MacroLine(const std::string& macro, const std::string& value)
{
    // For TST_TIMEOUT the head has 19 characters, the padding 21, and the two fixed spaces bring
    // the value to column 42. The size test also keeps the unsigned subtraction from wrapping when
    // the head is longer than 40.
    std::string head = "#define " + macro;
    return head + " " + std::string(head.size() < 40 ? 40 - head.size() : 0, ' ') + " " + value;
}

std::string Block(const std::string& title, const std::string& body = {})
{
    return "/*.\n    " + title + " Configuration\n" + std::string(44, '-') + "\n.*/\n" + body;
}

} // namespace

// In the first case "Mode: " is six characters wide, so B gets the four spaces of indent plus six
// more and stands under A. A continued item writes its ", " at once, which is why a line that is
// broken afterwards ends in a comma and a space.
TEST(SummaryText, LayoutFlags)
{
    struct Item {
        std::string text;
        uint32_t flags;
        bool active = true;
    };
    struct Case {
        const char* what;
        std::vector<Item> items;
        std::string expected;
    } cases[] = {
        {"a repeated label lines up under the previous value", {{"Mode: A", 0}, {"Mode: B", 0}}, "    Mode: A\n          B\n"},
        {"the label is remembered across items without one", {{"Mode: A", 0}, {"plain", 0}, {"Mode: B", 0}},
         "    Mode: A\n    plain\n          B\n"},
        {"0x4000 continues the line after a comma", {{"CS0: on", 0x4000}, {"CS1: off", 0}}, "    CS0: on, CS1: off\n"},
        {"a repeated label after a comma is not padded", {{"Pin: A", 0x4000}, {"Pin: B", 0}}, "    Pin: A, B\n"},
        {"0x8000 continues without a separator", {{"Speed: 5", 0x8000}, {"/s", 0}}, "    Speed: 5/s\n"},
        {"0x2000 starts a new line after a continued one", {{"A: 1", 0x4000}, {"B: 2", 0x2000}}, "    A: 1, \n    B: 2\n"},
        {"0x1000 indents by 8, 0x0400 adds an empty line", {{"Title", 0x0400}, {"Sub: x", 0x1000}},
         "    Title\n\n        Sub: x\n"},
        {"an inactive item closes a continued line", {{"A: 1", 0x4000}, {"gone", 0, false}, {"C: 3", 0}},
         "    A: 1, \n    C: 3\n"},
        {"an inactive item writes nothing otherwise", {{"A: 1", 0}, {"gone", 0x0400, false}, {"B: 2", 0}},
         "    A: 1\n    B: 2\n"},
        {"doubled colons, ampersands and leading colons", {{":: Clock: : 5 && 6", 0}}, "    Clock: 5 & 6\n"},
        {"the first ': ' separates the label", {{"a: b: c", 0}, {"a: d", 0}}, "    a: b: c\n       d\n"},
    };
    for (const Case& c : cases) {
        // The items hold raw pointers into this vector's objects. Keeping each control behind a
        // unique_ptr leaves its address unchanged when the vector grows; controls stored by value
        // could move and leave the earlier items dangling.
        std::vector<std::unique_ptr<FakeControl>> controls;
        std::vector<SummaryItem> items;
        for (const Item& it : c.items) {
            controls.push_back(std::make_unique<FakeControl>(it.text, it.active));
            items.push_back({controls.back().get(), it.flags});
        }
        EXPECT_EQ(BuildSummaryText(items), c.expected) << c.what;
    }
}

TEST(SummaryText, StyleBitsGoToTheControl)
{
    FakeControl c("X: 1");
    // The layout flags share one word with the style bits. The control must get 0x123 alone, with
    // the empty-line and indent bits masked out.
    BuildSummaryText({{&c, 0x0123 | SUM_EMPTY_LINE | SUM_INDENT8}});
    EXPECT_EQ(c.lastStyle, 0x123);
    EXPECT_TRUE(c.lastWithValue);
}

// Each test starts with one included module, TST, and all options off, and then turns on just what
// it needs.
class WriterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        doc.Options() = ProjectOptions{false, false, false};
        m = doc.AddModule("TST");
        m->SetIncluded(true);
    }
    // Covers the macro lines of one module without its title block. BuildModulesText is the call
    // that adds titles and decides which modules take part.
    std::string Macros()
    {
        std::string out;
        EXPECT_TRUE(m->WriteMacros(out));
        return out;
    }
    TestDoc doc;
    TestModule* m = nullptr;
    ScriptedUI ui;
};

// Each register kind has its own form: padded hex with a U suffix, plain decimal, quoted text or
// bare text. SECRET_INIT is set and yet missing from the expected text, while ALWAYS_INIT is
// untouched and still written.
TEST_F(WriterTest, MacroLinesByFlags)
{
    m->FindRegister("CONFIG_INIT")->value = 5;
    m->FindRegister("TIMEOUT")->value = 250;
    REGINFO* name = m->FindRegister("NAME");
    name->text = "board";
    // Text alone is not enough for a string register: with value 0 it would write no line.
    name->value = 1;
    REGINFO* handler = m->FindRegister("HANDLER");
    handler->text = "isr";
    handler->value = 1;
    m->FindRegister("COUNT_INIT")->value = 3;
    m->FindRegister("SECRET_INIT")->value = 9;
    const std::string expected = MacroLine("TST_CONFIG_INIT", "0x00000005U") + "\n" + MacroLine("TST_TIMEOUT", "250") + "\n"
        + MacroLine("TST_NAME", "\"board\"") + "\n" + MacroLine("TST_HANDLER", "isr") + "\n"
        + MacroLine("TST_COUNT_INIT", "0x00000003U") + "\n" + MacroLine("TST_ALWAYS_INIT", "0x10U") + "\n";
    EXPECT_EQ(Macros(), expected);
    // The expected lines come from the helper, so its own column is checked against a plain
    // number. An error shared by helper and writer would otherwise go unnoticed.
    EXPECT_EQ(MacroLine("TST_CONFIG_INIT", "V").find('V'), 42u);
}

TEST_F(WriterTest, GenerateDefaultsWritesEveryRegisterButInternalAndEmptyStrings)
{
    doc.Options().generateDefaults = true;
    const std::string out = Macros();
    // No register is changed in this test, so these lines come from the defaults. The space after
    // the name makes sure that the whole name matches and not just the start of a longer one.
    for (const char* macro : {"TST_CONFIG_INIT", "TST_MODE_INIT", "TST_CTRL_INIT", "TST_TIMEOUT", "TST_COUNT_INIT",
                              "TST_ALWAYS_INIT", "TST_BASE"})
        EXPECT_NE(out.find("#define " + std::string(macro) + " "), std::string::npos) << macro;
    EXPECT_EQ(out.find("TST_SECRET_INIT"), std::string::npos);
    EXPECT_EQ(out.find("TST_NAME"), std::string::npos) << "a string register with value 0 writes no line";
    EXPECT_NE(out.find(MacroLine("TST_BASE", "0xF0000000U")), std::string::npos) << "a '-' name stands alone";
    EXPECT_NE(out.find(MacroLine("TST_TIMEOUT", "5000")), std::string::npos);
}

TEST_F(WriterTest, ValueColumnAndKeptComments)
{
    // Lengths 19 and 20 give heads of 39 and 40 characters, and both still reach column 42. At 21
    // the head is 41 long, the padding is used up and the value moves to 43; at 40 it is 60 + 2 =
    // 62.
    struct Case {
        std::string module;     // "#define " + module + "_CONFIG_INIT" is 20 + its length
        size_t valueColumn;
    } cases[] = {{"M", 42}, {std::string(19, 'M'), 42}, {std::string(20, 'M'), 42}, {std::string(21, 'M'), 43},
                 {std::string(40, 'M'), 62}};
    for (const Case& c : cases) {
        TestModule* mod = doc.AddModule(c.module);
        mod->SetIncluded(true);
        mod->FindRegister("CONFIG_INIT")->value = 0xAB;
        std::string out;
        ASSERT_TRUE(mod->WriteMacros(out));
        // CONFIG_INIT is the first line written; the always-written register adds another below
        // it, so only the text up to the first line break is measured.
        const std::string first = out.substr(0, out.find('\n'));
        EXPECT_EQ(first.find("0x000000ABU"), c.valueColumn) << c.module.size();
        EXPECT_EQ(first.substr(c.valueColumn - 2, 2), "  ") << c.module.size();
    }

    REGINFO* ctrl = m->FindRegister("CTRL_INIT");
    ctrl->value = 5;
    ctrl->comment = " note";
    m->FindRegister("CONFIG_INIT")->value = 1;
    m->FindRegister("CONFIG_INIT")->comment = " long line";
    // The comments are already set here, so their absence is due to the option and not to missing
    // text.
    std::string off = Macros();
    EXPECT_EQ(off.find("/*"), std::string::npos) << "kept comments only with KeepUserComments";

    doc.Options().keepUserComments = true;
    const std::string on = Macros();
    // This line is 42 + 5 = 47 characters long and gets three spaces up to column 50, then one
    // more before the comment. The CONFIG_INIT line is 53 long, so only that single space is left.
    const std::string shortLine = MacroLine("TST_CTRL_INIT", "0x05U");
    // A longer line would make the unsigned subtraction below wrap and ask for an enormous string,
    // so the test stops here instead.
    ASSERT_LT(shortLine.size(), 50u);
    EXPECT_NE(on.find(shortLine + std::string(50 - shortLine.size(), ' ') + " /* note */\n"), std::string::npos) << on;
    EXPECT_NE(on.find(MacroLine("TST_CONFIG_INIT", "0x00000001U") + " /* long line */\n"), std::string::npos)
        << "a line past column 50 gets no padding";
}

TEST_F(WriterTest, ModuleBlocks)
{
    doc.Options().generateComments = true;
    FakeControl mode("Mode: fast");
    m->AddSummaryItem(&mode, 0);
    m->FindRegister("MODE_INIT")->value = 2;
    TestModule* unchanged = doc.AddModule("QUIET");
    unchanged->SetIncluded(true);
    const REGDEF onlyPlain[] = {{"A_INIT", 0, 4}};
    // The expected title is "Plain One", the part between the exclamation marks.
    ModuleDescriptor d = Desc("PLAIN", "TST", "!Plain One!x");
    // The document takes ownership and the raw pointer is only borrowed. An adopted module is
    // initialised by an explicit call, which the modules from AddModule do without here.
    auto* plain = static_cast<TestModule*>(doc.AdoptModule(std::make_unique<TestModule>(nullptr, d, onlyPlain, 1)));
    plain->Initialize(&doc);
    plain->SetIncluded(true);
    ModuleDescriptor e = Desc("EMPTY", "TST");
    // A null table with a count of 0 is a valid module without registers.
    auto* empty = static_cast<TestModule*>(doc.AdoptModule(std::make_unique<TestModule>(nullptr, e, nullptr, 0)));
    empty->Initialize(&doc);
    empty->SetIncluded(true);

    std::string text;
    ASSERT_TRUE(BuildModulesText(doc, text));
    const std::string tstBlock = "/*.\n    TST Configuration\n" + std::string(44, '-') + "\n    Mode: fast\n.*/\n"
        + MacroLine("TST_MODE_INIT", "0x0002U") + "\n" + MacroLine("TST_ALWAYS_INIT", "0x10U") + "\n";
    const std::string quietBlock = Block("QUIET", MacroLine("QUIET_ALWAYS_INIT", "0x10U") + "\n");
    // An included module without changes still writes its title; one without registers writes nothing.
    const std::string plainBlock = Block("Plain One");
    // Each written block is followed by one empty line. The module without registers adds nothing
    // at all, not even that line.
    EXPECT_EQ(text, tstBlock + "\n" + quietBlock + "\n" + plainBlock + "\n");

    doc.Options().generateComments = false;
    // The same string is passed in again while it still holds the previous result. The check on
    // its start passes only because the text is replaced and not appended to.
    ASSERT_TRUE(BuildModulesText(doc, text));
    EXPECT_EQ(text.substr(0, text.find(".*/\n") + 4), Block("TST")) << "without comments a block is the two title lines";
}

TEST_F(WriterTest, NotIncludedModuleQuestion)
{
    const REGDEF rows[] = {{"A_INIT", 0, 4}};
    ModuleDescriptor d = Desc("SIDE", "TST", "!Side!x");
    auto* side = static_cast<TestModule*>(doc.AdoptModule(std::make_unique<TestModule>(nullptr, d, rows, 1)));
    side->Initialize(&doc);
    side->SetIncluded(false);
    // With TST out of the way, SIDE is the only module that can raise the question.
    m->SetIncluded(false); // unchanged: dropped without a question
    const std::string question =
        "Warning: Module Side - TST is not selected to be written into the configuration file. Any changes in this module "
        "will be lost!\n\nDo you want to keep changes in this module?";

    std::string text;
    ASSERT_TRUE(BuildModulesText(doc, text));
    EXPECT_EQ(text, "");
    EXPECT_TRUE(ui.entries.empty()) << "no change, no question";

    // The value now differs from the row's default of 0, which is what counts as a change.
    side->Reg(0).value = 7;
    ui.answers = {MsgResult::No};
    ASSERT_TRUE(BuildModulesText(doc, text));
    EXPECT_EQ(text, "");
    ASSERT_EQ(ui.entries.size(), 1u);
    EXPECT_EQ(ui.entries[0].text, question);
    EXPECT_EQ(ui.entries[0].buttons, MsgButtons::YesNoCancel);
    EXPECT_FALSE(side->IsIncluded());

    // After No the module is still excluded and still holds 7, so the same question comes up
    // again. Cancel is told from No by the false result, on which a caller has to stop.
    ui.answers = {MsgResult::Cancel};
    EXPECT_FALSE(BuildModulesText(doc, text)) << "Cancel stops the save";

    // Yes takes effect within the same call: the module is marked as included and its block is
    // already in this text.
    ui.answers = {MsgResult::Yes};
    ASSERT_TRUE(BuildModulesText(doc, text));
    EXPECT_EQ(text, Block("Side", MacroLine("SIDE_A_INIT", "0x00000007U") + "\n") + "\n");
    EXPECT_TRUE(side->IsIncluded());
    ui.entries.clear();
    ASSERT_TRUE(BuildModulesText(doc, text));
    EXPECT_TRUE(ui.entries.empty()) << "asked once: the module is now included";

    // A change only in a REG_NOCOUNT register is no reason to ask.
    m->FindRegister("COUNT_INIT")->value = 4;
    ui.entries.clear();
    ASSERT_TRUE(BuildModulesText(doc, text));
    EXPECT_TRUE(ui.entries.empty());
}

namespace {

// The tm fields count years from 1900 and months from 0, so March 2007 becomes 107 and 2. timegm
// reads them as UTC whatever TZ says, where mktime would apply the local zone.
std::time_t Utc(int y, int mon, int d, int h, int mi, int s)
{
    std::tm tm{};
    tm.tm_year = y - 1900;
    tm.tm_mon = mon - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_sec = s;
    return timegm(&tm);
}

// Puts the process into UTC for one scope, so dates formatted as local time match those built by
// Utc. The environment is shared by the whole process, so the destructor restores it for later
// tests.
struct UtcZone {
    UtcZone()
    {
        const char* tz = getenv("TZ");
        // The text is copied because the pointer from getenv may become invalid with the next
        // setenv.
        if (tz)
            saved = tz;
        // An unset TZ and an empty one are different settings, and the string alone could not tell
        // them apart on restore.
        had = tz != nullptr;
        setenv("TZ", "UTC", 1);
        // The C library keeps its own copy of the zone; tzset makes it read the changed variable.
        tzset();
    }
    ~UtcZone()
    {
        if (had)
            setenv("TZ", saved.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    std::string saved;
    bool had = false;
};

// Built from the version macros, so the expected text follows the build. Parts 1, 2, 3 and 4 would
// give 0x01020304L.
std::string VersionLine()
{
    return ormix::StrFormat("#define APPCFG_ORMIX_VERSION 0x%02x%02x%02x%02xL\n", ORMIX_VERSION_MAJOR, ORMIX_VERSION_MINOR,
                            ORMIX_VERSION_BUILD, ORMIX_VERSION_REVISION);
}

} // namespace

TEST(ComposeHeader, Layout)
{
    UtcZone utc;
    // The time is passed in and not read from the clock, so the whole output can be compared as
    // one string.
    const std::time_t when = Utc(2007, 3, 15, 10, 11, 12);
    EXPECT_EQ(FormatBannerDate(when), "Thu, 15/Mar/2007, 10:11:12");
    EXPECT_EQ(FormatBannerDate(Utc(2024, 1, 7, 0, 0, 5)), "Sun, 07/Jan/2024, 00:00:05");

    TestDoc doc;
    // The input is a complete earlier header. The text before the macros and the text after the
    // end marker must come back, while the part between them is written anew; the second space
    // after APPCFG_PARTNUM shows that the line is not copied.
    ParseHeaderText("user text\n#define APPCFG_QUORIX\n#define APPCFG_PARTNUM QX5200\n#define APPCFG_PACKAGE TEPBGA\n"
                    "#define APPCFG_EXTCLK 33000000L\n#define APPCFG_EXTAL 16500000L\n#define APPCFG_DFLTS_OMITTED 1\n"
                    "#define APPCFG_BRIEFVIEW\n/*.         End of autogenerated code\n" + std::string(70, '*') + " ..*/\n\n\nafter\n",
                    doc.Macros());
    ReadGlobals(doc);
    const std::string banner = "\n\n/*." + std::string(73, '*') + "\n*\n*  File generated by Ormix Thu, 15/Mar/2007, 10:11:12\n*\n"
        + std::string(76, '*') + ".*/\n\n";
    const std::string end = "\n/*.         End of autogenerated code\n" + std::string(70, '*') + " ..*/\n\n";
    EXPECT_EQ(ComposeHeader(doc, "MODULES\n", when),
              "user text" + banner
                  + "#define APPCFG_QUORIX\n#define APPCFG_PARTNUM  QX5200\n#define APPCFG_PACKAGE  TEPBGA\n"
                    "#define APPCFG_EXTCLK 33000000L\n#define APPCFG_EXTAL 16500000L\n#define APPCFG_DFLTS_OMITTED 1\n"
                    "#define APPCFG_BRIEFVIEW\n"
                  + VersionLine() + "\nMODULES\n" + end + "after\n");

    // Short names, defaults on, no preamble, no trailer.
    TestDoc other;
    // The short EXTCLK and EXTAL names have to be written back as they were read, without the
    // APPCFG_ prefix.
    ParseHeaderText("#define APPCFG_QUORIXB\n#define EXTCLK 25000000L\n#define EXTAL 25000000L\n", other.Macros());
    ReadGlobals(other);
    EXPECT_EQ(ComposeHeader(other, "", when), banner + "#define APPCFG_QUORIXB\n#define EXTCLK 25000000L\n#define EXTAL 25000000L\n"
                                                  + VersionLine() + "\n" + end);
}

TEST(ComposeHeader, VersionParts)
{
    // The version comes from the build: four parts, each at most 255.
    EXPECT_GE(ORMIX_VERSION_MAJOR, 0);
    // Each part has two hex digits in the version number; a part above 255 would need a third and
    // shift the parts before it.
    EXPECT_LE(ORMIX_VERSION_MAJOR, 255);
    EXPECT_LE(ORMIX_VERSION_MINOR, 255);
    EXPECT_LE(ORMIX_VERSION_BUILD, 255);
    EXPECT_LE(ORMIX_VERSION_REVISION, 255);
    TestDoc doc;
    const std::string text = ComposeHeader(doc, "", 0);
    EXPECT_NE(text.find(VersionLine()), std::string::npos);
}

// ---- the file ----

namespace {

const std::string kOldHeader = "#define APPCFG_QUORIX\r\n#define OLD 1\r\n";

// A folder with an old header and a document parsed from the same text. The paths are built from
// the folder, so it has to stay the first member.
struct FileCase {
    TempDir dir{"writer"};
    fs::path header = dir / "appconfig.h";
    fs::path backup = dir / "appconfig.bak";
    TestDoc doc;
    ScriptedUI ui;

    FileCase()
    {
        WriteFileBytes(header, kOldHeader);
        ParseHeaderText(kOldHeader, doc.Macros());
        ReadGlobals(doc);
    }
    bool Write() { return WriteHeader(doc, header.string(), "#define NEW 2\n"); }
    // Header and backup are left out, so in these tests any name returned is a file the save
    // forgot to remove.
    std::vector<std::string> Leftovers() const
    {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir.path()))
            if (e.path() != header && e.path() != backup)
                names.push_back(e.path().filename().string());
        return names;
    }
};


} // namespace

TEST(WriteHeader, BackupThenNewFileWithCrLf)
{
    FileCase f;
    ASSERT_TRUE(f.Write());
    EXPECT_EQ(ReadFileBytes(f.backup), kOldHeader);
    const std::string written = ReadFileBytes(f.header);
    // The module text was passed in with a bare LF, so this also shows that the line ends are
    // converted on writing.
    EXPECT_NE(written.find("\r\n#define NEW 2\r\n"), std::string::npos);
    // Once all CR LF pairs are taken out, a line feed that remains must have stood alone.
    EXPECT_EQ(ormix::ReplaceAll(written, "\r\n", "").find('\n'), std::string::npos) << "every line ends in CR LF";
    EXPECT_TRUE(f.Leftovers().empty());
    EXPECT_TRUE(f.ui.entries.empty());
}

TEST(WriteHeader, KeepsPermissionsAndWritesThroughALink)
{
    FileCase f;
    fs::permissions(f.header, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read, fs::perm_options::replace);
    ASSERT_TRUE(f.Write());
    EXPECT_EQ(fs::status(f.header).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    TempDir other("link");
    const fs::path link = other / "appconfig.h";
    // The link lives in another folder, so the save has to reach the real header through it.
    // Replacing the path that was given would turn the link into a regular file and leave the real
    // header unchanged.
    fs::create_symlink(f.header, link);
    ASSERT_TRUE(WriteHeader(f.doc, link.string(), "#define LINKED 3\n"));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_NE(ReadFileBytes(f.header).find("LINKED"), std::string::npos);
}

// The last case answers Ok for the backup and Cancel for the header, and still expects the old
// backup. Both questions must therefore come before the first write.
TEST(WriteHeader, WriteProtectionPrompts)
{
    struct Case {
        bool protectBackup, protectHeader;
        std::deque<MsgResult> answers;
        bool written;
        std::vector<std::string> prompts;
    };
    // %B and %H stand for paths that are known only after each case has made its own folder.
    const std::string bakPrompt = "Backup file '%B' is write-protected. Overwrite?";
    const std::string dstPrompt = "Destination file '%H' is write-protected. Overwrite?";
    const Case cases[] = {
        {true, false, {MsgResult::Cancel}, false, {bakPrompt}},
        {true, false, {MsgResult::Ok}, true, {bakPrompt}},
        {false, true, {MsgResult::Cancel}, false, {dstPrompt}},
        {false, true, {MsgResult::Ok}, true, {dstPrompt}},
        {true, true, {MsgResult::Ok, MsgResult::Cancel}, false, {bakPrompt, dstPrompt}},
    };
    for (const Case& c : cases) {
        FileCase f;
        // This text differs from the old header, so the checks can tell a kept backup from a new
        // one.
        const std::string oldBackup = "old backup\r\n";
        WriteFileBytes(f.backup, oldBackup);
        if (c.protectBackup)
            fs::permissions(f.backup, fs::perms::owner_read, fs::perm_options::replace);
        if (c.protectHeader)
            fs::permissions(f.header, fs::perms::owner_read, fs::perm_options::replace);
        f.ui.answers = c.answers;
        EXPECT_EQ(f.Write(), c.written);
        // The count is a fatal check because the loop below indexes the entries by the expected
        // number.
        ASSERT_EQ(f.ui.entries.size(), c.prompts.size());
        for (size_t i = 0; i < c.prompts.size(); ++i) {
            std::string p = ormix::ReplaceAll(c.prompts[i], "%B", f.backup.string());
            p = ormix::ReplaceAll(p, "%H", f.header.string());
            EXPECT_EQ(f.ui.entries[i].text, p);
            EXPECT_EQ(f.ui.entries[i].buttons, MsgButtons::OkCancel);
        }
        if (c.written) {
            EXPECT_EQ(ReadFileBytes(f.backup), kOldHeader);
            EXPECT_NE(ReadFileBytes(f.header).find("NEW 2"), std::string::npos);
        } else {
            EXPECT_EQ(ReadFileBytes(f.header), kOldHeader);
            EXPECT_EQ(ReadFileBytes(f.backup), oldBackup);
        }
        EXPECT_TRUE(f.Leftovers().empty());
    }
}

TEST(WriteHeader, FailedBackupStopsTheSave)
{
    FileCase f;
    // A file cannot be renamed over a directory, so the backup step fails for root as well, which
    // a permission bit would not ensure.
    fs::create_directories(f.backup); // a folder where the backup should go
    EXPECT_FALSE(f.Write());
    ASSERT_EQ(f.ui.entries.size(), 1u);
    EXPECT_EQ(f.ui.entries[0].text, "Can not create backup file. Operation aborted.");
    EXPECT_EQ(ReadFileBytes(f.header), kOldHeader);
}

TEST(WriteHeader, ReadOnlyFolder)
{
    // With a backup already there, its bytes could still be written in a read-only folder. The
    // test expects that this is not used as a way round: the old backup stays "b".
    for (bool backupExists : {false, true}) {
        FileCase f;
        if (backupExists)
            WriteFileBytes(f.backup, "b");
        if (!MakeFolderReadOnly(f.dir.path(), true))
            GTEST_SKIP() << "this file system cannot refuse new entries to root";
        const bool ok = f.Write();
        // The folder is made writable again before any check, since a fatal assertion would
        // otherwise leave behind a folder whose files cannot be deleted.
        MakeFolderReadOnly(f.dir.path(), false);
        EXPECT_FALSE(ok);
        ASSERT_EQ(f.ui.entries.size(), 1u);
        // The backup is made beside it like the header, so it is the first thing refused.
        EXPECT_EQ(f.ui.entries[0].text, "Can not create backup file. Operation aborted.");
        EXPECT_EQ(ReadFileBytes(f.header), kOldHeader);
        if (backupExists) {
            EXPECT_EQ(ReadFileBytes(f.backup), "b");
        }
        EXPECT_TRUE(f.Leftovers().empty());
    }
}

TEST(WriteHeader, FullDiskLeavesTheOldHeader)
{
    FileCase f;
    // A file size limit makes every write past it fail, as a full disk does.
    std::string big(64 * 1024, 'x');
    struct rlimit old;
    getrlimit(RLIMIT_FSIZE, &old);
    // Going past the limit raises SIGXFSZ, which ends the process by default. When it is ignored,
    // the write returns an error instead, and the save can handle it.
    auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    struct rlimit lim = old;
    // Only the soft limit is lowered, so it can be raised again without privileges. 4096 bytes are
    // enough for the short backup but not for the 64 KiB header, so it is the header write that
    // fails.
    lim.rlim_cur = 4096;
    setrlimit(RLIMIT_FSIZE, &lim);
    const bool ok = WriteHeader(f.doc, f.header.string(), "#define BIG \"" + big + "\"\n");
    // The limit holds for the whole process, including whatever the test program writes, so it is
    // lifted before the checks can report anything.
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(ok);
    EXPECT_EQ(ReadFileBytes(f.header), kOldHeader);
    EXPECT_EQ(ReadFileBytes(f.backup), kOldHeader);
    EXPECT_TRUE(f.Leftovers().empty()) << "the temporary file is removed";
    ASSERT_EQ(f.ui.entries.size(), 1u);
    EXPECT_NE(f.ui.entries[0].text.find("appconfig.h"), std::string::npos);
}

TEST(WriteHeader, NewFileWithoutBackup)
{
    TempDir dir("new");
    TestDoc doc;
    ScriptedUI ui;
    const fs::path header = dir / "fresh.h";
    // There is no old header to save, so no backup appears and no question is asked.
    ASSERT_TRUE(WriteHeader(doc, header.string(), ""));
    EXPECT_TRUE(fs::exists(header));
    EXPECT_FALSE(fs::exists(dir / "fresh.bak"));
    EXPECT_EQ(ReplaceExtension("/a/b/appconfig.h", ".bak"), "/a/b/appconfig.bak");
    // The dot in the folder name must not be taken for an extension; a file name without one gets
    // the new extension appended.
    EXPECT_EQ(ReplaceExtension("/a/b.d/config", ".lck"), "/a/b.d/config.lck");
}

// As a float, 33.333333 MHz becomes about 33.333332, which would be written as 33333332. An
// unchanged clock therefore keeps the number from the header, and the float counts only after an
// edit. 1e300 is capped at a value that fits a signed 64-bit integer, and zero or negative clocks
// write no line.
TEST(ComposeHeader, ClockFrequencies)
{
    struct Case {
        const char* macro;
        float changeTo; // 0: unchanged
        const char* written;
    } cases[] = {
        {"33333333L", 0, "#define APPCFG_EXTCLK 33333333L\n"}, // not representable in single-precision MHz
        {"33333333L", 25.0f, "#define APPCFG_EXTCLK 25000000L\n"},
        {"3.3e7", 0, "#define APPCFG_EXTCLK 33000000L\n"},
        {"1e300", 0, "#define APPCFG_EXTCLK 9000000000000000000L\n"},
        {"-5", 0, ""},
        {"0", 0, ""},
    };
    for (const Case& c : cases) {
        TestDoc doc;
        ParseHeaderText(std::string("#define APPCFG_EXTCLK ") + c.macro + "\n", doc.Macros());
        ReadGlobals(doc);
        if (c.changeTo > 0)
            doc.Globals().extClk = c.changeTo;
        const std::string text = ComposeHeader(doc, "", 0);
        const size_t at = text.find("#define APPCFG_EXTCLK");
        // The guard is needed because substr throws when it starts at npos; a missing macro has to
        // compare as an empty string.
        EXPECT_EQ(at == std::string::npos ? std::string() : text.substr(at, text.find('\n', at) - at + 1), c.written) << c.macro;
    }
}

// Quotes are paired from left to right: in "ab"c" the third one opens a new literal, so one more
// is added. Comment marks inside a literal are plain text. Outside one, an open comment is dropped
// together with the space before it.
TEST(SafeMacroBody, NothingLeftOpen)
{
    struct Case {
        const char *body, *written;
    } cases[] = {
        {"\"Fennick SDR 64MB@133 MHz\"", "\"Fennick SDR 64MB@133 MHz\""},
        {"my_isr", "my_isr"},
        {"\"cut short", "\"cut short\""}, // an open literal is closed
        {"name \"cut short", "name \"cut short\""},
        {"'a' \"b\" x", "'a' \"b\" x"},
        {"\"ab\"c\"", "\"ab\"c\"\""},
        {"don't", "don't'"},
        {"\"a\\\"b\"", "\"a\\\"b\""},   // an escaped quote does not close
        {"\"ends in \\", "\"ends in \""}, // nor escape the closing one
        {"a /* open", "a"},
        {"a /* closed */ b", "a /* closed */ b"},
        {"\"/* in a literal\"", "\"/* in a literal\""},
        {"(1 + \\", "(1 + \\/**/"}, // a final backslash would join the next line
        {"a \\ \"open", "a \\ \"open\""},
        {"one\n#define X 1", "one"}, // a line break would end the definition
        {"a // b", "a"},
        {"(1 + \\\n 2)", "(1 + \\\n 2)"}, // a continuation stays
        {"\"two\nlines\"", "\"two\""}, // a literal ends at its line
    };
    for (const Case& c : cases)
        EXPECT_EQ(SafeMacroBody(c.body), c.written) << c.body;
}

TEST_F(WriterTest, StringRegistersNeverLeaveALiteralOpen)
{
    // A value cut to the record's capacity can end inside a literal.
    ParseHeaderText("#define TST_HANDLER x\"" + std::string(100, 'a') + "\"\n#define AFTER 1\n", doc.Macros());
    LoadRegisters(*m, doc.Macros());
    REGINFO* name = m->FindRegister("NAME");
    name->text = "say \"hi";
    name->value = 1;
    // Reading the written text back is the real test: a literal left open could swallow the AFTER
    // line that follows it.
    std::string text = Macros();
    MacroTable again;
    ParseHeaderText(text + "#define AFTER 1\n", again);
    ASSERT_NE(again.Find("AFTER"), nullptr) << text;
    EXPECT_EQ(again.Find("TST_HANDLER")->value, "x\"" + std::string(REG_TEXT_MAX - 3, 'a') + "\"")
        << "cut within the capacity, the literal still closed";
    ASSERT_EQ(m->LoadNotes().size(), 1u);
    EXPECT_EQ(m->LoadNotes()[0], "TST_HANDLER: the text is longer than 79 characters and was cut");
    // The stored text has one quote and the writer puts two around it. The third would open a new
    // literal, so a fourth is added.
    EXPECT_EQ(again.Find("TST_NAME")->value, "\"say \"hi\"\"") << "the quote that never closes is closed";
}

TEST_F(WriterTest, KeptCommentsCannotEndEarlyOrBecomeMarkers)
{
    doc.Options().keepUserComments = true;
    ParseHeaderText("#define TST_CONFIG_INIT 1 // a */ b\n#define TST_MODE_INIT 2 //.dot\n", doc.Macros());
    LoadRegisters(*m, doc.Macros());
    // Loading keeps the text as the user wrote it; it is changed only on the way out.
    ASSERT_EQ(m->FindRegister("CONFIG_INIT")->comment, " a */ b");
    MacroTable again;
    ParseHeaderText(Macros() + "#define AFTER 1\n", again);
    ASSERT_NE(again.Find("AFTER"), nullptr);
    EXPECT_EQ(again.Find("TST_CONFIG_INIT")->comment, " a * / b");
    EXPECT_EQ(again.Find("TST_MODE_INIT")->value, "0x0002U");
    EXPECT_EQ(SafeCommentText(".x */"), " .x * /");
}
