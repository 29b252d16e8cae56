/*
 * Links to the two I2C controllers and edits the noise filter width they share, showing the
 * longest glitch it absorbs as a time. Initialize decides whether the filter register exists, and
 * the later steps follow the same split: without it DeclareForm hides the filter group and
 * Recalculate works with a width of 0.
 */
#include "modules/serial/CpmI2CMODS.h"

#include "core/ClockSource.h"
#include "core/TextUtil.h"
#include "forms/FormBuilder.h"

using namespace ormix;

namespace {

const REGDEF kRegs[] = {
    {"MIFR_INIT", 0x00, 0x0011},
};

} // namespace

CpmI2CMODS::CpmI2CMODS(CModuleBase* parent, const ModuleDescriptor& desc)
    : CModule(parent, &desc, kRegs, REG_COUNT)
{
}

void CpmI2CMODS::Initialize(CProjDocBase* doc)
{
    // The noise filter register exists on the B part only.
    if (!(doc && doc->Globals().isQuorixB))
        SetRegisterCount(0);
    // The register count is settled before the base call, which therefore starts from the right
    // number. A null document is treated as the part without the filter.
    CModule::Initialize(doc);
}

void CpmI2CMODS::DeclareForm(FormBuilder& f)
{
    const bool b = IsQuorixB();
    f.Static("There are two I2C communication modules:", IDC_HEAD);
    f.Markup(IDC_I2C1, "\xE2\x80\xA2 <A HREF=\"ormix:I2C1\">I2C1</A>");
    f.Markup(IDC_I2C2, "\xE2\x80\xA2 <A HREF=\"ormix:I2C2\">I2C2</A>");
    f.Group("Common Settings (both I2C modules)", [&] {
        // The item number is the register value: OFF is 0, and 1 to 15 fill the rest of the
        // four-bit field.
        std::vector<std::string> items = {"OFF"};
        for (int i = 1; i < 16; ++i)
            items.push_back(StrFormat("%d", i));
        f.List(IDC_NOISE_FILTER, m_noiseFilter, "Noise Filter (IPB clocks):", b ? R(MIFR) : nullptr, 4, 7, items, {}, 0,
               "Noise Filter Width (IPB clocks)").InSummary();
        f.Computed(IDC_GLITCH, "Max. Absorbed Glitch Width:").InSummary(m_glitchText);
    }, IDC_COMMON);
    f.Stretch();
    if (!b) {
        ShowControls({IDC_COMMON, IDC_NOISE_FILTER, IDC_GLITCH}, false);
        // The summary entry is separate from the controls, so hiding them is not enough.
        m_glitchText.SetActive(false);
    }
}

void CpmI2CMODS::Recalculate()
{
    // On Quorix the display stays hidden; without the register the width is 0.
    const DerivationTerm ipb = ClockTerm(m_doc, IClockSource::IPB);
    const uint32_t width = RegisterCount() > MIFR ? (Reg(MIFR).value & 0x0F) : 0;
    // Width / IPB, with IPB in single-precision Hz.
    const float ipbHz = static_cast<float>(ipb.value);
    // A width of 15 at 66 MHz gives about 0.23 us. Without a clock the result is 0 instead of a
    // division by zero.
    const float seconds = ipbHz > 0 ? static_cast<float>(width) / ipbHz : 0.0f;
    std::string text;
    // ShowTime's own zero text: a width of 0 reads "OFF".
    ShowTime(IDC_GLITCH, seconds, true, nullptr, nullptr, &text);
    SetControlText(IDC_GLITCH, text);
    m_glitchText.SetText(text);
    SetDerivation(IDC_GLITCH, {"{Noise Filter} / {" + ipb.name + "}",
                               {{"Noise Filter", static_cast<double>(width), "", MakeLinkAddress(IDC_NOISE_FILTER)}, ipb},
                               "", "s"});
}

