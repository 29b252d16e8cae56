#pragma once
// File > Compare With...: what differs between the open project and another project folder or
// header, the saved header or the backup, setting by setting, as --compare lists it. A row
// opens its setting in the form.
#include "forms/SettingsCompare.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <string>

class CMainFrame;
class CProjDocBase;
class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class CCompareDlg : public QDialog {
public:
    // Makes the document another project is read into (the program's module factory).
    using DocumentFactory = std::function<std::unique_ptr<CProjDocBase>()>;
    enum Source { SavedHeader, Backup, OtherProject };

    CCompareDlg(CProjDocBase& doc, DocumentFactory makeDocument, QWidget* parent);

    // Compares the open project with the source chosen in the dialog; false when that cannot
    // be opened.
    bool Compare();
    // Chooses a source (a path for OtherProject) and compares.
    bool CompareWith(Source source, const std::string& path = {});
    // Opens the setting behind a row of the table.
    void OpenRow(QTreeWidgetItem* item);

    const SettingsComparison& Comparison() const { return m_result; }
    QTreeWidget* Table() const { return m_table; }
    QComboBox* SourceList() const { return m_source; }
    QLineEdit* PathField() const { return m_path; }
    QString StatusText() const;
    // The change a row shows; none for the heading of a group of rows.
    const SettingChange* ChangeOf(QTreeWidgetItem* item) const;

    // Goes to a change's setting (the main window knows how).
    std::function<void(const SettingChange&)> open;
    // Asks for a header or folder to compare with; empty: cancelled. A file dialog by default.
    std::function<std::string(bool folder)> askPath;

private:
    std::string SourcePath() const;
    void UpdateEnabling();
    void Fill();
    void Browse(bool folder);

    CProjDocBase& m_doc;
    DocumentFactory m_makeDocument;
    SettingsComparison m_result;
    bool m_ok = false;
    QComboBox* m_source;
    QLineEdit* m_path;
    QPushButton* m_header;
    QPushButton* m_folder;
    QPushButton* m_compare;
    QTreeWidget* m_table;
    QPushButton* m_openRow;
    QLabel* m_status;
};

// Puts File > Compare With... after Show Changes; the dialog is made at its first use and
// compares again each time it is asked for.
QAction* InstallCompareCommand(CMainFrame& frame, CCompareDlg::DocumentFactory makeDocument);
