/*
 * Keeps a group of controls that sits inside a module's form but has its own form model and colour
 * maps. Join comes first: it records the module and lets the derived class fill the model, and the
 * calls that take a control id then look up their node there and skip an unknown id. Refreshing,
 * applying and warnings also go on to the module's document when there is one.
 */
#include "forms/ModuleSubDlg.h"

#include "forms/FormColors.h"
#include "forms/FormNodes.h"
#include "forms/FormBuilder.h"
#include "forms/Module.h"
#include "forms/SetCtrl.h"

CModuleSubDlg::CModuleSubDlg(int id) : m_id(id) {}

CModuleSubDlg::~CModuleSubDlg() = default;

void CModuleSubDlg::Join(CModule* module)
{
    // A second Join is ignored, even with another module, so the controls are never declared
    // twice.
    if (m_module)
        return;
    // Set before DeclareForm runs, so that the declaration can already use Module() and
    // Document().
    m_module = module;
    FormBuilder f(module, this, m_model);
    DeclareForm(f);
}

CProjDocBase* CModuleSubDlg::Document() const
{
    return m_module ? m_module->Document() : nullptr;
}

bool CModuleSubDlg::HasWidgets() const
{
    return m_model.root.widget != nullptr;
}

void CModuleSubDlg::Show(bool show)
{
    SetNodeVisible(m_model.root, show);
}

void CModuleSubDlg::RefreshControls()
{
    // Without widgets the views are not told either; ApplyControls, in contrast, sends its hint in
    // both cases.
    if (!HasWidgets())
        return;
    m_model.ForEach([](FormNode& n) {
        if (n.ctrl)
            n.ctrl->UpdateFromRegister();
    });
    if (CProjDocBase* d = Document())
        d->UpdateAllViews(static_cast<CModuleBase*>(m_module), HINT_SUBDLG_REFRESHED, this);
}

void CModuleSubDlg::ApplyControls()
{
    if (HasWidgets())
        m_model.ForEach([](FormNode& n) {
            if (n.ctrl)
                n.ctrl->UpdateRegister();
        });
    if (CProjDocBase* d = Document())
        d->UpdateAllViews(static_cast<CModuleBase*>(m_module), HINT_SUBDLG_APPLIED, this);
}

void CModuleSubDlg::SelfTestControls()
{
    m_model.ForEach([](FormNode& n) {
        if (n.ctrl)
            n.ctrl->SelfTest();
    });
}

bool CModuleSubDlg::ValidateControls(bool interactive, std::vector<std::string>* problems)
{
    return ValidateModelControls(m_model, interactive, m_module, problems);
}

void CModuleSubDlg::SetWarning(int id, bool condition, const std::string& detail, const std::string& text)
{
    // A colour set by the warning goes through SetTextColor and so stays in m_textColors, where a
    // later SetBackColor finds it again.
    if (FormNode* n = m_model.Find(id))
        ShowWarningNode(*n, condition, detail, [this](int cid, int color) { SetTextColor(cid, color); });
    // Sub-dialog 3 and control 1029 (0x405) give the warning id 0x00030405; only the low 16 bits
    // of the control id are kept.
    if (m_module && m_module->Document())
        m_module->Document()->UpdateWarning(m_module, (static_cast<uint32_t>(m_id) << 16) | static_cast<uint32_t>(id & 0xFFFF),
                                            condition, detail, text);
}

void CModuleSubDlg::SetTextColor(int id, int color)
{
    // The default colour is stored as a missing entry, which is what TextColor turns back into
    // kDefaultColor.
    if (color == kDefaultColor)
        m_textColors.erase(id);
    else
        m_textColors[id] = color;
    if (FormNode* n = m_model.Find(id))
        ApplyNodeColors(*n, TextColor(id), BackColor(id));
}

void CModuleSubDlg::SetBackColor(int id, int color)
{
    if (color == kDefaultColor)
        m_backColors.erase(id);
    else
        m_backColors[id] = color;
    if (FormNode* n = m_model.Find(id))
        ApplyNodeColors(*n, TextColor(id), BackColor(id));
}

int CModuleSubDlg::TextColor(int id) const
{
    auto it = m_textColors.find(id);
    return it == m_textColors.end() ? kDefaultColor : it->second;
}

int CModuleSubDlg::BackColor(int id) const
{
    auto it = m_backColors.find(id);
    return it == m_backColors.end() ? kDefaultColor : it->second;
}

void CModuleSubDlg::EnableControl(int id, bool on)
{
    if (FormNode* n = m_model.Find(id))
        SetNodeEnabled(*n, on);
}

void CModuleSubDlg::ShowControl(int id, bool show)
{
    if (FormNode* n = m_model.Find(id))
        SetNodeVisible(*n, show);
}

void CModuleSubDlg::SetControlText(int id, const std::string& text)
{
    if (FormNode* n = m_model.Find(id))
        SetNodeText(*n, text);
}

std::string CModuleSubDlg::ControlText(int id)
{
    // Reads the model and not the widget; an unknown id gives the same empty string as an empty
    // text.
    FormNode* n = m_model.Find(id);
    return n ? n->text : std::string();
}
