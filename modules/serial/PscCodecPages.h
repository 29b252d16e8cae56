#pragma once
// The codec and AC97 pages of a serial controller.
#include "PscPage.h"

class CPscCodecPage : public CPscPage {
public:
    explicit CPscCodecPage(CpmPSC& psc) : CPscPage(psc, CpmPSC::PAGE_CODEC) {}
    void DeclareForm(FormBuilder& f) override;
    // The codec bit clock in MHz while clocks are generated internally, else 0.
    float BitClockMHz() const { return 0.0f; }
};

class CPscAc97Page : public CPscPage {
public:
    explicit CPscAc97Page(CpmPSC& psc) : CPscPage(psc, CpmPSC::PAGE_AC97) {}
    void DeclareForm(FormBuilder& f) override;
};
