#include "modules/interrupts_timers/DmaTool.h"

#include "core/ProjDocBase.h"
#include "core/SettingsStore.h"
#include "core/UserInteraction.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

const char* const kKeys[] = {"Software\nTarsil\nCorrix Ormix", "Software\nOmbrel\nCorrix Ormix"};
// The tool's program names, in the order they are tried.
const char* const kPrograms[] = {"tolvane", "tolvaneo"};
const char* const kNotInstalled = "Corrix Ormix is not installed on this machine.\nPlease use one of the pre-compiled DMA Images.";

std::string HighestVersionFolder(const char* key)
{
    auto s = OpenSettingsKey(key, true);
    double best = 0;
    std::string folder;
    bool found = false;
    for (const QString& version : s->childGroups()) {
        // Subkeys are version numbers; the value is read as "%f" reads it.
        const std::string text = version.toStdString();
        char* end = nullptr;
        const double v = std::strtod(text.c_str(), &end);
        // A name that does not start with a number is skipped; trailing text is ignored, so "2.5b"
        // counts as 2.5.
        if (end == text.c_str())
            continue;
        const std::string path = s->value(version + "/PATH").toString().toStdString();
        std::error_code ec;
        // An entry whose folder is gone is passed over, so it cannot hide another version that is
        // still present.
        if (path.empty() || !fs::is_directory(path, ec))
            continue;
        // The found flag lets the first usable entry win even at version 0; on a tie the earlier
        // one stays.
        if (!found || v > best) {
            best = v;
            folder = path;
            found = true;
        }
    }
    return folder;
}

} // namespace

std::string FindDmaToolFolder()
{
    // The first key with a usable folder decides; versions are not compared between keys.
    for (const char* key : kKeys) {
        const std::string folder = HighestVersionFolder(key);
        if (!folder.empty())
            return folder;
    }
    return {};
}

bool PrepareDmaTool(const CProjDocBase& doc, DmaToolStart& out, std::string& error)
{
    out.projectFolder = doc.GetProjectFolder();
    const fs::path image = fs::path(out.projectFolder) / "dma_image";
    std::error_code ec;
    // An image source without a Makefile marks a pre-compiled image. With both files, or neither,
    // the check passes. The error code overloads keep file system errors from throwing.
    if (fs::exists(image / "dma_image.c", ec) && !fs::exists(image / "Makefile", ec)) {
        error = "This project contains pre-compiled DMA Image which can not be modified.";
        return false;
    }
    const std::string folder = FindDmaToolFolder();
    if (folder.empty() || !fs::is_directory(folder, ec)) {
        error = kNotInstalled;
        return false;
    }
    // The first name that is an executable file wins, so the array's order sets the preference.
    for (const char* name : kPrograms) {
        const QFileInfo program(QDir(QString::fromStdString(folder)).filePath(name));
        if (program.isFile() && program.isExecutable()) {
            out.program = program.absoluteFilePath().toStdString();
            return true;
        }
    }
    error = kNotInstalled;
    return false;
}

bool RunDmaTool(const CProjDocBase& doc)
{
    DmaToolStart start;
    std::string error;
    if (!PrepareDmaTool(doc, start, error)) {
        ShowMessage(error, MsgIcon::Error);
        return false;
    }
    // The tool must not inherit a compatibility layer meant for this program.
    qunsetenv("__COMPAT_LAYER");
    const QString folder = QString::fromStdString(start.projectFolder);
    // Started detached, the tool can outlive this program. Only a failed launch is noticed here,
    // not how the tool ends later.
    if (!QProcess::startDetached(QString::fromStdString(start.program), QStringList{folder}, folder)) {
        ShowMessage(kNotInstalled, MsgIcon::Error);
        return false;
    }
    return true;
}
