/*
 * Joins label, text and suffix; an empty suffix adds no trailing space.
 */
#include "ComputedText.h"

std::string CComputedText::GetDescription(bool withValue, int) const
{
    if (!withValue)
        return m_label;
    return m_label + ": " + m_text + (m_suffix.empty() ? std::string() : " " + m_suffix);
}
