#include "forms/SetCtrl.h"

#include "core/ProjDocBase.h"
#include "core/TextUtil.h"
#include "core/UserInteraction.h"
#include "forms/FormColors.h"
#include "forms/Module.h"
#include "forms/ModuleSubDlg.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

using namespace ormix;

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

std::string CSetValue::TextProblem(const std::string& textIn, uint32_t& value, bool interactive) const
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
    if (!ok)
        return "Invalid value entered!";
    return RangeProblem(value, text, interactive);
}

bool CSetValue::ParseText(const std::string& text, uint32_t& value, bool interactive)
{
    const std::string problem = TextProblem(text, value, interactive);
    if (problem.empty())
        return true;
    if (interactive)
        FailInteractive(problem);
    return false;
}

std::string CSetValue::RangeProblem(uint32_t value, const std::string& text, bool interactive) const
{
    if (!m_parser && interactive && !text.empty() && text[0] == '-')
        return "Entered value must not be negative.";
    const uint32_t lo = m_min + static_cast<uint32_t>(m_offset);
    const uint32_t hi = m_max + static_cast<uint32_t>(m_offset);
    auto num = [&](uint32_t n) { return m_hex ? StrFormat("0x%x", n) : StrFormat("%d", static_cast<int>(n)); };
    if (value < lo && !(value == 0 && m_zeroAllowed))
        return "Entered value must be greater than " + num(lo - 1);
    if (value > hi)
        return "Entered value must be lower than " + num(hi + 1);
    return {};
}

bool CSetValue::RangeCheck(uint32_t value, const std::string& text, bool interactive)
{
    const std::string problem = RangeProblem(value, text, interactive);
    if (problem.empty())
        return true;
    if (interactive)
        FailInteractive(problem);
    return false;
}

std::string SpinText(const std::string& textIn, int lo, int hi, int step)
{
    if (lo > hi) {
        std::swap(lo, hi);
        step = -step;
    }
    const std::string text = Trim(textIn);
    const bool hex = StartsWithNoCase(text, "0x");
    int64_t value = 0;
    ParseCInteger(text, value);
    int64_t nv = (step < 0 && -static_cast<int64_t>(step) > value) ? lo : value + step;
    const int64_t mag = step < 0 ? -static_cast<int64_t>(step) : step;
    if (mag > 0)
        nv -= ((nv % mag) + mag) % mag;
    if (nv < lo)
        nv = lo;
    if (nv > hi)
        nv = hi;
    if (hex) {
        const int digits = static_cast<int>(text.size()) - 2;
        return StrFormat("0x%0*llX", digits > 0 ? digits : 1, static_cast<unsigned long long>(nv));
    }
    return StrFormat("%u", static_cast<unsigned>(nv));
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
        LogLine(StrFormat("ED[%4d]; 0x%08X; %s; %s; %s", GetControlId(), v, LogPad(RegisterText()).c_str(),
                          LogPad(StrFormat("Test Value %u", v)).c_str(), LogField(m_label).c_str()));
    }
    m_loading = true;
    e->SetText(before);
    m_loading = false;
    UpdateRegister();
}
