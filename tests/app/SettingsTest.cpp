// --settings and --compare as a reviewer uses them: small changes of the example header read as
// settings, exit codes, a header alone (as git hands it over), and git diff with the driver.
#include "OrmixcfgRun.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <regex>
#include <sstream>

namespace fs = std::filesystem;

namespace {

const fs::path kExample = fs::path(ORMIX_SOURCE_DIR) / "examples" / "fennick";

fs::path HeaderOf(const fs::path& project)
{
    return project / "ApplicationConfig" / "appconfig.h";
}

fs::path CopyExample(const TempDir& dir, const std::string& name)
{
    const fs::path to = dir / name;
    fs::copy(kExample, to, fs::copy_options::recursive);
    return to;
}

// Sets the value of one definition of the header ("NAME" to "value"), or appends lines.
void Edit(const fs::path& project, const std::string& name, const std::string& value)
{
    std::string text = ReadFileBytes(HeaderOf(project));
    // Group 1 holds everything up to the value, so the alignment survives. The space required
    // after the name keeps a longer name with the same beginning from matching, and the old value
    // ends at the first blank, tab, newline or slash. The new value is pasted as it stands: one
    // with a newline in it adds further definitions, as the case of the added module does.
    const std::regex line("(#define\\s+" + name + "\\s+)[^ \\t\\n/]+");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(text, m, line)) << name;
    // The value starts at position() + length(1) and is length() - length(1) long; the rest of the
    // line, such as a comment, stays.
    text.replace(static_cast<size_t>(m.position() + m.length(1)), static_cast<size_t>(m.length() - m.length(1)), value);
    WriteFileBytes(HeaderOf(project), text);
}

// A final newline yields no extra empty line and empty text yields no lines at all, so the size of
// the result is the number of lines printed.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);)
        out.push_back(l);
    return out;
}

// rfind with position 0 compares at the start of the line and nowhere else; a match adds true,
// which is 1.
int Count(const std::vector<std::string>& lines, const std::string& prefix)
{
    int n = 0;
    for (const auto& l : lines)
        n += l.rfind(prefix, 0) == 0;
    return n;
}

} // namespace

// Each case edits a fresh copy and compares it with the unchanged one in both directions. Expected
// texts are whole lines, so indent and column spacing count. In the first case 0x24 is 36 for the
// counter: 66 MHz / (32 * 36) gives 57291 bps where 18 gave 114583, fractions cut off. The counter
// is the one setting changed; the baud rate that follows from it is listed under the computed
// values.
TEST(Compare, SmallChangesReadAsSettings)
{
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> edits; // definition, new value
        std::vector<std::string> expected;                      // lines the comparison holds
        int settingChanges;                                     // "  changed/added/removed" lines under Settings; -1: any
    } cases[] = {
        {"a divider, and the baud rate it moves",
         {{"PSC1_CTLR_INIT", "0x24U"}},
         {"Settings", "  changed   PSC1 \xE2\x80\xBA UART Bit Rate \xE2\x80\xBA Counter Timer <0..65535>: 18 \xE2\x86\x92 36",
          "Computed values",
          "  changed   PSC1 \xE2\x80\xBA UART Bit Rate \xE2\x80\xBA UART Baud Rate: 114583 bps \xE2\x86\x92 57291 bps"},
         1},
        // The pin rows follow the new mode without being listed as changed.
        {"a pin mode",
         {{"GPIO_PORT_CONFIG_INIT", "0x0105DC15U"}},
         {"  changed   GPIO_PSC1 \xE2\x80\xBA PSC1 Mode: UART1 without CD \xE2\x86\x92 UART1 with CD"},
         1},
        {"a module added",
         {{"CDM_PCI_CLK_SEL_INIT", "0x01U\n#define GPT3_CNT_INIT 0x1000U"}},
         {"  added     GPT3 \xE2\x80\xBA General Settings \xE2\x80\xBA Count <1..65536>: 4096 presc. clocks",
          "  added     GPT3 \xE2\x80\xBA Interrupt Controller Settings \xE2\x80\xBA 12: GPT3 Timer \xE2\x80\xBA mask: off"},
         -1},
        {"a user definition",
         {{"BOARD_REVISION", "3"}},
         {"Settings", "  changed   Unrecognized definitions \xE2\x80\xBA BOARD_REVISION: 2 \xE2\x86\x92 3"},
         1},
        {"a register bit outside any setting",
         {{"CDM_IPB_CLK_SEL_INIT", "0x81U"}},
         {"Registers changed outside any setting", "  changed   CDM_IPB_CLK_SEL_INIT: 0x01U \xE2\x86\x92 0x81U"},
         0},
        {"clocks that raise a warning",
         {{"CDM_IPB_CLK_SEL_INIT", "0x00U"}, {"CDM_PCI_CLK_SEL_INIT", "0x00U"}},
         {"  changed   CDM \xE2\x80\xBA PCI Clock Domain \xE2\x80\xBA PCI Clock: 33 MHz \xE2\x86\x92 132 MHz", "Warnings",
          "  appeared  CDM \xE2\x80\xBA Warning: PCI Clock frequency should be kept below 66 MHz"},
         2},
    };
    TempDir dir("compare");
    const fs::path before = CopyExample(dir, "before");
    for (const Case& c : cases) {
        const fs::path after = dir / "after";
        // Drops the edits of the previous case; fs::copy without an overwrite option would also
        // fail on files that are already there.
        fs::remove_all(after);
        fs::copy(before, after, fs::copy_options::recursive);
        for (const auto& [name, value] : c.edits)
            Edit(after, name, value);
        const ProcessResult r = RunOrmixcfg({"--compare", before.string(), after.string()});
        EXPECT_EQ(r.exitCode, 1) << c.what << "\n" << r.err;
        const std::vector<std::string> lines = Lines(r.out);
        for (const std::string& e : c.expected)
            EXPECT_NE(std::find(lines.begin(), lines.end(), e), lines.end()) << c.what << ": " << e << "\n" << r.out;
        // No case deletes a definition, so a removed line would mean that a changed value was read
        // as one setting gone and another one new.
        EXPECT_EQ(Count(lines, "  removed"), 0) << c.what << "\n" << r.out;
        if (c.settingChanges >= 0) {
            // Counts the indented lines right after the Settings heading; the next heading has no
            // indent and ends the count. Without a Settings heading n stays 0, which the register
            // case expects: 0x81 differs from 0x01 in bit 7, outside any setting.
            const auto settings = std::find(lines.begin(), lines.end(), "Settings");
            int n = 0;
            for (auto it = settings == lines.end() ? lines.end() : settings + 1; it != lines.end() && it->rfind("  ", 0) == 0;
                 ++it)
                ++n;
            EXPECT_EQ(n, c.settingChanges) << c.what << "\n" << r.out;
        }
        // The other way round, what was added is removed.
        const ProcessResult back = RunOrmixcfg({"--compare", after.string(), before.string()});
        EXPECT_EQ(back.exitCode, 1) << c.what;
        // The forward run has no removed lines, so the way back may have no added ones, and the
        // lines of the added module must come back as equally many removed ones.
        EXPECT_EQ(Count(Lines(back.out), "  added "), Count(lines, "  removed")) << c.what << "\n" << back.out;
        EXPECT_EQ(Count(Lines(back.out), "  removed"), Count(lines, "  added ")) << c.what << "\n" << back.out;
    }

    // The same in JSON: one record per change with both values.
    const fs::path after = dir / "after";
    fs::remove_all(after);
    fs::copy(before, after, fs::copy_options::recursive);
    Edit(after, "PSC1_CTLR_INIT", "0x24U");
    const ProcessResult json = RunOrmixcfg({"--compare", "--json", before.string(), after.string()});
    EXPECT_EQ(json.exitCode, 1);
    QJsonParseError err;
    const QJsonArray changes = QJsonDocument::fromJson(QByteArray::fromStdString(json.out), &err).object()["changes"].toArray();
    ASSERT_EQ(err.error, QJsonParseError::NoError) << json.out;
    // Two records: the counter and the baud rate computed from it. ASSERT ends the test on another
    // count, because the lines below index the array.
    ASSERT_EQ(changes.size(), 2) << json.out;
    const QJsonObject counter = changes[0].toObject();
    EXPECT_EQ(counter["change"].toString(), "changed");
    EXPECT_EQ(counter["kind"].toString(), "setting");
    EXPECT_EQ(counter["module"].toString(), "PSC1");
    EXPECT_EQ(counter["old"].toString(), "18");
    EXPECT_EQ(counter["new"].toString(), "36");
    EXPECT_EQ(changes[1].toObject()["kind"].toString(), "computed");
}

// Exit 0 stands for equal, 1 for different and 2 for a comparison that could not be made, so a
// script can tell a difference from a failure.
TEST(Compare, ExitCodes)
{
    TempDir dir("exit");
    const fs::path a = CopyExample(dir, "a");
    const fs::path b = CopyExample(dir, "b");
    // One side is named by its folder and the other by the header inside; both ways lead to a
    // project and must compare as equal.
    ProcessResult same = RunOrmixcfg({"--compare", a.string(), HeaderOf(b).string()});
    EXPECT_EQ(same.exitCode, 0) << same.err;
    EXPECT_EQ(same.out, "") << "nothing differs, nothing is printed";
    EXPECT_EQ(RunOrmixcfg({"--compare", "--json", a.string(), b.string()}).exitCode, 0);
    Edit(b, "PSC1_CTLR_INIT", "0x24U");
    EXPECT_EQ(RunOrmixcfg({"--compare", a.string(), b.string()}).exitCode, 1);
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--compare", (dir / "missing").string(), b.string()},
          {"--compare", a.string(), (dir / "missing").string()},
          {"--compare", a.string()}}) {
        const ProcessResult r = RunOrmixcfg(args);
        EXPECT_EQ(r.exitCode, 2) << ::testing::PrintToString(args);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err, "");
    }
}

TEST(Settings, ListsEvenWithWarningsAndNotWhatCannotBeOpened)
{
    TempDir dir("settings");
    const fs::path p = CopyExample(dir, "warned");
    // Together these two edits raise the PCI clock from 33 to 132 MHz, above the 66 MHz the
    // warning names.
    Edit(p, "CDM_IPB_CLK_SEL_INIT", "0x00U");
    Edit(p, "CDM_PCI_CLK_SEL_INIT", "0x00U");
    // Makes sure there is a warning to list; otherwise exit 0 from --settings below would prove
    // nothing.
    ASSERT_EQ(RunOrmixcfg({"--check", p.string()}).exitCode, 1) << "the project has warnings";
    // A diff driver that fails stops git diff: warnings are listed, not an error.
    const ProcessResult r = RunOrmixcfg({"--settings", p.string()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("\nCDM \xE2\x80\xBA Warning: PCI Clock frequency should be kept below 66 MHz\n"), std::string::npos);

    // The JSON records are the lines, field by field.
    const ProcessResult json = RunOrmixcfg({"--settings", "--json", p.string()});
    EXPECT_EQ(json.exitCode, 0);
    const QJsonArray records = QJsonDocument::fromJson(QByteArray::fromStdString(json.out)).object()["settings"].toArray();
    const std::vector<std::string> lines = Lines(r.out);
    // ASSERT, because the loop uses the index of a record for lines as well, and with fewer lines
    // it would read past the end.
    ASSERT_EQ(static_cast<size_t>(records.size()), lines.size());
    // Set when the one record with known register and bits turns up. Without it, a renamed path
    // would skip those checks unnoticed.
    bool sawRegister = false;
    for (qsizetype i = 0; i < records.size(); ++i) {
        const QJsonObject o = records[i].toObject();
        for (const char* key : {"module", "path", "caption", "value", "unit", "kind", "register", "bits"})
            ASSERT_TRUE(o.contains(key)) << key;
        // Rebuilds the printed line from the fields: the path, then a colon and the value, then a
        // blank and the unit, leaving out a value or unit that is empty.
        std::string text = o["path"].toString().toStdString();
        if (!o["value"].toString().isEmpty())
            text += ": " + o["value"].toString().toStdString();
        if (!o["unit"].toString().isEmpty())
            text += " " + o["unit"].toString().toStdString();
        EXPECT_EQ(text, lines[static_cast<size_t>(i)]);
        if (o["path"].toString().toStdString() == "PSC1 \xE2\x80\xBA UART Settings \xE2\x80\xBA Parity Mode/Type") {
            sawRegister = true;
            EXPECT_EQ(o["register"].toString(), "PSC1_MODEREG1_INIT");
            EXPECT_EQ(o["bits"].toString(), "3-5");
            EXPECT_EQ(o["kind"].toString(), "setting");
        }
    }
    EXPECT_TRUE(sawRegister);

    // The second path exists but holds the project one level further down, so it has no
    // ApplicationConfig folder of its own.
    for (const fs::path& bad : {dir / "missing", dir.path()}) {
        const ProcessResult m = RunOrmixcfg({"--settings", bad.string()});
        EXPECT_EQ(m.exitCode, 2) << bad;
        EXPECT_EQ(m.out, "");
    }
}

// git hands the driver a copy of the header in a temporary folder of its own, and runs it in
// the top folder of the work tree with a path relative to it.
TEST(Settings, AHeaderAloneIsItsOwnProject)
{
    TempDir dir("textconv");
    const std::string list = RunOrmixcfg({"--settings", kExample.string()}).out;
    // Guards the comparisons below: runs that all failed with empty output would agree with each
    // other.
    ASSERT_NE(list, "");
    // Unlike in a project, no ApplicationConfig folder lies above this header, so the program has
    // to accept the file by itself.
    const fs::path blob = dir / "git-blob-Xa1b2c" / "appconfig.h";
    fs::create_directories(blob.parent_path());
    fs::copy_file(HeaderOf(kExample), blob);
    fs::create_directories(dir / "elsewhere");
    const ProcessResult alone = RunOrmixcfg({"--settings", blob.string()}, {.cwd = (dir / "elsewhere").string()});
    EXPECT_EQ(alone.exitCode, 0) << alone.err;
    EXPECT_EQ(alone.out, list) << "the same header gives the same list, wherever it lies";
    const ProcessResult relative =
        RunOrmixcfg({"--settings", "git-blob-Xa1b2c/appconfig.h"}, {.cwd = dir.str()});
    EXPECT_EQ(relative.out, list);
    EXPECT_TRUE(fs::is_empty(dir / "elsewhere")) << "nothing is written beside it";
    // A default directory_iterator is the end, so the distance is the number of entries: the
    // copied header alone.
    EXPECT_EQ(std::distance(fs::directory_iterator(blob.parent_path()), fs::directory_iterator()), 1)
        << "no lock or backup beside the copy";

    // A QuorixB header reads with its own variant's modules.
    std::string b = ReadFileBytes(blob);
    // 22 is the length of the text replaced, 21 characters and the newline. If the header had no
    // such line, find would return npos and replace would throw std::out_of_range.
    b.replace(b.find("#define APPCFG_QUORIX\n"), 22, "#define APPCFG_QUORIXB\n");
    WriteFileBytes(blob, b);
    const ProcessResult variant = RunOrmixcfg({"--settings", blob.string()});
    EXPECT_EQ(variant.exitCode, 0);
    // The search is held to position 0, so the target has to be the first line of the list.
    EXPECT_EQ(variant.out.rfind("Project \xE2\x80\xBA Target: QuorixB\n", 0), 0u) << variant.out.substr(0, 200);
}

TEST(Settings, GitDiffShowsSettingsWithTheDriver)
{
    if (RunProcess({"git", "--version"}).exitCode != 0)
        GTEST_SKIP() << "git is not installed";
    TempDir dir("git");
    // GIT_CONFIG_NOSYSTEM leaves out the system-wide git settings of the machine, which could
    // change how a diff looks.
    const std::vector<std::string> env = {"GIT_CONFIG_NOSYSTEM=1", "GIT_AUTHOR_NAME=t", "GIT_AUTHOR_EMAIL=t@example.org",
                                          "GIT_COMMITTER_NAME=t", "GIT_COMMITTER_EMAIL=t@example.org"};
    // Puts "git" before the arguments, runs it in cwd with this environment and expects success.
    // It uses EXPECT because a fatal ASSERT needs a function that returns void, and this one hands
    // back the output.
    auto git = [&](const fs::path& cwd, std::vector<std::string> args) {
        args.insert(args.begin(), "git");
        const ProcessResult r = RunProcess(args, cwd.string(), env);
        EXPECT_EQ(r.exitCode, 0) << ::testing::PrintToString(args) << "\n" << r.err;
        return r;
    };
    const fs::path origin = dir / "origin";
    fs::create_directories(origin / "examples");
    fs::copy(kExample, origin / "examples" / "fennick", fs::copy_options::recursive);
    git(origin, {"init", "-q"});
    git(origin, {"add", "."});
    git(origin, {"commit", "-q", "-m", "example"});
    git(dir.path(), {"clone", "-q", origin.string(), "clone"});
    const fs::path clone = dir / "clone";

    // The two lines of the README.
    git(clone, {"config", "diff.ormix.textconv", "'" + std::string(ORMIX_BIN_DIR) + "/ormixcfg' --settings"});
    // A pattern without a slash matches the file name in any folder, so it reaches the header
    // three folders down. The file stays untracked, since commit -a takes in tracked files alone,
    // but git also reads it from the work tree for the log below.
    WriteFileBytes(clone / ".gitattributes", "appconfig.h diff=ormix\n");

    const fs::path project = clone / "examples" / "fennick";
    Edit(project, "PSC1_CTLR_INIT", "0x24U");
    const std::string diff = git(project / "ApplicationConfig", {"diff"}).out;
    for (const char* line : {"\n-PSC1 \xE2\x80\xBA UART Bit Rate \xE2\x80\xBA Counter Timer <0..65535>: 18\n",
                             "\n+PSC1 \xE2\x80\xBA UART Bit Rate \xE2\x80\xBA Counter Timer <0..65535>: 36\n",
                             "\n-PSC1 \xE2\x80\xBA UART Bit Rate \xE2\x80\xBA UART Baud Rate: 114583 bps\n",
                             "\n+PSC1 \xE2\x80\xBA UART Bit Rate \xE2\x80\xBA UART Baud Rate: 57291 bps\n"})
        EXPECT_NE(diff.find(line), std::string::npos) << line << "\n" << diff;
    // The macro name would show up if git had compared the raw headers instead of the two settings
    // lists.
    EXPECT_EQ(diff.find("PSC1_CTLR_INIT"), std::string::npos) << "no hex lines\n" << diff;

    // History too: the committed change reads the same in git log -p.
    git(clone, {"commit", "-q", "-a", "-m", "slower console"});
    const std::string log = git(clone, {"log", "-p", "-1"}).out;
    EXPECT_NE(log.find("\n+PSC1 \xE2\x80\xBA UART Bit Rate \xE2\x80\xBA Counter Timer <0..65535>: 36\n"), std::string::npos) << log;
}

// What no project is, where a project belongs, is refused by both modes; a huge header is
// listed whole and compared in reasonable time.
TEST(Settings, HostileInputsThroughBothModes)
{
    TempDir dir("hostile");
    const fs::path folderHeader = dir / "folder";
    fs::create_directories(HeaderOf(folderHeader)); // a folder where the header belongs
    const fs::path empty = dir / "empty.h";
    WriteFileBytes(empty, "");
    const fs::path noise = dir / "noise.h";
    std::string bytes;
    // The unsigned product wraps and its top byte is kept, giving 0x00, 0x9E, 0x3C and so on for a
    // 32-bit unsigned: scattered bytes, zero bytes among them, that are the same on every run.
    for (unsigned i = 0; i < 200000; ++i)
        bytes += static_cast<char>((i * 2654435761u) >> 24);
    WriteFileBytes(noise, bytes);
    // Each bad path stands once on either side of the comparison, so refusing it as just the first
    // or just the second argument is not enough.
    for (const fs::path& bad : {folderHeader, empty, noise}) {
        const ProcessResult s = RunOrmixcfg({"--settings", bad.string()});
        EXPECT_EQ(s.exitCode, 2) << bad;
        EXPECT_EQ(s.out, "") << bad;
        EXPECT_EQ(RunOrmixcfg({"--compare", kExample.string(), bad.string()}).exitCode, 2) << bad;
        EXPECT_EQ(RunOrmixcfg({"--compare", bad.string(), kExample.string()}).exitCode, 2) << bad;
    }

    const fs::path huge = CopyExample(dir, "huge");
    std::string defs;
    for (int i = 0; i < 100000; ++i)
        defs += "#define USER_VALUE_" + std::to_string(i) + " " + std::to_string(i) + "\n";
    // BOARD_REVISION keeps its value 2 and the new definitions follow it, so the comparison below
    // meets additions and no changed value.
    Edit(huge, "BOARD_REVISION", "2\n" + defs);
    const ProcessResult s = RunOrmixcfg({"--settings", huge.string()});
    EXPECT_EQ(s.exitCode, 0) << s.err;
    // USER_VALUE_ in the prefix leaves BOARD_REVISION out of the count, so exactly the 100000 new
    // definitions must be listed, one line each.
    EXPECT_EQ(Count(Lines(s.out), "Unrecognized definitions \xE2\x80\xBA USER_VALUE_"), 100000);
    const ProcessResult c = RunOrmixcfg({"--compare", kExample.string(), huge.string()});
    EXPECT_EQ(c.exitCode, 1);
    EXPECT_EQ(Count(Lines(c.out), "  added     Unrecognized definitions \xE2\x80\xBA USER_VALUE_"), 100000);
}
