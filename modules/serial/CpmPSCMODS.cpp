/*
 * Builds a page without registers: a heading and one link per serial controller, each naming the
 * modes that controller supports.
 */
#include "modules/serial/CpmPSCMODS.h"

#include "core/TextUtil.h"
#include "forms/FormBuilder.h"

using namespace ormix;

CpmPSCMODS::CpmPSCMODS(CModuleBase* parent, const ModuleDescriptor& desc)
    : CModule(parent, &desc, nullptr, 0)
{
}

void CpmPSCMODS::DeclareForm(FormBuilder& f)
{
    static const char* const kUses[6] = {"UART, Codec or AC97 modes", "UART, Codec or AC97 modes", "UART or Codec modes",
                                         "UART mode",                 "UART mode",                 "UART, Codec or IrDA modes"};
    f.Static("There are six Programmable Serial Controllers:", IDC_HEAD);
    // Entry i describes controller i + 1: i = 2 gives PSC3 "UART or Codec modes" under id IDC_LINK
    // + 2.
    for (int i = 0; i < 6; ++i)
        f.Markup(IDC_LINK + i,
                 StrFormat("\xE2\x80\xA2 <A HREF=\"ormix:PSC%d\">PSC%d</A> for %s", i + 1, i + 1, kUses[i]));
    f.Stretch();
}
