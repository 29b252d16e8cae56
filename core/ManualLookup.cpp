/*
 * Turns a help reference such as "chip.pdf#12" into a running PDF viewer. ShowModuleHelp splits
 * the reference, resolves the file against the program folder and hands both parts to OpenManual,
 * which checks the file and starts the command built by ChooseViewerCommand. That command comes
 * from a word template, either the configured one or one from kViewers, filled by Expand.
 * FindInstalledTool stands apart and searches version-named settings groups for a tool's folder.
 */
#include "core/ManualLookup.h"

#include "core/ModuleBase.h"
#include "core/ProgramInfo.h"
#include "core/ProjDocBase.h"
#include "core/SettingsStore.h"
#include "core/TextUtil.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

#include <cctype>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <map>

using namespace ormix;

const char* const kPdfViewerValue = "PdfViewer";

namespace {

// Viewers tried in order when no viewer is configured, with the words that open a page or
// a named destination (empty: the viewer cannot). Every one counts pages from 1.
struct KnownViewer {
    const char* program;
    const char* atPage;
    const char* atName;
};
const KnownViewer kViewers[] = {
    {"evince", "--page-index=%p %f", "--named-dest=%d %f"},
    {"okular", "--page %p %f", "%f#%d"},
    {"xpdf", "%f %p", "%f +%d"},
    {"qpdfview", "%f#%p", ""},
    {"zathura", "--page=%p %f", ""},
    {"mupdf", "%f %p", ""},
};

// Blank-separated words; double quotes group blanks into a word and are dropped.
std::vector<std::string> SplitWords(const std::string& text)
{
    // inWord is kept apart from cur so that "" still yields an empty word. Quotes may sit inside a
    // word: a "b c"d gives the words a and b cd. An unclosed quote runs to the end of the text.
    std::vector<std::string> words;
    std::string cur;
    bool quoted = false;
    bool inWord = false;
    for (char c : text) {
        if (c == '"') {
            quoted = !quoted;
            inWord = true;
        } else if (!quoted && (c == ' ' || c == '\t')) {
            if (inWord)
                words.push_back(cur);
            cur.clear();
            inWord = false;
        } else {
            cur += c;
            inWord = true;
        }
    }
    if (inWord)
        words.push_back(cur);
    return words;
}

// Fills the placeholders of each word; a word whose placeholder is empty is left out.
std::vector<std::string> Expand(const std::vector<std::string>& words, const std::map<char, std::string>& values,
                                bool& usedFile)
{
    std::vector<std::string> out;
    for (const std::string& w : words) {
        std::string r;
        bool drop = false;
        for (size_t i = 0; i < w.size(); ++i) {
            // A percent sign at the very end of a word has no key after it and is copied as it is,
            // like any plain character.
            if (w[i] != '%' || i + 1 >= w.size()) {
                r += w[i];
                continue;
            }
            const char key = w[++i];
            if (key == '%') {
                r += '%';
                continue;
            }
            auto it = values.find(key);
            // Unknown placeholders stay in the word unchanged, so %x comes out as %x.
            if (it == values.end()) {
                r += '%';
                r += key;
                continue;
            }
            if (key == 'f')
                usedFile = true;
            // The whole word goes, literal text included: with no page, "--page=%p" vanishes. An
            // option written as a separate word before %p would stay behind.
            if (it->second.empty())
                drop = true;
            r += it->second;
        }
        if (!drop)
            out.push_back(r);
    }
    return out;
}

bool FromTemplate(const std::string& templ, const std::map<char, std::string>& values, ViewerCommand& out)
{
    // Splitting comes before filling, so blanks in the file's path cannot break it into several
    // arguments. The first word is the program and gets no placeholder filled.
    std::vector<std::string> words = SplitWords(templ);
    if (words.empty())
        return false;
    out.program = words.front();
    words.erase(words.begin());
    bool usedFile = false;
    out.arguments = Expand(words, values, usedFile);
    if (!usedFile)
        out.arguments.push_back(values.at('f'));
    return true;
}

std::string Installed(const char* program)
{
    return QStandardPaths::findExecutable(QString::fromLatin1(program)).toStdString();
}

} // namespace

HelpReference SplitHelpReference(const std::string& reference)
{
    HelpReference h;
    const size_t hash = reference.find('#');
    // Without a '#' the length is npos and substr takes the whole reference. With two, "a.pdf#x#y"
    // gives the destination "x#y".
    h.file = Trim(reference.substr(0, hash));
    if (hash != std::string::npos)
        h.destination = Trim(reference.substr(hash + 1));
    return h;
}

std::string ResolveManualPath(const std::string& file, const std::string& programFolder)
{
    if (file.empty() || file[0] == '/')
        return file;
    // "/opt/app" and "chip.pdf" give "/opt/app/help/chip.pdf". An empty program folder leaves a
    // path relative to the current directory.
    std::string folder = programFolder;
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder + "help/" + file;
}

bool ChooseViewerCommand(const std::string& pdfPath, const std::string& destination, ViewerCommand& out)
{
    // The first character alone decides: "12" is a page, "sec12" a name. Only one of the page and
    // name placeholders gets a value, so words for the other kind drop out of a template.
    const bool isPage = !destination.empty() && std::isdigit(static_cast<unsigned char>(destination[0]));
    std::map<char, std::string> values{{'f', pdfPath}, {'p', ""}, {'P', ""}, {'d', ""}};
    if (isPage) {
        const long page = std::strtol(destination.c_str(), nullptr, 10);
        values['p'] = std::to_string(page);
        // Page 12 gives %P the value 11; page 0 stays 0 rather than going negative.
        values['P'] = std::to_string(page > 0 ? page - 1 : 0);
    } else {
        values['d'] = destination;
    }

    const std::string templ = Trim(OpenSettingsKey(kOptionsKeyPath)->value(kPdfViewerValue).toString().toStdString());
    // A configured template is final: the list below is not tried, even if that program cannot be
    // started.
    if (!templ.empty())
        return FromTemplate(templ, values, out);

    for (const KnownViewer& v : kViewers) {
        const char* words = destination.empty() ? "%f" : (isPage ? v.atPage : v.atName);
        // A viewer that cannot open a named destination is passed over even when installed, so a
        // later one in the list or xdg-open gets the file.
        if (!*words)
            continue;
        const std::string program = Installed(v.program);
        if (program.empty())
            continue;
        // The quotes keep a program path with blanks in one word when the template is split again.
        return FromTemplate("\"" + program + "\" " + words, values, out);
    }
    // The desktop's own choice at least shows the document.
    const std::string open = Installed("xdg-open");
    if (open.empty())
        return false;
    out.program = open;
    out.arguments = {pdfPath};
    return true;
}

bool OpenManual(const std::string& pdfPath, const std::string& destination)
{
    // With an error code given, the file check reports a failure as false instead of throwing.
    std::error_code ec;
    if (pdfPath.empty() || !std::filesystem::is_regular_file(pdfPath, ec))
        return false;
    ViewerCommand cmd;
    if (!ChooseViewerCommand(pdfPath, destination, cmd))
        return false;
    QStringList args;
    for (const std::string& a : cmd.arguments)
        args << QString::fromStdString(a);
    return QProcess::startDetached(QString::fromStdString(cmd.program), args);
}

bool ShowModuleHelp(const CModuleBase* module)
{
    if (!module)
        return false;
    const HelpReference ref = SplitHelpReference(module->Descriptor().helpRef);
    if (ref.file.empty())
        return false;
    const CProjDocBase* doc = module->Document();
    // A document's own program folder wins; without a document, or when its folder is empty, the
    // data folder is used.
    const std::string folder = doc && !doc->ProgramFolder().empty() ? doc->ProgramFolder() : DataFolder();
    return OpenManual(ResolveManualPath(ref.file, folder), ref.destination);
}

InstalledTool FindInstalledTool(const std::string& keyPath, const std::string& valueName, double minVersion,
                                double maxVersion)
{
    InstalledTool best;
    auto key = OpenSettingsKey(keyPath, true);
    // Sections written as "[Key/2.5]" are only read by a look at the whole file, not from
    // inside a group; look once at the top, then go back to the key.
    const QString group = key->group();
    while (!key->group().isEmpty())
        key->endGroup();
    key->allKeys();
    if (!group.isEmpty())
        key->beginGroup(group);
    const QString wanted = QString::fromStdString(valueName.empty() ? std::string("PATH") : valueName);
    for (const QString& sub : key->childGroups()) {
        const std::string name = sub.toStdString();
        double v = 0;
        // Only the start of the name has to be a number, so "2.5-x" counts as 2.5.
        const auto parsed = std::from_chars(name.data(), name.data() + name.size(), v);
        if (parsed.ptr == name.data())
            continue; // not a version
        // best starts at version 0, so only versions above 0 can win, and of two equal ones the
        // first stays.
        if (v < minVersion || (maxVersion != 0 && v >= maxVersion) || v <= best.version)
            continue;
        key->beginGroup(sub);
        QString folder;
        // Value names are compared as the registry does, without regard to case.
        for (const QString& k : key->childKeys())
            if (k.compare(wanted, Qt::CaseInsensitive) == 0)
                folder = key->value(k).toString();
        // Each beginGroup needs its endGroup before the next round, or the next subkey would be
        // looked up inside this one.
        key->endGroup();
        // best changes only after the folder is found to exist, so a 3.1 entry whose folder is
        // gone does not hide a working 2.5. If none qualifies, the result has version 0 and an
        // empty folder.
        if (!folder.isEmpty() && QFileInfo(folder).isDir()) {
            best.version = v;
            best.folder = folder.toStdString();
        }
    }
    return best;
}
