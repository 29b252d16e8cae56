#pragma once
// A tiny project in a temporary folder, shown in a main window: a group of two numeric
// modules (one with a child that has only hidden registers), a module whose registers bar
// also lists another module's record, two more modules and the user definitions.
#include "app/ProjDoc.h"
#include "core/ProjDocBase.h"
#include "forms/FormBuilder.h"
#include "forms/Module.h"
#include "forms/SetCtrl.h"
#include "shell/MainFrame.h"
#include "TempDir.h"

#include <QScrollArea>
#include <QTreeWidgetItem>
#include <QUrl>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CTestNumber : public CModule {
public:
    enum { CONFIG, COUNT, SECRET, REG_COUNT };
    enum : int { IDC_ENABLE = 1001, IDC_COUNT = 1002, IDC_NAME = 1003, IDC_WARN = 1500 };
    static const REGDEF kRegs[];
    CTestNumber(CModuleBase* parent, const ModuleDescriptor& d) : CModule(parent, &d, kRegs, REG_COUNT) {}
    void DeclareForm(FormBuilder& f) override;
    void CheckConsistency() override;
    CSetBit m_enable;
    CSetValue m_count;
};

// Only hidden registers: the registers bar falls back to the parent.
class CTestHidden : public CModule {
public:
    static const REGDEF kRegs[];
    CTestHidden(CModuleBase* parent, const ModuleDescriptor& d) : CModule(parent, &d, kRegs, 1) {}
};

// Its bar also lists A's CONFIG record, after a separator.
class CTestLinked : public CModule {
public:
    static const REGDEF kRegs[];
    CTestLinked(CModuleBase* parent, const ModuleDescriptor& d) : CModule(parent, &d, kRegs, 1) {}
    void DeclareForm(FormBuilder& f) override;
    void AfterLoad() override;
    CSetValue m_value;
};

// No registers: a grouping module without a check mark.
class CTestGroup : public CModule {
public:
    CTestGroup(CModuleBase* parent, const ModuleDescriptor& d) : CModule(parent, &d, nullptr, 0) {}
};

class CTestDoc : public CProjDocBase {
public:
    CModuleBase* CreateModule(const ModuleDescriptor* d, CModuleBase* parent) override;
};

struct GuiProject {
    explicit GuiProject(const std::string& extraHeader = {});
    ~GuiProject();

    // Runs posted work (idle steps) until nothing is left.
    static void Idle();
    CModuleBase* M(const std::string& name) const;
    CTestNumber* Num(const std::string& name) const;
    QTreeWidgetItem* Item(const std::string& name) const;
    int State(const std::string& name) const;
    // Clicks the module's state image in the tree.
    void ClickMark(const std::string& name);
    // Clicks the module's label in the tree.
    void ClickItem(const std::string& name);

    TempDir dir{"gui"};
    std::string header;
    CTestDoc doc;
    std::unique_ptr<CMainFrame> frame;
    std::vector<QUrl> launched;
};

// Records every hint the document announces.
class HintSpy : public IDocView {
public:
    explicit HintSpy(CProjDocBase& doc) : m_doc(doc) { doc.AddView(this); }
    ~HintSpy() override { m_doc.RemoveView(this); }
    void OnUpdate(void*, int hint, void* object) override { hints.push_back({hint, object}); }
    int Count(int hint) const;
    std::vector<std::pair<int, void*>> hints;

private:
    CProjDocBase& m_doc;
};

// Settings of the window (placement, bars) as a first run finds them.
void ClearWindowSettings();

// The example project in a window of the default size, as either chip variant.
struct ExampleWindow {
    explicit ExampleWindow(bool quorixB = false);
    ~ExampleWindow();
    // Shows a module (through the tree, as a link does) and lets the window settle.
    CModule* Show(const std::string& name, const std::string& kind = {});
    static QScrollArea* Area(CModule* m) { return qobject_cast<QScrollArea*>(m->Form()); }
    // Shows every module with a form of its own in turn, and hands it over once it is shown.
    void ForEachForm(const std::function<void(CModule*)>& visit);

    TempDir dir{"layout"};
    CProjDoc doc;
    std::unique_ptr<CMainFrame> frame;
};
