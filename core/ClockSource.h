#pragma once
// What the clock distribution module answers other modules: frequencies in MHz.
#include "core/Derivation.h"

class CProjDocBase;

class IClockSource {
public:
    enum Clock { XLB = 0, CORE = 1, IPB = 2, PCI = 3, F_SYSTEM = 4, FRACTIONAL = 5 };
    virtual ~IClockSource() = default;
    // MHz, 0 when the clock is off or cannot be computed.
    virtual float ClockQuery(int clock) const = 0;
    // MCLK of a PSC in MHz by PSC index: 0, 1, 2 for PSC1 to PSC3, 5 for PSC6; others 0.
    virtual float GetPscMclk(int pscIndex) const { (void)pscIndex; return 0.0f; }
    // True while the IrDA/PSC6 clock comes from the fractional divider, not the PSC6_3 pin.
    virtual bool IrdaClockFromFractionalDivider() const { return true; }
    // The id of the clock module's display of a clock (0: none), the target of links to it.
    virtual int ClockDisplayId(int clock) const { (void)clock; return 0; }
    // The same for the MCLK of a PSC, by PSC index as GetPscMclk.
    virtual int MclkDisplayId(int pscIndex) const { (void)pscIndex; return 0; }
};

// The project's clock module (the first module named "CDM"), or none.
IClockSource* FindClockSource(const CProjDocBase* doc);
// A clock of the project in MHz; 0 without a clock module.
float ProjectClockMHz(const CProjDocBase* doc, int clock);
// A clock as a term of another module's derivation: its name ("IP Bus Clock"), value in Hz and
// a link to its display in the clock module. The value is 0 without a clock module.
DerivationTerm ClockTerm(const CProjDocBase* doc, int clock);
// The MCLK of a PSC (by PSC index) as such a term: "MCLK", in Hz, linked to its display.
DerivationTerm MclkTerm(const CProjDocBase* doc, int pscIndex);
