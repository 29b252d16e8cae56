/*
 * Keeps one on/off setting in step between its store, a register bit or a plain bool, and an
 * optional button. A click is carried by OnClicked to UpdateRegister, which stores the button's
 * state and notifies the module; UpdateFromRegister goes the other way. m_loading is raised
 * whenever this code sets the button, so that the resulting signal is not taken for a click.
 */
#include "forms/SetCtrl.h"

#include "core/ProjDocBase.h"
#include "core/TextUtil.h"

using namespace ormix;

// ---- CSetBit ----

void CSetBit::Bind(REGINFO& reg, int bit, bool invert, const std::string& label)
{
    // Comes first because it sets m_width, which the mask is computed from.
    BindRegister(&reg, label);
    // IsChecked and Store look at the flag before the register, so an old flag would hide the new
    // binding.
    m_flag = nullptr;
    m_mask = BitMask(m_width, bit);
    m_invert = invert;
    UpdateFromRegister();
}

void CSetBit::BindFlag(bool& flag, const std::string& label)
{
    BindRegister(nullptr, label);
    m_flag = &flag;
    m_mask = 0;
    m_invert = false;
    UpdateFromRegister();
}

bool CSetBit::IsChecked() const
{
    if (m_flag)
        return *m_flag;
    if (!m_reg)
        return false;
    return ((m_reg->value & m_mask) != 0) != m_invert;
}

void CSetBit::Store(bool checked)
{
    if (m_flag) {
        *m_flag = checked;
        return;
    }
    // An inverted bit is cleared by checking: with mask 0x0010 the value 0x0013 becomes 0x0003.
    // The other bits stay as they are.
    if (checked != m_invert)
        m_reg->value |= m_mask;
    else
        m_reg->value &= ~m_mask;
}

void CSetBit::SetChecked(bool on)
{
    if (!m_reg && !m_flag)
        return;
    // Stores without Notify, so unlike UpdateRegister this does not start the module's change
    // cycle.
    Store(on);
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
    // The other buttons of the group store their state first, so this button's notification comes
    // after theirs, with its own bit written last.
    if (m_radio)
        for (CSetBit* other : m_group)
            if (other != this)
                other->UpdateRegister();
    UpdateRegister();
}

void CSetBit::UpdateFromRegister()
{
    if (!IsButtonView() || (!m_reg && !m_flag))
        return;
    m_loading = true;
    m_view->SetChecked(IsChecked());
    m_loading = false;
}

void CSetBit::UpdateRegister()
{
    if (!IsButtonView() || (!m_reg && !m_flag))
        return;
    // A partially checked button means neither on nor off, so the register is left alone and
    // nobody is notified.
    if (m_view->IsPartiallyChecked())
        return;
    Store(m_view->IsChecked());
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
    // The low byte of the style picks the word pair, padded so that both words are equally long.
    // Style 6 gives the bare label when on and nothing when off.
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
            // The signal is held back and UpdateRegister called directly, so each step writes and
            // notifies once.
            m_loading = true;
            b->SetChecked(state);
            m_loading = false;
            UpdateRegister();
        } else {
            SetChecked(state);
        }
        LogLine(StrFormat("SB[%4d]; CHKBOX_%s; %s; %s; %s", GetControlId(), IsChecked() ? "ON " : "OFF",
                          LogPad(RegisterText()).c_str(), LogField(m_caption).c_str(), LogField(m_label).c_str()));
    }
    if (b) {
        m_loading = true;
        b->SetChecked(before);
        m_loading = false;
        UpdateRegister();
    } else {
        SetChecked(before);
    }
    // Comes after the old state is back, and only if the group was exclusive before the test.
    if (exclusive)
        b->SetGroupExclusive(true);
}
