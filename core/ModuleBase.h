#pragma once
// The data side of a peripheral module: descriptor, register records, included state, macros
// and the module operations that run without any window. The form side is added by CModule.
#include "core/Derivation.h"
#include "core/MacroTable.h"
#include "core/ModuleDescriptor.h"
#include "core/Registers.h"

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

class CProjDocBase;
struct ModuleTreeItem;

// What a configuration summary needs of a setting control.
class ISummaryControl {
public:
    virtual ~ISummaryControl() = default;
    virtual bool IsActive() const = 0;
    virtual std::string GetDescription(bool withValue, int style) const = 0;
};

struct SummaryItem {
    ISummaryControl* control = nullptr;
    uint32_t flags = 0;
};

// Layout flags of summary items (the low ten bits go to the control's description).
enum : uint32_t {
    SUM_STYLE_MASK = 0x03FF,
    SUM_EMPTY_LINE = 0x0400,
    SUM_INDENT8 = 0x1000,
    SUM_NEWLINE = 0x2000,
    SUM_CONTINUE_COMMA = 0x4000,
    SUM_CONTINUE = 0x8000,
};

// How an item reads in the configuration summary: the style of its value text (the low ten
// bits, which the control's GetDescription reads) and its place in the summary's lines.
struct Summary {
    enum : uint32_t {
        // Value texts of check boxes and radio buttons.
        EnableDisable = 0,
        EnabledDisabled = 1,
        OnOff = 2,
        YesNo = 3,
        TrueFalse = 4,
        OneZero = 5,
        LabelWhenSet = 6, // the label when set, nothing when clear
        // Value texts of numbers.
        Hex = 2,          // "0x1f"
        Quoted = 0x100,   // the value in double quotes
        NoColon = 0x200,  // lists: no ": " after the label; hexadecimal numbers: no "0x"
        // Layout.
        EmptyLine = SUM_EMPTY_LINE,         // an empty line follows
        Indent8 = SUM_INDENT8,              // indented by eight, not four
        NewLine = SUM_NEWLINE,              // starts a line even after a continued item
        ContinueComma = SUM_CONTINUE_COMMA, // the next item follows on this line after ", "
        Continue = SUM_CONTINUE,            // the next item follows on this line directly
    };
};

// Sent by a mark-up label or an HTML page when a link is clicked.
struct LinkNotify {
    void* sender = nullptr;
    int controlId = 0;
    int code = -2001;
    std::string address;
    std::string labelText;
};

class CModuleBase {
public:
    CModuleBase(CModuleBase* parent, const ModuleDescriptor* desc, const REGDEF* table, int count);
    virtual ~CModuleBase();
    CModuleBase(const CModuleBase&) = delete;
    CModuleBase& operator=(const CModuleBase&) = delete;

    // ---- module operations, in slot order ----
    virtual void SetIncluded(bool included);
    virtual bool IsIncluded() const;
    virtual bool IsSelectable() const;
    virtual int CountIncludedChildren() const;
    virtual void Recalculate();
    virtual void ShowFrequency(int id, float hz, bool withUnit = true, const char* zeroText = nullptr,
                               const char* format = nullptr, std::string* out = nullptr);
    virtual void ShowTime(int id, float seconds, bool withUnit = true, const char* zeroText = nullptr,
                          const char* format = nullptr, std::string* out = nullptr);
    virtual void UpdateControlStates();
    virtual bool ImportRegisters(CModuleBase* source, const std::vector<int>* selection, bool interactive);
    virtual bool IsSameKind(const CModuleBase* other, uint32_t* reserved) const;
    virtual bool IsModified() const;
    virtual void MarkSaved();
    virtual void Validate();
    virtual void Initialize(CProjDocBase* doc);
    virtual void AfterLoad();
    virtual void PrepareForm();
    virtual bool DiscardsHiddenForm() const;
    virtual void OnProjectText(const std::string& text);
    virtual bool ValidateControls(bool interactive);
    // Everything ValidateControls would refuse a save for, without asking or showing anything.
    virtual std::vector<std::string> SaveProblems() { return {}; }
    virtual void RefreshControls();
    virtual void ApplyControls();
    virtual void SelfTestControls();
    virtual void ReadMacros(MacroTable& table);
    virtual bool WriteMacros(std::string& out);
    virtual void WriteSummary(std::string& out);
    virtual std::string GetMacroName(const std::string& suffix) const;
    virtual void OnLink(CModuleBase* source, const LinkNotify& link);
    virtual void ShowLinkText(CModuleBase* source, const LinkNotify& link, const std::string& text);
    virtual bool ShowRegisterInBar(int index, const REGINFO* record) const;
    virtual void CheckConsistency();

    // ---- form hooks: no-ops until a form exists (the form side overrides them) ----
    virtual bool HasForm() const { return false; }
    virtual void SetControlText(int id, const std::string& text);
    virtual void ShowWarningControl(int id, bool condition, const std::string& detail);
    // A derivation was set or cleared: the form side shows it.
    virtual void OnDerivationChanged(int /*id*/) {}

    // Reports an inconsistency (a true condition) or clears it; updates the form's warning
    // text when the form exists, and the document's warning list always.
    void SetWarning(int id, bool condition, const std::string& detail = {}, const std::string& text = {},
                    CModuleBase* source = nullptr);

    // What the header held that the module could not take as written (a cut text, a value
    // wider than its register, a definition inside a conditional group): one warning each
    // until the next save.
    static constexpr uint32_t kLoadNoteWarning = 0x7F00;
    void AddLoadNote(const std::string& text) { m_loadNotes.push_back(text); }
    const std::vector<std::string>& LoadNotes() const { return m_loadNotes; }
    void ShowLoadNotes();

    // The same with the value's derivation (see SetDerivation).
    void ShowFrequency(int id, float hz, Derivation why, bool withUnit = true, const char* zeroText = nullptr,
                       const char* format = nullptr, std::string* out = nullptr);
    void ShowTime(int id, float seconds, Derivation why, bool withUnit = true, const char* zeroText = nullptr,
                  const char* format = nullptr, std::string* out = nullptr);
    void SetControlText(int id, const std::string& text, Derivation why);

    // The derivation of computed display id, set beside ShowFrequency/ShowTime/SetControlText;
    // a display without one still works.
    void SetDerivation(int id, Derivation why);
    void ClearDerivation(int id);
    const Derivation* GetDerivation(int id) const;
    const std::map<int, Derivation>& Derivations() const { return m_derivations; }
    // Warning warningId is about the value of display displayId: its detail shows that derivation.
    void ExplainWarningBy(int warningId, int displayId) { m_warningDisplays[warningId] = displayId; }
    int WarningDisplay(int warningId) const;
    // The value display id showed last through ShowFrequency/ShowTime (in Hz or seconds, or
    // whatever the caller passed); none when it never did.
    std::optional<double> ShownValue(int id) const;
    // The value while the display still shows the text ShowFrequency/ShowTime gave it; none once
    // another text took its place ("n/a", "stopped").
    std::optional<double> ShownValue(int id, const std::string& currentText) const;

    // ---- identity ----
    const ModuleDescriptor& Descriptor() const { return m_desc; }
    const std::string& Name() const { return m_desc.name; }
    const std::string& Kind() const { return m_desc.kind; }
    std::string DisplayName() const { return m_desc.displayName.empty() ? m_desc.name : m_desc.displayName; }
    // Display name, and " - kind" when the kind differs from it.
    std::string Title() const;
    ModuleInfo& Info() { return m_info; }
    const ModuleInfo& Info() const { return m_info; }
    void SetModuleInfo(const std::string& text) { m_info.SetText(text); }

    CProjDocBase* Document() const { return m_doc; }
    CModuleBase* ParentModule() const { return m_parent; }
    CModuleBase* RelatedModule() const { return m_related; }
    ModuleTreeItem* TreeItem() const { return m_treeItem; }
    void SetTreeItem(ModuleTreeItem* item) { m_treeItem = item; }

    // ---- registers ----
    int RegisterCount() const { return m_regCount; }
    // A module may use 200 records or its table's count, whichever is more; a record that
    // was never used before is made (zero-filled) when it is first asked for.
    REGINFO& Reg(int i) { return Record(static_cast<size_t>(i)); }
    const REGINFO& Reg(int i) const { return Record(static_cast<size_t>(i)); }
    // Register by name (table name, e.g. "CONFIG_INIT"); none when absent.
    REGINFO* FindRegister(const std::string& name);
    // Makes the first count records from the table; records never move.
    void InitRegisters(const REGDEF* table, int count);
    void SetRegisterCount(int count);
    void ApplyResetOverrides();
    // Registers that differ from their reset value and count as a change.
    int ChangeCount() const;
    bool FoundInHeader() const { return m_foundInHeader; }
    bool LoadedIncluded() const { return m_loadedIncluded; }

    // ---- configuration summary ----
    void AddSummaryItem(ISummaryControl* control, uint32_t flags) { m_summary.push_back({control, flags}); }
    void AddSummaryItems(std::initializer_list<SummaryItem> items);
    const std::vector<SummaryItem>& SummaryItems() const { return m_summary; }

    // Records of other modules the registers bar lists after this module's own.
    std::vector<REGINFO*>& BarExtraRegisters() { return m_barExtra; }
    const std::vector<REGINFO*>& BarExtraRegisters() const { return m_barExtra; }

    bool ValidateOnExchange() const { return m_validateOnExchange; }
    void SetValidateOnExchange(bool on) { m_validateOnExchange = on; }
    void SetDiscardsHiddenForm(bool on) { m_discardHiddenForm = on; }
    bool DocumentOwned() const { return m_docOwned; }

    // Variant helpers for module code.
    bool IsQuorixB() const;
    bool IsPlainQuorix() const;

protected:
    CProjDocBase* m_doc = nullptr;
    CModuleBase* m_parent = nullptr;
    CModuleBase* m_related = nullptr;
    ModuleTreeItem* m_treeItem = nullptr;
    ModuleDescriptor m_desc;
    ModuleInfo m_info;
    // Records never move: a deque grows at its end without moving them. They are made on
    // first use rather than all 200 at once, which cost a batch run more than its validation.
    mutable std::deque<REGINFO> m_regs;
    REGINFO& Record(size_t i) const
    {
        if (i >= m_regs.size())
            m_regs.resize(i + 1);
        return m_regs[i];
    }
    int m_regCount = 0;
    bool m_included = false;
    bool m_loadedIncluded = false;
    bool m_foundInHeader = false;
    bool m_validateOnExchange = true;
    bool m_discardHiddenForm = true;
    bool m_docOwned = true;
    std::vector<SummaryItem> m_summary;
    std::map<int, Derivation> m_derivations;
    // What ShowFrequency/ShowTime showed last in each display, and what the text was made of:
    // most validations show the same values again, and formatting them was most of their cost.
    struct Shown {
        double value = 0;
        std::string text;
        bool time = false, withUnit = true, hasZero = false, hasFormat = false;
        std::string zeroText, format;
    };
    std::map<int, Shown> m_shown;
    const std::string& TextToShow(int id, float value, bool time, bool withUnit, const char* zeroText, const char* format);
    std::map<int, int> m_warningDisplays;
    std::vector<REGINFO*> m_barExtra;
    std::vector<std::string> m_loadNotes;
    size_t m_notesShown = 0;
};

// Macro name of a record: module name, '_', register name; a '-' name stands alone.
std::string MacroName(const CModuleBase& module, const REGINFO& record);

// First module in project order with that name and, when kind is not empty, that kind.
CModuleBase* FindModule(const CProjDocBase* doc, const std::string& name, const std::string& kind = {});

// The texts of ShowFrequency and ShowTime ("1.5 MHz", "2 ms"; zeroText or "OFF" for 0).
std::string FrequencyText(float hz, bool withUnit = true, const char* zeroText = nullptr, const char* format = nullptr);
std::string TimeText(float seconds, bool withUnit = true, const char* zeroText = nullptr, const char* format = nullptr);

// The summary comment body of a module's items (used by WriteSummary).
std::string BuildSummaryText(const std::vector<SummaryItem>& items);
