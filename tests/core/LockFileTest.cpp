// The lock file: ours while the project is open, refused while another live process holds it,
// taken over when its owner is gone.
#include "core/LockFile.h"
#include "Process.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
// Runs LockFile against real files and real processes: each test works in a temporary folder,
// claims the lock beside a header there and checks the result, the reported owner or what is left
// on disk. Rivals are separate processes, either a LockHolder or a forked child, because a lock
// held by this process does not count as another editor's. Owners that are gone are imitated by a
// file carrying the id from DeadPid. Pid builds the exact text a lock file must hold, the decimal
// id and a newline, so 1234 gives "1234\n".
std::string Pid(pid_t pid)
{
    return std::to_string(static_cast<unsigned>(pid)) + "\n";
}
} // namespace

TEST(LockFile, ClaimWritesOurIdAndReleaseDeletes)
{
    TempDir dir("lock");
    // The header itself is not created: a claim needs only its path and an existing folder.
    const std::string header = (dir / "appconfig.h").string();
    EXPECT_EQ(LockFile::LockPathFor(header), (dir / "appconfig.lck").string());
    LockFile lock;
    ASSERT_EQ(lock.Claim(header), LockFile::Result::Ours);
    EXPECT_TRUE(lock.IsHeld());
    EXPECT_EQ(ReadFileBytes(dir / "appconfig.lck"), Pid(getpid()));
    EXPECT_EQ(lock.Claim(header), LockFile::Result::Ours) << "claiming again keeps it";
    // The query is static and is not given the lock object, so it has to recognise this process's
    // own lock by itself.
    EXPECT_FALSE(LockFile::IsLockedByOther(header)) << "our own lock is no other editor's";

    const std::string other = (dir / "other.h").string();
    // One LockFile holds one lock at a time, so a claim on a second header moves it instead of
    // adding another.
    ASSERT_EQ(lock.Claim(other), LockFile::Result::Ours);
    EXPECT_FALSE(fs::exists(dir / "appconfig.lck")) << "claiming another header releases the first";
    lock.Release();
    EXPECT_FALSE(lock.IsHeld());
    EXPECT_FALSE(fs::exists(dir / "other.lck"));
}

TEST(LockFile, LiveOwnerRefuses)
{
    TempDir dir("lock");
    const std::string header = (dir / "appconfig.h").string();
    LockHolder holder(LockFile::LockPathFor(header));
    ASSERT_TRUE(holder.Ok());
    LockFile lock;
    // Starts at 0, which is no holder's id, so the later comparison passes only if the refused
    // claim filled it in.
    unsigned owner = 0;
    EXPECT_EQ(lock.Claim(header, &owner), LockFile::Result::HeldByOther);
    EXPECT_EQ(owner, static_cast<unsigned>(holder.Pid()));
    EXPECT_FALSE(lock.IsHeld());
    EXPECT_EQ(ReadFileBytes(dir / "appconfig.lck"), Pid(holder.Pid())) << "the refused claim left the file alone";
    owner = 0;
    EXPECT_TRUE(LockFile::IsLockedByOther(header, &owner));
    EXPECT_EQ(owner, static_cast<unsigned>(holder.Pid()));

    holder.Stop(); // the owner ends without deleting its file
    // The file still names the old owner here, so its mere existence must not count as a lock.
    EXPECT_FALSE(LockFile::IsLockedByOther(header));
    EXPECT_EQ(lock.Claim(header), LockFile::Result::Ours);
    EXPECT_EQ(ReadFileBytes(dir / "appconfig.lck"), Pid(getpid()));
}

TEST(LockFile, StaleFilesAreTakenOver)
{
    for (bool readOnly : {false, true}) {
        TempDir dir("lock");
        const fs::path lck = dir / "appconfig.lck";
        // The old text is longer than the new id, so the exact comparison below fails if the
        // takeover overwrites only the first bytes and leaves the tail.
        WriteFileBytes(lck, Pid(DeadPid()) + "garbage after the id");
        // With only the owner-read bit set, an ordinary user cannot open the file for writing, and
        // the takeover has to succeed all the same.
        if (readOnly)
            fs::permissions(lck, fs::perms::owner_read, fs::perm_options::replace);
        LockFile lock;
        ASSERT_EQ(lock.Claim((dir / "appconfig.h").string()), LockFile::Result::Ours) << readOnly;
        EXPECT_EQ(ReadFileBytes(lck), Pid(getpid())) << readOnly;
    }
    TempDir dir("lock");
    // Text without a readable id names no owner, and such a file is taken over too.
    WriteFileBytes(dir / "appconfig.lck", "not a number\n");
    LockFile lock;
    EXPECT_EQ(lock.Claim((dir / "appconfig.h").string()), LockFile::Result::Ours);
}

TEST(LockFile, LockThatCannotBeWrittenLeavesNoFile)
{
    // A full disk, as a file size limit of 0 makes it: the claim fails and leaves nothing,
    // neither a new file nor the stale one it took over.
    for (bool stale : {false, true}) {
        TempDir dir("lock");
        const fs::path lck = dir / "appconfig.lck";
        if (stale)
            WriteFileBytes(lck, Pid(DeadPid()));
        // The limit is set in a child because it applies to the whole process, and an unprivileged
        // process cannot raise a hard limit again. Set here, it would break the file writes of
        // later tests.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // By default SIGXFSZ kills the process. When it is ignored, the write returns an error
            // that Claim can handle.
            signal(SIGXFSZ, SIG_IGN);
            const rlimit none{0, 0};
            setrlimit(RLIMIT_FSIZE, &none);
            LockFile lock;
            const bool error = lock.Claim((dir / "appconfig.h").string()) == LockFile::Result::Error;
            // _exit runs no destructors: the child's copy of dir must not clean up the folder the
            // parent still checks. The destructor of lock is skipped too, so a missing file is the
            // work of the failed Claim itself.
            _exit(error && !lock.IsHeld() ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // WEXITSTATUS has a meaning only after a normal exit, so WIFEXITED is tested first.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << stale;
        EXPECT_FALSE(fs::exists(fs::symlink_status(lck))) << stale;
    }
}

TEST(LockFile, FolderThatDoesNotExist)
{
    TempDir dir("lock");
    LockFile lock;
    // A missing folder is an Error, not HeldByOther, and the query below likewise reports no
    // owner.
    EXPECT_EQ(lock.Claim((dir / "gone" / "appconfig.h").string()), LockFile::Result::Error);
    EXPECT_FALSE(LockFile::IsLockedByOther((dir / "gone" / "appconfig.h").string()));
}

TEST(LockFile, PlantedLinkOrOddFileIsRefusedAndItsTargetLeftAlone)
{
    struct Case {
        const char* what;
        std::function<void(const fs::path& lck, const fs::path& target)> plant;
        // Decides both whether the target is written beforehand and whether it must exist
        // afterwards: a claim through the dangling link must not create it.
        bool targetExists;
    } cases[] = {
        {"link to a file", [](const fs::path& l, const fs::path& t) { fs::create_symlink(t, l); }, true},
        {"link to a read-only file",
         [](const fs::path& l, const fs::path& t) {
             fs::permissions(t, fs::perms::owner_read, fs::perm_options::replace);
             fs::create_symlink(t, l);
         },
         true},
        {"dangling link", [](const fs::path& l, const fs::path& t) { fs::create_symlink(t, l); }, false},
        {"a folder", [](const fs::path& l, const fs::path&) { fs::create_directory(l); }, true},
        {"a pipe", [](const fs::path& l, const fs::path&) { mkfifo(l.c_str(), 0644); }, true},
    };
    for (const Case& c : cases) {
        TempDir dir("lock");
        // The target lies in a folder of its own, so damage there could only come through the
        // planted link.
        TempDir elsewhere("target");
        const fs::path target = elsewhere / "precious";
        if (c.targetExists)
            WriteFileBytes(target, "precious\n");
        const fs::path lck = dir / "appconfig.lck";
        c.plant(lck, target);
        // Read after planting, because one case changes the target's permissions itself. The later
        // comparison then sees only what Claim did.
        const auto mode = c.targetExists ? fs::status(target).permissions() : fs::perms::unknown;
        LockFile lock;
        // For the pipe this also shows that the claim returns, since a plain blocking open of a
        // FIFO waits for the other end.
        EXPECT_EQ(lock.Claim((dir / "appconfig.h").string()), LockFile::Result::Error) << c.what;
        EXPECT_FALSE(lock.IsHeld()) << c.what;
        EXPECT_EQ(fs::exists(target), c.targetExists) << c.what;
        if (c.targetExists) {
            EXPECT_EQ(ReadFileBytes(target), "precious\n") << c.what;
            EXPECT_EQ(fs::status(target).permissions(), mode) << c.what << ": no chmod through the link";
        }
        EXPECT_FALSE(LockFile::IsLockedByOther((dir / "appconfig.h").string())) << c.what;
    }
}

TEST(LockFile, OneLockForEveryNameOfAHeader)
{
    TempDir dir("lock");
    const fs::path real = dir / "real" / "appconfig.h";
    WriteFileBytes(real, "#define APPCFG_QUORIX\n");
    fs::create_directories(dir / "elsewhere");
    const fs::path link = dir / "elsewhere" / "appconfig.h";
    fs::create_symlink(real, link);
    // The link is resolved before the extension is replaced, so both names lead to the single
    // appconfig.lck in "real".
    EXPECT_EQ(LockFile::LockPathFor(link.string()), (dir / "real" / "appconfig.lck").string());

    // Another process holds the real path; claiming through the link is refused, and the other way round.
    {
        // The inner block ends the holder before this process makes its own claim below.
        LockHolder other(LockFile::LockPathFor(real.string()));
        ASSERT_TRUE(other.Ok());
        LockFile lock;
        EXPECT_EQ(lock.Claim(link.string()), LockFile::Result::HeldByOther);
        EXPECT_TRUE(LockFile::IsLockedByOther(link.string()));
    }
    LockFile ours;
    ASSERT_EQ(ours.Claim(link.string()), LockFile::Result::Ours);
    EXPECT_FALSE(fs::exists(dir / "elsewhere" / "appconfig.lck"));
    EXPECT_EQ(ours.Claim(real.string()), LockFile::Result::Ours) << "the same file under its real name";
    EXPECT_FALSE(LockFile::IsLockedByOther(real.string())) << "held here";
    // The child has a copy of ours in memory but a different process id, so its claim must be
    // refused like any stranger's. _exit keeps that copy from releasing the parent's lock in its
    // destructor.
    pid_t child = fork();
    if (child == 0) {
        LockFile theirs;
        _exit(theirs.Claim(real.string()) == LockFile::Result::HeldByOther ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "a second process is kept off through the real path";
}

TEST(LockFile, OwnershipIsTheHeldLockNotTheIdInTheFile)
{
    // In another pid namespace the holder may carry our id: the file's text must not make it ours.
    TempDir dir("lock");
    const std::string header = (dir / "appconfig.h").string();
    LockHolder holder(LockFile::LockPathFor(header));
    ASSERT_TRUE(holder.Ok());
    // Written after the holder took the lock: the file now names this process while the lock still
    // belongs to the other one.
    WriteFileBytes(dir / "appconfig.lck", Pid(getpid()));
    LockFile lock;
    EXPECT_EQ(lock.Claim(header), LockFile::Result::HeldByOther);
    EXPECT_TRUE(LockFile::IsLockedByOther(header));
}
