#include "modules/interrupts_timers/CpmSLTIMERS.h"

#include "forms/FormBuilder.h"

CpmSLTIMERS::CpmSLTIMERS(CModuleBase* parent, const ModuleDescriptor& desc)
    : CModule(parent, &desc, nullptr, 0)
{
}

void CpmSLTIMERS::DeclareForm(FormBuilder& f)
{
    f.Static("There are two Slice Timer modules:", IDC_HEAD);
    f.Markup(IDC_SLT0, "\xE2\x80\xA2 <A HREF=\"ormix:SLT0\">SLT0</A> using critical interrupt source");
    f.Markup(IDC_SLT1, "\xE2\x80\xA2 <A HREF=\"ormix:SLT1\">SLT1</A> using main interrupt source");
    f.Stretch();
}
