#include "ProgramInfo.h"

#include "ormix_version.h"

#include <filesystem>

std::string ProgramFolder()
{
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec)
        return "./";
    std::string folder = exe.parent_path().string();
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder;
}

std::string ProgramVersionText()
{
    return std::to_string(ORMIX_VERSION_MAJOR) + "." + std::to_string(ORMIX_VERSION_MINOR) + "."
        + std::to_string(ORMIX_VERSION_BUILD) + "." + std::to_string(ORMIX_VERSION_REVISION);
}
