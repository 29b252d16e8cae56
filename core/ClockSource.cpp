#include "core/ClockSource.h"

#include "core/ModuleBase.h"

IClockSource* FindClockSource(const CProjDocBase* doc)
{
    return dynamic_cast<IClockSource*>(FindModule(doc, "CDM"));
}

float ProjectClockMHz(const CProjDocBase* doc, int clock)
{
    const IClockSource* src = FindClockSource(doc);
    return src ? src->ClockQuery(clock) : 0.0f;
}
