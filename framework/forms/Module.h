#pragma once
// A module with its form: the form declaration, the widgets built from it on demand, the
// control colours, warning texts, links and the change cycle's form side.
#include "core/ModuleBase.h"
#include "core/ProjDocBase.h"
#include "forms/FormModel.h"
#include "forms/FormView.h"

#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QWidget;
class CSetCtrl;
class CModuleSubDlg;
class FormBuilder;

// What module forms need of the main window; the batch runs have none.
class IModuleHost {
public:
    virtual ~IModuleHost() = default;
    virtual bool ShowModule(CModuleBase* module, bool fromTree) = 0;
    virtual void ShowControlTip(QWidget* control, const std::string& text, const std::string& title) = 0;
    // Opens an outside link; false when it cannot be opened.
    virtual bool OpenExternal(const std::string& address) = 0;
    // The module pane a form is created in.
    virtual QWidget* ModulePane() = 0;
};
IModuleHost* ModuleHost();
void SetModuleHost(IModuleHost* host);

class CModule : public CModuleBase, public IDocView {
public:
    CModule(CModuleBase* parent, const ModuleDescriptor* desc, const REGDEF* table, int count);
    ~CModule() override;

    // ---- the form declaration ----
    virtual void DeclareForm(FormBuilder& f);
    // Runs after the widgets of the form were built (mark-up, lists filled by program...).
    virtual void OnFormCreated() {}

    // ---- module operations with a form side ----
    void Initialize(CProjDocBase* doc) override;
    void PrepareForm() override;
    bool ValidateControls(bool interactive) override;
    std::vector<std::string> SaveProblems() override;
    void RefreshControls() override;
    void ApplyControls() override;
    void SelfTestControls() override;
    void WriteSummary(std::string& out) override;
    bool HasForm() const override { return m_formView != nullptr; }
    void SetControlText(int id, const std::string& text) override;
    using CModuleBase::SetControlText;
    void OnDerivationChanged(int id) override;
    // The computed displays of the form whose derivation is missing or disagrees with the value
    // shown, one line each (empty: all explain themselves).
    std::vector<std::string> CheckDerivations();
    // The caption of a computed display as --report and the self-test name it.
    std::string DisplayCaption(int id);
    // Every computed display of the form and its sub-dialogs with its id in the module (a
    // sub-dialog's id in the high 16 bits).
    void ForEachComputed(const std::function<void(FormNode&, int id)>& fn);
    void ShowWarningControl(int id, bool condition, const std::string& detail) override;
    void OnUpdate(void* sender, int hint, void* object) override;

    // ---- form window ----
    // Builds the form's widgets through the installed widget side (none in batch runs: nullptr).
    QWidget* CreateForm(QWidget* parent);
    void DestroyForm();
    QWidget* Form() const;
    IFormView* FormView() const { return m_formView.get(); }
    // The window went away by itself (its parent was deleted).
    void FormWindowGone();
    FormModel& Model() { return m_model; }
    bool FormDeclared() const { return m_declared; }
    QWidget* FindControl(int id, QWidget* parent = nullptr);
    FormNode* FindNode(int id);
    // The setting controls of the form and its sub-dialogs, in window order.
    std::vector<CSetCtrl*> Controls();
    std::vector<CModuleSubDlg*> SubDialogs();
    // Embeds a sub-dialog into a placeholder of the form (before or after the widgets exist).
    void EmbedSubDialog(int placeholderId, CModuleSubDlg* sub);

    // ---- helpers for module code ----
    REGINFO* R(int index) { return &Reg(index); }
    void EnableControl(int id, bool on);
    void EnableControls(std::initializer_list<int> ids, bool on);
    void ShowControls(std::initializer_list<int> ids, bool show);
    void ShowControl(int id, bool show);
    bool IsControlEnabled(int id);
    bool IsControlShown(int id);
    std::string ControlText(int id);
    // Changes the label before an input or computed value (labels that follow a mode).
    void SetControlLabel(int id, const std::string& label);
    std::string ControlLabel(int id);
    void SetSpinRange(int id, int lo, int hi);
    void SetSpinStep(int id, int step);
    void SetTextColor(int id, int color);
    void SetBackColor(int id, int color);
    int TextColor(int id) const;
    int BackColor(int id) const;
    void SetListLines(int id, const std::vector<std::string>& lines);
    // The selected line of a list box or row of a sortable list (-1: none).
    void SetListSelection(int id, int row);
    void SetListRows(int id, std::vector<std::vector<std::string>> rows, int selected);
    // One bit as time quanta (an empty message) or the message instead.
    void ShowBitTiming(int id, int tseg1, int tseg2, const std::string& message);
    // Gives a setting or display the keyboard focus when the form is on screen.
    void FocusControl(int id);

    // ---- links ----
    std::string MakeLinkAddress(unsigned controlId = 0, const std::string& text = {}, bool noNavigate = false) const;
    std::string MakeLink(const std::string& caption = {}, unsigned controlId = 0, const std::string& text = {},
                         bool noNavigate = false) const;
    // Handles a link notification from a label, sub-dialog or page of this form.
    int FollowLink(const LinkNotify& link);
    void OnLink(CModuleBase* source, const LinkNotify& link) override;

    // The change cycle, run by the framework after one of the form's settings wrote its register:
    // OnControlChanged (follow-up writes), every other control bound to the bits written shows
    // them, then UpdateControlStates and Recalculate (Validate while the document validates).
    void ControlWritten(CSetCtrl* control);
    // One of the form's own settings wrote its register: writes that follow from it.
    virtual void OnControlChanged(CSetCtrl* control);
    // The module wrote registers itself: every control (but except) whose bits changed since
    // they were last shown shows them.
    void ShowWrittenRegisters(const CSetCtrl* except = nullptr);
    // Runs before the summary is written, after the enabling rules and the computed values:
    // summary items that depend on the mode.
    virtual void ComposeSummary() {}

    // Spin button pressed beside a numeric field (delta +1 or -1 times the step).
    void OnSpin(int id, int direction);
    // Runs UpdateControlStates once the form is on screen.
    void AfterFormShown();

protected:
    FormModel m_model;
    bool m_declared = false;
    std::unique_ptr<IFormView> m_formView;
    std::map<int, int> m_textColors;
    std::map<int, int> m_backColors;
    std::vector<std::pair<int, CModuleSubDlg*>> m_embedded;
    // The records the controls show, with the values the form last showed.
    std::vector<std::pair<REGINFO*, uint32_t>> m_shownValues;
    void TakeShownValues();
    bool m_dying = false; // the derived parts (controls, rows) are gone already
};

// The address of a control of another module ("ormix:CDM/CDM/1029"): give the id as that
// module's constant.
std::string ControlLinkAddress(const std::string& name, const std::string& kind, int controlId);

// Parses a link address; false when it is not an "ormix:"/"ormixna:" address.
struct LinkAddress {
    bool navigate = true;
    std::string name, kind, text;
    unsigned controlId = 0;
    static bool Parse(const std::string& address, LinkAddress& out);
};
