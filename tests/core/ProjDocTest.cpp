// The project document: locating the header, names and title, the opening order, options from
// the per-user store, the lock while a project is open, and saves that fail without harm.
#include "core/ClockSource.h"
#include "core/HeaderReader.h"
#include "core/LockFile.h"
#include "core/SettingsStore.h"
#include "core/TextUtil.h"
#include "CoreFixtures.h"
#include "Process.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Takes a project document through opening, editing, saving and closing with real files, while a
// scripted user interface and a recording host stand in for the editor around it. ProjectFixture
// writes a program folder and a project, and a test then opens it, changes registers or options
// directly, and saves. Results are read from the header's bytes, the lock file beside it, the
// messages the interface collected and the calls the host counted. The text here is the usual
// starting header, and tests compare against it byte for byte to show that a header was left
// alone.
const std::string kHeader = "/* user preamble */\n#define APPCFG_QUORIX\n#define APPCFG_EXTCLK 33000000L\n"
                            "#define APPCFG_DFLTS_OMITTED 1\n#define TSTA_CONFIG_INIT 0x5\n#define TSTB_CTRL_INIT 0x7\n"
                            "#define USER_DEF 42\n";

// The order of the members matters. dir comes first because program and folder are built from it,
// and doc comes last so that it is destroyed first, while the host it points to and the project
// folder still exist.
struct ProjectFixture {
    TempDir dir{"doc"};
    fs::path program = dir / "program";
    fs::path folder = dir / "Fennick Board";
    fs::path header;
    ScriptedUI ui;
    RecordingHost host;
    TestDoc doc;

    // By default the header lies in the ApplicationConfig subfolder of the project folder. The
    // constructor only prepares the files and the document; each test opens the project itself.
    explicit ProjectFixture(const std::string& text = kHeader, bool inConfigFolder = true)
    {
        WriteProgramFolder(program);
        header = WriteProject(folder, text, inConfigFolder);
        // Has to be set before the open, which looks for the chip's architecture file in this
        // folder. Further documents made in the tests need the same call.
        doc.SetProgramFolder(program.string());
        doc.SetHost(&host);
    }
    // Swaps the extension, so appconfig.h gives appconfig.lck in the same folder. It works on the
    // path alone and says nothing about whether the file exists.
    fs::path Lock() const { return fs::path(header).replace_extension(".lck"); }
    // The cast is unchecked, so name must belong to a TestModule such as TSTA or TSTB. The result
    // is null when no project is open, and it must be fetched again after a reopen, which makes
    // new modules.
    TestModule* Module(const std::string& name) { return static_cast<TestModule*>(FindModule(&doc, name)); }
};


// Switches the working folder for one scope. That folder belongs to the whole process, so the
// destructor puts it back even when a failed ASSERT leaves the test early.
struct CurrentFolder {
    explicit CurrentFolder(const fs::path& p) : saved(fs::current_path()) { fs::current_path(p); }
    ~CurrentFolder() { fs::current_path(saved); }
    fs::path saved;
};

} // namespace

TEST(ProjDoc, LocatingTheHeader)
{
    struct Case {
        const char* what;
        std::vector<std::string> files; // relative to the project folder
        std::string open;               // relative to the project folder, "." for the folder
        // An empty string also makes the case expect a failed open with one message.
        std::string header;             // expected, relative; empty: not found
        std::string projectFolder;      // relative
    } cases[] = {
        {"folder with ApplicationConfig", {"ApplicationConfig/appconfig.h"}, ".", "ApplicationConfig/appconfig.h", "."},
        {"folder with appconfig.h", {"appconfig.h"}, ".", "appconfig.h", "."},
        {"ApplicationConfig wins", {"ApplicationConfig/appconfig.h", "appconfig.h"}, ".", "ApplicationConfig/appconfig.h", "."},
        {"a header path", {"ApplicationConfig/appconfig.h"}, "ApplicationConfig/appconfig.h", "ApplicationConfig/appconfig.h", "."},
        {"another header name", {"cfg/board.h"}, "cfg/board.h", "cfg/board.h", "cfg"},
        {"the ApplicationConfig folder itself", {"ApplicationConfig/appconfig.h"}, "ApplicationConfig", "ApplicationConfig/appconfig.h", "."},
        {"empty folder", {}, ".", "", ""},
        {"missing file", {}, "nothing.h", "", ""},
    };
    for (const Case& c : cases) {
        ProjectFixture f("", true);
        // The fixture has already written a header of its own, which would be found in every case.
        // The folder is emptied so that only the files of the case count.
        fs::remove_all(f.folder);
        fs::create_directories(f.folder);
        for (const std::string& file : c.files)
            WriteFileBytes(f.folder / file, kHeader);
        // The dot is replaced by the folder itself, because joining it would leave "/." at the end
        // of the path and of the expected message.
        const std::string open = c.open == "." ? f.folder.string() : (f.folder / c.open).string();
        const bool ok = f.doc.OpenProject(open);
        EXPECT_EQ(ok, !c.header.empty()) << c.what;
        if (c.header.empty()) {
            ASSERT_EQ(f.ui.entries.size(), 1u) << c.what;
            // The message names the path that was asked for, even when a folder was searched for a
            // header.
            EXPECT_EQ(f.ui.entries[0].text, "File not found " + open) << c.what;
            continue;
        }
        EXPECT_EQ(f.doc.GetPathName(), (f.folder / c.header).lexically_normal().string()) << c.what;
        // A header in ApplicationConfig belongs to the folder above, giving the title "Fennick
        // Board (appconfig.h)". Any other header belongs to the folder it is in, so cfg/board.h
        // gives "cfg (board.h)".
        const fs::path projectFolder = c.projectFolder == "." ? f.folder : f.folder / c.projectFolder;
        EXPECT_EQ(f.doc.GetProjectFolder(), projectFolder.string()) << c.what;
        EXPECT_EQ(f.doc.GetProjectName(), projectFolder.filename().string()) << c.what;
        EXPECT_EQ(f.doc.GetTitle(), projectFolder.filename().string() + " (" + fs::path(c.header).filename().string() + ")")
            << c.what;
    }
}

TEST(ProjDoc, CurrentFolderAndProjectPaths)
{
    ProjectFixture f;
    {
        // An empty path means the current folder. The old folder is back before the checks below,
        // so the path name has to be absolute.
        CurrentFolder cwd(f.folder);
        ASSERT_TRUE(f.doc.OpenProject(""));
    }
    EXPECT_EQ(f.doc.GetPathName(), f.header.string());
    EXPECT_EQ(f.doc.GetTitle(), "Fennick Board (appconfig.h)");
    // With two arguments the path starts at the project folder, even if the first is empty. With
    // one argument it starts at the header's folder, here ApplicationConfig.
    EXPECT_EQ(f.doc.ProjectPath("", "ormix_selftest.log"), (f.folder / "ormix_selftest.log").string());
    EXPECT_EQ(f.doc.ProjectPath("sub", "x.txt"), (f.folder / "sub" / "x.txt").string());
    EXPECT_EQ(f.doc.ProjectPath("x.txt"), (f.folder / "ApplicationConfig" / "x.txt").string());

    TempDir empty("empty");
    // Declared after empty, so the process leaves that folder before the folder goes away.
    CurrentFolder cwd(empty.path());
    TestDoc other;
    // Nothing connects this object to the document, yet the message is expected here and not in
    // f.ui: the newer ScriptedUI receives it.
    ScriptedUI ui;
    EXPECT_FALSE(other.OpenProject(""));
    ASSERT_EQ(ui.entries.size(), 1u);
    EXPECT_EQ(ui.entries[0].text, "File not found " + empty.str());
}

TEST(ProjDoc, OpeningOrder)
{
    ProjectFixture f;
    ASSERT_TRUE(f.doc.OpenProject(f.folder.string()));
    std::vector<std::string> names;
    for (CModuleBase* m : f.doc.Modules())
        names.push_back(m->Name());
    // The order is part of the check, and the lookup test relies on it when it takes TSTB from
    // position 1.
    EXPECT_EQ(names, (std::vector<std::string>{"TSTA", "TSTB", "UNREC"}));
    TestModule* a = f.Module("TSTA");
    TestModule* b = f.Module("TSTB");
    EXPECT_EQ(a->FindRegister("CONFIG_INIT")->value, 5u);
    // The header has no macro for this register, so its value stays at the overridden reset value.
    // CTRL_INIT does have one and gets 7.
    EXPECT_EQ(b->FindRegister("MODE_INIT")->resetValue, 0x20u) << "reset overrides come before the macros";
    EXPECT_EQ(b->FindRegister("MODE_INIT")->value, 0x20u);
    EXPECT_EQ(b->FindRegister("CTRL_INIT")->value, 7u);
    EXPECT_TRUE(a->IsIncluded());
    EXPECT_EQ(f.doc.RegisterOwner(&b->Reg(0)), b);
    EXPECT_EQ(f.doc.Globals().chip, "Quorix");
    // The macro says 33000000 and the document keeps 33, a millionth of it.
    EXPECT_FLOAT_EQ(f.doc.Globals().extClk, 33.0f);

    // One deferred validation of all modules, run at the next idle moment.
    EXPECT_TRUE(f.doc.ValidationPending());
    // Two modules need validating, but they share one request to the host.
    EXPECT_EQ(f.host.idlePosts, 1);
    EXPECT_EQ(a->validations, 0);
    // The test plays the event loop: the host only counts the request, and nothing runs until
    // OnIdle is called.
    f.doc.OnIdle();
    EXPECT_EQ(a->validations, 1);
    EXPECT_EQ(b->validations, 1);
    f.doc.OnIdle();
    EXPECT_EQ(a->validations, 1) << "nothing pending, nothing run";
    // Neither reading the header nor validating it may count as a change by the user.
    EXPECT_FALSE(f.doc.IsModified());
}

TEST(ProjDoc, ModuleLookupsFollowTheModulesOfTheOpenProject)
{
    ProjectFixture f;
    ASSERT_TRUE(f.doc.OpenProject(f.folder.string()));
    CModuleBase* b = f.doc.Modules()[1];
    EXPECT_EQ(FindModule(&f.doc, "TSTB"), b);
    EXPECT_EQ(FindModule(&f.doc, "TSTB", b->Kind()), b);
    // When a kind is given, the name and the kind must both match.
    EXPECT_EQ(FindModule(&f.doc, "TSTB", b->Kind() + "X"), nullptr);
    EXPECT_EQ(FindModule(&f.doc, "NONE"), nullptr);
    // This project has no clock source, which is answered with null.
    EXPECT_EQ(FindClockSource(&f.doc), nullptr);
    // Opening again makes new modules: the lookups give those, never the ones gone.
    ASSERT_TRUE(f.doc.OpenProject(f.folder.string()));
    EXPECT_EQ(FindModule(&f.doc, "TSTB"), f.doc.Modules()[1]);
    f.doc.CloseProject();
    EXPECT_EQ(FindModule(&f.doc, "TSTB"), nullptr);
}

TEST(ProjDoc, OpenFailures)
{
    struct Case {
        const char* what;
        std::string header;
        // Left empty where the text depends on the architecture file; the expected message is then
        // spelled out in the loop.
        std::string message;
    } cases[] = {
        {"no chip", "#define A 1\n", "Processor unknown or not defined in project header file.\n"},
        {"no architecture file", "#define APPCFG_QUORIXB\n", ""},
    };
    for (const Case& c : cases) {
        ProjectFixture f(c.header);
        // Removed in both cases, which makes no difference to the first, since it fails before a
        // chip is known.
        fs::remove(f.program / "QuorixB.cfg");
        EXPECT_FALSE(f.doc.OpenProject(f.folder.string())) << c.what;
        ASSERT_EQ(f.ui.entries.size(), 1u) << c.what;
        if (!c.message.empty())
            EXPECT_EQ(f.ui.entries[0].text, c.message) << c.what;
        else
            EXPECT_EQ(f.ui.entries[0].text, "Architecture configuration file 'QuorixB.cfg' not found\n");
        EXPECT_EQ(ReadFileBytes(f.header), c.header) << c.what;
    }
    // One bad value in each of two modules, so two reports are expected while the open still
    // succeeds.
    ProjectFixture bad("#define APPCFG_QUORIX\n#define TSTA_CONFIG_INIT zz\n#define TSTB_CONFIG_INIT yy\n");
    EXPECT_TRUE(bad.doc.OpenProject(bad.folder.string())) << "invalid values never stop the open";
    EXPECT_EQ(bad.ui.entries.size(), 2u) << "one report per module";
}

TEST(ProjDoc, AHeaderThatIsNoFileIsRefusedBeforeTheLock)
{
    // What the editor opens, named or found in the project folder: refused at once (a FIFO would
    // block the read and the lock), with the reason, and no lock file is left.
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> make;
        // Apart from the FIFO text, these are the C library's messages for EISDIR, ENOENT and
        // ELOOP.
        std::string reason;
    } cases[] = {
        {"a FIFO", [](const fs::path& h) { mkfifo(h.c_str(), 0644); }, "It is a named pipe (FIFO), not a regular file."},
        {"a folder", [](const fs::path& h) { fs::create_directory(h); }, "Is a directory"},
        {"a dangling link", [](const fs::path& h) { fs::create_symlink("gone.h", h); }, "No such file or directory"},
        {"a link loop", [](const fs::path& h) { fs::create_symlink(h.filename(), h); }, "Too many levels of symbolic links"},
    };
    for (const Case& c : cases) {
        // The same odd entry is reached once by its own path and once by searching the project
        // folder, and both must end in the same message.
        for (bool named : {true, false}) {
            if (named && c.reason == "Is a directory")
                continue; // a folder named is a project folder, looked into
            ProjectFixture f;
            fs::remove(f.header);
            c.make(f.header);
            EXPECT_FALSE(f.doc.OpenProject(named ? f.header.string() : f.folder.string())) << c.what;
            ASSERT_EQ(f.ui.entries.size(), 1u) << c.what;
            EXPECT_EQ(f.ui.entries[0].text, "Cannot open file " + f.header.string() + ".\n" + c.reason) << c.what;
            // symlink_status does not follow links, so even a dangling link left at the lock path
            // would be noticed.
            EXPECT_FALSE(fs::exists(fs::symlink_status(f.Lock()))) << c.what;
        }
    }
    // A regular header beside an odd entry is still found.
    ProjectFixture f("", false);
    // A folder stands where the search prefers to find the header, and the regular file in the
    // project folder must be taken instead.
    fs::create_directories(f.folder / "ApplicationConfig" / "appconfig.h");
    WriteFileBytes(f.folder / "appconfig.h", kHeader);
    EXPECT_TRUE(f.doc.OpenProject(f.folder.string()));
    EXPECT_EQ(f.doc.GetPathName(), (f.folder / "appconfig.h").string());
}

TEST(ProjDoc, OptionsComeFromTheUserStore)
{
    ProjectFixture f("#define APPCFG_QUORIX\n#define TSTA_CONFIG_INIT 0x5\n");
    {
        auto s = OpenSettingsKey("Software\nTarsil\nOrmix Quorix\nOptions");
        // rfind with start 0 can match only at the beginning, so a result of 0 means that the path
        // starts with the test folder.
        EXPECT_EQ(fs::path(s->fileName().toStdString()).string().rfind((TestRoot() / "config").string(), 0), 0u)
            << "tests never touch the real user's settings: " << s->fileName().toStdString();
        s->remove("");
        // Writes the cleared keys out before the document opens its own view of the store.
        s->sync();
    }
    ASSERT_TRUE(f.doc.OpenProject(f.folder.string()));
    EXPECT_EQ(f.doc.Options(), (ProjectOptions{true, true, false})) << "built-in defaults; no APPCFG_DFLTS_OMITTED: defaults on";

    {
        auto s = OpenSettingsKey(kOptionsKeyPath);
        // The first two values must arrive as stored. GenerateDefaults is stored as 0 but must
        // still read as true, because the header has no APPCFG_DFLTS_OMITTED line.
        s->setValue("GenerateComments", 0u);
        s->setValue("KeepUserComments", 1u);
        s->setValue("GenerateDefaults", 0u);
        s->sync();
    }
    // f.doc still has this header open and locked. The second document can open it as well because
    // the lock belongs to the same process.
    TestDoc other;
    other.SetProgramFolder(f.program.string());
    ASSERT_TRUE(other.OpenProject(f.folder.string()));
    EXPECT_FALSE(other.Options().generateComments);
    EXPECT_TRUE(other.Options().keepUserComments);
    EXPECT_TRUE(other.Options().generateDefaults) << "the header decides GenerateDefaults";

    StoreDefaultOptions(ProjectOptions{true, false, true});
    EXPECT_EQ(LoadDefaultOptions(), (ProjectOptions{true, false, true}));
    // Clears the shared store so that later tests start from the built-in defaults.
    OpenSettingsKey(kOptionsKeyPath)->remove("");
}

TEST(ProjDoc, DefaultsLineFollowsTheOption)
{
    ProjectFixture f("#define APPCFG_QUORIX\n#define TSTA_CONFIG_INIT 0x5\n");
    ASSERT_TRUE(f.doc.OpenProject(f.folder.string()));
    ASSERT_TRUE(f.doc.Options().generateDefaults);
    ASSERT_TRUE(f.doc.SaveProject(f.doc.GetPathName()));
    // The macro says the opposite of the option: no line means that defaults are generated, and
    // switching the option off writes the line with 1.
    EXPECT_EQ(ReadFileBytes(f.header).find("APPCFG_DFLTS_OMITTED"), std::string::npos);

    f.doc.Options().generateDefaults = false;
    EXPECT_TRUE(f.doc.IsModified()) << "an option change is a change";
    ASSERT_TRUE(f.doc.SaveProject(f.doc.GetPathName()));
    EXPECT_FALSE(f.doc.IsModified()) << "saving makes the options the new snapshot";
    EXPECT_NE(ReadFileBytes(f.header).find("#define APPCFG_DFLTS_OMITTED 1\n"), std::string::npos);
}

TEST(ProjDoc, ModifiedCheck)
{
    ProjectFixture f;
    ASSERT_TRUE(f.doc.OpenProject(f.folder.string()));
    EXPECT_FALSE(f.doc.IsModified());
    // The value is set directly and the document is not told, so IsModified has to find the change
    // by comparing.
    f.Module("TSTA")->FindRegister("MODE_INIT")->value = 9;
    EXPECT_TRUE(f.doc.IsModified());
    ASSERT_TRUE(f.doc.SaveProject(f.doc.GetPathName()));
    EXPECT_FALSE(f.doc.IsModified());
    // The global settings count as well, not only the registers.
    f.doc.Globals().partNum = "QX1";
    EXPECT_TRUE(f.doc.IsModified());
}

// ---- the lock ----

TEST(ProjDoc, LockWhileOpen)
{
    ProjectFixture f;
    ASSERT_TRUE(f.doc.OpenProject(f.folder.string()));
    EXPECT_EQ(ReadFileBytes(f.Lock()), std::to_string(getpid()) + "\n");
    // An empty path saves under the document's current name. The second argument tells whether the
    // document takes on the path it is given.
    ASSERT_TRUE(f.doc.DoSave("", true));
    EXPECT_TRUE(fs::exists(f.Lock())) << "saving under its own name keeps the lock";
    f.doc.CloseProject();
    EXPECT_FALSE(fs::exists(f.Lock()));

    TestDoc secondary;
    secondary.SetProgramFolder(f.program.string());
    // Set before the open, since that is when the lock would be taken.
    secondary.SetSecondary(true);
    ASSERT_TRUE(secondary.OpenProject(f.folder.string()));
    EXPECT_FALSE(fs::exists(f.Lock())) << "a document opened for import takes no lock";
}

TEST(ProjDoc, LiveOwnerRefusesTheOpen)
{
    ProjectFixture f;
    LockHolder holder(f.Lock().string());
    ASSERT_TRUE(holder.Ok());
    EXPECT_FALSE(f.doc.OpenProject(f.folder.string()));
    // The entry's first part is the process id read from the lock, which tells the host whose
    // window to raise.
    ASSERT_EQ(f.host.activated.size(), 1u);
    EXPECT_EQ(f.host.activated[0].first, static_cast<unsigned>(holder.Pid())) << "the other editor is asked to come forward";
    EXPECT_TRUE(f.ui.entries.empty()) << "and the open fails without a message";
    EXPECT_EQ(ReadFileBytes(f.Lock()), std::to_string(holder.Pid()) + "\n");
    EXPECT_EQ(ReadFileBytes(f.header), kHeader);
}

TEST(ProjDoc, StaleLockIsTakenOver)
{
    ProjectFixture f;
    WriteFileBytes(f.Lock(), std::to_string(DeadPid()) + "\n");
    ASSERT_TRUE(f.doc.OpenProject(f.folder.string()));
    EXPECT_EQ(ReadFileBytes(f.Lock()), std::to_string(getpid()) + "\n");
}

TEST(ProjDoc, SaveAsMovesTheLock)
{
    ProjectFixture f;
    ASSERT_TRUE(f.doc.OpenProject(f.folder.string()));
    const fs::path target = f.dir / "Copy Project" / "ApplicationConfig" / "appconfig.h";
    fs::create_directories(target.parent_path());
    // With true the document moves to the new path: name, title and lock follow, and the lock
    // beside the old header is given up.
    ASSERT_TRUE(f.doc.DoSave(target.string(), true));
    EXPECT_EQ(f.doc.GetPathName(), target.string());
    EXPECT_EQ(f.doc.GetTitle(), "Copy Project (appconfig.h)");
    EXPECT_FALSE(fs::exists(f.Lock()));
    EXPECT_EQ(ReadFileBytes(fs::path(target).replace_extension(".lck")), std::to_string(getpid()) + "\n");
    // The target did not exist, so the user's own define can only have come from the old header.
    EXPECT_NE(ReadFileBytes(target).find("USER_DEF"), std::string::npos);
    EXPECT_EQ(ReadFileBytes(f.header), kHeader) << "the old header is left as it was";
}

TEST(ProjDoc, SaveCopyAsTakesNoLock)
{
    ProjectFixture f;
    ASSERT_TRUE(f.doc.OpenProject(f.folder.string()));
    const fs::path target = f.dir / "elsewhere" / "copy.h";
    fs::create_directories(target.parent_path());
    // With false only a copy is written, and the document keeps its name and its lock.
    ASSERT_TRUE(f.doc.DoSave(target.string(), false));
    EXPECT_TRUE(fs::exists(target));
    EXPECT_FALSE(fs::exists(fs::path(target).replace_extension(".lck")));
    EXPECT_EQ(f.doc.GetPathName(), f.header.string());
    EXPECT_TRUE(fs::exists(f.Lock()));
}

TEST(ProjDoc, SaveOntoAHeaderOpenElsewhere)
{
    // Both kinds of save must be refused. A copy takes no lasting lock of its own but would still
    // overwrite a header that another process has open.
    for (bool replace : {false, true}) {
        ProjectFixture f;
        ASSERT_TRUE(f.doc.OpenProject(f.folder.string()));
        const fs::path target = f.dir / "busy" / "appconfig.h";
        WriteFileBytes(target, "busy\n");
        LockHolder holder(fs::path(target).replace_extension(".lck").string());
        ASSERT_TRUE(holder.Ok());
        EXPECT_FALSE(f.doc.DoSave(target.string(), replace)) << replace;
        EXPECT_EQ(ReadFileBytes(target), "busy\n") << replace;
        EXPECT_EQ(f.ui.entries.size(), 1u) << replace;
        EXPECT_EQ(f.doc.GetPathName(), f.header.string());
        EXPECT_EQ(ReadFileBytes(f.Lock()), std::to_string(getpid()) + "\n") << "our own lock stays";
    }
}

// ---- saves that fail ----

TEST(ProjDoc, FailedSavesLeaveTheHeaderAsItWas)
{
    struct Case {
        const char* what;
        std::function<bool(ProjectFixture&)> arrange; // false: cannot be arranged here
        // Takes back what would get in the way of the checks and the cleanup, such as a folder
        // without write permission.
        std::function<void(ProjectFixture&)> undo;
        // %H stands for the header's full path, which is known only once the fixture exists. The
        // text needs to match only the start of the message.
        std::string message; // the first message shown, empty: none
    };
    const Case cases[] = {
        {"read-only header answered Cancel",
         [](ProjectFixture& f) {
             fs::permissions(f.header, fs::perms::owner_read, fs::perm_options::replace);
             f.ui.okCancel = MsgResult::Cancel;
             return true;
         },
         [](ProjectFixture&) {}, "Destination file '%H' is write-protected. Overwrite?"},
        {"read-only folder", [](ProjectFixture& f) { return MakeFolderReadOnly(f.header.parent_path(), true); },
         [](ProjectFixture& f) { MakeFolderReadOnly(f.header.parent_path(), false); },
         "Can not create backup file. Operation aborted."},
        {"a module refuses its input",
         [](ProjectFixture& f) {
             f.Module("TSTB")->refuseControls = true;
             return true;
         },
         [](ProjectFixture&) {}, ""},
        {"the focused control refuses its input",
         [](ProjectFixture& f) {
             f.host.commitOk = false;
             return true;
         },
         [](ProjectFixture&) {}, ""},
        {"a changed module left out, answered Cancel",
         [](ProjectFixture& f) {
             // TSTB has a value from the header, so leaving it out would lose a setting and the
             // user is asked first. Cancel must stop the whole save.
             f.Module("TSTB")->SetIncluded(false);
             f.ui.yesNo = MsgResult::Cancel;
             return true;
         },
         [](ProjectFixture&) {}, "Warning: Module TSTB - TST2 is not selected"},
    };
    for (const Case& c : cases) {
        ProjectFixture f;
        ASSERT_TRUE(f.doc.OpenProject(f.folder.string())) << c.what;
        // Gives the save something to write and lets the test see afterwards that the edit is
        // still pending.
        f.Module("TSTA")->FindRegister("MODE_INIT")->value = 3;
        if (!c.arrange(f)) {
            // Root can write in spite of the folder's mode, so where no other means works the case
            // is reported as skipped instead of failing.
            std::printf("[ SKIPPED  ] %s: this file system cannot refuse new entries to root\n", c.what);
            continue;
        }
        EXPECT_FALSE(f.doc.SaveProject(f.doc.GetPathName())) << c.what;
        // Comes before the checks, so that a failure in them cannot leave the folder read-only.
        c.undo(f);
        EXPECT_EQ(ReadFileBytes(f.header), kHeader) << c.what;
        // A backup is allowed only in the cases that show a message. The silent ones stop before
        // any file is made, so a .bak there is a failure.
        EXPECT_FALSE(fs::exists(fs::path(f.header).replace_extension(".bak")) && c.message.empty()) << c.what;
        EXPECT_TRUE(f.doc.IsModified()) << c.what;
        if (c.message.empty()) {
            EXPECT_TRUE(f.ui.entries.empty()) << c.what << ": " << f.ui.All();
        } else {
            ASSERT_FALSE(f.ui.entries.empty()) << c.what;
            EXPECT_EQ(f.ui.entries[0].text.rfind(ormix::ReplaceAll(c.message, "%H", f.header.string()), 0), 0u)
                << c.what << ": " << f.ui.entries[0].text;
        }
        // Looks through the folder for leftovers: apart from the header, only a backup and the
        // lock may be there, so a forgotten temporary file fails the test.
        for (const auto& e : fs::directory_iterator(f.header.parent_path()))
            EXPECT_TRUE(e.path() == f.header || e.path().extension() == ".bak" || e.path().extension() == ".lck")
                << c.what << ": left " << e.path();
    }
}

TEST(ProjDoc, RefusingModuleIsShownOnlyInteractively)
{
    for (bool reprocess : {false, true}) {
        ProjectFixture f;
        f.doc.SetReprocess(reprocess);
        ASSERT_TRUE(f.doc.OpenProject(f.folder.string()));
        f.Module("TSTA")->refuseControls = true;
        EXPECT_FALSE(f.doc.SaveProject(f.doc.GetPathName()));
        // In an interactive run the host is asked once to show the refusing module. A batch run
        // has no one to show it to and expects 0.
        EXPECT_EQ(f.host.shown.size(), reprocess ? 0u : 1u);
        EXPECT_EQ(f.host.commits, reprocess ? 0 : 1) << "a batch run commits no pending edit";
    }
}

TEST(ProjDoc, VanishedHeader)
{
    ProjectFixture f;
    ASSERT_TRUE(f.doc.OpenProject(f.folder.string()));
    f.Module("TSTA")->FindRegister("MODE_INIT")->value = 3;
    // Removed behind the document's back while it holds an unsaved change.
    fs::remove(f.header);
    EXPECT_FALSE(f.doc.SaveProject(f.doc.GetPathName()));
    EXPECT_FALSE(fs::exists(f.header)) << "a header that vanished is not made up again";
    ASSERT_EQ(f.ui.entries.size(), 1u);
    EXPECT_EQ(f.ui.entries[0].text, "File not found " + f.header.string());
    // The edit is still in memory and still counts as unsaved, so it can be saved elsewhere.
    EXPECT_TRUE(f.doc.IsModified());
}

TEST(ProjDoc, FailedSaveAsRemovesNothingButWhatItMade)
{
    ProjectFixture f;
    ASSERT_TRUE(f.doc.OpenProject(f.folder.string()));
    // Stays set for both saves below, so each of them fails because of the module and not because
    // of its target.
    f.Module("TSTA")->refuseControls = true;
    const fs::path fresh = f.dir / "new" / "appconfig.h";
    fs::create_directories(fresh.parent_path());
    EXPECT_FALSE(f.doc.DoSave(fresh.string(), true));
    EXPECT_FALSE(fs::exists(fresh));
    EXPECT_FALSE(fs::exists(fs::path(fresh).replace_extension(".lck"))) << "the lock went back";
    // The failed move must leave the document where it was, with its first lock still held.
    EXPECT_EQ(ReadFileBytes(f.Lock()), std::to_string(getpid()) + "\n");
    EXPECT_EQ(f.doc.GetPathName(), f.header.string());

    const fs::path existing = f.dir / "old" / "appconfig.h";
    // This target was there before the save, so cleaning up after the failure must not touch it.
    WriteFileBytes(existing, "keep me\n");
    EXPECT_FALSE(f.doc.DoSave(existing.string(), false));
    EXPECT_EQ(ReadFileBytes(existing), "keep me\n") << "an existing file is never deleted";
}

// ---- a folder we may not write ----

TEST(ProjDoc, ReadOnlyFolderOpensReadOnly)
{
    ProjectFixture f;
    // The result tells whether the folder really refuses new files. If it does not, the test would
    // prove nothing and is skipped.
    if (!MakeFolderReadOnly(f.header.parent_path(), true))
        GTEST_SKIP() << "this file system cannot refuse new entries to root";
    ASSERT_TRUE(f.doc.OpenProject(f.folder.string())) << f.ui.All();
    EXPECT_TRUE(f.doc.IsReadOnly());
    // Opening read-only is silent; the reason is given only when the user tries to save.
    EXPECT_TRUE(f.ui.entries.empty()) << f.ui.All();
    EXPECT_FALSE(fs::exists(f.Lock()));

    f.Module("TSTA")->FindRegister("MODE_INIT")->value = 3;
    EXPECT_FALSE(f.doc.DoSave("", true));
    ASSERT_EQ(f.ui.entries.size(), 1u);
    EXPECT_NE(f.ui.entries[0].text.find("can not be written, so the project is open read-only"), std::string::npos);
    EXPECT_TRUE(f.doc.IsModified());
    // The folder can be written again, yet the next save is still refused: the decision was made
    // at the open and is not made anew.
    MakeFolderReadOnly(f.header.parent_path(), false);
    EXPECT_EQ(ReadFileBytes(f.header), kHeader);
    EXPECT_FALSE(f.doc.DoSave("", true)) << "read-only for the whole session";
    // Closed off again so that the two saves below start from a folder that cannot be written.
    ASSERT_TRUE(MakeFolderReadOnly(f.header.parent_path(), true));

    // Save Copy As takes no lock; Save As makes the project an ordinary one in its new place.
    const fs::path copy = f.dir / "copy" / "appconfig.h";
    const fs::path moved = f.dir / "moved" / "appconfig.h";
    fs::create_directories(copy.parent_path());
    fs::create_directories(moved.parent_path());
    ASSERT_TRUE(f.doc.DoSave(copy.string(), false)) << f.ui.All();
    // Writing a copy elsewhere does not change the open project, which stays read-only.
    EXPECT_TRUE(f.doc.IsReadOnly());
    EXPECT_FALSE(fs::exists(fs::path(copy).replace_extension(".lck")));
    // The document takes the lock in the new folder, which it could not do in the old one, and is
    // no longer read-only.
    ASSERT_TRUE(f.doc.DoSave(moved.string(), true)) << f.ui.All();
    MakeFolderReadOnly(f.header.parent_path(), false);
    EXPECT_FALSE(f.doc.IsReadOnly());
    EXPECT_EQ(f.doc.GetPathName(), moved.string());
    EXPECT_EQ(ReadFileBytes(fs::path(moved).replace_extension(".lck")), std::to_string(getpid()) + "\n");
    // Shows that a plain save works after the move. It goes to the new place, and the old header
    // still has its first text.
    EXPECT_TRUE(f.doc.DoSave("", true));
    EXPECT_EQ(ReadFileBytes(f.header), kHeader);
}

TEST(ProjDoc, ReadOnlyFolderStillKeepsOffAnOpenEditor)
{
    ProjectFixture f;
    // Has to come before the folder is closed off, because the holder needs to create the lock
    // file in it.
    LockHolder holder(f.Lock().string());
    ASSERT_TRUE(holder.Ok());
    if (!MakeFolderReadOnly(f.header.parent_path(), true))
        GTEST_SKIP() << "this file system cannot refuse new entries to root";
    EXPECT_FALSE(f.doc.OpenProject(f.folder.string()));
    // Restored before the first ASSERT, which could otherwise end the test with the folder still
    // read-only.
    MakeFolderReadOnly(f.header.parent_path(), false);
    ASSERT_EQ(f.host.activated.size(), 1u);
    EXPECT_EQ(f.host.activated[0].first, static_cast<unsigned>(holder.Pid()));
}

TEST(ProjDoc, OneHeaderThroughALinkAndItsRealPath)
{
    ProjectFixture f;
    const fs::path link = f.dir / "shortcut.h";
    fs::create_symlink(f.header, link);
    // The document is opened by the link's name, but its lock must be the one that an editor
    // opening the real path will look for.
    ASSERT_TRUE(f.doc.OpenProject(link.string()));
    EXPECT_TRUE(fs::exists(f.Lock())) << "the lock sits beside the real header";
    EXPECT_FALSE(fs::exists(f.dir / "shortcut.lck"));

    pid_t child = fork();
    if (child == 0) {
        // A second editor on the real path.
        TestDoc other;
        other.SetProgramFolder(f.program.string());
        RecordingHost host;
        other.SetHost(&host);
        // Exit code 0 needs both a refused open and exactly one call to raise the other editor.
        // _exit also skips the destructors of the child's copy of f, which would otherwise act on
        // the files the parent is using.
        _exit(!other.OpenProject(f.folder.string()) && host.activated.size() == 1 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the second editor is refused and raises the first";
    f.Module("TSTA")->FindRegister("MODE_INIT")->value = 3;
    // The save must go through the link to the real header. Renaming a new file onto the link's
    // own name would turn the link into a regular file and split the two names apart.
    ASSERT_TRUE(f.doc.DoSave("", true));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_TRUE(fs::exists(f.Lock()));
}
