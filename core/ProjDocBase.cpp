#include "core/ProjDocBase.h"

#include "core/Architecture.h"
#include "core/ClockSource.h"
#include "core/CpmUNREC.h"
#include "core/HeaderReader.h"
#include "core/HeaderWriter.h"
#include "core/ModuleBase.h"
#include "core/SafeFile.h"
#include "core/SettingsStore.h"
#include "core/TextUtil.h"
#include "core/UserInteraction.h"

#include <algorithm>
#include <filesystem>
#include <sys/stat.h>

namespace fs = std::filesystem;
using namespace ormix;

CProjDocBase::CProjDocBase() = default;

CProjDocBase::~CProjDocBase()
{
    // Registered views may get a last hint from here, so they must still be alive or have been
    // removed.
    DeleteContents();
    m_lock.Release();
}

std::string CProjDocBase::LocateHeader(const std::string& pathIn)
{
    std::error_code ec;
    fs::path p = pathIn.empty() ? fs::current_path(ec) : fs::path(pathIn);
    const auto present = [&ec](const fs::path& f) { return fs::exists(fs::symlink_status(f, ec)); };
    if (fs::is_directory(p, ec)) {
        const fs::path candidates[] = {p / "ApplicationConfig" / "appconfig.h", p / "appconfig.h"};
        for (const fs::path& h : candidates)
            if (fs::is_regular_file(h, ec))
                return fs::absolute(h, ec).lexically_normal().string();
        // Something that is no header (a folder, a FIFO, a broken link) is named in the refusal
        // rather than reported as missing.
        for (const fs::path& h : candidates)
            if (present(h))
                return fs::absolute(h, ec).lexically_normal().string();
        return {};
    }
    if (present(p))
        return fs::absolute(p, ec).lexically_normal().string();
    return {};
}

std::string CProjDocBase::GetProjectFolder() const
{
    // Both /work/demo/ApplicationConfig/appconfig.h and /work/demo/appconfig.h give /work/demo, so
    // the project name does not depend on the layout.
    fs::path folder = fs::path(m_path).parent_path();
    if (folder.filename() == "ApplicationConfig")
        folder = folder.parent_path();
    return folder.string();
}

std::string CProjDocBase::GetProjectName() const
{
    return fs::path(GetProjectFolder()).filename().string();
}

std::string CProjDocBase::GetTitle() const
{
    if (m_path.empty())
        return {};
    return GetProjectName() + " (" + fs::path(m_path).filename().string() + ")";
}

std::string CProjDocBase::ProjectPath(const std::string& subfolder, const std::string& file) const
{
    fs::path p(GetProjectFolder());
    if (!subfolder.empty())
        p /= subfolder;
    return (p / file).string();
}

std::string CProjDocBase::ProjectPath(const std::string& file) const
{
    // Puts the file beside the header in either layout.
    bool inConfigFolder = fs::path(m_path).parent_path().filename() == "ApplicationConfig";
    return ProjectPath(inConfigFolder ? "ApplicationConfig" : "", file);
}

void CProjDocBase::TakeGlobalsSnapshot()
{
    // IsModified compares exactly these fields. A further field counts as a change only when it is
    // added to Snapshot, here and there.
    m_snapshot.options = m_options;
    m_snapshot.maskNum = m_globals.maskNum;
    m_snapshot.partNum = m_globals.partNum;
    m_snapshot.extClk = m_globals.extClk;
    m_snapshot.extal = m_globals.extal;
    m_snapshot.longNames = m_globals.longNames;
}

bool CProjDocBase::ClaimLock(const std::string& headerPath)
{
    unsigned owner = 0;
    switch (m_lock.Claim(headerPath, &owner)) {
    case LockFile::Result::Ours:
        return true;
    case LockFile::Result::HeldByOther:
        std::fprintf(stderr, "ormixcfg: the project %s is open in another editor (process %u)\n", headerPath.c_str(), owner);
        m_host->ActivateOtherEditor(owner, headerPath);
        return false;
    case LockFile::Result::Error:
        // Only this case gets to the message below; a project held elsewhere hands over to the
        // other editor without one.
        break;
    }
    ShowMessage(StrFormat("Can not create the lock file '%s'.", LockFile::LockPathFor(headerPath).c_str()), MsgIcon::Error);
    return false;
}

void CProjDocBase::DeleteContents()
{
    if (!m_modules.empty() || !m_warnings.empty())
        UpdateAllViews(nullptr, HINT_DISCARDED, nullptr);
    m_warnings.clear();
    m_tree.Clear();
    m_moduleList.clear();
    m_byNameMade = false;
    m_modules.clear();
    m_owners.clear();
    m_macros.Clear();
    m_modulesLoaded = false;
    m_validationOn = false;
    m_validationPending = false;
}

CModuleBase* CProjDocBase::CreateModule(const ModuleDescriptor* desc, CModuleBase* parent)
{
    // The base makes just the module without a descriptor. For a described kind it returns null,
    // so an override has to supply those.
    if (!desc)
        return AdoptModule(std::make_unique<CpmUNREC>(parent));
    return nullptr;
}

CModuleBase* CProjDocBase::AdoptModule(std::unique_ptr<CModuleBase> module)
{
    CModuleBase* m = module.get();
    m_modules.push_back(std::move(module));
    m_moduleList.push_back(m);
    m_byNameMade = false;
    return m;
}

const std::vector<CModuleBase*>& CProjDocBase::ModulesNamed(const std::string& name) const
{
    if (!m_byNameMade) {
        m_byName.clear();
        for (CModuleBase* m : m_moduleList)
            m_byName[m->Name()].push_back(m);
        const auto cdm = m_byName.find("CDM");
        m_clockSource = cdm == m_byName.end() ? nullptr : dynamic_cast<IClockSource*>(cdm->second.front());
        m_byNameMade = true;
    }
    static const std::vector<CModuleBase*> kNone;
    const auto it = m_byName.find(name);
    return it == m_byName.end() ? kNone : it->second;
}

IClockSource* CProjDocBase::ClockSource() const
{
    ModulesNamed({}); // makes the index
    return m_clockSource;
}

bool CProjDocBase::OpenProject(const std::string& path)
{
    const std::string header = LocateHeader(path);
    if (header.empty()) {
        std::error_code ec; // the current folder may be gone
        const std::string named = path.empty() ? fs::current_path(ec).string() : path;
        ShowMessage(StrFormat("File not found %s", named.c_str()), MsgIcon::Error);
        return false;
    }
    // Before any lock or read: a FIFO would block both, a folder or device has no header.
    const std::string unreadable = UnreadableReason(header);
    if (!unreadable.empty()) {
        ShowMessage(StrFormat("Cannot open file %s.\n%s", header.c_str(), unreadable.c_str()), MsgIcon::Error);
        return false;
    }
    m_modifiedFlag = true;
    // No lock can be made in a folder we may not write: the project opens read-only, still kept
    // off a header that a live editor holds.
    const bool readOnly = !FolderWritable(fs::path(RealPath(header)).parent_path().string());
    if (!m_secondary) {
        if (!readOnly && !ClaimLock(header))
            return false;
        unsigned owner = 0;
        if (readOnly && LockFile::IsLockedByOther(header, &owner)) {
            std::fprintf(stderr, "ormixcfg: the project %s is open in another editor (process %u)\n", header.c_str(), owner);
            m_host->ActivateOtherEditor(owner, header);
            return false;
        }
    }

    DeleteContents();
    if (readOnly && !m_secondary)
        m_lock.Release();
    m_readOnly = readOnly;
    m_options = LoadDefaultOptions();
    m_globals = ProjectGlobals{};
    m_path = header;

    if (m_progress)
        m_progress(5);
    if (!ReadHeader(*this))
        return false;
    ReadGlobals(*this);
    if (!LoadArchitecture(*this))
        return false;
    if (m_progress)
        m_progress(30);

    for (CModuleBase* m : m_moduleList)
        m->Initialize(this);
    const size_t n = m_moduleList.size();
    for (size_t i = 0; i < n; ++i) {
        m_moduleList[i]->ReadMacros(m_macros);
        if (m_progress)
            m_progress(30 + static_cast<int>(40 * (i + 1) / std::max<size_t>(n, 1)));
    }
    for (CModuleBase* m : m_moduleList)
        m->PrepareForm();
    for (CModuleBase* m : m_moduleList)
        m->AfterLoad();
    m_modulesLoaded = true;
    m_validationOn = true;
    ValidateAll(false);
    if (m_progress)
        m_progress(100);

    if (!m_secondary)
        m_host->ProjectOpened();
    m_modifiedFlag = false;
    return true;
}

bool CProjDocBase::SaveProject(const std::string& path)
{
    // A header that vanished while the project was open is not silently made up again.
    std::error_code ec;
    if (path == m_path && !fs::exists(path, ec)) {
        ShowMessage(StrFormat("File not found %s", path.c_str()), MsgIcon::Error);
        return false;
    }
    // A different path gets through, which is how Save As and Save Copy As work for a read-only
    // project.
    if (m_readOnly && path == m_path) {
        ShowMessage(ReadOnlyMessage(), MsgIcon::Error);
        return false;
    }
    // The focused control may hold input its module does not have yet, so it is committed before
    // the modules are recalculated and checked.
    if (!m_reprocess && !m_host->CommitPendingEdit())
        return false;
    // The first module that refuses ends the save. Those before it have been recalculated by then,
    // but WriteHeader has not been called.
    for (CModuleBase* m : m_moduleList) {
        m->Recalculate();
        if (!m->ValidateControls(!m_reprocess)) {
            if (!m_reprocess)
                m_host->ShowModule(m);
            return false;
        }
    }
    // WriteHeader is reached only with the complete module text, so a module text that can not be
    // built never gets as far as the header.
    std::string modulesText;
    if (!BuildModulesText(*this, modulesText))
        return false;
    if (!WriteHeader(*this, path, modulesText))
        return false;
    // IsModified looks at the modules, the snapshot and the flag, so all three are reset, and only
    // after the write succeeded.
    for (CModuleBase* m : m_moduleList)
        m->MarkSaved();
    TakeGlobalsSnapshot();
    m_modifiedFlag = false;
    return true;
}

bool CProjDocBase::DoSave(const std::string& pathIn, bool replace)
{
    std::error_code ec;
    std::string path = pathIn.empty() ? m_path : fs::absolute(pathIn, ec).lexically_normal().string();
    const bool samePath = path == m_path;
    const bool existed = fs::exists(path, ec);

    if (!samePath) {
        if (replace) {
            // Saving under a new name moves the lock to the new header.
            unsigned owner = 0;
            const LockFile::Result claimed = m_lock.Claim(path, &owner);
            if (claimed != LockFile::Result::Ours) {
                if (claimed == LockFile::Result::HeldByOther) {
                    m_host->ActivateOtherEditor(owner, path);
                    ShowMessage(StrFormat("The project '%s' is open in another editor.", path.c_str()), MsgIcon::Error);
                } else {
                    ShowMessage(StrFormat("Can not create the lock file '%s'.", LockFile::LockPathFor(path).c_str()),
                                MsgIcon::Error);
                }
                return false; // the lock held before stays ours
            }
        } else {
            unsigned owner = 0;
            if (LockFile::IsLockedByOther(path, &owner)) {
                ShowMessage(StrFormat("The project '%s' is open in another editor.", path.c_str()), MsgIcon::Error);
                return false;
            }
        }
    }

    bool ok = SaveProject(path);
    if (!ok) {
        // Only a file this save created goes; an existing one is never deleted.
        if (!samePath && !existed)
            fs::remove(path, ec);
        if (!samePath && replace) {
            if (m_readOnly)
                m_lock.Release();
            else
                m_lock.Claim(m_path);
        }
        return false;
    }
    if (replace && !samePath) {
        m_path = path;
        m_readOnly = false;
    }
    return true;
}

void CProjDocBase::CloseProject()
{
    // m_path is still set while the views are told, so they can still ask for the title or project
    // name.
    DeleteContents();
    m_lock.Release();
    m_path.clear();
    m_readOnly = false;
}

std::string CProjDocBase::ReadOnlyMessage() const
{
    return StrFormat("The project folder '%s' can not be written, so the project is open read-only.\n\n"
                     "Use Save As to save it in another folder.",
                     fs::path(RealPath(m_path)).parent_path().string().c_str());
}

bool CProjDocBase::IsModified() const
{
    if (m_modifiedFlag)
        return true;
    // Compared by value, so a setting changed and then put back no longer counts as a
    // modification.
    if (!(m_options == m_snapshot.options) || m_globals.maskNum != m_snapshot.maskNum
        || m_globals.partNum != m_snapshot.partNum || m_globals.extClk != m_snapshot.extClk
        || m_globals.extal != m_snapshot.extal || m_globals.longNames != m_snapshot.longNames)
        return true;
    for (CModuleBase* m : m_moduleList)
        if (m->IsModified())
            return true;
    return false;
}

void CProjDocBase::SetRegisterOwner(const REGINFO* record, CModuleBase* module)
{
    // The key is the record's address, so a record must not move once it is registered. A second
    // call for the same record replaces its owner.
    m_owners[record] = module;
}

CModuleBase* CProjDocBase::RegisterOwner(const REGINFO* record) const
{
    auto it = m_owners.find(record);
    return it == m_owners.end() ? nullptr : it->second;
}

namespace {

std::string StripMarkup(const std::string& s)
{
    // Copies what lies outside angle brackets. An opening bracket that is never closed drops the
    // rest, so "mode a < b" gives "mode a ".
    std::string out;
    bool inTag = false;
    for (char c : s) {
        if (inTag) {
            if (c == '>')
                inTag = false;
            continue;
        }
        if (c == '<') {
            inTag = true;
            continue;
        }
        out += c;
    }
    return out;
}

std::string FirstHref(const std::string& detail)
{
    size_t a = 0;
    for (;;) {
        a = detail.find('<', a);
        if (a == std::string::npos)
            return {};
        // The letter must be followed by white space, '>' or the end of the text, so that ABBR or
        // ADDRESS is not taken for a link.
        if (a + 1 < detail.size() && (detail[a + 1] == 'A' || detail[a + 1] == 'a')
            && (a + 2 >= detail.size() || IsSpace(detail[a + 2]) || detail[a + 2] == '>'))
            break;
        ++a;
    }
    size_t end = detail.find('>', a);
    std::string tag = detail.substr(a, end == std::string::npos ? std::string::npos : end - a);
    // The search runs on the upper-case copy but the value is cut from the original, so the link
    // keeps its case. This relies on ToUpper keeping the length.
    std::string upper = ToUpper(tag);
    // Only the first anchor is examined: without a HREF the result is empty, even if a later
    // anchor has one.
    size_t h = upper.find("HREF");
    if (h == std::string::npos)
        return {};
    size_t i = h + 4;
    while (i < tag.size() && IsSpace(tag[i]))
        ++i;
    if (i >= tag.size() || tag[i] != '=')
        return {};
    ++i;
    while (i < tag.size() && IsSpace(tag[i]))
        ++i;
    // A quoted value may contain spaces and runs to the next quote, or to the end of the tag when
    // there is none. An unquoted one stops at white space.
    if (i < tag.size() && tag[i] == '"') {
        size_t close = tag.find('"', i + 1);
        return tag.substr(i + 1, close == std::string::npos ? std::string::npos : close - i - 1);
    }
    size_t j = i;
    while (j < tag.size() && !IsSpace(tag[j]) && tag[j] != '>')
        ++j;
    return tag.substr(i, j - i);
}

} // namespace

bool IsWarningOfIncludedModule(const WarningEntry& w)
{
    return w.module && w.module->IsIncluded();
}

bool IsWarningShown(const WarningEntry& w, bool showAll)
{
    return showAll || IsWarningOfIncludedModule(w);
}

std::vector<const WarningEntry*> CProjDocBase::ShownWarnings(bool showAll) const
{
    std::vector<const WarningEntry*> shown;
    for (const auto& w : m_warnings)
        if (IsWarningShown(*w, showAll))
            shown.push_back(w.get());
    return shown;
}

void CProjDocBase::UpdateWarning(CModuleBase* module, uint32_t id, bool condition, const std::string& detail,
                                 const std::string& text)
{
    // Module and id together identify a warning, so repeating a check updates its entry instead of
    // adding another.
    auto it = std::find_if(m_warnings.begin(), m_warnings.end(),
                           [&](const auto& w) { return w->module == module && w->id == id; });
    if (!condition) {
        if (it != m_warnings.end())
            m_warnings.erase(it);
        // The entry is gone by now, so views get a null object. They are told even when there was
        // nothing to erase.
        UpdateAllViews(module, HINT_WARNING, nullptr);
        return;
    }
    WarningEntry* e;
    if (it == m_warnings.end()) {
        // Each entry has its own allocation, so a pointer handed to a view survives growth of the
        // list.
        m_warnings.push_back(std::make_unique<WarningEntry>());
        e = m_warnings.back().get();
        e->module = module;
        e->id = id;
    } else {
        e = it->get();
    }
    // Without a separate text, detail supplies both the message and the link.
    std::string t = StripMarkup(text.empty() ? detail : text);
    // "Warning: Clock too high" loses its first 8 characters, and TrimLeft removes the space that
    // is left in front.
    if (StartsWithNoCase(t, "Warning:"))
        t.erase(0, 8);
    else if (StartsWithNoCase(t, "Error:"))
        t.erase(0, 6);
    e->text = TrimLeft(t);
    e->link = detail.empty() ? std::string() : FirstHref(detail);
    UpdateAllViews(module, HINT_WARNING, e);
}

void CProjDocBase::AddView(IDocView* view)
{
    // A view listed twice would get each hint twice.
    if (std::find(m_views.begin(), m_views.end(), view) == m_views.end())
        m_views.push_back(view);
}

void CProjDocBase::RemoveView(IDocView* view)
{
    m_views.erase(std::remove(m_views.begin(), m_views.end(), view), m_views.end());
}

void CProjDocBase::UpdateAllViews(void* sender, int hint, void* object)
{
    // A view may add or remove views while it handles a hint.
    std::vector<IDocView*> views = m_views;
    // Walking the copy keeps the loop valid. The lookup skips a view that an earlier one removed,
    // as it may no longer exist; a view added meanwhile waits for the next hint.
    for (IDocView* v : views)
        if (std::find(m_views.begin(), m_views.end(), v) != m_views.end() && v != sender)
            v->OnUpdate(sender, hint, object);
}

void CProjDocBase::ValidateAll(bool now)
{
    if (!now) {
        // Several requests before the next idle step merge into one pass, because only the first
        // one posts.
        if (!m_validationPending) {
            m_validationPending = true;
            m_host->PostIdle();
        }
        return;
    }
    if (!m_validationOn)
        return;
    // Cleared before the loop, so a module that asks for validation during the pass queues a new
    // one.
    m_validationPending = false;
    ++m_validationPasses;
    for (CModuleBase* m : m_moduleList) {
        m->Validate();
        m->ShowLoadNotes();
    }
}

void CProjDocBase::OnIdle()
{
    // Validation comes first, so the idle hint finds views with the warnings already up to date.
    if (m_validationPending)
        ValidateAll(true);
    UpdateAllViews(nullptr, HINT_IDLE, nullptr);
}
