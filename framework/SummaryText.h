/*
 * Holds a fixed label and suffix and a replaceable text, and joins them into one summary line only
 * when a description is asked for.
 */
#pragma once
// A computed value in a configuration summary: a label and the text its display shows.
#include "ModuleBase.h"

#include <string>

class CSummaryText : public ISummaryControl {
public:
    explicit CSummaryText(std::string label = "Clock", std::string suffix = {})
        : m_label(std::move(label)), m_suffix(std::move(suffix)) {}
    bool IsActive() const override { return m_active; }
    std::string GetDescription(bool withValue, int) const override
    {
        if (!withValue)
            return m_label;
        // Label "Clock", text "48" and suffix "MHz" give "Clock: 48 MHz"; an empty suffix leaves
        // no trailing space.
        return m_label + ": " + m_text + (m_suffix.empty() ? std::string() : " " + m_suffix);
    }
    void SetText(const std::string& text) { m_text = text; }
    const std::string& Text() const { return m_text; }
    void SetActive(bool on) { m_active = on; }

private:
    std::string m_label, m_suffix, m_text;
    bool m_active = true;
};
