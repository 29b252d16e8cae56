/*
 * Reaches the clock module through the project document; without a document or module the
 * frequency is 0.
 */
#include "core/ClockSource.h"

#include "core/ProjDocBase.h"

IClockSource* FindClockSource(const CProjDocBase* doc)
{
    return doc ? doc->ClockSource() : nullptr;
}

float ProjectClockMHz(const CProjDocBase* doc, int clock)
{
    const IClockSource* src = FindClockSource(doc);
    return src ? src->ClockQuery(clock) : 0.0f;
}
