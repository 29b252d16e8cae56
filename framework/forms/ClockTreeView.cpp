/*
 * Keeps one installed maker function and forwards view creation to it, returning null without one.
 */
#include "forms/ClockTreeView.h"

namespace {

ClockTreeViewMaker g_maker = nullptr;

} // namespace

void SetClockTreeViewMaker(ClockTreeViewMaker maker)
{
    g_maker = maker;
}

IClockTreeView* MakeClockTreeView(QWidget* parent, ClockTreeViewHooks hooks)
{
    return g_maker ? g_maker(parent, std::move(hooks)) : nullptr;
}
