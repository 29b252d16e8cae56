#include "core/ProgramInfo.h"

#include "ormix_paths.h"
#include "ormix_version.h"

#include <QStandardPaths>
#include <QUrl>
#include <QUrlQuery>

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
