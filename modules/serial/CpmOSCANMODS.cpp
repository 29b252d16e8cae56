/*
 * Builds a page with no registers of its own: the base gets a null table and count 0, and the form
 * holds text and links.
 */
#include "modules/serial/CpmOSCANMODS.h"

#include "forms/FormBuilder.h"

CpmOSCANMODS::CpmOSCANMODS(CModuleBase* parent, const ModuleDescriptor& desc)
    : CModule(parent, &desc, nullptr, 0)
{
}

void CpmOSCANMODS::DeclareForm(FormBuilder& f)
{
    f.Static("There are two Ombrel Scallable CAN (osCAN) communication modules:", IDC_HEAD);
    f.Markup(IDC_CAN1, "\xE2\x80\xA2 <A HREF=\"ormix:OSCAN1\">CAN1</A>");
    f.Markup(IDC_CAN2, "\xE2\x80\xA2 <A HREF=\"ormix:OSCAN2\">CAN2</A>");
    f.Stretch();
}
