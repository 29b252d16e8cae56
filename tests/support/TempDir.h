#pragma once
#include <filesystem>
#include <string>

// A folder under the test's private temporary root, removed when the object goes.
class TempDir {
public:
    explicit TempDir(const std::string& prefix = "t");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    std::string str() const { return m_path.string(); }
    std::filesystem::path operator/(const std::string& name) const { return m_path / name; }

private:
    std::filesystem::path m_path;
};

// The per-process root that also holds XDG_CONFIG_HOME and HOME.
const std::filesystem::path& TestRoot();

std::string ReadFileBytes(const std::filesystem::path& p);
void WriteFileBytes(const std::filesystem::path& p, const std::string& bytes);

// Makes a folder refuse new entries, also for root (the immutable flag); false when this file
// system cannot.
bool MakeFolderReadOnly(const std::filesystem::path& dir, bool on);
