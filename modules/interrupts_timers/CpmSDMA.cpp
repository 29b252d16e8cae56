#include "modules/interrupts_timers/CpmSDMA.h"

#include "core/ProgramInfo.h"
#include "forms/FormBuilder.h"
#include "modules/interrupts_timers/DmaTool.h"

namespace {

// INTMASK starts with all bits set. As the enable boxes are ticked when their bit is clear, all
// three start unticked.
const REGDEF kRegs[] = {
    {"PTDCNTRL_INIT", 0, 0x02},   {"INTMASK_INIT", 0xFFFFFFFF, 0x04}, {"API_USE", 0, 0x202},
    {"API_INITREGS", 0, 0x202},   {"API_INITAPI", 0, 0x202},          {"API_INITIMAGE", 0, 0x202},
    {"API_INITIMAGE_OFFSET", 0, 0x02},
};

} // namespace

CpmSDMA::CpmSDMA(CModuleBase* parent, const ModuleDescriptor& desc)
    : CModule(parent, &desc, kRegs, REG_COUNT)
{
}

void CpmSDMA::DeclareForm(FormBuilder& f)
{
    f.Group("Corrix Initialization", [&] {
        f.RadioGroup([&] {
            f.Radio(IDC_REGS_ONLY, m_regsOnly, "Registers-only Initialization", R(API_USE), 15, true)
                .InSummary(Summary::LabelWhenSet);
            f.Radio(IDC_USE_API, m_useApi, "Use BSP's Corrix API to initialize the Corrix ", R(API_USE), 15, false,
                    "Use BSP's Corrix API to initialize the Corrix").InSummary(Summary::LabelWhenSet);
        });
        f.Check(IDC_INIT_REGS, m_initRegs, "Initialize Corrix Registers", R(API_INITREGS), 15)
            .InSummary(Summary::LabelWhenSet | Summary::ContinueComma);
        f.Check(IDC_INIT_API, m_initApi, "Initialize Corrix API", R(API_INITAPI), 15)
            .InSummary(Summary::LabelWhenSet | Summary::ContinueComma);
        f.Check(IDC_INIT_IMAGE, m_initImage, "Load Corrix Image", R(API_INITIMAGE), 15)
            .InSummary(Summary::LabelWhenSet | Summary::ContinueComma);
        f.Number(IDC_IMAGE_OFFSET, m_imageOffset, "SRAM Image Offset:", R(API_INITIMAGE_OFFSET), 0, 15,
                 {.hex = true, .zeroAllowed = true, .width = 8}).InSummary();
    });
    f.Group("Corrix Interrupts", [&] {
        // Enabled means unmasked.
        f.Check(IDC_INT_DEBUG, m_intDebug, "Debug Interrupt Enable", R(INTMASK), 0, true)
            .InSummary(Summary::EnabledDisabled);
        f.Check(IDC_INT_TEA, m_intTea, "TEA Interrupt Enable", R(INTMASK), 3, true).InSummary(Summary::EnabledDisabled);
        f.Check(IDC_INT_EU3, m_intEu3, "Execution Unit 3 Interrupt Enable", R(INTMASK), 12, true)
            .InSummary(Summary::EnabledDisabled);
    });
    f.Group("Corrix Mescellanous Settings", [&] {
        f.Check(IDC_PREFETCH_DISABLE, m_prefetchDisable, "CommBus Pre-fetch Disable", R(PTDCNTRL), 15)
            .InSummary(Summary::YesNo);
        f.Check(IDC_IGNORE_TEA, m_ignoreTea, "Ignore TEA (do not halt task)", R(PTDCNTRL), 1).InSummary(Summary::YesNo);
    });
    f.Group("Corrix Task Start/Stop Control and Task Interrupts", [&] {
        f.Static("Use Corrix API calls to start/stop tasks with or without generating interrupts", IDC_TASK_NOTE);
    });
    f.Group("Corrix Tasks", [&] {
        f.Static("If a custom DMA functionality is needed, use the Corrix Ormix to configure DMA tasks and to build the "
                 "Corrix microcode image. The tool does not need to be used when using one of the standard pre-built "
                 "RTOS images.",
                 IDC_TOOL_NOTE);
        f.Button(IDC_RUN_TOOL, "Run Corrix GUI Tool for Current Project", [this] {
            if (m_doc)
                RunDmaTool(*m_doc);
        });
        f.Markup(IDC_CONTACT, "For more information about Corrix GUI, contact <A HREF=\"" +
                                  FeedbackLink("Quorix Corrix GUI Question") + "\">" +
                                  FeedbackAddress() + "</A>");
    });
    f.Group("Interrupt Controller Settings", [&] { DeclareInterruptRows(f, *this, {&m_irq}); });
    f.Stretch();
}

void CpmSDMA::UpdateControlStates()
{
    const bool api = m_useApi.IsChecked();
    EnableControls({IDC_INIT_REGS, IDC_INIT_API}, api);
    EnableControl(IDC_INIT_IMAGE, api && m_initApi.IsChecked());
    // With the API and its initialization chosen but the register box clear, the image box is open
    // while this offset stays disabled.
    EnableControl(IDC_IMAGE_OFFSET, api && m_initRegs.IsChecked() && m_initApi.IsChecked() && m_initImage.IsChecked());
}
