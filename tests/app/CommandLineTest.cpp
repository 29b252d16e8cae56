// The editor's command line: the project path and the switches in their spellings.
#include "app/CommandLine.h"
#include "TempDir.h"

#include <gtest/gtest.h>

TEST(CommandLine, SwitchesAndPath)
{
    TempDir dir("cl");
    struct Case {
        std::vector<std::string> args;
        std::string path;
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
        {{"/unknown"}, "", false, false, false, false},
        {{"-"}, "-", false, false, false, false},
    };
    for (const Case& c : cases) {
        CommandLine cl = CommandLine::Parse(c.args);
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
    EXPECT_EQ(compare.projectPath, "old");
    EXPECT_TRUE(CommandLine::Parse({"--SETTINGS", "h.h"}).settings);
    EXPECT_TRUE(CommandLine::Parse({"--settings"}).Headless());
    EXPECT_TRUE(CommandLine::Parse({"--help"}).help);
    EXPECT_TRUE(CommandLine::Parse({"/?"}).help);
    EXPECT_TRUE(CommandLine::Parse({"--version"}).version);
    EXPECT_EQ(CommandLine::Parse({"/unknown"}).unknownSwitches, std::vector<std::string>{"/unknown"});
}
