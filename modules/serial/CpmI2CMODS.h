#pragma once
// Overview of the two I2C controllers; on QuorixB also the input noise filter they share.
#include "forms/Module.h"
#include "forms/SetCtrl.h"
#include "forms/SummaryText.h"

class CpmI2CMODS : public CModule {
public:
    enum : int { MIFR, REG_COUNT };
    enum : int { IDC_HEAD = 1001, IDC_I2C1, IDC_I2C2, IDC_COMMON = 1010, IDC_NOISE_FILTER, IDC_GLITCH };

    CpmI2CMODS(CModuleBase* parent, const ModuleDescriptor& desc);

    void Initialize(CProjDocBase* doc) override;
    void DeclareForm(FormBuilder& f) override;
    void Recalculate() override;

    CSetMode& NoiseFilterList() { return m_noiseFilter; }

private:
    CSetMode m_noiseFilter;
    CSummaryText m_glitchText{"Maximum Absorbed Gitch Width   "};
};
