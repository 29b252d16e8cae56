#include "PscCodecPages.h"

#include "FormBuilder.h"

void CPscCodecPage::DeclareForm(FormBuilder& f)
{
    f.Static("CODEC Operation");
}

void CPscAc97Page::DeclareForm(FormBuilder& f)
{
    f.Static("AC97 Settings");
}
