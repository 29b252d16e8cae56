#pragma once
// What the clock distribution module answers other modules: frequencies in MHz.
class IClockSource {
public:
    enum Clock { XLB = 0, CORE = 1, IPB = 2, PCI = 3, F_SYSTEM = 4, FRACTIONAL = 5 };
    virtual ~IClockSource() = default;
    // MHz, 0 when the clock is off or cannot be computed.
    virtual float ClockQuery(int clock) const = 0;
};
