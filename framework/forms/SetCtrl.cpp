/*
 * Holds what the setting controls share: bit field arithmetic, the link to a widget's view, label
 * building, change notification and self-test lines. An edit enters through OnViewEvent and
 * reaches the derived class, which writes the register and can call Notify to inform the module
 * and then the document's views. BindRegister and Attach may come in either order, since both
 * rebuild the label.
 */
#include "forms/SetCtrl.h"

#include "core/ProjDocBase.h"
#include "core/SelfTestLog.h"
#include "core/TextUtil.h"
#include "forms/Module.h"
#include "forms/ModuleSubDlg.h"

#include <cstdio>

using namespace ormix;

// ---- bit fields ----

BitField BitField::Make(int widthBits, int first, int last)
{
    BitField f;
    int n = last - first + 1;
    // Shifting a 32-bit value by 32 is undefined in C++, so a full-width field gets its mask
    // directly.
    if (n >= 32) {
        f.shift = 0;
        f.mask = 0xFFFFFFFFu;
        return f;
    }
    // A reversed range is treated as the single bit last.
    if (n < 1)
        n = 1;
    // Bits 4 to 7 of a 16-bit register give shift 8 and mask 0xF, which covers 0x0F00. A last bit
    // beyond the width makes the shift negative: bit 17 of 16 gives -2.
    f.shift = widthBits - last - 1;
    f.mask = (1u << n) - 1u;
    return f;
}

uint32_t BitField::Read(uint32_t value) const
{
    // A negative shift moves the value left instead; a distance over 31 would be undefined, so
    // such a field reads as 0.
    if (shift >= 0)
        return shift > 31 ? 0 : (value >> shift) & mask;
    return -shift > 31 ? 0 : (value << -shift) & mask;
}

uint32_t BitField::Write(uint32_t value, uint32_t field) const
{
    if (shift >= 0) {
        if (shift > 31)
            return value;
        // Excess field bits are cut off: writing 0x15 with shift 8 and mask 0xF turns 0x1234 into
        // 0x1534.
        return (value & ~(mask << shift)) | ((field & mask) << shift);
    }
    if (-shift > 31)
        return value;
    return (value & ~(mask >> -shift)) | ((field & mask) >> -shift);
}

uint32_t BitField::RegisterMask() const
{
    if (shift >= 0)
        return shift > 31 ? 0 : mask << shift;
    return -shift > 31 ? 0 : mask >> -shift;
}

// ---- CSetCtrl ----

CSetCtrl::~CSetCtrl()
{
    DetachView();
}

void CSetCtrl::DetachView()
{
    if (IControlView* v = m_view) {
        // Cleared before Release, so a call to OnViewGone during the release finds nothing left to
        // clear.
        m_view = nullptr;
        v->Release();
    }
}

void CSetCtrl::OnViewGone(IControlView* view)
{
    // A late report from a view that was already replaced must not detach the new one.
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

uint32_t CSetCtrl::ShownBits(const REGINFO* record) const
{
    // A record listed in m_alsoShown counts with all its bits, even when it is also the control's
    // own register.
    uint32_t bits = record && record == m_reg ? BoundBits() : 0;
    for (const REGINFO* r : m_alsoShown)
        if (r == record)
            bits = 0xFFFFFFFFu;
    return bits;
}

bool CSetCtrl::ShowItems(const std::vector<std::string>& items)
{
    IControlView* c = ListView();
    if (!c)
        return false;
    m_loading = true;
    c->SetItems(items);
    m_loading = false;
    return true;
}

void CSetCtrl::FocusForRetry()
{
    if (m_view)
        m_view->FocusForRetry();
}

bool CSetCtrl::IsActive() const
{
    // Does not ask for a widget, so a control can be active without a form on screen.
    return m_forcedActive || (m_attached && m_windowEnabled && m_shown);
}

void CSetCtrl::Enable(bool on)
{
    // Disabling also marks the control as unattached, so ComposeLabel no longer adds the caption;
    // SetWindowEnabled changes the window flag alone.
    m_attached = on;
    m_windowEnabled = on;
    if (m_view)
        m_view->SetEnabled(on);
    // The register may have changed while the control was disabled.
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
    // The new widget takes over an enabled state that was set before it existed.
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
    // Starts from m_bindLabel and not from m_label, so composing again does not add the caption
    // twice. "Rate:##ms" with the caption "Timer" gives the label "Rate: Timer" and the suffix
    // "ms".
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
    // Label "Rate", value "5", suffix "ms" and a colon give Rate: "5" ms with this style bit set.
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
        m_bindLabel = label;
        ComposeLabel();
    } else if (!label.empty()) {
        // With a register, an empty label leaves the present one in place.
        SetLabel(label);
    }
}

void CSetCtrl::BindRegister(REGINFO* reg, const std::string& label)
{
    m_reg = reg;
    m_width = reg ? RegisterBits(*reg) : 16;
    m_bindLabel = label;
    ComposeLabel();
}

std::string CSetCtrl::RegisterText() const
{
    if (!m_reg)
        return "No Value Specified (Custom Handler)";
    // Four bits make one hex digit, so a 16-bit register holding 0x12 prints as 0x0012.
    return StrFormat("Reg[%s] = 0x%0*x", m_reg->name.c_str(), m_width / 4, m_reg->value);
}

void CSetCtrl::Notify(int hint)
{
    // A control without a module of its own reports to its sub-dialog's module; with neither, the
    // write goes unreported.
    CModule* m = m_module;
    if (!m && m_sub)
        m = m_sub->Module();
    if (!m)
        return;
    // Runs before the views are told, so they see the registers after the module's follow-up
    // writes.
    m->ControlWritten(this);
    if (m->Document())
        m->Document()->UpdateAllViews(static_cast<CModuleBase*>(m), hint, this);
}

void CSetCtrl::LogLine(const std::string& line) const
{
    SelfTestLog::Instance().WriteLog(line, true);
}

std::string CSetCtrl::LogField(const std::string& s)
{
    return PadRight(s.empty() ? std::string("<Description Text Missing>") : s, 40);
}

std::string CSetCtrl::LogPad(const std::string& s)
{
    return PadRight(s, 40);
}

void CSetCtrl::LogItemLine(int index, const std::string& itemText) const
{
    LogLine(StrFormat("SM[%4d]; LBITEM[%02d]; %s; %s; %s", GetControlId(), index, LogPad(RegisterText()).c_str(),
                      LogPad(itemText).c_str(), LogField(m_label).c_str()));
}
