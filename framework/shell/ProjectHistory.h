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

    QUndoStack& Stack() { return m_stack; }
    // Forgets the history and takes the registers as they are now (open, save as, close).
    void Reset();
    void OnUpdate(void* sender, int hint, void* object) override;
    // Shows the module of an undone or redone step.
    std::function<void(CModuleBase*)> showModule;

    // Puts one side of a step into the registers and brings every view up to date.
    void Apply(const std::vector<Change>& changes, bool after);

private:
    struct Reg {
        uint32_t value;
        std::string text;
    };
    std::vector<Change> Differences() const;
    void TakePicture();
    // source: the setting that wrote; consecutive writes of one setting (typing) are one step.
    void Capture(const std::string& label, const void* source = nullptr);
    std::string LabelOf(const std::vector<Change>& changes) const;

    CProjDocBase& m_doc;
    QUndoStack m_stack;
    std::vector<std::vector<Reg>> m_picture; // per module in project order
    std::vector<CModuleBase*> m_modules;
    bool m_applying = false;
    // The step pushed since the last idle tick: what validation changes after it belongs to it.
    int m_openStep = -1;
};
