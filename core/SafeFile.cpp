/*
 * Replaces, overwrites, reads and appends to files with checks on what really lies at a path.
 * ReplaceFile builds the new content under a temporary name and renames it into place;
 * RemoveLeftovers later finds such files by the same prefix and length. The two cooperate through
 * a file lock, which the writer holds until it closes its descriptor. Checks of the file type are
 * made on the opened descriptor where possible, so the file examined is the file used. Failures
 * travel through errno, which has to be saved before another call changes it.
 */
#include "core/SafeFile.h"

#include <cerrno>
#include <cstdio>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace ormix {

namespace {

std::function<int(const std::string&)> g_writeFault;

const char kTempMarker[] = ".ormixtmp-";
constexpr size_t kRandomLength = 6; // mkostemp's XXXXXX

// A bare file name has an empty parent path, which becomes "." so that it can be opened or joined
// like other folders.
std::string FolderOf(const std::string& path)
{
    std::string folder = fs::path(path).parent_path().string();
    return folder.empty() ? std::string(".") : folder;
}

// write may take only part of the data, so the loop advances by what was accepted. An interrupted
// call is repeated; on false, errno tells the reason.
bool WriteFully(int fd, const char* p, size_t left)
{
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

bool WriteData(int fd, const std::string& target, const std::string& data)
{
    const int fault = g_writeFault ? g_writeFault(target) : 0;
    if (fault) {
        (void)WriteFully(fd, data.data(), data.size() / 2);
        // Set after the partial write, which may change errno itself; callers read their error
        // code from it.
        errno = fault;
        return false;
    }
    return WriteFully(fd, data.data(), data.size());
}

// Flushes the directory entry, so that a finished rename also survives a crash. Failure is not
// reported, as the new file is already in place by then.
void SyncFolder(const std::string& folder)
{
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    fsync(fd);
    ::close(fd);
}

// The umask can only be read by setting it, hence the second call that puts it back. A umask of
// 022 gives 0644.
mode_t UsualMode()
{
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

} // namespace

std::string RealPath(const std::string& path)
{
    if (path.empty())
        return path;
    if (char* r = realpath(path.c_str(), nullptr)) {
        std::string s(r);
        std::free(r);
        return s;
    }
    // The file itself did not resolve, perhaps because it does not exist yet. Its folder is
    // resolved and the name joined on again; if that fails too, the path comes back unchanged.
    const fs::path p(path);
    if (char* r = realpath(FolderOf(path).c_str(), nullptr)) {
        std::string s = (fs::path(r) / p.filename()).string();
        std::free(r);
        return s;
    }
    return path;
}

bool FolderWritable(const std::string& folder)
{
    return faccessat(AT_FDCWD, folder.empty() ? "." : folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

bool FileWritable(const std::string& path)
{
    return faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
}

std::string TempPrefixFor(const std::string& path)
{
    return "." + fs::path(path).filename().string() + kTempMarker;
}

bool ReplaceFile(const std::string& path, const std::string& data, const ReplaceOptions& opts, int& err, bool* createFailed)
{
    if (createFailed)
        *createFailed = false;
    const std::string folder = FolderOf(path);
    // The temporary file must share the target's folder, because rename cannot cross file systems.
    // mkostemp overwrites the six X characters in this string, so tmp then holds the real name.
    std::string tmp = (fs::path(folder) / (TempPrefixFor(path) + std::string(kRandomLength, 'X'))).string();
    int fd = mkostemp(tmp.data(), O_CLOEXEC);
    if (fd < 0) {
        err = errno;
        if (createFailed)
            *createFailed = true;
        return false;
    }
    // Held while we write, so a clean-up by another save never takes a live file for a leftover.
    flock(fd, LOCK_EX);
    // The owner first: changing it may clear permission bits.
    if (opts.uid != static_cast<uid_t>(-1) || opts.gid != static_cast<gid_t>(-1)) {
        // An ordinary process usually may not give a file to another owner, which makes the
        // combined call fail. The group alone is then tried, with -1 leaving the owner as it is.
        if (fchown(fd, opts.uid, opts.gid) != 0 && opts.gid != static_cast<gid_t>(-1)) {
            int ignored = fchown(fd, static_cast<uid_t>(-1), opts.gid);
            (void)ignored;
        }
    }
    // mkostemp creates the file with mode 0600, so the wanted permissions have to be set
    // explicitly.
    fchmod(fd, opts.mode >= 0 ? static_cast<mode_t>(opts.mode) & 07777 : UsualMode());

    // The data reaches the disk before the rename; otherwise a crash could leave the target's name
    // on an incomplete file.
    bool ok = WriteData(fd, path, data) && fsync(fd) == 0;
    err = ok ? 0 : errno;
    if (ok && std::rename(tmp.c_str(), path.c_str()) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok)
        ::unlink(tmp.c_str());
    ::close(fd); // after the fsync, a close error changes nothing on disk
    if (ok)
        SyncFolder(folder);
    return ok;
}

bool WriteExportFile(const std::string& path, const std::string& data, std::string& error)
{
    error.clear();
    if (path == "-") {
        // The flush is part of the test, since a write error may only show when buffered output is
        // passed on.
        if (std::fwrite(data.data(), 1, data.size(), stdout) == data.size() && std::fflush(stdout) == 0)
            return true;
        error = std::string("Can not write to standard output: ") + std::strerror(errno);
        return false;
    }
    int err = 0;
    // A pipe or a terminal is a stream the user means to write into, not a file to replace.
    struct stat st;
    if (::stat(path.c_str(), &st) == 0 && (S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode))) {
        // Without O_NONBLOCK a pipe nobody reads would keep the open waiting for ever.
        const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        bool ok = fd >= 0;
        // Non-blocking mode was wanted for the open alone. Cleared here, it lets writes wait for a
        // slow reader instead of failing with EAGAIN.
        if (ok) {
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
            ok = WriteData(fd, path, data);
        }
        err = ok ? 0 : errno;
        if (fd >= 0)
            ::close(fd);
        if (ok)
            return true;
        // Opening a pipe without a reader fails with ENXIO, whose text speaks of a device; the
        // broken pipe text fits better.
        error = "Can not write " + path + ": " + std::strerror(err == ENXIO ? EPIPE : err);
        return false;
    }
    if (ReplaceFile(path, data, {}, err))
        return true;
    error = "Can not write " + path + ": " + std::strerror(err);
    return false;
}

bool OverwriteInPlace(const std::string& path, const std::string& data, int& err)
{
    // Without O_TRUNC the old content stays until it is written over. Unlike ReplaceFile, a
    // failure midway can leave the file partly changed.
    int fd = ::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        err = errno;
        return false;
    }
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        err = EINVAL;
        return false;
    }
    // Cutting comes after writing: 60 bytes over a 100-byte file would otherwise keep the last 40
    // old ones.
    bool ok = WriteData(fd, path, data) && ftruncate(fd, static_cast<off_t>(data.size())) == 0 && fsync(fd) == 0;
    err = ok ? 0 : errno;
    // A close error counts only if nothing failed before, so err keeps the first cause.
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    return ok;
}

namespace {

// The kind of a file that is not a regular one, for a message.
std::string NotRegularText(mode_t mode)
{
    if (S_ISDIR(mode))
        return std::strerror(EISDIR);
    if (S_ISFIFO(mode))
        return "It is a named pipe (FIFO), not a regular file.";
    if (S_ISSOCK(mode))
        return "It is a socket, not a regular file.";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "It is a device, not a regular file.";
    return "It is not a regular file.";
}

// Opening never blocks (a FIFO) and reading stops at anything but a regular file.
bool ReadOpened(int fd, std::string& data, int& err)
{
    // Takes over the descriptor and closes it on every path. A failed open arrives here as -1 with
    // errno still describing it.
    if (fd < 0) {
        err = errno;
        return false;
    }
    struct stat st;
    if (fstat(fd, &st) != 0) {
        err = errno;
        ::close(fd);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        err = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        ::close(fd);
        return false;
    }
    // The size is only a hint for the allocation; the loop reads until end of file, so a file that
    // grows meanwhile is still read on.
    data.reserve(static_cast<size_t>(st.st_size));
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            err = errno;
            ::close(fd);
            return false;
        }
        if (n == 0)
            break;
        data.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    err = 0;
    return true;
}

} // namespace

bool ReadRegularFile(const std::string& path, std::string& data, int& err)
{
    data.clear();
    return ReadOpened(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC), data, err);
}

bool ReadFileFollowingLinks(const std::string& path, std::string& data, int& err)
{
    data.clear();
    return ReadOpened(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC), data, err);
}

std::string UnreadableReason(const std::string& path)
{
    // Follows links, as ReadFileFollowingLinks does, and tests readability by really opening the
    // file.
    struct stat st;
    if (::stat(path.c_str(), &st) != 0)
        return std::strerror(errno);
    // Only a regular file is opened: opening a device may do something.
    if (!S_ISREG(st.st_mode))
        return NotRegularText(st.st_mode);
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::strerror(errno);
    ::close(fd);
    return {};
}

int RemoveLeftovers(const std::string& path)
{
    const std::string folder = FolderOf(path);
    const std::string prefix = TempPrefixFor(path);
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return 0;
    const int dfd = dirfd(dir);
    int removed = 0;
    while (dirent* e = readdir(dir)) {
        const std::string name = e->d_name;
        // For "a.h" the prefix ".a.h.ormixtmp-" has 14 characters, so only names of exactly 20
        // match.
        if (name.size() != prefix.size() + kRandomLength || name.compare(0, prefix.size(), prefix) != 0)
            continue;
        int fd = openat(dfd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        // The name is looked up again once the lock is held: a save may have renamed its file
        // between the open and the lock. Only if device and inode still agree does the name mean
        // the locked file and get removed.
        struct stat st, now;
        // A save in progress holds its file locked; ours and regular only.
        if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid() && flock(fd, LOCK_EX | LOCK_NB) == 0
            && fstatat(dfd, name.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 && now.st_ino == st.st_ino
            && now.st_dev == st.st_dev && unlinkat(dfd, name.c_str(), 0) == 0)
            ++removed;
        ::close(fd);
    }
    // Also closes dfd, which belongs to the directory stream.
    closedir(dir);
    return removed;
}

int OpenRegularForAppend(const std::string& path, mode_t mode)
{
    // The mode applies only to a newly created file and is reduced by the umask. The caller owns
    // the returned descriptor.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, mode);
    if (fd < 0)
        return -1;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

void SetWriteFault(std::function<int(const std::string& target)> fault)
{
    // An empty function switches the fault off again, as WriteData tests for one before calling.
    g_writeFault = std::move(fault);
}

} // namespace ormix
