#pragma once
// The warnings list: every active warning of the project, and the way to the setting that
// causes it.
#include "core/ProjDocBase.h"

#include <QWidget>

#include <functional>
#include <set>
#include <utility>

class QCheckBox;
class QTreeWidget;
class QTreeWidgetItem;
class IModuleHost;

class CBarWarnView : public QWidget, public IDocView {
public:
    CBarWarnView(CProjDocBase& doc, IModuleHost* host, QWidget* parent = nullptr);
    ~CBarWarnView() override;

    // Escape in the list: the shown form takes the keyboard.
    std::function<void()> focusForm;

    // Marks a rebuild for the next idle tick.
    void RequestRebuild();
    bool RebuildPending() const { return m_pending; }
    void Rebuild();
    int RebuildCount() const { return m_rebuilds; }
    // Double click, Enter or Space: acts only with exactly one row selected.
    void GoToSelectedWarning();

    QTreeWidget* List() const { return m_list; }
    QCheckBox* ShowAllBox() const { return m_showAll; }
    // The entry a row stands for, while it is still in the document's list.
    const WarningEntry* EntryOf(const QTreeWidgetItem* row) const;

    void OnUpdate(void* sender, int hint, void* object) override;
    // A few rows and the check box: the bar's natural height.
    QSize sizeHint() const override;

protected:
    void showEvent(QShowEvent* ev) override;
    bool eventFilter(QObject* obj, QEvent* ev) override;

private:
    using Key = std::pair<const CModuleBase*, uint32_t>;
    CProjDocBase& m_doc;
    IModuleHost* m_host;
    QTreeWidget* m_list;
    QCheckBox* m_showAll;
    bool m_pending = false;
    bool m_firstShow = true;
    int m_rebuilds = 0;
};
