#pragma once
// The clock tree drawn with the toolkit, from the same layout as the SVG drawing: boxes in the
// palette's colours (faint for modules that are not included, the warning colour made readable
// for values with a warning), Tab and Shift+Tab between boxes, the arrow keys along the tree,
// Enter or a click to open what a box or edge label stands for.
#include "core/ClockGraph.h"
#include "forms/ClockTreeView.h"

#include <QColor>
#include <QRectF>
#include <QWidget>

#include <functional>
#include <string>

class CClockTreeCanvas : public QWidget {
public:
    struct Colors {
        QColor back, box, border, text, line, warnInk, warnFill, focus;
    };
    static Colors ColorsFor(const QPalette& palette);

    explicit CClockTreeCanvas(QWidget* parent = nullptr);

    void SetGraph(const ClockGraph& graph);
    const ClockGraph& Graph() const { return m_graph; }
    QRectF NodeRect(int node) const;
    QRectF LabelRect(int node) const;
    int FocusedNode() const { return m_focus; }
    // The nodes from top to bottom, the order of Tab.
    const std::vector<int>& Order() const { return m_layout.order; }
    void SetFocusedNode(int node);

    std::function<void(const std::string& link, const std::string& what)> open;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* ev) override;
    void mousePressEvent(QMouseEvent* ev) override;
    void mouseReleaseEvent(QMouseEvent* ev) override;
    void mouseMoveEvent(QMouseEvent* ev) override;
    void keyPressEvent(QKeyEvent* ev) override;
    void focusInEvent(QFocusEvent* ev) override;
    bool focusNextPrevChild(bool next) override;
    bool event(QEvent* ev) override;
    void changeEvent(QEvent* ev) override;

private:
    void Relayout();
    // A node's place from the top, and the node at a place (clamped).
    int Row(int node) const;
    void FocusRow(int row);
    void OpenNode(int node, bool label);
    QString TipOf(int node, bool label) const;

    ClockGraph m_graph;
    clockgraph::Layout m_layout;
    int m_focus = -1;
    int m_pressed = -1;
    bool m_pressedLabel = false;
};

// The view of the clock tree page in widgets (the maker the widget forms install).
IClockTreeView* CreateClockTreeView(QWidget* parent, ClockTreeViewHooks hooks);

// The file "Save as SVG..." writes: the file dialog, replaceable where no dialog may open (empty:
// cancelled).
void SetSvgFileChooser(std::function<std::string(QWidget* parent, const std::string& suggested)> chooser);
