#include "core/LockFile.h"

#include "core/HeaderWriter.h"
#include "core/SafeFile.h"
#include "core/TextUtil.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// Lock files this process holds: whether a lock is ours is decided by holding it, never by
// comparing process ids (another pid namespace may reuse ours).
std::vector<std::pair<dev_t, ino_t>>& HeldHere()
{
    static std::vector<std::pair<dev_t, ino_t>> held;
    static pid_t recordedBy = getpid();
    if (recordedBy != getpid()) {
        // A forked child inherits the list, not the locks.
        held.clear();
        recordedBy = getpid();
    }
    return held;
}

bool IsHeldHere(const struct stat& st)
{
    const auto& h = HeldHere();
    return std::find(h.begin(), h.end(), std::make_pair(st.st_dev, st.st_ino)) != h.end();
}

unsigned ReadOwner(int fd)
{
    char buf[64] = {};
    ssize_t n = pread(fd, buf, sizeof buf - 1, 0);
    if (n <= 0)
        return 0;
    std::string line(buf, static_cast<size_t>(n));
    line = line.substr(0, line.find('\n'));
    uint32_t pid = 0;
    if (!ormix::ParseCInteger(line, pid))
        return 0;
    return pid;
}

constexpr int kNoFollow = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;

// Opens the lock file for writing, creating it when missing; never through a link.
int OpenLockFile(const std::string& path)
{
    int fd = ::open(path.c_str(), O_RDWR | kNoFollow);
    if (fd < 0 && errno == EACCES) {
        // A read-only lock file loses its read-only attribute.
        int ro = ::open(path.c_str(), O_RDONLY | kNoFollow);
        if (ro >= 0) {
            struct stat st;
            if (fstat(ro, &st) == 0 && S_ISREG(st.st_mode))
                fchmod(ro, (st.st_mode & 07777) | S_IWUSR);
            ::close(ro);
            fd = ::open(path.c_str(), O_RDWR | kNoFollow);
        }
    }
    if (fd < 0 && errno == ENOENT)
        fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | kNoFollow, 0644);
    return fd;
}

} // namespace

LockFile::~LockFile()
{
    Release();
}

std::string LockFile::LockPathFor(const std::string& headerPath)
{
    return ReplaceExtension(ormix::RealPath(headerPath), ".lck");
}

LockFile::Result LockFile::Claim(const std::string& headerPath, unsigned* ownerPid)
{
    const std::string path = LockPathFor(headerPath);
    if (m_fd >= 0 && path == m_path)
        return Result::Ours;

    for (int attempt = 0; attempt < 5; ++attempt) {
        int fd = OpenLockFile(path);
        if (fd < 0) {
            if (errno == EEXIST)
                continue; // made by someone else between our two opens
            return Result::Error;
        }
        struct stat fst;
        if (fstat(fd, &fst) != 0 || !S_ISREG(fst.st_mode)) {
            ::close(fd);
            return Result::Error;
        }
        if (IsHeldHere(fst)) {
            ::close(fd);
            return Result::Ours;
        }
        if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
            int err = errno;
            unsigned pid = ReadOwner(fd);
            ::close(fd);
            if (err != EWOULDBLOCK)
                return Result::Error;
            if (ownerPid)
                *ownerPid = pid;
            return Result::HeldByOther;
        }
        // A releasing owner may have deleted the file between our open and our lock.
        struct stat pst;
        if (fstatat(AT_FDCWD, path.c_str(), &pst, AT_SYMLINK_NOFOLLOW) != 0 || fst.st_ino != pst.st_ino
            || fst.st_dev != pst.st_dev) {
            ::close(fd);
            continue;
        }
        std::string text = ormix::StrFormat("%u\n", static_cast<unsigned>(getpid()));
        if (ftruncate(fd, 0) != 0 || pwrite(fd, text.data(), text.size(), 0) != static_cast<ssize_t>(text.size())) {
            // A full disk: no empty lock file stays behind. It is ours (we hold its lock and
            // checked its name above), so removing it cannot take anyone else's.
            const int err = errno;
            ::unlink(path.c_str());
            ::close(fd);
            errno = err;
            return Result::Error;
        }
        fsync(fd);
        Release();
        m_fd = fd;
        m_dev = fst.st_dev;
        m_ino = fst.st_ino;
        m_path = path;
        HeldHere().emplace_back(m_dev, m_ino);
        return Result::Ours;
    }
    return Result::Error;
}

void LockFile::Release()
{
    if (m_fd < 0)
        return;
    // Delete while still holding the lock, so nobody locks a file that is about to vanish; only
    // the file we hold, not whatever may have been put at its name since.
    struct stat pst;
    if (fstatat(AT_FDCWD, m_path.c_str(), &pst, AT_SYMLINK_NOFOLLOW) == 0 && pst.st_dev == m_dev && pst.st_ino == m_ino)
        ::unlink(m_path.c_str());
    auto& h = HeldHere();
    h.erase(std::remove(h.begin(), h.end(), std::make_pair(m_dev, m_ino)), h.end());
    ::close(m_fd);
    m_fd = -1;
    m_path.clear();
}

bool LockFile::IsLockedByOther(const std::string& headerPath, unsigned* ownerPid)
{
    const std::string path = LockPathFor(headerPath);
    int fd = ::open(path.c_str(), O_RDONLY | kNoFollow);
    if (fd < 0)
        return false;
    bool locked = false;
    struct stat st;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && !IsHeldHere(st)) {
        if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
            if (ownerPid)
                *ownerPid = ReadOwner(fd);
            locked = true;
        } else {
            flock(fd, LOCK_UN);
        }
    }
    ::close(fd);
    return locked;
}
