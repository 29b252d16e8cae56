// The self-test log: session header, appending across runs, one section per module kind.
#include "core/SelfTest.h"
#include "core/SelfTestLog.h"
#include "CoreFixtures.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {
// Checks the bytes the self-test log writes and what it does with paths it cannot or must not
// write to. The log is one shared instance that keeps its path between calls: StartLog sets the
// path and appends a session header, and WriteLog appends to that file. Each test therefore holds
// a LogGuard, whose destructor calls Stop even when an ASSERT leaves the test early.
struct LogGuard {
    ~LogGuard() { SelfTestLog::Instance().Stop(); }
};
// The dashes match the title's length: /p/one gives 38 of them.
std::string Header(const std::string& project)
{
    const std::string line = "New Session Started for project " + project;
    return line + "\r\n" + std::string(line.size(), '-') + "\r\n";
}
} // namespace

TEST(SelfTestLog, SessionsAppend)
{
    LogGuard guard;
    TempDir dir("log");
    const std::string path = (dir / "ormix_selftest.log").string();
    SelfTestLog& log = SelfTestLog::Instance();
    log.WriteLog("before any path", true); // ignored
    log.StartLog(path, "/p/one");
    // False leaves the line open, so the next call continues it; true ends it with CR LF.
    log.WriteLog("text", false);
    log.WriteLog(" more", true);
    log.StartLog(path, "/p/two");
    EXPECT_EQ(ReadFileBytes(path), Header("/p/one") + "text more\r\n" + Header("/p/two"));

    // A missing folder is not created.
    log.StartLog((dir / "no" / "folder.log").string(), "x"); // write errors are ignored
    log.WriteLog("lost", true);
    EXPECT_FALSE(fs::exists(dir / "no"));
}

TEST(SelfTestLog, OneSectionPerModuleKind)
{
    LogGuard guard;
    TempDir dir("selftest");
    TestDoc doc;
    const fs::path header = WriteProject(dir / "proj", "#define APPCFG_QUORIX\n");
    WriteProgramFolder(dir / "prog", ".BEGIN_TREE_LIST\nPSC1 TST NONE -\nPSC2 TST NONE -\nGPT0 TST2 NONE -\n");
    doc.SetProgramFolder((dir / "prog").string());
    ScriptedUI ui;
    ASSERT_TRUE(doc.OpenProject((dir / "proj").string()));
    RunSelfTest(doc);
    const std::string project = (dir / "proj").string();
    const std::string log = ReadFileBytes(dir / "proj" / "ormix_selftest.log");
    // PSC1 and PSC2 are both of kind TST, so they share one section, labelled with the first of
    // them.
    const std::string section1 = "Module: TST (PSC1)\r\n" + std::string(18, '-') + "\r\n\r\n\r\n";
    const std::string section2 = "Module: TST2 (GPT0)\r\n" + std::string(19, '-') + "\r\n\r\n\r\n";
    // UNREC gets a section although the tree list has no row for it.
    const std::string section3 = "Module: UNREC (UNREC)\r\n" + std::string(21, '-') + "\r\n\r\n\r\n";
    EXPECT_EQ(log, Header(project) + section1 + section2 + section3);
}

TEST(SelfTestLog, PlantedLinkGetsNothing)
{
    LogGuard guard;
    // The dangling case matters because opening such a link for writing would normally create its
    // target.
    for (bool targetExists : {true, false}) {
        TempDir dir("log");
        TempDir elsewhere("target");
        const fs::path target = elsewhere / ".profile";
        if (targetExists)
            WriteFileBytes(target, "precious\n");
        const fs::path log = dir / "ormix_selftest.log";
        fs::create_symlink(target, log);
        SelfTestLog::Instance().StartLog(log.string(), "/p");
        SelfTestLog::Instance().WriteLog("text", true);
        EXPECT_EQ(fs::exists(target), targetExists);
        if (targetExists) {
            EXPECT_EQ(ReadFileBytes(target), "precious\n");
        }
        // The link itself must also survive, not be replaced by a regular file.
        EXPECT_TRUE(fs::is_symlink(log));
    }
    TempDir dir("log");
    const fs::path pipe = dir / "ormix_selftest.log";
    // Opening a pipe for writing normally blocks until a reader appears, so a plain open would
    // hang the test here.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0644), 0);
    SelfTestLog::Instance().StartLog(pipe.string(), "/p"); // returns at once: nothing reads the pipe
    SelfTestLog::Instance().WriteLog("text", true);
}
