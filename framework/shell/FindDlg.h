#pragma once
// Edit > Find: a search field over every setting, register and warning of the project; the
// results follow the typing, and choosing one opens its module at the setting or register.
#include "shell/SearchIndex.h"

#include <QDialog>

#include <functional>

class QLineEdit;
class QListWidget;

class CFindDlg : public QDialog {
public:
    CFindDlg(const CSearchIndex& index, QWidget* parent);
    void Search(const QString& text);
    // Opens what result row shows.
    void Choose(int row);
    const std::vector<SearchHit>& Hits() const { return m_hits; }
    QLineEdit* Field() const { return m_field; }
    QListWidget* Results() const { return m_list; }
    // Goes to a hit (the main window knows how).
    std::function<void(const SearchHit&)> go;

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override;

private:
    const CSearchIndex& m_index;
    QLineEdit* m_field;
    QListWidget* m_list;
    std::vector<SearchHit> m_hits;
};
