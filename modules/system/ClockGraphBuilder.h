#pragma once
// The project's clock tree, from what the modules already compute: every computed frequency of
// every module whose derivation starts from another clock of the tree hangs below that clock,
// with the factor of its derivation on the edge. The sources are the external clock (and EXTAL
// and the PSC6_3 pin where something uses them); the 48 MHz users, the SDRAM bus and the ATA
// timing, which show no frequency of their own, hang below the clock they run on.
#include "core/ClockGraph.h"

class CProjDocBase;

// Warnings as the warnings list shows them: of included modules only, unless showAll.
ClockGraph BuildClockGraph(CProjDocBase& doc, bool showAllWarnings = false);
