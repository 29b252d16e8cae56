#pragma once
#include "app/CommandLine.h"

// --settings [--json]: every setting of the included modules with its caption path and value,
// the computed values and the warnings, one line each. A header alone is its own project (the
// variant from the header), so that git can use it as a diff driver; exit 0 when listed, 2 when
// the project cannot be opened (a diff driver that fails stops git, so warnings do not count).
int RunSettings(const CommandLine& cl);

// --compare OLD NEW [--json]: the settings, computed values, warnings and registers that differ;
// 0 when nothing does, 1 when something does, 2 when either cannot be opened.
int RunCompare(const CommandLine& cl);
