#pragma once
// The single open project: macro table, modules in project order, globals, options,
// the warning list and the change notifications to every view.
#include "core/LockFile.h"
#include "core/MacroTable.h"
#include "core/ModuleTree.h"
#include "core/Registers.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class CModuleBase;
class IClockSource;
struct ModuleDescriptor;

struct ProjectGlobals {
    std::string chip;   // "Quorix", "QuorixB" or empty
    int chipRow = -1;
    bool isQuorix = false;
    bool isQuorixB = false;
    bool isAnyQuorix = false;
    std::string maskNum;
    std::string partNum;
    std::string package;
    float extClk = 0.0f; // MHz
    float extal = 0.0f;  // MHz
    // The same in Hz as the header gave them: single-precision MHz cannot hold every Hz value,
    // so a frequency nobody changed is written back as it was read.
    double extClkHz = 0.0;
    double extalHz = 0.0;
    bool longNames = true;
    bool briefView = false;
};

struct ProjectOptions {
    bool generateComments = true;
    bool generateDefaults = false;
    bool keepUserComments = false;
    bool operator==(const ProjectOptions&) const = default;
};

struct WarningEntry {
    CModuleBase* module = nullptr;
    uint32_t id = 0;
    std::string text;
    std::string link;
};

// The filter of the warnings list: every module raises its warnings whether or not the
// project includes it; an entry is shown when every module's warnings are asked for ("Show
// warnings even for non-included modules"), or when its module exists and is included.
// `--check` and `--report` apply the same filter (`--all-warnings` shows all).
bool IsWarningShown(const WarningEntry& w, bool showAll);
// Whether the entry's module exists and is included.
bool IsWarningOfIncludedModule(const WarningEntry& w);

// Update hints announced to every view.
enum : int {
    HINT_SHOW_ALL = 0,
    HINT_IDLE = 1,
    HINT_MODULE_SHOWN = 2,
    HINT_MODULE_SELECTED = 3,
    HINT_INCLUDED_CHANGED = 5,
    HINT_BAR_SHOWN = 6,
    HINT_VALUE_WRITTEN = 10,
    HINT_LIST_WRITTEN = 11,
    HINT_BIT_WRITTEN = 12,
    HINT_FORM_REFRESHED = 20,
    HINT_FORM_APPLIED = 21,
    HINT_SUBDLG_REFRESHED = 22,
    HINT_SUBDLG_APPLIED = 23,
    HINT_WARNING = 24,
    HINT_DISCARDED = 30,
};

// Whether a hint says that register values were written: by one setting, or by all the
// settings of a form or sub-dialog at once.
constexpr bool IsRegisterWriteHint(int hint)
{
    switch (hint) {
    case HINT_VALUE_WRITTEN:
    case HINT_LIST_WRITTEN:
    case HINT_BIT_WRITTEN:
    case HINT_FORM_REFRESHED:
    case HINT_FORM_APPLIED:
    case HINT_SUBDLG_REFRESHED:
    case HINT_SUBDLG_APPLIED:
        return true;
    default:
        return false;
    }
}

class IDocView {
public:
    virtual ~IDocView() = default;
    virtual void OnUpdate(void* sender, int hint, void* object) = 0;
};

// What the document needs of the program around it; every operation has a batch default.
class IDocHost {
public:
    virtual ~IDocHost() = default;
    // Asks for an idle step soon (the document's OnIdle).
    virtual void PostIdle() {}
    // Another live editor holds the project: bring its window to the front.
    virtual void ActivateOtherEditor(unsigned pid, const std::string& headerPath) { (void)pid; (void)headerPath; }
    // Commits the focused form control; false when it refuses its input.
    virtual bool CommitPendingEdit() { return true; }
    // A module refused validation while saving interactively.
    virtual void ShowModule(CModuleBase* module) { (void)module; }
    virtual void ProjectOpened() {}
    virtual void ProjectClosing() {}
};

class CProjDocBase {
public:
    CProjDocBase();
    virtual ~CProjDocBase();
    CProjDocBase(const CProjDocBase&) = delete;
    CProjDocBase& operator=(const CProjDocBase&) = delete;

    // ---- opening, saving, closing ----
    // Resolves a project folder or header path; empty when nothing matches.
    static std::string LocateHeader(const std::string& path);
    bool OpenProject(const std::string& path);
    bool SaveProject(const std::string& path);
    // Save (path empty: the project's own), Save As (replace) or Save Copy As (!replace).
    bool DoSave(const std::string& path, bool replace);
    void CloseProject();
    // Gives up the lock and nothing else, for a run that ends the program right after (its
    // modules go with the program rather than one by one).
    void ReleaseLock() { m_lock.Release(); }
    bool IsModified() const;
    // Opened from a folder we may not write: no lock, and only Save As and Save Copy As save.
    bool IsReadOnly() const { return m_readOnly; }
    // Why saving under the own name is refused.
    std::string ReadOnlyMessage() const;

    // ---- modes ----
    void SetSecondary(bool on) { m_secondary = on; }
    bool IsSecondary() const { return m_secondary; }
    void SetReprocess(bool on) { m_reprocess = on; }
    bool IsReprocess() const { return m_reprocess; }
    void SetProgress(std::function<void(int percent)> progress) { m_progress = std::move(progress); }

    // ---- names and paths ----
    const std::string& GetPathName() const { return m_path; }
    std::string GetProjectFolder() const;
    std::string GetProjectName() const;
    std::string GetTitle() const;
    std::string ProjectPath(const std::string& subfolder, const std::string& file) const;
    std::string ProjectPath(const std::string& file) const;
    std::string LockPath() const { return LockFile::LockPathFor(m_path); }

    // Folder of the architecture files and other data (DataFolder(): beside the program in a
    // build tree, the installed data folder otherwise).
    void SetProgramFolder(const std::string& folder) { m_programFolder = folder; }
    const std::string& ProgramFolder() const { return m_programFolder; }

    // ---- contents ----
    MacroTable& Macros() { return m_macros; }
    ProjectGlobals& Globals() { return m_globals; }
    const ProjectGlobals& Globals() const { return m_globals; }
    ProjectOptions& Options() { return m_options; }
    const ProjectOptions& Options() const { return m_options; }
    const std::vector<CModuleBase*>& Modules() const { return m_moduleList; }
    // The modules of a name in project order (none: empty). Modules ask each other through
    // these hundreds of times a validation, so they come from an index.
    const std::vector<CModuleBase*>& ModulesNamed(const std::string& name) const;
    // The clock module (the first module named "CDM"), or none.
    IClockSource* ClockSource() const;
    ModuleTree& Tree() { return m_tree; }
    bool ModulesLoaded() const { return m_modulesLoaded; }
    void TakeGlobalsSnapshot();

    // The module factory: none for kinds without a class. No descriptor: the user-definitions module.
    virtual CModuleBase* CreateModule(const ModuleDescriptor* desc, CModuleBase* parent);
    // Adds a module made by the factory to the project order.
    CModuleBase* AdoptModule(std::unique_ptr<CModuleBase> module);

    void SetRegisterOwner(const REGINFO* record, CModuleBase* module);
    CModuleBase* RegisterOwner(const REGINFO* record) const;

    // ---- warnings ----
    void UpdateWarning(CModuleBase* module, uint32_t id, bool condition, const std::string& detail, const std::string& text);
    const std::vector<std::unique_ptr<WarningEntry>>& Warnings() const { return m_warnings; }
    // The entries the warnings list shows, in list order (IsWarningShown).
    std::vector<const WarningEntry*> ShownWarnings(bool showAll) const;

    // ---- views and the change cycle ----
    void AddView(IDocView* view);
    void RemoveView(IDocView* view);
    void UpdateAllViews(void* sender, int hint, void* object = nullptr);
    void ValidateAll(bool now);
    void OnIdle();
    bool ValidationPending() const { return m_validationPending; }
    bool ValidationOn() const { return m_validationOn; }
    int ValidationPasses() const { return m_validationPasses; }

    void SetHost(IDocHost* host) { m_host = host ? host : &m_nullHost; }
    IDocHost& Host() const { return *m_host; }

    // Used by the save commands: the program closes the project itself (no question).
    void SetClosingByProgram(bool on) { m_closingByProgram = on; }
    bool ClosingByProgram() const { return m_closingByProgram; }

protected:
    bool ClaimLock(const std::string& headerPath);
    void DeleteContents();

    std::string m_path;
    std::string m_programFolder;
    MacroTable m_macros;
    ProjectGlobals m_globals;
    ProjectOptions m_options;
    std::vector<std::unique_ptr<CModuleBase>> m_modules;
    std::vector<CModuleBase*> m_moduleList;
    // Made on first use after the set of modules changed.
    mutable std::unordered_map<std::string, std::vector<CModuleBase*>> m_byName;
    mutable bool m_byNameMade = false;
    mutable IClockSource* m_clockSource = nullptr;
    ModuleTree m_tree;
    std::unordered_map<const REGINFO*, CModuleBase*> m_owners;
    std::vector<std::unique_ptr<WarningEntry>> m_warnings;
    std::vector<IDocView*> m_views;
    LockFile m_lock;

    struct Snapshot {
        ProjectOptions options;
        std::string maskNum, partNum;
        float extClk = 0, extal = 0;
        bool longNames = true;
    } m_snapshot;

    bool m_secondary = false;
    bool m_reprocess = false;
    bool m_modulesLoaded = false;
    bool m_validationOn = false;
    bool m_validationPending = false;
    bool m_modifiedFlag = false;
    bool m_closingByProgram = false;
    bool m_readOnly = false;
    int m_validationPasses = 0;
    std::function<void(int)> m_progress;
    IDocHost m_nullHost;
    IDocHost* m_host = &m_nullHost;
};
