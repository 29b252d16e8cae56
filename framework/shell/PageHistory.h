#pragma once
// The modules in the order they were shown, for Back and Forward.
#include <cstddef>
#include <vector>

class CModuleBase;

class CPageHistory {
public:
    CPageHistory() { m_list.reserve(50); }

    // A module was shown; ignored while a Back or Forward step runs.
    void Record(CModuleBase* module);
    bool CanBack() const;
    bool CanForward() const;
    // Moves the position; the module to show, or none when the step is not possible.
    CModuleBase* StepBack();
    CModuleBase* StepForward();
    void Clear();

    void SetNavigating(bool on) { m_navigating = on; }
    bool Navigating() const { return m_navigating; }
    int Position() const { return m_pos; }
    const std::vector<CModuleBase*>& Entries() const { return m_list; }

private:
    std::vector<CModuleBase*> m_list;
    int m_pos = -1;
    bool m_navigating = false;
};
