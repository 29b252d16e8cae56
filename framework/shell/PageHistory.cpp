/*
 * Keeps the shown modules in one list with a position in it, which Record cuts and extends and the
 * two steps move along.
 */
#include "shell/PageHistory.h"

void CPageHistory::Record(CModuleBase* module)
{
    if (m_navigating || !module)
        return;
    const int size = static_cast<int>(m_list.size());
    if (m_pos >= size)
        m_pos = size - 1;
    // With A, B, C listed and the position back on B (1), recording D makes it 2, cuts the list to
    // A, B and appends D at index 2.
    ++m_pos;
    // What lay ahead of the old position is gone: Forward stops here.
    m_list.resize(static_cast<size_t>(m_pos));
    m_list.push_back(module);
}

bool CPageHistory::CanBack() const
{
    return m_pos >= 1;
}

bool CPageHistory::CanForward() const
{
    return m_pos + 1 < static_cast<int>(m_list.size()) && m_list[static_cast<size_t>(m_pos + 1)];
}

CModuleBase* CPageHistory::StepBack()
{
    if (m_pos < 1 || m_pos - 1 >= static_cast<int>(m_list.size()) || !m_list[static_cast<size_t>(m_pos - 1)])
        return nullptr;
    --m_pos;
    return m_list[static_cast<size_t>(m_pos)];
}

CModuleBase* CPageHistory::StepForward()
{
    if (!CanForward())
        return nullptr;
    ++m_pos;
    return m_list[static_cast<size_t>(m_pos)];
}

void CPageHistory::Clear()
{
    m_list.clear();
    m_pos = -1;
    m_navigating = false;
}
