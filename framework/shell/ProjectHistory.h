#pragma once
// Project-wide undo and redo: every committed change of the registers, whoever made it (a
// setting, the registers bar, an import, another module's form), is one step on a QUndoStack.
// The history compares the registers with its last picture of them at each change hint and at
// idle, so no module or control needs code of its own.
#include "core/ProjDocBase.h"

#include <QUndoStack>

#include <functional>
#include <string>
#include <vector>

class CModuleBase;

class CProjectHistory : public IDocView {
public:
    struct Change {
        CModuleBase* module = nullptr;
        int index = 0;
        uint32_t beforeValue = 0, afterValue = 0;
        std::string beforeText, afterText;
    };

    explicit CProjectHistory(CProjDocBase& doc);
    ~CProjectHistory() override;

    // Where a step was made: the form of the setting that wrote (its module and control id),
    // else the module whose registers changed.
    struct Place {
        CModuleBase* module = nullptr;
        int controlId = 0; // a sub-dialog's id in the high 16 bits; 0: none
    };

    QUndoStack& Stack() { return m_stack; }
    // Forgets the history and takes the registers as they are now (open, save as, close).
    void Reset();
    void OnUpdate(void* sender, int hint, void* object) override;
    // Shows where an undone or redone step was made.
    std::function<void(const Place&)> showPlace;

    // Puts one side of a step into the registers, brings every view up to date and shows
    // where the step was made.
    void Apply(const std::vector<Change>& changes, bool after, const Place& place);

private:
    struct Reg {
        uint32_t value;
        std::string text;
    };
    std::vector<Change> Differences() const;
    void TakePicture();
    // source: the setting that wrote; consecutive writes of one setting (typing) are one step.
    void Capture(const std::string& label, const void* source, Place place);
    std::string LabelOf(const std::vector<Change>& changes) const;

    CProjDocBase& m_doc;
    QUndoStack m_stack;
    std::vector<std::vector<Reg>> m_picture; // per module in project order
    std::vector<CModuleBase*> m_modules;
    bool m_applying = false;
    // The step pushed since the last idle tick: what validation changes after it belongs to it.
    int m_openStep = -1;
};
