#pragma once
// A tree control with per-item state images that a click can switch (check marks), an
// optional veto on selection changes, and notifications to its owner.
#include <QIcon>
#include <QTreeWidget>
#include <QWidget>

#include <functional>
#include <vector>

class CTreeCtrlEx : public QTreeWidget {
public:
    enum class CheckMode { None, TwoState, ThreeState };

    explicit CTreeCtrlEx(QWidget* parent = nullptr);
    ~CTreeCtrlEx() override;

    void SetCheckMode(CheckMode mode) { m_checkMode = mode; }
    CheckMode GetCheckMode() const { return m_checkMode; }
    void SetMultiSelect(bool on);
    bool MultiSelect() const { return m_multi; }
    // Image i is shown for state i (ids of the strip count from 0 here).
    void SetStateImages(std::vector<QIcon> images) { m_images = std::move(images); }

    // -1: no state (no image).
    static int State(const QTreeWidgetItem* item);
    void SetState(QTreeWidgetItem* item, int state);

    // Where the state image of an item is drawn, in viewport coordinates.
    QRect StateImageRect(QTreeWidgetItem* item) const;
    // What a click on the item's state image does.
    void ClickState(QTreeWidgetItem* item);

    // ---- notifications to the owner ----
    // Before the current item changes; false keeps the old one.
    std::function<bool(QTreeWidgetItem* to)> onSelChanging;
    std::function<void(QTreeWidgetItem* now)> onSelChanged;
    // A key press; true when the owner handled it.
    std::function<bool(QKeyEvent* ev)> onKey;
    // The user switched an item's state.
    std::function<void(QTreeWidgetItem* item)> onStateChanged;

    bool AllowChange(const QModelIndex& to);

protected:
    bool event(QEvent* ev) override;
    void mousePressEvent(QMouseEvent* ev) override;
    void mouseDoubleClickEvent(QMouseEvent* ev) override;
    void keyPressEvent(QKeyEvent* ev) override;

private:
    int NextState(int state) const;
    CheckMode m_checkMode = CheckMode::None;
    bool m_multi = false;
    std::vector<QIcon> m_images;
};

// A view that holds one tree control filling it; the control takes the view's focus.
class CTreeViewEx : public QWidget {
public:
    explicit CTreeViewEx(QWidget* parent = nullptr);
    CTreeCtrlEx* Tree() const { return m_tree; }

protected:
    CTreeCtrlEx* m_tree;
};
