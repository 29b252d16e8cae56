#include "forms/SetCtrl.h"

#include "core/ProjDocBase.h"
#include "core/SelfTestLog.h"
#include "core/TextUtil.h"
#include "core/UserInteraction.h"
#include "forms/Module.h"
#include "forms/FormColors.h"
#include "forms/ModuleSubDlg.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

using namespace ormix;

// ---- bit fields ----

BitField BitField::Make(int widthBits, int first, int last)
{
    BitField f;
    int n = last - first + 1;
    if (n >= 32) {
        f.shift = 0;
        f.mask = 0xFFFFFFFFu;
        return f;
    }
    if (n < 1)
        n = 1;
    f.shift = widthBits - last - 1;
    f.mask = (1u << n) - 1u;
    return f;
}

uint32_t BitField::Read(uint32_t value) const
{
    if (shift >= 0)
        return shift > 31 ? 0 : (value >> shift) & mask;
    return -shift > 31 ? 0 : (value << -shift) & mask;
}

uint32_t BitField::Write(uint32_t value, uint32_t field) const
{
    if (shift >= 0) {
        if (shift > 31)
            return value;
        return (value & ~(mask << shift)) | ((field & mask) << shift);
    }
    if (-shift > 31)
        return value;
    return (value & ~(mask >> -shift)) | ((field & mask) >> -shift);
}

// ---- CSetCtrl ----

CSetCtrl::~CSetCtrl()
{
    DetachView();
}

void CSetCtrl::DetachView()
{
    if (IControlView* v = m_view) {
        m_view = nullptr;
        v->Release();
    }
}

void CSetCtrl::OnViewGone(IControlView* view)
{
    if (m_view == view)
        m_view = nullptr;
}

void CSetCtrl::OnViewEvent(ViewEvent event)
{
    if (event == ViewEvent::FocusLost) {
        // Leaving a field commits what was typed.
        if (m_view)
            UpdateRegister();
        return;
    }
    if (!m_loading)
        OnViewEdited(event);
}

void CSetCtrl::FocusForRetry()
{
    if (m_view)
        m_view->FocusForRetry();
}

bool CSetCtrl::IsActive() const
{
    return m_forcedActive || (m_attached && m_windowEnabled && m_shown);
}

void CSetCtrl::Enable(bool on)
{
    m_attached = on;
    m_windowEnabled = on;
    if (m_view)
        m_view->SetEnabled(on);
    if (on)
        UpdateFromRegister();
}

void CSetCtrl::Attach(CModule* module, CModuleSubDlg* sub, int id, const std::string& caption)
{
    m_module = module;
    m_sub = sub;
    m_id = id;
    m_caption = caption;
    m_attached = true;
    ComposeLabel();
}

void CSetCtrl::AttachView(IControlView* view)
{
    DetachView();
    m_view = view;
    if (view)
        view->SetEnabled(m_windowEnabled);
}

void CSetCtrl::SetLabel(const std::string& label)
{
    m_bindLabel = label;
    ComposeLabel();
}

void CSetCtrl::ComposeLabel()
{
    std::string label = m_bindLabel;
    std::string suffix;
    size_t hash = label.find("##");
    if (hash != std::string::npos) {
        suffix = label.substr(hash + 2);
        label = label.substr(0, hash);
    }
    if (m_attached && (label.empty() || label.back() == ':') && !m_caption.empty()) {
        if (!label.empty())
            label += ' ';
        label += m_caption;
    }
    for (char& c : label)
        if (c == '\n' || c == '\r')
            c = ' ';
    m_label = label;
    m_suffix = suffix;
}

std::string CSetCtrl::DescribeValue(std::string value, int style, bool colon) const
{
    if (style & 0x100)
        value = "\"" + value + "\"";
    std::string s = m_label + (colon ? ": " : "") + value;
    if (!m_suffix.empty())
        s += " " + m_suffix;
    return s;
}

void CSetCtrl::HandlerLabel(const std::string& label)
{
    // Without a register the handlers are all there is: the label is the one given.
    if (!m_reg) {
        m_regFormat.clear();
        m_bindLabel = label;
        ComposeLabel();
    } else if (!label.empty()) {
        SetLabel(label);
    }
}

void CSetCtrl::BindRegister(REGINFO* reg, const std::string& label)
{
    m_reg = reg;
    m_width = reg ? RegisterBits(*reg) : 16;
    if (reg) {
        std::string fmt = StrFormat("Reg[%s] = 0x%%0%dx", reg->name.c_str(), m_width / 4);
        m_regFormat = fmt;
    } else {
        m_regFormat.clear();
    }
    m_bindLabel = label;
    ComposeLabel();
}

std::string CSetCtrl::RegisterText() const
{
    if (!m_reg)
        return "No Value Specified (Custom Handler)";
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    char buf[160];
    snprintf(buf, sizeof buf, m_regFormat.c_str(), m_reg->value);
#pragma GCC diagnostic pop
    return buf;
}

void CSetCtrl::Notify(int hint)
{
    CModule* m = m_module;
    if (!m && m_sub)
        m = m_sub->Module();
    if (!m)
        return;
    m->OnControlChanged(this);
    if (m->Document())
        m->Document()->UpdateAllViews(static_cast<CModuleBase*>(m), hint, this);
}

void CSetCtrl::LogLine(const std::string& line) const
{
    SelfTestLog::Instance().WriteLog(line, true);
}

namespace {

std::string Field40(const std::string& s)
{
    return PadRight(s.empty() ? std::string("<Description Text Missing>") : s, 40);
}

std::string Pad40(const std::string& s)
{
    return PadRight(s, 40);
}

} // namespace

void CSetCtrl::LogItemLine(int index, const std::string& itemText) const
{
    LogLine(StrFormat("SM[%4d]; LBITEM[%02d]; %s; %s; %s", GetControlId(), index, Pad40(RegisterText()).c_str(),
                      Pad40(itemText).c_str(), Field40(m_label).c_str()));
}

// ---- CSetBit ----

void CSetBit::Bind(REGINFO& reg, int bit, bool invert, const std::string& label)
{
    BindRegister(&reg, label);
    m_mask = BitMask(m_width, bit);
    m_invert = invert;
    UpdateFromRegister();
}

bool CSetBit::IsChecked() const
{
    if (!m_reg)
        return false;
    return ((m_reg->value & m_mask) != 0) != m_invert;
}

void CSetBit::SetChecked(bool on)
{
    if (!m_reg)
        return;
    bool bit = on != m_invert;
    if (bit)
        m_reg->value |= m_mask;
    else
        m_reg->value &= ~m_mask;
    if (IsButtonView()) {
        m_loading = true;
        m_view->SetChecked(on);
        m_loading = false;
    }
}

void CSetBit::AttachView(IControlView* view)
{
    CSetCtrl::AttachView(view);
    if (IsButtonView())
        UpdateFromRegister();
}

void CSetBit::OnViewEdited(ViewEvent event)
{
    if (event == ViewEvent::Clicked)
        OnClicked();
}

void CSetBit::OnClicked()
{
    if (m_loading)
        return;
    if (m_radio)
        for (CSetBit* other : m_group)
            if (other != this)
                other->UpdateRegister();
    UpdateRegister();
}

void CSetBit::UpdateFromRegister()
{
    if (!IsButtonView() || !m_reg)
        return;
    m_loading = true;
    m_view->SetChecked(IsChecked());
    m_loading = false;
}

void CSetBit::UpdateRegister()
{
    if (!IsButtonView() || !m_reg)
        return;
    if (m_view->IsPartiallyChecked())
        return;
    bool bit = m_view->IsChecked() != m_invert;
    if (bit)
        m_reg->value |= m_mask;
    else
        m_reg->value &= ~m_mask;
    Notify(HINT_BIT_WRITTEN);
}

std::string CSetBit::GetDescription(bool withValue, int style) const
{
    if (!m_attached)
        return {};
    if (!withValue)
        return m_label;
    const bool on = IsChecked();
    const char* word;
    switch (style & 0xFF) {
    case 1:
        word = on ? "Enabled " : "Disabled";
        break;
    case 2:
        word = on ? "On " : "Off";
        break;
    case 3:
        word = on ? "Yes" : "No ";
        break;
    case 4:
        word = on ? "True " : "False";
        break;
    case 5:
        word = on ? "1" : "0";
        break;
    case 6:
        return on ? m_label : std::string();
    default:
        word = on ? "Enable " : "Disable";
        break;
    }
    return m_label + ": " + word;
}

void CSetBit::SelfTest()
{
    IControlView* b = IsButtonView() ? m_view : nullptr;
    const bool before = b ? b->IsChecked() : IsChecked();
    // An exclusive group refuses to uncheck its checked button, so the old state could not
    // come back; the steps set this button alone.
    const bool exclusive = b && m_radio && b->SetGroupExclusive(false);
    for (bool state : {false, true}) {
        if (b) {
            m_loading = true;
            b->SetChecked(state);
            m_loading = false;
            UpdateRegister();
        } else {
            SetChecked(state);
        }
        LogLine(StrFormat("SB[%4d]; CHKBOX_%s; %s; %s; %s", GetControlId(), IsChecked() ? "ON " : "OFF",
                          Pad40(RegisterText()).c_str(), Field40(m_caption).c_str(), Field40(m_label).c_str()));
    }
    if (b) {
        m_loading = true;
        b->SetChecked(before);
        m_loading = false;
        UpdateRegister();
    } else {
        SetChecked(before);
    }
    if (exclusive)
        b->SetGroupExclusive(true);
}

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
    m_regFormat = StrFormat("Reg[%s] = 0x%%0%dx", reg.name.c_str(), m_width / 4);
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
    IControlView* c = ListView();
    if (!c)
        return;
    m_loading = true;
    c->SetItems(m_items);
    m_loading = false;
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

// ---- CSetValue ----

void CSetValue::Bind(REGINFO& reg, int first, int last, int offset, const std::string& label, bool hex,
                     uint32_t minimum, uint32_t maximum, bool zeroAllowed)
{
    BindRegister(&reg, label);
    m_field = BitField::Make(m_width, first, last);
    m_offset = offset;
    m_hex = hex;
    m_min = minimum;
    m_max = maximum == 0 ? m_field.mask : maximum;
    m_zeroAllowed = zeroAllowed;
    UpdateFromRegister();
}

void CSetValue::SetHandlers(Setter setter, Getter getter, const std::string& label)
{
    m_setter = std::move(setter);
    m_getter = std::move(getter);
    HandlerLabel(label);
}

void CSetValue::SetHex(bool hex)
{
    m_hex = hex;
    UpdateFromRegister();
}

uint32_t CSetValue::GetRegisterValue() const
{
    if (m_getter)
        return m_getter();
    if (!m_reg)
        return 0;
    uint32_t field = m_field.Read(m_reg->value);
    if (m_zeroIsFull && field == 0)
        field = m_field.mask + 1;
    return field + static_cast<uint32_t>(m_offset);
}

void CSetValue::SetRegisterValue(uint32_t value)
{
    if (m_setter) {
        m_setter(value);
        return;
    }
    if (!m_reg)
        return;
    m_reg->value = m_field.Write(m_reg->value, (value - static_cast<uint32_t>(m_offset)) & m_field.mask);
}

std::string CSetValue::FormatValue(uint32_t value) const
{
    if (m_formatter)
        return m_formatter(value);
    if (m_hasBlank && value == m_blank)
        return {};
    if (!m_format.empty()) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
        char buf[128];
        snprintf(buf, sizeof buf, m_format.c_str(), value);
#pragma GCC diagnostic pop
        return buf;
    }
    return StrFormat(m_hex ? "0x%X" : "%u", value);
}

std::string CSetValue::WindowText() const
{
    if (IControlView* e = FieldView())
        return e->Text();
    return {};
}

void CSetValue::SetWindowText(const std::string& text)
{
    if (IControlView* e = FieldView())
        e->SetText(text);
}

void CSetValue::AttachView(IControlView* view)
{
    CSetCtrl::AttachView(view);
    if (FieldView())
        UpdateFromRegister();
}

void CSetValue::OnViewEdited(ViewEvent event)
{
    if (event == ViewEvent::TextChanged)
        UpdateRegister();
}

void CSetValue::UpdateFromRegister()
{
    IControlView* e = FieldView();
    if (!e)
        return;
    m_loading = true;
    e->SetText(FormatValue(GetRegisterValue()));
    m_loading = false;
    SetInputBack(kDefaultColor);
}

void CSetValue::ShowValue(uint32_t value)
{
    if (IControlView* e = FieldView())
        e->SetText(FormatValue(value));
    else
        SetRegisterValue(value);
}

void CSetValue::FailInteractive(const std::string& message)
{
    ShowMessage(message, MsgIcon::Error);
    FocusForRetry();
}

bool CSetValue::ParseText(const std::string& textIn, uint32_t& value, bool interactive)
{
    const std::string text = Trim(textIn);
    bool ok = false;
    if (m_parser) {
        ok = m_parser(text, value);
    } else if (!m_format.empty()) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
        unsigned v = 0;
        char extra = 0;
        std::string f = m_format + "%c";
        ok = sscanf(text.c_str(), f.c_str(), &v, &extra) == 1;
#pragma GCC diagnostic pop
        value = v;
    } else {
        const bool hex = StartsWithNoCase(text, "0x");
        const std::string body = hex ? text.substr(2) : text;
        const char* s = body.c_str();
        // The same shapes as "%x%c" / "%u%c", without their overflow surprises.
        size_t i = 0;
        while (s[i] == ' ' || s[i] == '\t')
            ++i;
        bool neg = false;
        if (s[i] == '+' || s[i] == '-') {
            neg = s[i] == '-';
            ++i;
        }
        if (hex && !neg && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X'))
            i += 2;
        char* end = nullptr;
        errno = 0;
        unsigned long long v = std::strtoull(s + i, &end, hex ? 16 : 10);
        const bool digits = end != s + i && std::isxdigit(static_cast<unsigned char>(s[i]));
        ok = digits && *end == '\0' && errno != ERANGE && v <= 0xFFFFFFFFull;
        value = static_cast<uint32_t>(neg ? (0u - static_cast<uint32_t>(v)) : static_cast<uint32_t>(v));
    }
    if (!ok) {
        if (interactive)
            FailInteractive("Invalid value entered!");
        return false;
    }
    return RangeCheck(value, text, interactive);
}

bool CSetValue::RangeCheck(uint32_t value, const std::string& text, bool interactive)
{
    if (!m_parser && interactive && !text.empty() && text[0] == '-') {
        FailInteractive("Entered value must not be negative.");
        return false;
    }
    const uint32_t lo = m_min + static_cast<uint32_t>(m_offset);
    const uint32_t hi = m_max + static_cast<uint32_t>(m_offset);
    auto num = [&](uint32_t n) { return m_hex ? StrFormat("0x%x", n) : StrFormat("%d", static_cast<int>(n)); };
    if (value < lo && !(value == 0 && m_zeroAllowed)) {
        if (interactive)
            FailInteractive("Entered value must be greater than " + num(lo - 1));
        return false;
    }
    if (value > hi) {
        if (interactive)
            FailInteractive("Entered value must be lower than " + num(hi + 1));
        return false;
    }
    return true;
}

uint32_t CSetValue::GetValue(bool* ok, bool interactive)
{
    bool valid;
    uint32_t value = 0;
    if (!m_view) {
        value = GetRegisterValue();
        valid = RangeCheck(value, std::string(), false);
    } else {
        const std::string text = WindowText();
        if (m_hasBlank && Trim(text).empty()) {
            value = m_blank;
            valid = true;
        } else {
            valid = ParseText(text, value, interactive);
        }
        if (valid && interactive) {
            const uint32_t before = m_reg ? m_reg->value : 0;
            SetRegisterValue(value);
            const uint32_t back = GetRegisterValue();
            if (back != value) {
                std::string q = StrFormat("The value of '%s' (%s) is not valid and should be rounded.The nearest "
                                          "acceptable value is '%s'.\n\nAccept?",
                                          m_label.c_str(), FormatValue(value).c_str(), FormatValue(back).c_str());
                if (AskUser(q, MsgButtons::YesNo, MsgIcon::Question, MsgResult::Yes) == MsgResult::Yes) {
                    value = back;
                    m_loading = true;
                    SetWindowText(FormatValue(back));
                    m_loading = false;
                } else {
                    // A refused rounding leaves the register as it was.
                    if (m_reg && !m_setter)
                        m_reg->value = before;
                    valid = false;
                    FocusForRetry();
                }
            }
        }
    }
    if (!valid && m_hasBlank) {
        value = m_blank;
        valid = true;
    }
    if (ok)
        *ok = valid;
    return value;
}

void CSetValue::UpdateRegister()
{
    if (!m_view)
        return;
    bool ok = false;
    uint32_t v = GetValue(&ok, false);
    if (ok) {
        SetRegisterValue(v);
        SetInputBack(kDefaultColor);
        Notify(HINT_VALUE_WRITTEN);
    } else {
        SetInputBack(kInvalidInputBack);
    }
}

void CSetValue::SetInputBack(int color)
{
    // Inside a sub-dialog the colour belongs to the sub-dialog, else to the module form.
    if (m_sub)
        m_sub->SetBackColor(GetControlId() & 0xFFFF, color);
    else if (m_module)
        m_module->SetBackColor(GetControlId(), color);
}

void CSetValue::ToggleHexDec()
{
    m_hex = !StartsWithNoCase(Trim(WindowText()), "0x");
    UpdateFromRegister();
}

std::string CSetValue::GetDescription(bool withValue, int style) const
{
    if (!m_attached)
        return {};
    if (!withValue)
        return m_label;
    std::string v;
    if ((style & 0xFF) == 2)
        v = StrFormat((style & 0x200) ? "%x" : "0x%x", GetRegisterValue());
    else
        v = FormatValue(GetRegisterValue());
    return DescribeValue(v, style, true);
}

void CSetValue::SelfTest()
{
    IControlView* e = FieldView();
    if (!e)
        return;
    const std::string before = e->Text();
    const uint64_t n = static_cast<uint64_t>(m_max) - m_min + 1;
    const uint32_t base = m_min + static_cast<uint32_t>(m_offset);
    const uint64_t steps = n > 50 ? 50 : n;
    for (uint64_t i = 0; i < steps; ++i) {
        uint32_t v = n > 50 ? base + static_cast<uint32_t>((static_cast<uint64_t>(m_max - m_min) * i) / 50)
                            : base + static_cast<uint32_t>(i);
        m_loading = true;
        e->SetText(FormatValue(v));
        m_loading = false;
        UpdateRegister();
        LogLine(StrFormat("ED[%4d]; 0x%08X; %s; %s; %s", GetControlId(), v, Pad40(RegisterText()).c_str(),
                          Pad40(StrFormat("Test Value %u", v)).c_str(), Field40(m_label).c_str()));
    }
    m_loading = true;
    e->SetText(before);
    m_loading = false;
    UpdateRegister();
}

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
