// ormixcfg --clock-tree [--svg FILE] and --report --html FILE as processes: the files they write,
// standard output, and the exit codes when a file name is missing or cannot be written, or the
// project is not there or is a folder or a pipe where its header belongs. The project is never
// touched.
#include "OrmixcfgRun.h"
#include "TempDir.h"
#include "XmlText.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// Gives a test its own copy of the example project and keeps the header's bytes from before the
// first run, so that Untouched() has something to compare with at the end.
struct Copy {
    Copy()
    {
        fs::copy(fs::path(ORMIX_SOURCE_DIR) / "examples" / "fennick", project, fs::copy_options::recursive);
        header = ReadFileBytes(HeaderPath());
    }
    fs::path HeaderPath() const { return project / "ApplicationConfig" / "appconfig.h"; }
    // Compares the header byte for byte, then looks beside it: replace_extension turns appconfig.h
    // into appconfig.bak and appconfig.lck, so a leftover backup or lock counts as a change too.
    bool Untouched() const
    {
        return ReadFileBytes(HeaderPath()) == header && !fs::exists(fs::path(HeaderPath()).replace_extension(".bak"))
            && !fs::exists(fs::path(HeaderPath()).replace_extension(".lck"));
    }
    // Members are initialized in the order of their declaration: dir has to stand before project,
    // whose path is built from it.
    TempDir dir{"export"};
    fs::path project = dir / "fennick";
    std::string header;
};

} // namespace

TEST(ClockTreeExport, WritesTheDrawingAndTheReport)
{
    Copy c;
    const fs::path svg = c.dir / "doc" / "clocks.svg", html = c.dir / "doc" / "board.html";
    // The folder has to exist beforehand: a file name in a missing folder ends with exit 2, as a
    // case of the next test shows.
    fs::create_directories(svg.parent_path());

    ProcessResult r = RunOrmixcfg({"--clock-tree", "--svg", svg.string(), c.project.string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const XmlText drawing = ReadXml(ReadFileBytes(svg));
    EXPECT_EQ(drawing.error, "");
    EXPECT_NE(drawing.text.find("XL Bus Clock\n132 MHz\n"), std::string::npos) << drawing.text;

    // The text of --clock-tree and the drawing show the same clocks.
    ProcessResult text = RunOrmixcfg({"--clock-tree", c.project.string()});
    ASSERT_EQ(text.exitCode, 0) << text.err;
    EXPECT_NE(text.out.find("      \xC3\xB7 4  XL Bus Clock: 132 MHz\n"), std::string::npos) << text.out;
    // Compares bytes, so a second run has to draw exactly the same picture and may print nothing
    // else on standard output.
    EXPECT_EQ(RunOrmixcfg({"--clock-tree", "--svg=-", c.project.string()}).out, ReadFileBytes(svg))
        << "\"-\" is standard output";

    r = RunOrmixcfg({"--report", "--html", html.string(), c.project.string()});
    // Compared with a run of --check instead of a fixed number, so the test holds whether or not
    // the example has warnings.
    EXPECT_EQ(r.exitCode, RunOrmixcfg({"--check", c.project.string()}).exitCode) << "exit codes as --check\n" << r.err;
    const XmlText page = ReadXml(ReadFileBytes(html));
    EXPECT_EQ(page.error, "");
    EXPECT_EQ(page.elements.count("svg"), 1u);
    EXPECT_TRUE(r.out.empty()) << "the page goes to the file only";
    EXPECT_TRUE(c.Untouched());
}

TEST(ClockTreeExport, RefusesWhatItCannotDo)
{
    Copy c;
    fs::create_directories(c.dir / "a folder");
    const fs::path pipeProject = c.dir / "piped";
    fs::create_directories(pipeProject / "ApplicationConfig");
    // Nobody writes to this pipe: a program that simply opened it for reading would wait forever,
    // so the case needs a refusal that does not wait for data.
    ASSERT_EQ(mkfifo((pipeProject / "ApplicationConfig" / "appconfig.h").c_str(), 0644), 0);
    const fs::path folderProject = c.dir / "foldered";
    fs::create_directories(folderProject / "ApplicationConfig" / "appconfig.h");
    const std::string p = c.project.string();
    const struct Case {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{"--clock-tree", "--svg"}, "--svg needs a file name"},
        {{"--svg", (c.dir / "x.svg").string(), p}, "--svg goes with --clock-tree"},
        {{"--html", (c.dir / "x.html").string(), p}, "--html with --report"},
        {{"--clock-tree", "--svg", (c.dir / "a folder").string(), p}, "Is a directory"},
        {{"--report", "--html", (c.dir / "no" / "such" / "folder.html").string(), p}, "No such file or directory"},
        {{"--clock-tree", (c.dir / "missing").string()}, "File not found"},
        {{"--clock-tree", pipeProject.string()}, ""},
        {{"--report", "--html", (c.dir / "r.html").string(), folderProject.string()}, ""},
    };
    for (const Case& k : cases) {
        const ProcessResult r = RunOrmixcfg(k.args);
        const std::string what = ::testing::PrintToString(k.args);
        EXPECT_EQ(r.exitCode, 2) << what << "\n" << r.err;
        EXPECT_NE(r.err.find(k.message), std::string::npos) << what << "\n" << r.err;
    }
    // Two of the refused runs named a file that could have been created: x.svg with an option out
    // of place, r.html with a project that cannot be opened. Neither may leave anything behind.
    EXPECT_FALSE(fs::exists(c.dir / "x.svg"));
    EXPECT_FALSE(fs::exists(c.dir / "r.html"));
    EXPECT_TRUE(fs::is_directory(c.dir / "a folder")) << "a folder in the way stays a folder";
    EXPECT_TRUE(c.Untouched());
}
