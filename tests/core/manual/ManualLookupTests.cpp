// Manual lookup: help references, the viewer's command, a stand-in viewer started at the
// right place, and the installed-tool lookup in the machine-wide settings.
#include "core/ManualLookup.h"
#include "core/ModuleBase.h"
#include "core/ProjDocBase.h"
#include "core/SettingsStore.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

using Args = std::vector<std::string>;

// A one-page PDF whose catalogue names the destination OSCAN.
std::string PdfWithNamedDestination()
{
    // An object's number is its place in this list plus one, and the references such as "2 0 R"
    // rely on it. Moving an entry means changing them.
    const std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R /Dests 4 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>",
        "<< /OSCAN [3 0 R /Fit] >>",
    };
    std::string pdf = "%PDF-1.4\n";
    std::vector<size_t> offsets;
    for (size_t i = 0; i < objects.size(); ++i) {
        // The offset is taken before the object is appended, because the cross-reference table
        // needs the byte where each object begins.
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const size_t xref = pdf.size();
    // Entry 0 is the head of the free list and not an object, hence one entry more than there are
    // objects; the trailer's Size counts it too.
    pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (size_t off : offsets) {
        char line[32];
        // A table entry has to be exactly 20 bytes: ten digits, a blank, five digits, a blank, the
        // letter, a blank and the line break.
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", off);
        pdf += line;
    }
    pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n"
        + std::to_string(xref) + "\n%%EOF\n";
    return pdf;
}

// Without the execute permission the script could not be started as a program.
void WriteScript(const fs::path& p, const std::string& body)
{
    WriteFileBytes(p, "#!/bin/sh\n" + body);
    fs::permissions(p, fs::perms::owner_all);
}

// Records its arguments, one a line, in <script>.args once it has them all.
void WriteRecorder(const fs::path& p)
{
    // The list is built in a second file and then renamed, so whoever waits for the .args file
    // cannot see half of it. The file is created before the loop, so a call without arguments
    // leaves an empty list, not a missing one.
    WriteScript(p, "out=\"$0.args\"\n: > \"$out.tmp\"\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$out.tmp\"; done\n"
                   "mv \"$out.tmp\" \"$out\"\n");
}

// The viewer is a process of its own and may still be running when the call that started it
// returns, so this polls for its list, for up to 1000 * 10 ms = 10 seconds.
Args WaitForArgs(const fs::path& recorder)
{
    const fs::path file = recorder.string() + ".args";
    for (int i = 0; i < 1000 && !fs::exists(file); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    Args args;
    std::istringstream in(ReadFileBytes(file));
    for (std::string line; std::getline(in, line);)
        args.push_back(line);
    // Removed so that the next wait cannot pick up this call's arguments, and so that a test can
    // check that no viewer ran.
    fs::remove(file);
    return args;
}

// An empty template removes the value, which brings the search for known viewers back. The sync
// writes the change out at once instead of leaving it pending in this object.
void SetViewerTemplate(const std::string& t)
{
    auto s = OpenSettingsKey(kOptionsKeyPath);
    if (t.empty())
        s->remove(kPdfViewerValue);
    else
        s->setValue(kPdfViewerValue, QString::fromStdString(t));
    s->sync();
}

// The PATH the known viewers are looked for in, for one test.
struct PathOnly {
    // Member initializers run before the constructor body, so this still sees the old PATH. The
    // check is needed because a string must not be built from a null pointer.
    std::string saved = getenv("PATH") ? getenv("PATH") : "";
    explicit PathOnly(const std::string& folder) { setenv("PATH", folder.c_str(), 1); }
    ~PathOnly() { setenv("PATH", saved.c_str(), 1); }
};

// The template lives in the settings and outlasts a test, so it is cleared both before and after.
// The folder must stay the first member, because the two paths below it are built from it.
struct Lookup : ::testing::Test {
    TempDir dir{"manual"};
    fs::path bin = dir / "bin";
    fs::path recorder = dir / "viewer rec"; // a blank in the path: arguments, not a shell line
    void SetUp() override
    {
        fs::create_directories(bin);
        WriteRecorder(recorder);
        WriteFileBytes(dir / "prog" / "help" / "QuorixUM.pdf", PdfWithNamedDestination());
        SetViewerTemplate({});
    }
    void TearDown() override { SetViewerTemplate({}); }
    ViewerCommand Choose(const std::string& dest)
    {
        ViewerCommand c;
        // A failure is recorded but does not stop the test; the caller then compares an empty
        // command.
        EXPECT_TRUE(ChooseViewerCommand("/m/QuorixUM.pdf", dest, c)) << dest;
        return c;
    }
};

} // namespace

TEST(HelpReference, SplitAtTheFirstHashAndTrimmed)
{
    struct Case {
        const char* ref;
        const char* file;
        const char* dest;
    } cases[] = {
        {"manual.pdf#123", "manual.pdf", "123"},
        {" manual.pdf  #  OSCAN ", "manual.pdf", "OSCAN"},
        {"manual.pdf#", "manual.pdf", ""},
        {"manual.pdf", "manual.pdf", ""},
        {"#OSCAN", "", "OSCAN"},
        {"a.pdf#b#c", "a.pdf", "b#c"},
    };
    for (const Case& c : cases) {
        HelpReference h = SplitHelpReference(c.ref);
        EXPECT_EQ(h.file, c.file) << c.ref;
        EXPECT_EQ(h.destination, c.dest) << c.ref;
    }
    // A relative path is placed in the program folder's "help" folder, whether or not the program
    // folder ends in a slash. An absolute path is used as it is.
    EXPECT_EQ(ResolveManualPath("QuorixUM.pdf", "/opt/ormix/"), "/opt/ormix/help/QuorixUM.pdf");
    EXPECT_EQ(ResolveManualPath("doc/x.pdf", "/opt/ormix"), "/opt/ormix/help/doc/x.pdf");
    EXPECT_EQ(ResolveManualPath("/data/x.pdf", "/opt/ormix/"), "/data/x.pdf");
}

TEST_F(Lookup, TemplateFillsPagesAndDestinationsAndDropsEmptyWords)
{
    // %p is the page as given and %P one less, for viewers that count from 0: 123 gives 123 and
    // 122. %d is a named destination, %f the file and %% a percent sign. Quotes keep a path with a
    // blank in one word.
    SetViewerTemplate("\"/usr/local/my viewer\" --page=%p --index=%P --dest=%d %f --ratio=100%%");
    ViewerCommand page = Choose("123");
    EXPECT_EQ(page.program, "/usr/local/my viewer");
    EXPECT_EQ(page.arguments, (Args{"--page=123", "--index=122", "/m/QuorixUM.pdf", "--ratio=100%"}));
    // "OSCAN" is not a number, so the page words have nothing to fill in and disappear whole. A
    // leftover "--page=" would reach the viewer as a broken argument.
    EXPECT_EQ(Choose("OSCAN").arguments, (Args{"--dest=OSCAN", "/m/QuorixUM.pdf", "--ratio=100%"}));
    EXPECT_EQ(Choose("").arguments, (Args{"/m/QuorixUM.pdf", "--ratio=100%"}));

    SetViewerTemplate("viewer -p %p"); // no file word: the file goes last
    EXPECT_EQ(Choose("7").arguments, (Args{"-p", "7", "/m/QuorixUM.pdf"}));
}

// PATH holds nothing but this test's folder, so viewers installed on the machine cannot change the
// outcome. The scripts are added one by one, and each step shows which viewer is preferred among
// those present.
TEST_F(Lookup, KnownViewersWithTheirOwnArguments)
{
    PathOnly path(bin.string());
    ViewerCommand c;
    EXPECT_FALSE(ChooseViewerCommand("/m/QuorixUM.pdf", "OSCAN", c)); // nothing installed

    WriteScript(bin / "xdg-open", "exit 0\n");
    WriteScript(bin / "zathura", "exit 0\n");
    // zathura opens pages but not named destinations; then the desktop opens the file.
    EXPECT_EQ(Choose("12").program, (bin / "zathura").string());
    EXPECT_EQ(Choose("12").arguments, (Args{"--page=12", "/m/QuorixUM.pdf"}));
    EXPECT_EQ(Choose("OSCAN").program, (bin / "xdg-open").string());
    // The desktop's opener gets the file alone; the destination is lost, but the manual still
    // opens.
    EXPECT_EQ(Choose("OSCAN").arguments, Args{"/m/QuorixUM.pdf"});

    WriteScript(bin / "okular", "exit 0\n");
    // This viewer takes a named destination as part of the file argument, but a page as two
    // separate words.
    EXPECT_EQ(Choose("OSCAN").arguments, Args{"/m/QuorixUM.pdf#OSCAN"});
    EXPECT_EQ(Choose("12").arguments, (Args{"--page", "12", "/m/QuorixUM.pdf"}));

    WriteScript(bin / "evince", "exit 0\n");
    // The newly added script wins over the three already there, and it is the first with an option
    // of its own for named destinations.
    EXPECT_EQ(Choose("OSCAN").arguments, (Args{"--named-dest=OSCAN", "/m/QuorixUM.pdf"}));
    EXPECT_EQ(Choose("12").arguments, (Args{"--page-index=12", "/m/QuorixUM.pdf"}));
    EXPECT_EQ(Choose("").arguments, Args{"/m/QuorixUM.pdf"});
}

// Follows a help reference the whole way: split, resolved against the program folder, turned into
// a command and run. The recorder then shows what the viewer process really received.
TEST_F(Lookup, ModuleHelpStartsTheViewerAtTheDestination)
{
    SetViewerTemplate("\"" + recorder.string() + "\" --page-index=%p --named-dest=%d %f");
    CProjDocBase doc;
    doc.SetProgramFolder((dir / "prog").string() + "/");
    const std::string pdf = (dir / "prog" / "help" / "QuorixUM.pdf").string();
    auto help = [&](const std::string& ref) {
        // The descriptor is declared before the module, which is given its address, and so
        // outlives it.
        ModuleDescriptor desc;
        desc.name = "OSCAN1";
        desc.kind = "OSCAN";
        desc.helpRef = ref;
        CModuleBase module(nullptr, &desc, nullptr, 0);
        module.Initialize(&doc);
        return ShowModuleHelp(&module);
    };
    // Stopping here on failure matters: if no viewer was started, the wait below would run its
    // full ten seconds.
    ASSERT_TRUE(help("QuorixUM.pdf#OSCAN"));
    EXPECT_EQ(WaitForArgs(recorder), (Args{"--named-dest=OSCAN", pdf}));
    ASSERT_TRUE(help(" QuorixUM.pdf # 123 "));
    EXPECT_EQ(WaitForArgs(recorder), (Args{"--page-index=123", pdf}));
    ASSERT_TRUE(help("QuorixUM.pdf#"));
    EXPECT_EQ(WaitForArgs(recorder), Args{pdf});

    // Failures are silent: no file part, a missing manual, no viewer at all.
    EXPECT_FALSE(help("#OSCAN"));
    EXPECT_FALSE(help(""));
    EXPECT_FALSE(help("Missing.pdf#OSCAN"));
    SetViewerTemplate({});
    // With the template gone and no viewer in the folder, both ways of finding a command fail.
    PathOnly path(bin.string());
    EXPECT_FALSE(help("QuorixUM.pdf#OSCAN"));
    EXPECT_FALSE(ShowModuleHelp(nullptr));
    // The earlier waits removed their lists, so a file here would mean that one of the failing
    // calls had started the viewer.
    EXPECT_FALSE(fs::exists(recorder.string() + ".args"));
}

TEST(InstalledTool, HighestVersionInRangeWithAnExistingFolder)
{
    TempDir dir("tools");
    for (const char* v : {"1.0", "2.5", "3.0", "2.7"})
        fs::create_directories(dir / v);
    // The machine-wide store lives in the first XDG_CONFIG_DIRS folder under test.
    const fs::path conf = fs::path(getenv("XDG_CONFIG_DIRS")) / "Fennick" / "DmaTool.conf";
    // 2.7 has a PATH that does not exist and a HOME that does, so the answer depends on which
    // value is asked for. "Common" and "Beta" are not version numbers and must not disturb the
    // search.
    WriteFileBytes(conf, "[Versions]\nCommon=1\n"
                         "[Versions/1.0]\nPATH=" + (dir / "1.0").string() + "\n"
                         "[Versions/2.5]\nPATH=" + (dir / "2.5").string() + "\n"
                         "[Versions/3.0]\nPATH=" + (dir / "3.0").string() + "\n"
                         "[Versions/2.7]\nPATH=" + (dir / "gone").string() + "\nHOME=" + (dir / "2.7").string() + "\n"
                         "[Versions/Beta]\nPATH=" + (dir / "1.0").string() + "\n");
    const std::string key = "Software\nFennick\nDmaTool\nVersions";

    // The lower bound is included and the upper one is not: 3.0 has its folder and is still passed
    // over.
    InstalledTool t = FindInstalledTool(key, "PATH", 2, 3);
    EXPECT_EQ(t.version, 2.5); // 2.7's folder does not exist
    EXPECT_EQ(t.folder, (dir / "2.5").string());
    EXPECT_EQ(FindInstalledTool(key, "PATH", 0, 0).version, 3.0); // no upper bound
    EXPECT_EQ(FindInstalledTool(key, "home", 2, 3).version, 2.7);   // another value, any case
    // Nothing found is reported as version 0 with an empty folder. A key that does not exist gives
    // version 0 too.
    InstalledTool none = FindInstalledTool(key, "PATH", 4, 0);
    EXPECT_EQ(none.version, 0.0);
    EXPECT_EQ(none.folder, "");
    EXPECT_EQ(FindInstalledTool("Software\nFennick\nNoSuchTool", "PATH", 0, 0).version, 0.0);
}
