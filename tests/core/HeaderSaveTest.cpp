// Saving into a folder that may come from anyone: a planted backup link is replaced, not
// followed; a failed backup keeps the previous one; owner, permissions and hard links of the
// header are respected; leftovers of killed saves go, live ones stay.
#include "core/HeaderReader.h"
#include "core/HeaderWriter.h"
#include "core/SafeFile.h"
#include "CoreFixtures.h"
#include "Process.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The CR LF line ends are part of the value, because later checks compare the header and backup
// bytes with this string exactly.
const std::string kOld = "#define APPCFG_QUORIX\r\n#define OLD 1\r\n";

// The folder is the first member: header and backup paths are built from it, and it is destroyed
// after everything that uses them.
struct SaveCase {
    TempDir dir{"save"};
    fs::path header = dir / "appconfig.h";
    fs::path backup = dir / "appconfig.bak";
    TestDoc doc;
    ScriptedUI ui;

    // The document is parsed from the same text that goes to disk, so the save starts with a
    // document and a file that agree.
    SaveCase()
    {
        WriteFileBytes(header, kOld);
        ParseHeaderText(kOld, doc.Macros());
        ReadGlobals(doc);
    }
    bool Write() { return WriteHeader(doc, header.string(), "#define NEW 2\n"); }
    bool Written() const { return ReadFileBytes(header).find("NEW 2") != std::string::npos; }
    // Directory iteration has no defined order, so the names are sorted before they are compared
    // with a literal list.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir.path()))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

// The hook outlives a test body, so the destructor clears it even when a fatal assertion returns
// early. Otherwise the next test would inherit the failure.
struct FaultGuard {
    ~FaultGuard() { ormix::SetWriteFault({}); }
};

struct stat Stat(const fs::path& p)
{
    // lstat reports on the entry itself, so a link would show its own data and not that of its
    // target.
    struct stat st {};
    lstat(p.c_str(), &st);
    return st;
}

} // namespace

TEST(HeaderSave, PlantedBackupLinkIsReplacedNotFollowed)
{
    struct Case {
        const char* what;
        bool targetExists;
        bool targetReadOnly;
    } cases[] = {
        {"link to a file", true, false},
        {"link to a read-only file", true, true},
        {"dangling link", false, false},
    };
    for (const Case& c : cases) {
        SaveCase f;
        TempDir elsewhere("target");
        const fs::path target = elsewhere / "bashrc";
        if (c.targetExists)
            WriteFileBytes(target, "precious\n");
        if (c.targetReadOnly)
            fs::permissions(target, fs::perms::owner_read, fs::perm_options::replace);
        fs::create_symlink(target, f.backup);

        ASSERT_TRUE(f.Write()) << c.what << ": " << f.ui.All();
        EXPECT_TRUE(f.ui.entries.empty()) << c.what << ": a link is no write-protected backup to ask about";
        // In the dangling case this must stay false: a save that followed the link would have
        // created the target.
        EXPECT_EQ(fs::exists(fs::symlink_status(target)), c.targetExists) << c.what;
        if (c.targetExists) {
            EXPECT_EQ(ReadFileBytes(target), "precious\n") << c.what;
            EXPECT_EQ(fs::status(target).permissions() & fs::perms::owner_write,
                      c.targetReadOnly ? fs::perms::none : fs::perms::owner_write)
                << c.what;
        }
        // symlink_status is needed here, since a plain is_regular_file on the path would follow a
        // surviving link and still pass.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(f.backup))) << c.what;
        EXPECT_EQ(ReadFileBytes(f.backup), kOld) << c.what;
        EXPECT_TRUE(f.Written()) << c.what;
    }
}

TEST(HeaderSave, FailedBackupWriteKeepsThePreviousBackup)
{
    FaultGuard guard;
    SaveCase f;
    WriteFileBytes(f.backup, "previous backup\r\n");
    // The hook gets the final name of the file and returns the errno to fake; 0 lets the write go
    // on.
    ormix::SetWriteFault([](const std::string& target) { return target.ends_with(".bak") ? ENOSPC : 0; });
    EXPECT_FALSE(f.Write());
    ASSERT_EQ(f.ui.entries.size(), 1u);
    EXPECT_EQ(f.ui.entries[0].text, "Can not create backup file. Operation aborted.");
    EXPECT_EQ(ReadFileBytes(f.backup), "previous backup\r\n");
    EXPECT_EQ(ReadFileBytes(f.header), kOld);
    EXPECT_EQ(f.Names(), (std::vector<std::string>{"appconfig.bak", "appconfig.h"})) << "no temporary file stays";

    // A failed header write leaves the new backup and the old header.
    f.ui.entries.clear();
    // Now only the header write fails. The backup step comes first, so "previous backup" has
    // already given way to the old header text.
    ormix::SetWriteFault([](const std::string& target) { return target.ends_with(".h") ? EIO : 0; });
    EXPECT_FALSE(f.Write());
    EXPECT_EQ(ReadFileBytes(f.header), kOld);
    EXPECT_EQ(ReadFileBytes(f.backup), kOld);
    EXPECT_EQ(f.Names(), (std::vector<std::string>{"appconfig.bak", "appconfig.h"}));
}

TEST(HeaderSave, HardLinkedHeaderIsWrittenInPlace)
{
    SaveCase f;
    const fs::path other = f.dir / "second-name.h";
    // Both names share one inode. Renaming a new file over the header would leave second-name.h
    // with the old text and a link count of 1.
    fs::create_hard_link(f.header, other);
    const ino_t inode = Stat(f.header).st_ino;
    ASSERT_TRUE(f.Write()) << f.ui.All();
    EXPECT_EQ(Stat(f.header).st_ino, inode);
    EXPECT_EQ(Stat(f.header).st_nlink, 2u);
    EXPECT_EQ(ReadFileBytes(other), ReadFileBytes(f.header)) << "the other name sees the new header";
    EXPECT_TRUE(f.Written());
    EXPECT_EQ(ReadFileBytes(f.backup), kOld);
    // The backup needs an inode of its own; as a third link it would change together with the
    // header.
    EXPECT_NE(Stat(f.backup).st_ino, inode);
}

TEST(HeaderSave, OwnerGroupAndPermissionsAreKept)
{
    SaveCase f;
    // Mode 0640 differs from the 0644 that a new file commonly gets, so it survives only if the
    // save carries it over.
    fs::permissions(f.header, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read,
                    fs::perm_options::replace);
    const bool root = geteuid() == 0;
    // Only root may give a file away; anyone may keep their own.
    const uid_t uid = root ? 4321 : geteuid();
    const gid_t gid = root ? 4322 : getegid();
    ASSERT_EQ(chown(f.header.c_str(), uid, gid), 0);
    ASSERT_TRUE(f.Write()) << f.ui.All();
    for (const fs::path& p : {f.header, f.backup}) {
        const struct stat st = Stat(p);
        EXPECT_EQ(st.st_uid, uid) << p;
        EXPECT_EQ(st.st_gid, gid) << p;
        // The mask drops the file type bits but keeps set-id and sticky, so an extra bit there
        // would fail the check too.
        EXPECT_EQ(st.st_mode & 07777, 0640u) << p;
    }
}

TEST(HeaderSave, HeaderTheUserMayNotWriteIsRefused)
{
    // The case needs a header owned by someone else in a folder the user may write: made as root,
    // saved by a child that has given up root.
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to make a header owned by another user";
    char tmpl[] = "/tmp/ormix-foreign-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const fs::path dir = tmpl;
    const uid_t nobody = 65534;
    // The child will own the folder and could create or rename entries in it; only the header's
    // owner, root, and mode 0644 stand against the write.
    ASSERT_EQ(chown(dir.c_str(), nobody, nobody), 0);
    const fs::path header = dir / "appconfig.h";
    WriteFileBytes(header, kOld);
    fs::permissions(header, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read,
                    fs::perm_options::replace);
    const ino_t inode = Stat(header).st_ino;

    TestDoc doc;
    ParseHeaderText(kOld, doc.Macros());
    ReadGlobals(doc);
    pid_t pid = fork();
    // The child ends through _exit, so it runs neither the rest of the test nor the parent's
    // cleanup. Its messages exist only in its own memory, hence the check here and the result as
    // an exit code.
    if (pid == 0) {
        ScriptedUI ui;
        // The group has to go first, because a process that has given up root may no longer change
        // it.
        if (setgid(nobody) != 0 || setuid(nobody) != 0)
            _exit(10);
        const bool ok = WriteHeader(doc, header.string(), "#define NEW 2\n");
        if (ok)
            _exit(11);
        _exit(ui.entries.size() == 1 && ui.entries[0].text == "Error openning destination file 'appconfig.h'" ? 0 : 12);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "10: could not drop root, 11: saved, 12: other messages";
    EXPECT_EQ(ReadFileBytes(header), kOld);
    EXPECT_EQ(Stat(header).st_uid, 0u) << "the header keeps its owner";
    EXPECT_EQ(Stat(header).st_ino, inode);
    EXPECT_FALSE(fs::exists(dir / "appconfig.bak")) << "a refused save touches nothing";
    fs::remove_all(dir);
}

TEST(HeaderSave, LeftoversOfKilledSavesAreRemoved)
{
    SaveCase f;
    const std::string h = ormix::TempPrefixFor(f.header.string());
    const std::string b = ormix::TempPrefixFor(f.backup.string());
    EXPECT_EQ(h, ".appconfig.h.ormixtmp-");
    // The first two names are a prefix plus six characters and count as leftovers. "toolong1" has
    // eight and ".orig" lacks the prefix, so both must stay.
    for (const std::string& name : {h + "a1B2c3", b + "Zz9Yy8", h + "toolong1", "." + std::string("appconfig.h.orig")})
        WriteFileBytes(f.dir / name, "partial");
    // This name has the right length but is a link, which the cleanup leaves alone.
    fs::create_symlink(f.dir / (h + "toolong1"), f.dir / (h + "link00"));
    LockHolder live((f.dir / (h + "LIVE00")).string()); // a save in progress in another process
    ASSERT_TRUE(live.Ok());

    ASSERT_TRUE(f.Write());
    // Byte order puts ".orig" before ".ormixtmp-", and then 'L' before 'l' before 't'.
    EXPECT_EQ(f.Names(), (std::vector<std::string>{".appconfig.h.orig", h + "LIVE00", h + "link00", h + "toolong1",
                                                   "appconfig.bak", "appconfig.h"}));
    // Neither name nor content changes between the two saves, so the released lock alone decides
    // that the file now goes.
    live.Stop();
    ASSERT_TRUE(f.Write());
    EXPECT_FALSE(fs::exists(f.dir / (h + "LIVE00"))) << "once its process is gone it is a leftover";
}
