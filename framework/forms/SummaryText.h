#pragma once
// A computed value in a configuration summary: a label and the text its display shows.
#include "core/ModuleBase.h"

#include <functional>
#include <string>

// A summary line the module composes itself each time the summary is written.
class CSummaryLine : public ISummaryControl {
public:
    using Compose = std::function<std::string(bool withValue)>;
    explicit CSummaryLine(Compose compose) : m_compose(std::move(compose)) {}
    bool IsActive() const override { return true; }
    std::string GetDescription(bool withValue, int) const override { return m_compose(withValue); }

private:
    Compose m_compose;
};

class CSummaryText : public ISummaryControl {
public:
    explicit CSummaryText(std::string label = "Clock", std::string suffix = {})
        : m_label(std::move(label)), m_suffix(std::move(suffix)) {}
    bool IsActive() const override { return m_active; }
    std::string GetDescription(bool withValue, int) const override
    {
        if (!withValue)
            return m_label;
        return m_label + ": " + m_text + (m_suffix.empty() ? std::string() : " " + m_suffix);
    }
    void SetText(const std::string& text) { m_text = text; }
    const std::string& Text() const { return m_text; }
    void SetActive(bool on) { m_active = on; }
    // Labels that follow a mode (the period of a timer).
    void SetLabel(const std::string& label) { m_label = label; }
    const std::string& Label() const { return m_label; }

private:
    std::string m_label, m_suffix, m_text;
    bool m_active = true;
};

// Shows a computed text on the form (the form model keeps it without a window) and in its
// summary item.
inline void ShowComputedText(CModuleBase& module, int id, const std::string& text, CSummaryText* item)
{
    module.SetControlText(id, text);
    if (item)
        item->SetText(text);
}
