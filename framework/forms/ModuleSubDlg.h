#pragma once
// A child form placed inside a module form (mode pages, pin rows, interrupt rows). Its
// controls report to the module; its warning ids carry its own id in the high 16 bits.
#include "forms/FormModel.h"

#include <map>
#include <string>

class CModule;
class FormBuilder;
class CProjDocBase;

class CModuleSubDlg {
public:
    explicit CModuleSubDlg(int id = 0);
    virtual ~CModuleSubDlg();
    CModuleSubDlg(const CModuleSubDlg&) = delete;
    CModuleSubDlg& operator=(const CModuleSubDlg&) = delete;

    // Declares the sub-dialog's own controls; run once when it joins its module.
    virtual void DeclareForm(FormBuilder& f) = 0;
    // Called after the owner's form widgets (and this sub-dialog's) were built.
    virtual void OnWidgetsBuilt() {}

    void Join(CModule* module);
    bool IsJoined() const { return m_module != nullptr; }
    CModule* Module() const { return m_module; }
    CProjDocBase* Document() const;
    int Id() const { return m_id; }
    void SetId(int id) { m_id = id; }
    FormModel& Model() { return m_model; }
    bool HasWidgets() const;

    // Shows or hides the whole sub-dialog (a mode page); the state holds without widgets too.
    void Show(bool show);
    bool IsShown() const { return m_model.root.visible; }

    void RefreshControls();
    void ApplyControls();
    void SelfTestControls();
    bool ValidateControls(bool interactive, std::vector<std::string>* problems = nullptr);

    void SetWarning(int id, bool condition, const std::string& detail = {}, const std::string& text = {});
    void SetTextColor(int id, int color);
    void SetBackColor(int id, int color);
    int TextColor(int id) const;
    int BackColor(int id) const;
    void EnableControl(int id, bool on);
    void ShowControl(int id, bool show);
    void SetControlText(int id, const std::string& text);
    std::string ControlText(int id);

private:
    int m_id;
    CModule* m_module = nullptr;
    FormModel m_model;
    std::map<int, int> m_textColors;
    std::map<int, int> m_backColors;
};
