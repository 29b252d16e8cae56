#pragma once
// File > Show Changes: the header the next save would write, as a unified diff against the
// file on disk, read-only, with the changed lines coloured.
#include <QDialog>

class CProjDocBase;
class QPlainTextEdit;
class QLabel;

class CShowChangesDlg : public QDialog {
public:
    CShowChangesDlg(CProjDocBase& doc, QWidget* parent);
    // Computes the preview again (the project may have changed since).
    void Refresh();
    QString DiffText() const;
    QString StatusText() const;

private:
    CProjDocBase& m_doc;
    QPlainTextEdit* m_text;
    QLabel* m_status;
};
