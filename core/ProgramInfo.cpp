#include "core/ProgramInfo.h"

#include "ormix_paths.h"
#include "ormix_version.h"

#include <QStandardPaths>
#include <QUrl>
#include <QUrlQuery>

#include <filesystem>

std::string ProgramFolder()
{
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec)
        return "./";
    fs::path folder = exe.parent_path();
    // The editor program lies in the installed plugin folder: its files are found from the
    // programs' folder, as ormixcfg's are.
    const fs::path programs = (folder / ORMIX_PROGRAMS_FROM_PLUGINS).lexically_normal();
    if (fs::is_regular_file(programs / "ormixcfg", ec) && fs::equivalent(programs / ORMIX_PLUGINS_FROM_PROGRAM, folder, ec))
        folder = programs;
    std::string text = folder.string();
    if (text.empty() || text.back() != '/')
        text += '/';
    return text;
}

std::string DataFolder()
{
    return OrmixDataFolder(ProgramFolder());
}

std::string UserDataFolder()
{
    std::string folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation).toStdString();
    if (folder.empty())
        return {};
    return folder + "/ormix/";
}

std::string FindDataFile(const std::string& dataFolder, const std::string& name)
{
    std::error_code ec;
    const std::string user = UserDataFolder();
    // With an empty user folder the test would look for the bare name in the current directory.
    if (!user.empty() && std::filesystem::is_regular_file(user + name, ec))
        return user + name;
    return (std::filesystem::path(dataFolder) / name).string();
}

std::string ProgramVersionText()
{
    return std::to_string(ORMIX_VERSION_MAJOR) + "." + std::to_string(ORMIX_VERSION_MINOR) + "."
        + std::to_string(ORMIX_VERSION_BUILD) + "." + std::to_string(ORMIX_VERSION_REVISION);
}

std::string FeedbackAddress()
{
    return ORMIX_FEEDBACK_ADDRESS;
}

std::string FeedbackLink(const std::string& subject)
{
    QUrl url;
    url.setScheme("mailto");
    url.setPath(QString::fromStdString(FeedbackAddress()));
    QUrlQuery q;
    q.addQueryItem("subject", QString::fromStdString(subject));
    url.setQuery(q);
    return url.toString(QUrl::FullyEncoded).toStdString();
}
