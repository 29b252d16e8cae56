#include "forms/SetEditText.h"

#include <QComboBox>

std::string CSetEditText::Text() const
{
    if (auto* c = qobject_cast<QComboBox*>(m_wnd))
        return c->currentText().toStdString();
    return StoredText();
}

void CSetEditText::ShowInWidget(const std::string& text)
{
    auto* c = qobject_cast<QComboBox*>(m_wnd);
    if (!c)
        return;
    m_loading = true;
    c->setEditText(QString::fromStdString(text));
    m_loading = false;
}

void CSetEditText::UpdateFromRegister()
{
    ShowInWidget(StoredText());
}

void CSetEditText::UpdateRegister()
{
    if (auto* c = qobject_cast<QComboBox*>(m_wnd))
        StoreText(c->currentText().toStdString());
}

void CSetEditText::AttachWidget(QWidget* widget)
{
    CSetCtrl::AttachWidget(widget);
    auto* c = qobject_cast<QComboBox*>(widget);
    if (!c)
        return;
    m_loading = true;
    c->clear();
    for (const auto& it : m_items)
        c->addItem(QString::fromStdString(it));
    m_loading = false;
    WriteOnSignal(c, &QComboBox::editTextChanged);
    UpdateFromRegister();
}

void CSetEditText::SelfTest()
{
    auto* c = qobject_cast<QComboBox*>(m_wnd);
    if (!c)
        return;
    const std::string before = Text();
    for (int i = 0; i < c->count(); ++i) {
        m_loading = true;
        c->setCurrentIndex(i);
        m_loading = false;
        UpdateRegister();
        LogItemLine(i, c->itemText(i).toStdString());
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
