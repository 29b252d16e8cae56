#pragma once
// The clock tree page's drawing, as the page's module sees it: a view made inside the form that
// shows a graph and reports what the user asks for. The widgets are the editor's
// (controls/ClockTreeCanvas.h), which installs its maker with the widget forms.
#include "core/ClockGraph.h"

#include <functional>
#include <string>

class QWidget;

struct ClockTreeViewHooks {
    // A box or an edge label was clicked, or Enter pressed on a box: the link behind it and
    // the name of what was chosen.
    std::function<void(const std::string& link, const std::string& what)> open;
    // "Save as SVG..." chose a file.
    std::function<void(const std::string& path)> saveSvg;
    // Where the file dialog starts.
    std::function<std::string()> suggestedSvgPath;
    // The view is going away with its form.
    std::function<void()> gone;
};

class IClockTreeView {
public:
    virtual ~IClockTreeView() = default;
    virtual void SetGraph(const ClockGraph& graph) = 0;
    virtual bool IsShown() const = 0;
    virtual QWidget* Widget() = 0;
};

// Makes the view as the last item of parent's layout; it lives as long as parent. None without
// the widget side (batch runs).
using ClockTreeViewMaker = IClockTreeView* (*)(QWidget* parent, ClockTreeViewHooks hooks);
void SetClockTreeViewMaker(ClockTreeViewMaker maker);
IClockTreeView* MakeClockTreeView(QWidget* parent, ClockTreeViewHooks hooks);
