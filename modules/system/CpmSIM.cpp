/*
 * Builds a page of links and has no registers of its own. DeclareForm lays out one line per
 * submodule, and the two timer lines come from static helpers that append a link for each numbered
 * channel.
 */
#include "modules/system/CpmSIM.h"

#include "core/TextUtil.h"
#include "forms/FormBuilder.h"

using namespace ormix;

CpmSIM::CpmSIM(CModuleBase* parent, const ModuleDescriptor& desc)
    : CModule(parent, &desc, nullptr, 0)
{
}

namespace {

// Numbers run from 0 to count - 1 and the comma goes before each link except the first, so SLT
// with 2 gives SLT0, SLT1. A count of 0 gives an empty string.
std::string Links(const char* name, int count)
{
    std::string s;
    for (int i = 0; i < count; ++i)
        s += StrFormat("%s<A HREF=ormix:%s%d>%s%d</A>", i ? ", " : "", name, i, name, i);
    return s;
}

} // namespace

std::string CpmSIM::TimerLine()
{
    return StrFormat("\xE2\x80\xA2 <A HREF=\"ormix:GPT\">Eight General Purpose Timers</A> (%s)", Links("GPT", 8).c_str());
}

std::string CpmSIM::SliceTimerLine()
{
    return StrFormat("\xE2\x80\xA2 <A HREF=\"ormix:SLT\">Two Slice Timers</A> (%s)", Links("SLT", 2).c_str());
}

void CpmSIM::DeclareForm(FormBuilder& f)
{
    f.Static("The System Integration Module consists of:", IDC_HEAD);
    f.Markup(IDC_ICTL, "\xE2\x80\xA2 <A HREF=\"ormix:ICTL\">Interrupt Controller (ICTL)</A>");
    f.Markup(IDC_GPIO, "\xE2\x80\xA2 <A HREF=\"ormix:GPIO\">General Purpose I/O Module GPIO)</A>");
    f.Markup(IDC_GPT, TimerLine());
    f.Markup(IDC_SLT, SliceTimerLine());
    f.Markup(IDC_RTC, "\xE2\x80\xA2 <A HREF=\"ormix:RTC\">Real Time Clock Module (RTC)</A>");
    f.Static("See subsections of this module to access individual configuration pages.", IDC_FOOT);
    f.Stretch();
}
