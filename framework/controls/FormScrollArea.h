#pragma once
// The scrolling pane of a module form. When a control gets the focus (by Tab, a click, a
// validation message or a link) the form scrolls the least amount that shows the whole
// control, and not at all when it is already in view.
#include <QScrollArea>

class CFormScrollArea : public QScrollArea {
public:
    explicit CFormScrollArea(QWidget* parent = nullptr);

    // Scrolls the form that holds the control; false when no form holds it.
    static bool ScrollIntoView(QWidget* control);
    void ScrollTo(QWidget* control);
    // The form pane around a widget, or none.
    static CFormScrollArea* Around(QWidget* w);

protected:
    bool focusNextPrevChild(bool next) override;
};
