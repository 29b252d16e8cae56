#pragma once
// Interrupt rows: one source of the interrupt controller, embeddable in any module form.
// Wherever a row is shown it edits the controller's own registers, so all views stay in step.
#include "forms/ModuleSubDlg.h"
#include "forms/SetCtrl.h"

#include <string>
#include <vector>

class CModule;
class CModuleBase;
class FormBuilder;

enum class IrqSourceKind { Critical, Main, Peripheral };

class CInterruptRow : public CModuleSubDlg {
public:
    // Control ids inside a row.
    enum : int { IDC_CAPTION = 1, IDC_MASK = 2, IDC_PRIORITY = 3, IDC_HANDLER = 4, IDC_FP = 5 };

    CInterruptRow(IrqSourceKind kind, int source, int subId);

    void DeclareForm(FormBuilder& f) override;
    // Handler and floating-point items follow the dispatcher options of the ICTL module.
    void UpdateStates();

    IrqSourceKind SourceKind() const { return m_kind; }
    int Source() const { return m_source; }
    bool IsBound() const { return m_bound; }
    // The controller's records this row shows (for the owner's registers bar).
    std::vector<REGINFO*> Records() const;

    CSetBit& MaskCtrl() { return m_mask; }
    CSetMode& PriorityCtrl() { return m_priority; }
    CSetString& HandlerCtrl() { return m_handler; }
    CSetBit& FpCtrl() { return m_fp; }

    // The source's caption with its accelerator mark, e.g. "&7: GPIO Standard:".
    static std::string Caption(IrqSourceKind kind, int source);
    static int SourceCount(IrqSourceKind kind);
    // Register names and bit positions of a source.
    struct Fields {
        std::string maskReg;
        int maskBit = -1;
        std::string priorityReg;
        int priorityFirst = -1;
        std::string handlerReg;
        std::string fpReg;
        int fpBit = -1;
    };
    static Fields FieldsOf(IrqSourceKind kind, int source);
    static std::vector<std::string> PriorityItems(IrqSourceKind kind);
    // Dispatcher options of the project's ICTL module (false without one).
    static bool DispatcherUsed(const CModuleBase* anyModule);
    static bool DispatcherFloats(const CModuleBase* anyModule);

private:
    IrqSourceKind m_kind;
    int m_source;
    bool m_bound = false;
    CModuleBase* m_ctl = nullptr;
    CSetBit m_mask;
    CSetMode m_priority;
    CSetString m_handler;
    CSetBit m_fp;
};

class CCriticalIrqRow : public CInterruptRow {
public:
    CCriticalIrqRow(int source, int subId) : CInterruptRow(IrqSourceKind::Critical, source, subId) {}
};
class CMainIrqRow : public CInterruptRow {
public:
    CMainIrqRow(int source, int subId) : CInterruptRow(IrqSourceKind::Main, source, subId) {}
};
class CPeripheralIrqRow : public CInterruptRow {
public:
    CPeripheralIrqRow(int source, int subId) : CInterruptRow(IrqSourceKind::Peripheral, source, subId) {}
};

// Declares the column headings above a block of rows and embeds the rows; the owning
// module's registers bar also lists the controller's records they show. A heading given
// replaces the first column's default one.
void DeclareInterruptRows(FormBuilder& f, CModule& owner, const std::vector<CInterruptRow*>& rows,
                          const std::string& heading = {});
