// The editor's command line: the project path and the switches in their spellings.
#include "app/CommandLine.h"
#include "TempDir.h"

#include <gtest/gtest.h>

// Each row holds the arguments and the path and flags they must give. Rows mix slash, single-dash
// and double-dash spellings with upper and lower case, since all of them must reach the same
// flags.
TEST(CommandLine, SwitchesAndPath)
{
    // Supplies a real absolute folder, which begins with a slash just as a switch such as
    // /reprocess does; the parser has to tell the two apart.
    TempDir dir("cl");
    struct Case {
        std::vector<std::string> args;
        std::string path;
        // The order matters, as the rows fill these flags by position.
        bool reprocess, selftest, check, json;
    } cases[] = {
        {{"/reprocess", "proj"}, "proj", true, false, false, false},
        {{"-REPROCESS"}, "", true, false, false, false},
        {{"--reprocess", "a", "b"}, "a", true, false, false, false}, // the first non-switch is the path
        {{"/SelfTest", "/reProcess"}, "", true, true, false, false},
        {{"--selftest"}, "", false, true, false, false},
        {{"--check", "--json", "p q"}, "p q", false, false, true, true},
        {{dir.str(), "/reprocess"}, dir.str(), true, false, false, false}, // an absolute folder is no switch
        {{"/tmp/x/y"}, "/tmp/x/y", false, false, false, false},
        {{"/unknown", "proj"}, "proj", false, false, false, false},
        {{"-"}, "-", false, false, false, false},
    };
    for (const Case& c : cases) {
        CommandLine cl = CommandLine::Parse(c.args);
        // Put into each failure message, because all rows share the same expectations and the line
        // alone would not tell which one failed.
        const std::string what = ::testing::PrintToString(c.args);
        EXPECT_EQ(cl.projectPath, c.path) << what;
        EXPECT_EQ(cl.reprocess, c.reprocess) << what;
        EXPECT_EQ(cl.selftest, c.selftest) << what;
        EXPECT_EQ(cl.check, c.check) << what;
        EXPECT_EQ(cl.json, c.json) << what;
    }
    // --compare takes the two paths in order; --settings one, like the other modes.
    const CommandLine compare = CommandLine::Parse({"--compare", "old", "--json", "new dir"});
    EXPECT_TRUE(compare.compare && compare.json && compare.Headless());
    EXPECT_EQ(compare.paths, (std::vector<std::string>{"old", "new dir"}));
    // With two paths given, the first also serves as the project path.
    EXPECT_EQ(compare.projectPath, "old");
    EXPECT_TRUE(CommandLine::Parse({"--SETTINGS", "h.h"}).settings);
    EXPECT_TRUE(CommandLine::Parse({"--settings"}).Headless());
    EXPECT_TRUE(CommandLine::Parse({"--help"}).help);
    EXPECT_TRUE(CommandLine::Parse({"/?"}).help);
    EXPECT_TRUE(CommandLine::Parse({"--version"}).version);
    // An unknown switch is collected as typed and not taken as the path, so a caller can name it
    // to the user.
    EXPECT_EQ(CommandLine::Parse({"/unknown"}).unknownSwitches, std::vector<std::string>{"/unknown"});
}

// The file name may follow as the next argument or after an equals sign, and it must not be
// mistaken for the project path.
TEST(CommandLine, SwitchesWithAFileName)
{
    struct Case {
        std::vector<std::string> args;
        std::string svg, html, path;
        // Switches left without a name, spelled as typed: "--html=" keeps its equals sign.
        std::vector<std::string> missing;
    } cases[] = {
        {{"--clock-tree", "--svg", "a b.svg", "proj"}, "a b.svg", "", "proj", {}},
        {{"--Clock-Tree", "--SVG=Out/Clocks.svg"}, "Out/Clocks.svg", "", "", {}}, // the name keeps its case
        {{"/report", "/html", "r.html", "proj"}, "", "r.html", "proj", {}},
        {{"--report", "--html", "-"}, "", "-", "", {}}, // "-" is standard output, not a switch
        {{"--clock-tree", "--svg"}, "", "", "", {"--svg"}},
        {{"--report", "--html="}, "", "", "", {"--html="}},
    };
    for (const Case& c : cases) {
        const CommandLine cl = CommandLine::Parse(c.args);
        const std::string what = ::testing::PrintToString(c.args);
        EXPECT_EQ(cl.svgPath, c.svg) << what;
        EXPECT_EQ(cl.htmlPath, c.html) << what;
        EXPECT_EQ(cl.projectPath, c.path) << what;
        EXPECT_EQ(cl.missingValues, c.missing) << what;
        // Holds for the rows with a missing name too, as the mode switch alone decides it.
        EXPECT_TRUE(cl.Headless()) << what;
    }
    EXPECT_TRUE(CommandLine::Parse({"/clocktree"}).clockTree);
}

// The toolkit's own options are the toolkit's: their values are never the project path.
TEST(CommandLine, ToolkitOptionsAreNotTheProject)
{
    struct Case {
        std::vector<std::string> args;
        std::string path;
        // The options with their values, in the order given and still as separate arguments.
        std::vector<std::string> toolkit;
    } cases[] = {
        {{"-style", "Fusion", "proj"}, "proj", {"-style", "Fusion"}},
        {{"-style=Fusion", "proj"}, "proj", {"-style=Fusion"}},
        {{"proj", "--platform", "offscreen"}, "proj", {"--platform", "offscreen"}},
        {{"-reverse", "-stylesheet", "dark.qss", "/reprocess", "proj"}, "proj", {"-reverse", "-stylesheet", "dark.qss"}},
        {{"-platform", "xcb", "-display", ":1", "-qwindowtitle", "Ormix", "proj"}, "proj",
         {"-platform", "xcb", "-display", ":1", "-qwindowtitle", "Ormix"}},
        {{"-widgetcount", "-nograb"}, "", {"-widgetcount", "-nograb"}},
    };
    // The parser must know which options take a value: "-style" takes "Fusion" with it, while
    // "-reverse" takes nothing, so the "-stylesheet" behind it is still read as an option.
    for (const Case& c : cases) {
        const CommandLine cl = CommandLine::Parse(c.args);
        const std::string what = ::testing::PrintToString(c.args);
        EXPECT_EQ(cl.projectPath, c.path) << what;
        EXPECT_EQ(cl.toolkitOptions, c.toolkit) << what;
        // Toolkit options must not be reported as unknown, or a valid start would look like a
        // typing error.
        EXPECT_TRUE(cl.unknownSwitches.empty()) << what;
    }
    // A slash never starts a toolkit option; an unknown switch is named, whatever its spelling.
    EXPECT_EQ(CommandLine::Parse({"/style", "Fusion"}).unknownSwitches, std::vector<std::string>{"/style"});
    // The misspelled switch is reported even though a path follows it.
    EXPECT_EQ(CommandLine::Parse({"--chek", "proj"}).unknownSwitches, std::vector<std::string>{"--chek"});
    // True for the platform option; another toolkit option such as "-style" does not count.
    EXPECT_TRUE(CommandLine::Parse({"-platform", "offscreen"}).NamesPlatform());
    EXPECT_FALSE(CommandLine::Parse({"-style", "Fusion"}).NamesPlatform());
    // The platform's start as an embedded server is a switch of its own.
    EXPECT_TRUE(CommandLine::Parse({"/Embedding"}).automation);
    EXPECT_TRUE(CommandLine::Parse({"-AUTOMATION"}).automation);
}
