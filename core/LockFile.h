#pragma once
// The lock file beside the project header: holds the owner's process id while the project is
// open. An advisory lock on the open file makes it exclusive, so only a live editor holds it.
// It sits beside the real header, so every name of one header shares one lock.
#include <string>
#include <sys/types.h>

class LockFile {
public:
    enum class Result { Ours, HeldByOther, Error };

    LockFile() = default;
    ~LockFile();
    LockFile(const LockFile&) = delete;
    LockFile& operator=(const LockFile&) = delete;

    // Beside the header that links at headerPath name.
    static std::string LockPathFor(const std::string& headerPath);

    // Claims the lock of a header; on success any lock held before is released. A link or
    // anything but a regular file at the lock path is an Error.
    Result Claim(const std::string& headerPath, unsigned* ownerPid = nullptr);
    // Closes and deletes the lock file.
    void Release();
    bool IsHeld() const { return m_fd >= 0; }
    const std::string& Path() const { return m_path; }

    // Whether another process holds the lock of that header (and the id its file names).
    static bool IsLockedByOther(const std::string& headerPath, unsigned* ownerPid = nullptr);

private:
    int m_fd = -1;
    dev_t m_dev = 0;
    ino_t m_ino = 0;
    std::string m_path;
};
