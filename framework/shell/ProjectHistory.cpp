/*
 * Turns register changes into undo steps by comparing values instead of being told what changed. A
 * change hint reaches OnUpdate, which works out a label and a place; Capture then compares the
 * registers with the last picture and either merges the differences into the top step or pushes a
 * new one. Undo and redo go the other way: the stack calls the step, the step calls Apply, and
 * Apply writes the values and takes a new picture. The picture must match the registers after each
 * of these, or the next hint would record the gap as a change.
 */
#include "shell/ProjectHistory.h"

#include "core/ModuleBase.h"
#include "forms/Module.h"
#include "forms/ModuleSubDlg.h"
#include "forms/SetCtrl.h"

#include <algorithm>

#include <QUndoCommand>

namespace {

class CRegisterStep : public QUndoCommand {
public:
    CRegisterStep(CProjectHistory& history, std::vector<CProjectHistory::Change> changes, const std::string& label,
                  const void* source, const CProjectHistory::Place& place)
        : m_history(history), m_changes(std::move(changes)), m_source(source), m_place(place)
    {
        setText(QString::fromStdString(label));
    }
    const void* Source() const { return m_source; }
    void undo() override { m_history.Apply(m_changes, false, m_place); }
    void redo() override
    {
        // The change is in the registers already when the step is pushed.
        if (m_pushed)
            m_history.Apply(m_changes, true, m_place);
        m_pushed = true;
    }
    // Later changes of registers the step already holds keep the step's first "before".
    void Absorb(const std::vector<CProjectHistory::Change>& more)
    {
        // A step holding 1 to 2 for a register that absorbs 2 to 3 then holds 1 to 3, so one undo
        // returns to 1. Registers it did not hold are appended with their own before value.
        for (const auto& c : more) {
            bool found = false;
            for (auto& own : m_changes)
                if (own.module == c.module && own.index == c.index) {
                    own.afterValue = c.afterValue;
                    own.afterText = c.afterText;
                    found = true;
                }
            if (!found)
                m_changes.push_back(c);
        }
    }

private:
    CProjectHistory& m_history;
    std::vector<CProjectHistory::Change> m_changes;
    const void* m_source;
    CProjectHistory::Place m_place;
    bool m_pushed = false;
};

} // namespace

CProjectHistory::CProjectHistory(CProjDocBase& doc) : m_doc(doc)
{
    m_doc.AddView(this);
    TakePicture();
}

CProjectHistory::~CProjectHistory()
{
    m_doc.RemoveView(this);
}

void CProjectHistory::Reset()
{
    m_stack.clear();
    m_openStep = -1;
    TakePicture();
}

void CProjectHistory::TakePicture()
{
    m_modules = m_doc.Modules();
    m_picture.clear();
    for (CModuleBase* m : m_modules) {
        std::vector<Reg> regs;
        for (int i = 0; i < m->RegisterCount(); ++i)
            regs.push_back({m->Reg(i).value, m->Reg(i).text});
        m_picture.push_back(std::move(regs));
    }
}

std::vector<CProjectHistory::Change> CProjectHistory::Differences() const
{
    std::vector<Change> out;
    for (size_t k = 0; k < m_modules.size() && k < m_picture.size(); ++k) {
        CModuleBase* m = m_modules[k];
        const auto& regs = m_picture[k];
        for (int i = 0; i < m->RegisterCount() && i < static_cast<int>(regs.size()); ++i) {
            const REGINFO& r = m->Reg(i);
            const Reg& was = regs[static_cast<size_t>(i)];
            if (r.value != was.value || r.text != was.text)
                out.push_back({m, i, was.value, r.value, was.text, r.text});
        }
    }
    return out;
}

std::string CProjectHistory::LabelOf(const std::vector<Change>& changes) const
{
    if (changes.size() == 1)
        return MacroName(*changes[0].module, changes[0].module->Reg(changes[0].index));
    for (const auto& c : changes)
        if (c.module != changes[0].module)
            return "Settings of Several Modules";
    return changes[0].module->DisplayName() + " Settings";
}

void CProjectHistory::Capture(const std::string& label, const void* source, Place place)
{
    if (m_modules != m_doc.Modules()) {
        // Another project: nothing to compare with.
        Reset();
        return;
    }
    std::vector<Change> changes = Differences();
    if (changes.empty())
        return;
    TakePicture();
    // Only a step with nothing undone above it can be merged into. With count 3 and index 2 a redo
    // step is left, so top is null and the change is pushed, which makes the stack drop that redo
    // step.
    auto* top = m_stack.index() > 0 && m_stack.index() == m_stack.count()
        ? const_cast<CRegisterStep*>(static_cast<const CRegisterStep*>(m_stack.command(m_stack.index() - 1)))
        : nullptr;
    // Unnamed changes join the step pushed since the last idle. A repeated write by one setting
    // joins without a look at m_openStep, so typing stays one step across idle ticks.
    const bool follows = label.empty() && m_openStep >= 0 && m_openStep == m_stack.index() - 1;
    const bool sameSetting = source && top && top->Source() == source;
    if (top && (follows || sameSetting)) {
        top->Absorb(changes);
        m_openStep = m_stack.index() - 1;
        return;
    }
    // A setting may write another module's register (a pin group's mode, an interrupt row): the
    // step goes back to the setting, not to the register's module.
    if (!place.module)
        place.module = changes.front().module;
    m_stack.push(new CRegisterStep(*this, changes, label.empty() ? LabelOf(changes) : label, source, place));
    m_openStep = m_stack.index() - 1;
}

void CProjectHistory::OnUpdate(void* sender, int hint, void* object)
{
    // Apply's own HINT_SHOW_ALL comes back here, since the history is a view too; captured, it
    // would turn the undo into a new step.
    if (m_applying)
        return;
    switch (hint) {
    case HINT_VALUE_WRITTEN:
    case HINT_LIST_WRITTEN:
    case HINT_BIT_WRITTEN: {
        // A setting wrote its register: the step is named after it.
        auto* ctrl = static_cast<CSetCtrl*>(object);
        std::string label = ctrl ? ctrl->Caption() : std::string();
        while (!label.empty() && (label.back() == ':' || label.back() == ' '))
            label.pop_back();
        Place place;
        if (ctrl) {
            CModuleSubDlg* sub = ctrl->SubDialog();
            place.module = ctrl->Module() ? ctrl->Module() : (sub ? sub->Module() : nullptr);
            // Sub-dialog 3 with control 1005 gives 3 * 65536 + 1005 = 197613; without a sub-dialog
            // the high half stays 0.
            place.controlId = ctrl->GetControlId() | (sub ? sub->Id() << 16 : 0);
        }
        // Closing the open step keeps a write by a setting without a caption, whose label is
        // empty, from joining another setting's step.
        m_openStep = -1;
        Capture(label, ctrl, place);
        break;
    }
    case HINT_SHOW_ALL:
        Capture({}, nullptr, Place{});
        break;
    case HINT_FORM_REFRESHED:
    case HINT_FORM_APPLIED:
    case HINT_SUBDLG_APPLIED: {
        // The registers bar or a module's own code changed the module that sends.
        Place place;
        // The sender is only compared with the known modules. Any other sender leaves the place
        // empty, and Capture then takes the module of the first change.
        const auto it = std::find(m_modules.begin(), m_modules.end(), static_cast<CModuleBase*>(sender));
        if (it != m_modules.end())
            place.module = *it;
        Capture({}, nullptr, place);
        break;
    }
    case HINT_IDLE:
        // What validation changed after a step belongs to it; after that a new step begins.
        Capture({}, nullptr, Place{});
        m_openStep = -1;
        break;
    case HINT_DISCARDED:
        // Steps and picture belong to the discarded modules, so both go. With the module list
        // empty, the next Capture that finds modules in the document resets instead of comparing.
        m_stack.clear();
        m_openStep = -1;
        m_modules.clear();
        m_picture.clear();
        break;
    default:
        break;
    }
}

void CProjectHistory::Apply(const std::vector<Change>& changes, bool after, const Place& place)
{
    m_applying = true;
    for (const auto& c : changes) {
        REGINFO& r = c.module->Reg(c.index);
        r.value = after ? c.afterValue : c.beforeValue;
        r.text = after ? c.afterText : c.beforeText;
    }
    // Every open form shows the registers again, then warnings and clocks follow at idle.
    m_doc.UpdateAllViews(nullptr, HINT_SHOW_ALL, nullptr);
    m_doc.ValidateAll(false);
    // Taken after validation, so that registers changed by it are not seen as a new change at the
    // next hint.
    TakePicture();
    m_openStep = -1;
    m_applying = false;
    if (place.module && showPlace)
        showPlace(place);
}
