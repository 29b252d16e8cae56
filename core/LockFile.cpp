#include "LockFile.h"

#include "HeaderWriter.h"
#include "TextUtil.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

LockFile::~LockFile()
{
    Release();
}

std::string LockFile::LockPathFor(const std::string& headerPath)
{
    return ReplaceExtension(headerPath, ".lck");
}

namespace {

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

} // namespace

LockFile::Result LockFile::Claim(const std::string& headerPath, unsigned* ownerPid)
{
    const std::string path = LockPathFor(headerPath);
    if (m_fd >= 0 && path == m_path)
        return Result::Ours;

    for (int attempt = 0; attempt < 5; ++attempt) {
        struct stat st;
        if (stat(path.c_str(), &st) == 0 && !(st.st_mode & S_IWUSR))
            chmod(path.c_str(), st.st_mode | S_IWUSR);

        int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0)
            return Result::Error;
        if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
            int err = errno;
            unsigned pid = ReadOwner(fd);
            ::close(fd);
            if (err != EWOULDBLOCK)
                return Result::Error;
            if (ownerPid)
                *ownerPid = pid;
            if (pid == static_cast<unsigned>(getpid()))
                return Result::Ours;
            return Result::HeldByOther;
        }
        // A releasing owner may have deleted the file between our open and our lock.
        struct stat fst, pst;
        if (fstat(fd, &fst) != 0 || stat(path.c_str(), &pst) != 0 || fst.st_ino != pst.st_ino || fst.st_dev != pst.st_dev) {
            ::close(fd);
            continue;
        }
        std::string text = ormix::StrFormat("%u\n", static_cast<unsigned>(getpid()));
        if (ftruncate(fd, 0) != 0 || pwrite(fd, text.data(), text.size(), 0) != static_cast<ssize_t>(text.size())) {
            ::close(fd);
            return Result::Error;
        }
        fsync(fd);
        Release();
        m_fd = fd;
        m_path = path;
        return Result::Ours;
    }
    return Result::Error;
}

void LockFile::Release()
{
    if (m_fd < 0)
        return;
    // Delete while still holding the lock, so nobody locks a file that is about to vanish.
    ::unlink(m_path.c_str());
    ::close(m_fd);
    m_fd = -1;
    m_path.clear();
}

bool LockFile::IsLockedByOther(const std::string& headerPath, unsigned* ownerPid)
{
    const std::string path = LockPathFor(headerPath);
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool locked = false;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        unsigned pid = ReadOwner(fd);
        if (ownerPid)
            *ownerPid = pid;
        locked = pid != static_cast<unsigned>(getpid());
    } else {
        flock(fd, LOCK_UN);
    }
    ::close(fd);
    return locked;
}
