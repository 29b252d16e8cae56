// The lock file: ours while the project is open, refused while another live process holds it,
// taken over when its owner is gone.
#include "LockFile.h"
#include "Process.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {
std::string Pid(pid_t pid)
{
    return std::to_string(static_cast<unsigned>(pid)) + "\n";
}
} // namespace

TEST(LockFile, ClaimWritesOurIdAndReleaseDeletes)
{
    TempDir dir("lock");
    const std::string header = (dir / "appconfig.h").string();
    EXPECT_EQ(LockFile::LockPathFor(header), (dir / "appconfig.lck").string());
    LockFile lock;
    ASSERT_EQ(lock.Claim(header), LockFile::Result::Ours);
    EXPECT_TRUE(lock.IsHeld());
    EXPECT_EQ(ReadFileBytes(dir / "appconfig.lck"), Pid(getpid()));
    EXPECT_EQ(lock.Claim(header), LockFile::Result::Ours) << "claiming again keeps it";
    EXPECT_FALSE(LockFile::IsLockedByOther(header)) << "our own lock is no other editor's";

    const std::string other = (dir / "other.h").string();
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
    unsigned owner = 0;
    EXPECT_EQ(lock.Claim(header, &owner), LockFile::Result::HeldByOther);
    EXPECT_EQ(owner, static_cast<unsigned>(holder.Pid()));
    EXPECT_FALSE(lock.IsHeld());
    EXPECT_EQ(ReadFileBytes(dir / "appconfig.lck"), Pid(holder.Pid())) << "the refused claim left the file alone";
    owner = 0;
    EXPECT_TRUE(LockFile::IsLockedByOther(header, &owner));
    EXPECT_EQ(owner, static_cast<unsigned>(holder.Pid()));

    holder.Stop(); // the owner ends without deleting its file
    EXPECT_FALSE(LockFile::IsLockedByOther(header));
    EXPECT_EQ(lock.Claim(header), LockFile::Result::Ours);
    EXPECT_EQ(ReadFileBytes(dir / "appconfig.lck"), Pid(getpid()));
}

TEST(LockFile, StaleFilesAreTakenOver)
{
    for (bool readOnly : {false, true}) {
        TempDir dir("lock");
        const fs::path lck = dir / "appconfig.lck";
        WriteFileBytes(lck, Pid(DeadPid()) + "garbage after the id");
        if (readOnly)
            fs::permissions(lck, fs::perms::owner_read, fs::perm_options::replace);
        LockFile lock;
        ASSERT_EQ(lock.Claim((dir / "appconfig.h").string()), LockFile::Result::Ours) << readOnly;
        EXPECT_EQ(ReadFileBytes(lck), Pid(getpid())) << readOnly;
    }
    TempDir dir("lock");
    WriteFileBytes(dir / "appconfig.lck", "not a number\n");
    LockFile lock;
    EXPECT_EQ(lock.Claim((dir / "appconfig.h").string()), LockFile::Result::Ours);
}

TEST(LockFile, FolderThatDoesNotExist)
{
    TempDir dir("lock");
    LockFile lock;
    EXPECT_EQ(lock.Claim((dir / "gone" / "appconfig.h").string()), LockFile::Result::Error);
    EXPECT_FALSE(LockFile::IsLockedByOther((dir / "gone" / "appconfig.h").string()));
}
