/*
 * Builds a page that has no registers of its own: a heading and eight lines from TimerLine, each
 * linking to the page of its timer.
 */
#include "modules/interrupts_timers/CpmGPTIMERS.h"

#include "core/TextUtil.h"
#include "forms/FormBuilder.h"

using namespace ormix;

CpmGPTIMERS::CpmGPTIMERS(CModuleBase* parent, const ModuleDescriptor& desc)
    : CModule(parent, &desc, nullptr, 0)
{
}

std::string CpmGPTIMERS::TimerLine(int timer)
{
    // Timer 0 alone is announced with the watchdog.
    const char* what = timer == 0 ? "timer with Watchdog feature " : "standard timer";
    return StrFormat("\xE2\x80\xA2 <A HREF=\"ormix:GPT%d\">GPT%d</A> %s (Timer, PWM, IC, OC, GPIO)", timer, timer, what);
}

void CpmGPTIMERS::DeclareForm(FormBuilder& f)
{
    f.Static("There are eight General Purpose Timer modules:", IDC_HEAD);
    for (int t = 0; t < 8; ++t)
        f.Markup(IDC_TIMER + t, TimerLine(t));
    f.Stretch();
}
