#include "forms/SetCtrl.h"

#include "core/TextUtil.h"

using namespace ormix;

// ---- CSetString ----

void CSetString::Bind(REGINFO& reg, const std::string& label)
{
    BindRegister(&reg, label);
    m_text = reg.text;
    UpdateFromRegister();
}

void CSetString::AttachView(IControlView* view)
{
    CSetCtrl::AttachView(view);
    // No more than the header keeps of a register text.
    if (IControlView* e = FieldView())
        e->SetMaxLength(static_cast<int>(REG_TEXT_MAX));
    UpdateFromRegister();
}

void CSetString::UpdateFromRegister()
{
    IControlView* e = FieldView();
    if (!e || !m_reg)
        return;
    m_loading = true;
    e->SetText(m_reg->value ? m_reg->text : std::string());
    m_loading = false;
    UpdateRegister();
}

void CSetString::UpdateRegister()
{
    IControlView* e = FieldView();
    if (!e || !m_reg)
        return;
    std::string t = Cut(Trim(e->Text()), REG_TEXT_MAX);
    m_reg->text = t;
    m_reg->value = t.empty() ? 0 : 1;
    m_text = t;
}

std::string CSetString::GetDescription(bool withValue, int style) const
{
    if (!m_attached)
        return {};
    if (!withValue)
        return m_label;
    std::string v = m_reg ? (m_reg->value ? m_reg->text : std::string()) : m_text;
    return DescribeValue(v, style, true);
}
