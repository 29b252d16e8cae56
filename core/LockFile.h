#pragma once
// The lock file beside the project header: holds the owner's process id while the project is
// open. An advisory lock on the open file makes it exclusive, so only a live editor holds it.
#include <string>

class LockFile {
public:
    enum class Result { Ours, HeldByOther, Error };

    LockFile() = default;
    ~LockFile();
    LockFile(const LockFile&) = delete;
    LockFile& operator=(const LockFile&) = delete;

    static std::string LockPathFor(const std::string& headerPath);

    // Claims the lock of a header; on success any lock held before is released.
    Result Claim(const std::string& headerPath, unsigned* ownerPid = nullptr);
    // Closes and deletes the lock file.
    void Release();
    bool IsHeld() const { return m_fd >= 0; }
    const std::string& Path() const { return m_path; }

    // Whether another live process holds the lock of that header (and its id).
    static bool IsLockedByOther(const std::string& headerPath, unsigned* ownerPid = nullptr);

private:
    int m_fd = -1;
    std::string m_path;
};
