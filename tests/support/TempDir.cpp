/*
 * Gives tests scratch folders below one root that is created on first use and shared by the whole
 * process. A counter keeps folders with equal prefixes apart. The helpers move whole files as raw
 * bytes and create missing parent folders when writing.
 */
#include "TempDir.h"

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace fs = std::filesystem;

const fs::path& TestRoot()
{
    static fs::path root = [] {
        std::string tmpl = (fs::temp_directory_path() / "ormix-test-XXXXXX").string();
        // mkdtemp replaces the Xs in place, so it needs a writable buffer.
        if (!mkdtemp(tmpl.data()))
            throw std::runtime_error("mkdtemp failed");
        return fs::path(tmpl);
    }();
    return root;
}

TempDir::TempDir(const std::string& prefix)
{
    static std::atomic<int> counter{0};
    m_path = TestRoot() / (prefix + "-" + std::to_string(++counter));
    fs::remove_all(m_path);
    fs::create_directories(m_path);
}

TempDir::~TempDir()
{
    // Errors go into this code because a destructor must not throw.
    std::error_code ec;
    // Read-only entries made by a test must not stop the clean-up.
    for (auto it = fs::recursive_directory_iterator(m_path, ec); !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::permissions(m_path, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(m_path, ec);
}

std::string ReadFileBytes(const fs::path& p)
{
    // A file that cannot be opened reads as an empty string.
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void WriteFileBytes(const fs::path& p, const std::string& bytes)
{
    if (p.has_parent_path())
        fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

bool MakeFolderReadOnly(const fs::path& dir, bool on)
{
    // Permission bits do not stop root, so root takes the path with the immutable flag below.
    if (geteuid() != 0) {
        fs::permissions(dir, on ? fs::perms::owner_read | fs::perms::owner_exec : fs::perms::owner_all,
                        fs::perm_options::replace);
        return true;
    }
    int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return false;
    int flags = 0;
    bool ok = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        // Changes one bit and keeps the folder's other flags.
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    close(fd);
    return ok;
}
