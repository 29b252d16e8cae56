#pragma once
// A computed value as a configuration-summary item ("Clock: 132 MHz", "Baudrate: 500 kBaud").
// The module sets its text whenever it recalculates, with or without a form.
#include "ModuleBase.h"

#include <string>

class CComputedText : public ISummaryControl {
public:
    explicit CComputedText(std::string label = "Clock", std::string suffix = {})
        : m_label(std::move(label)), m_suffix(std::move(suffix)) {}
    bool IsActive() const override { return m_active; }
    std::string GetDescription(bool withValue, int style) const override;
    void SetText(const std::string& text) { m_text = text; }
    const std::string& Text() const { return m_text; }
    const std::string& Label() const { return m_label; }
    // An item of a part of the form that is not in use stays out of the summary.
    void SetActive(bool on) { m_active = on; }

private:
    std::string m_label, m_suffix, m_text;
    bool m_active = true;
};
