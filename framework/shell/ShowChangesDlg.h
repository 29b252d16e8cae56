#pragma once
// File > Show Changes, in two views: what the user changed since the project was opened (the
// header a save writes now against the one it would have written then), and everything the
// next save writes, as a unified diff against the file on disk. Read-only, changed lines
// coloured; the first view is the one it opens with.
#include <QDialog>

#include <string>

class CProjDocBase;
class QPlainTextEdit;
class QLabel;
class QRadioButton;

class CShowChangesDlg : public QDialog {
public:
    enum class View { SinceOpened, AgainstFile };

    // opened: the header a save would have written when the project was opened (empty while
    // not known); it lives as long as the dialog.
    CShowChangesDlg(CProjDocBase& doc, const std::string& opened, QWidget* parent);
    // Computes the preview again (the project may have changed since).
    void Refresh();
    void SetView(View view);
    View CurrentView() const;
    QString DiffText() const;
    QString StatusText() const;

private:
    CProjDocBase& m_doc;
    const std::string& m_opened;
    QRadioButton* m_sinceOpened;
    QRadioButton* m_againstFile;
    QPlainTextEdit* m_text;
    QLabel* m_status;
};
