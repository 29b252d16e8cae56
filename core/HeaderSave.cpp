// Putting a regenerated header on disk: prompts, the backup, the header itself, and the clean-up
// of what killed saves left behind.
#include "core/HeaderWriter.h"
#include "core/ProjDocBase.h"
#include "core/SafeFile.h"
#include "core/TextUtil.h"
#include "core/UserInteraction.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace ormix;

namespace {

// A regular file at path whose owner may not write it (a link is no file of ours to prompt for).
bool IsWriteProtected(const std::string& path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & S_IWUSR) == 0;
}

void ClearWriteProtection(const std::string& path)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat st;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode))
        fchmod(fd, (st.st_mode & 07777) | S_IWUSR);
    ::close(fd);
}

// OK clears the protection, Cancel stops the save.
bool ConfirmOverwrite(const char* fmt, const std::string& path)
{
    if (!IsWriteProtected(path))
        return true;
    std::string text = ReplaceAll(fmt, "%1", path);
    if (AskUser(text, MsgButtons::OkCancel, MsgIcon::Warning, MsgResult::Ok) != MsgResult::Ok)
        return false;
    ClearWriteProtection(path);
    return true;
}

void ShowWriteError(const std::string& path, int err)
{
    ShowMessage(StrFormat("An error occurred while writing '%s'.\n%s", path.c_str(), std::strerror(err)), MsgIcon::Error);
}

} // namespace

bool WriteHeader(CProjDocBase& doc, const std::string& pathIn, const std::string& modulesText)
{
    // Through a link, the file it names is the header (and its backup goes beside that file).
    const std::string path = RealPath(pathIn);
    const std::string backup = ReplaceExtension(path, ".bak");
    const std::string fileName = fs::path(path).filename().string();
    const auto openError = [&] {
        ShowMessage(ReplaceAll("Error openning destination file '%1'", "%1", fileName), MsgIcon::Error);
        return false;
    };

    if (!ConfirmOverwrite("Backup file '%1' is write-protected. Overwrite?", fs::absolute(backup).string()))
        return false;
    struct stat st;
    const bool headerExists = lstat(path.c_str(), &st) == 0;
    if (headerExists && !S_ISREG(st.st_mode))
        return openError();
    if (headerExists && !ConfirmOverwrite("Destination file '%1' is write-protected. Overwrite?", fs::absolute(path).string()))
        return false;
    // Renaming a new file over one we may not write would take it over from its owner.
    if (headerExists && (!FileWritable(path) || lstat(path.c_str(), &st) != 0))
        return openError();

    ReplaceOptions keep;
    if (headerExists) {
        keep.mode = static_cast<int>(st.st_mode & 07777);
        keep.uid = st.st_uid;
        keep.gid = st.st_gid;
        std::string old;
        int err = 0;
        if (!ReadRegularFile(path, old, err) || !ReplaceFile(backup, old, keep, err)) {
            ShowMessage("Can not create backup file. Operation aborted.", MsgIcon::Error);
            return false;
        }
    }

    const std::string text = EncodeHeaderText(doc.Macros(), ComposeHeader(doc, modulesText, std::time(nullptr)));
    int err = 0;
    if (headerExists && st.st_nlink > 1) {
        // Other names of the file keep seeing the header; the backup above is already on disk.
        if (!OverwriteInPlace(path, text, err)) {
            ShowWriteError(path, err);
            return false;
        }
    } else {
        bool createFailed = false;
        if (!ReplaceFile(path, text, keep, err, &createFailed)) {
            if (createFailed)
                return openError();
            ShowWriteError(path, err);
            return false;
        }
    }
    RemoveLeftovers(path);
    RemoveLeftovers(backup);
    return true;
}
