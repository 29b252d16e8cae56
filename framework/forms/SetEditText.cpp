#include "forms/SetEditText.h"

std::string CSetEditText::Text() const
{
    if (IControlView* c = ListView())
        return c->Text();
    return StoredText();
}

void CSetEditText::ShowInWidget(const std::string& text)
{
    IControlView* c = ListView();
    if (!c)
        return;
    m_loading = true;
    c->SetText(text);
    m_loading = false;
}

void CSetEditText::UpdateFromRegister()
{
    ShowInWidget(StoredText());
}

void CSetEditText::UpdateRegister()
{
    if (IControlView* c = ListView())
        StoreText(c->Text());
}

void CSetEditText::AttachView(IControlView* view)
{
    CSetCtrl::AttachView(view);
    if (ShowItems(m_items))
        UpdateFromRegister();
}

void CSetEditText::OnViewEdited(ViewEvent event)
{
    // The text is the setting: choosing an item changes the text, and that writes.
    if (event == ViewEvent::TextChanged)
        UpdateRegister();
}

void CSetEditText::SelfTest()
{
    IControlView* c = ListView();
    if (!c)
        return;
    const std::string before = Text();
    for (int i = 0; i < c->Count(); ++i) {
        m_loading = true;
        c->SetCurrentIndex(i);
        m_loading = false;
        UpdateRegister();
        LogItemLine(i, c->ItemText(i));
    }
    ShowInWidget(before);
    UpdateRegister();
}

std::string CSetEditText::GetDescription(bool withValue, int style) const
{
    if (!m_attached)
        return {};
    if (!withValue)
        return m_label;
    return DescribeValue(Text(), style, true);
}
