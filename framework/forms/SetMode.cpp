#include "forms/SetCtrl.h"

#include "core/ProjDocBase.h"
#include "core/TextUtil.h"
#include "core/UserInteraction.h"

using namespace ormix;

// ---- CSetMode ----

void CSetMode::Bind(REGINFO& reg, int first, int last, int offset, const std::string& label,
                    const std::vector<uint32_t>& table)
{
    BindRegister(&reg, label);
    m_field = BitField::Make(m_width, first, last);
    m_offset = offset;
    if (!table.empty())
        m_table = table;
    m_min = 0;
    m_max = m_field.mask;
    UpdateFromRegister();
}

void CSetMode::Rebind(REGINFO& reg)
{
    m_reg = &reg;
    m_width = RegisterBits(reg);
    UpdateFromRegister();
}

void CSetMode::SetTemplateItems(const std::vector<std::string>& items)
{
    if (!m_programItems)
        m_items = items;
}

void CSetMode::SetItems(const std::vector<uint32_t>& table, const std::vector<std::string>& items)
{
    m_table = table;
    m_items = items;
    if (!table.empty() && m_items.size() > table.size())
        m_items.resize(table.size());
    m_programItems = true;
    if (m_view) {
        FillWidget();
        UpdateFromRegister();
    }
}

void CSetMode::SetHandlers(SetHandler set, GetHandler get, const std::string& label)
{
    m_set = std::move(set);
    m_get = std::move(get);
    HandlerLabel(label);
}

bool CSetMode::ItemNumber(const std::string& item, int64_t& number)
{
    size_t p = item.find("(=");
    std::string_view s = p == std::string::npos ? std::string_view(item) : std::string_view(item).substr(p + 2);
    return ParseCInteger(s, number);
}

int CSetMode::RegisterIndex() const
{
    int v;
    if (m_get)
        v = m_get();
    else if (m_reg)
        v = static_cast<int>(m_field.Read(m_reg->value));
    else
        return -1;
    if (m_table.empty())
        return v;
    for (size_t i = 0; i < m_table.size(); ++i)
        if (m_table[i] == static_cast<uint32_t>(v))
            return static_cast<int>(i);
    return -1;
}

void CSetMode::FillWidget()
{
    ShowItems(m_items);
}

void CSetMode::AttachView(IControlView* view)
{
    CSetCtrl::AttachView(view);
    IControlView* c = ListView();
    if (!c)
        return;
    m_editable = c->IsEditable();
    FillWidget();
    UpdateFromRegister();
}

void CSetMode::OnViewEdited(ViewEvent event)
{
    // A fixed list writes when an item is chosen; an editable one also while it is typed in.
    if (event == ViewEvent::Activated || (event == ViewEvent::TextChanged && m_view->IsEditable()))
        UpdateRegister();
}

void CSetMode::UpdateFromRegister()
{
    IControlView* c = ListView();
    if (!c)
        return;
    int index = RegisterIndex();
    m_loading = true;
    if (!c->IsEditable()) {
        c->SetCurrentIndex(index < c->Count() ? index : -1);
    } else {
        int found = -1;
        for (int i = 0; i < c->Count(); ++i) {
            int64_t n;
            if (ItemNumber(c->ItemText(i), n) && n == index) {
                found = i;
                break;
            }
        }
        if (found < 0) {
            c->AddItem(StrFormat("%u", static_cast<unsigned>(index)));
            found = c->Count() - 1;
        }
        c->SetCurrentIndex(found);
        c->SetText(c->ItemText(found));
    }
    m_loading = false;
}

int CSetMode::GetSelection(bool* ok, bool interactive)
{
    if (ok)
        *ok = true;
    IControlView* c = ListView();
    if (!c)
        return RegisterIndex();
    if (!c->IsEditable())
        return c->CurrentIndex();
    int64_t n = 0;
    bool read = ItemNumber(c->Text(), n);
    const int64_t lo = static_cast<uint32_t>(m_min + static_cast<uint32_t>(m_offset));
    const int64_t hi = static_cast<uint32_t>(m_max + static_cast<uint32_t>(m_offset));
    const int64_t un = static_cast<int64_t>(static_cast<uint32_t>(n));
    if (read && un >= lo && un <= hi && n >= INT32_MIN && n <= UINT32_MAX)
        return static_cast<int>(n);
    if (ok)
        *ok = false;
    if (interactive) {
        ShowMessage(StrFormat("Please enter a value between %d and %d", static_cast<int>(lo), static_cast<int>(hi)),
                    MsgIcon::Error);
        c->FocusForRetry();
    }
    return -1;
}

void CSetMode::WriteIndex(int index)
{
    if (m_set) {
        m_set(index);
        return;
    }
    if (!m_reg || index < 0)
        return; // nothing selected: the register keeps its value
    uint32_t field = m_table.empty() ? static_cast<uint32_t>(index)
                                     : (static_cast<size_t>(index) < m_table.size() ? m_table[static_cast<size_t>(index)] : 0);
    if (!m_table.empty() && static_cast<size_t>(index) >= m_table.size())
        return;
    m_reg->value = m_field.Write(m_reg->value, field);
}

void CSetMode::UpdateRegister()
{
    if (!m_view)
        return;
    WriteIndex(GetSelection(nullptr, false));
    Notify(HINT_LIST_WRITTEN);
}

void CSetMode::SelectValue(int indexOrValue)
{
    IControlView* c = ListView();
    if (!c)
        return;
    m_loading = true;
    if (!c->IsEditable()) {
        c->SetCurrentIndex(indexOrValue);
    } else {
        int found = -1;
        for (int i = 0; i < c->Count(); ++i) {
            int64_t n;
            if (ItemNumber(c->ItemText(i), n) && n == indexOrValue)
                found = i;
        }
        if (found >= 0)
            c->SetCurrentIndex(found);
        else
            c->SetText(std::to_string(indexOrValue));
    }
    m_loading = false;
}

std::string CSetMode::SelectedText() const
{
    if (IControlView* c = ListView(); c && c->IsEditable())
        return c->Text();
    int index = RegisterIndex();
    if (m_editable) {
        for (const auto& it : m_items) {
            int64_t n;
            if (ItemNumber(it, n) && n == index)
                return it;
        }
        return StrFormat("%u", static_cast<unsigned>(index));
    }
    if (index >= 0 && static_cast<size_t>(index) < m_items.size())
        return m_items[static_cast<size_t>(index)];
    return {};
}

std::string CSetMode::GetDescription(bool withValue, int style) const
{
    if (!m_attached)
        return {};
    if (!withValue)
        return m_label;
    std::string v = SelectedText();
    return DescribeValue(v, style, !(style & 0x200));
}

void CSetMode::SelfTest()
{
    IControlView* c = ListView();
    if (!c)
        return;
    const int beforeIndex = c->CurrentIndex();
    const std::string beforeText = c->Text();
    const int n = c->Count();
    for (int i = 0; i < n; ++i) {
        m_loading = true;
        c->SetCurrentIndex(i);
        m_loading = false;
        UpdateRegister();
        LogItemLine(i, c->ItemText(i));
    }
    m_loading = true;
    c->SetCurrentIndex(beforeIndex);
    if (c->IsEditable())
        c->SetText(beforeText);
    m_loading = false;
    UpdateRegister();
}
