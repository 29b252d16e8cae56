#pragma once
// "Import Module Settings": copies the register values of one module into another of the
// same kind, from the current project or from another project loaded for the purpose.
#include "core/ProjDocBase.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CModuleBase;
class QCheckBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;

class CImportDlg : public QDialog, public IDocView {
public:
    // Makes the document another project is loaded into (the editor's document type).
    using DocumentFactory = std::function<std::unique_ptr<CProjDocBase>()>;
    // Asks for the project file to import from; empty when the user cancels.
    using FileAsker = std::function<std::string(QWidget* parent)>;

    CImportDlg(CProjDocBase* doc, DocumentFactory makeDocument, QWidget* parent = nullptr);
    ~CImportDlg() override;

    // The Module menu command: the destination becomes the module selected in the tree.
    void Open(CModuleBase* selected);
    void SetFileAsker(FileAsker asker) { m_askFile = std::move(asker); }

    // "Other Project...": asks for a file and loads it; false when nothing was loaded.
    bool ChooseOtherProject();
    // Loads another project as the source; a failure keeps the previous source project.
    bool LoadOtherProject(const std::string& path);
    // "Current Project": the other project is discarded.
    void UseCurrentProject();
    // "Go To Item": shows the destination module.
    void GoToDestination();
    // OK; true when a module was changed.
    bool Import();

    CModuleBase* Destination() const;
    CModuleBase* Source() const;
    CProjDocBase* OtherProject() const { return m_other.get(); }
    // The register indexes of the checked items.
    std::vector<int> CheckedRegisters() const;

    QListWidget* DestinationList() const { return m_destList; }
    QListWidget* SourceList() const { return m_srcList; }
    QListWidget* RegisterList() const { return m_regList; }
    QLabel* SourceProjectLine() const { return m_srcLine; }
    QRadioButton* AllRegistersChoice() const { return m_all; }
    QRadioButton* SelectedRegistersChoice() const { return m_selected; }
    QCheckBox* MassImportCheck() const { return m_mass; }
    QPushButton* OkButton() const { return m_ok; }
    QPushButton* CurrentProjectButton() const { return m_current; }

    // The text of a register in the check list.
    static std::string RegisterItemText(const CModuleBase& module, const REGINFO& reg);

    void OnUpdate(void* sender, int hint, void* object) override;

private:
    void FillDestinations(CModuleBase* preselect);
    void FillSources();
    void FillRegisters();
    void FillSourceLine();
    void UpdateEnabling();
    CProjDocBase* SourceDocument() const;

    CProjDocBase* m_doc;
    DocumentFactory m_makeDocument;
    FileAsker m_askFile;
    std::unique_ptr<CProjDocBase> m_other;
    bool m_filling = false;

    QListWidget* m_destList = nullptr;
    QListWidget* m_srcList = nullptr;
    QListWidget* m_regList = nullptr;
    QLabel* m_srcLine = nullptr;
    QProgressBar* m_progress = nullptr;
    QRadioButton* m_all = nullptr;
    QRadioButton* m_selected = nullptr;
    QCheckBox* m_mass = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_goTo = nullptr;
    QPushButton* m_otherProject = nullptr;
    QPushButton* m_current = nullptr;
};
