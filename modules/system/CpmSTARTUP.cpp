/*
 * Lets the user pick which modules are initialized before main(), one check box per register bit.
 * A single table, Boxes(), gives each box its id, register, bit, caption and group title.
 * DeclareForm walks it to build the form and SummaryLineText walks it to write the summary, so the
 * row order decides both. UpdateControlStates adds the rules the table can't express: FEC and ATA
 * depend on GPIO, and a core action offered in several passes may be chosen in only one.
 */
#include "modules/system/CpmSTARTUP.h"

#include "core/TextUtil.h"
#include "forms/FormBuilder.h"

using namespace ormix;

namespace {

// The rows follow the AUTOINIT_ enum, whose values the box table uses as register numbers. A new
// register needs the same position in both, and REG_COUNT must equal the row count.
const REGDEF kRegs[] = {
    {"AUTOINIT_SYS", 0, 0x04},   {"AUTOINIT_TIMERS", 0, 0x04}, {"AUTOINIT_DMA", 0, 0x04},    {"AUTOINIT_COMM", 0, 0x04},
    {"AUTOINIT_GPIO", 0, 0x04},  {"AUTOINIT_ATA", 0, 0x04},    {"AUTOINIT_PCI", 0, 0x04},    {"AUTOINIT_ICTL", 0, 0x04},
    {"AUTOINIT_CORE_0", 0, 0x04}, {"AUTOINIT_CORE_1", 0, 0x04}, {"AUTOINIT_CORE_F", 0, 0x04},
};

// Titles are compared by text and a new group starts wherever the title changes between rows, so
// the rows of one group must stay together or its title appears twice.
const char* const G1 = "1. Halyon CORE (early in startup.c code)";
const char* const G2 = "2. Quorix System Modules";
const char* const G2C = "2. Halyon CORE (second chance)";
const char* const G3 = "3. Corrix";
const char* const G4 = "4. SIM Timer Modules";
const char* const G5 = "5. GPIO Module";
const char* const G6 = "6. Communication Modules";
const char* const G7 = "7. Miscellanous";
const char* const G8 = "8. Halyon CORE (third chance)";

// SummaryLineText cuts these captions apart: it needs the exact prefix "CORE - " and takes the
// next word as the action name, so rewording a caption changes the summary too.
const char* const kHid = "CORE - HID (power management, etc., except caches)";
const char* const kMsr = "CORE - MSR register (except MMU and Interrupts)";
const char* const kMmu = "CORE - MMU (MSR, DBATs, IBATs)";
const char* const kCaches = "CORE - Caches (HID0)";

using S = CpmSTARTUP;

// Each core action can be chosen in one pass only.
const std::vector<std::vector<int>> kAlternatives = {
    {S::IDC_CORE1_HID, S::IDC_COREF_HID},
    {S::IDC_CORE1_MSR, S::IDC_COREF_MSR},
    {S::IDC_CORE0_MMU, S::IDC_CORE1_MMU, S::IDC_COREF_MMU},
    {S::IDC_CORE0_CACHES, S::IDC_CORE1_CACHES, S::IDC_COREF_CACHES},
};

} // namespace

// Built once, on the first call, and kept until the program ends, so pointers to its rows stay
// valid. No register and bit pair occurs twice. A core action has the same bit number in each
// pass: MMU is bit 4 in AUTOINIT_CORE_0, AUTOINIT_CORE_1 and AUTOINIT_CORE_F.
const std::vector<CpmSTARTUP::Box>& CpmSTARTUP::Boxes()
{
    static const std::vector<Box> boxes = [] {
        std::vector<Box> b = {
            {IDC_CORE0_MMU, AUTOINIT_CORE_0, 4, kMmu, G1},
            {IDC_CORE0_CACHES, AUTOINIT_CORE_0, 6, kCaches, G1},
            {IDC_CDM, AUTOINIT_SYS, 0, "CDM - Clock Distribution Module", G2},
            {IDC_XLARB, AUTOINIT_SYS, 2, "XLARB - XLB Bus Arbiter", G2},
            {IDC_LPC, AUTOINIT_SYS, 4, "LPC - LocalPlus Controller", G2},
            {IDC_IPBI, AUTOINIT_SYS, 6, "IPBI - Memory Mapping (except SDRAM)", G2},
            {IDC_CORE1_HID, AUTOINIT_CORE_1, 0, kHid, G2C},
            {IDC_CORE1_MSR, AUTOINIT_CORE_1, 2, kMsr, G2C},
            {IDC_CORE1_MMU, AUTOINIT_CORE_1, 4, kMmu, G2C},
            {IDC_CORE1_CACHES, AUTOINIT_CORE_1, 6, kCaches, G2C},
            {IDC_CORRIX, AUTOINIT_DMA, 0, "Corrix Module", G3},
            {IDC_SLT0, AUTOINIT_TIMERS, 0, "SLT0", G4},
            {IDC_SLT1, AUTOINIT_TIMERS, 1, "SLT1", G4},
            {IDC_RTC, AUTOINIT_TIMERS, 2, "RTC", G4},
        };
        static const char* const gpt[] = {"GPT0", "GPT1", "GPT2", "GPT3", "GPT4", "GPT5", "GPT6", "GPT7"};
        for (int i = 0; i < 8; ++i)
            b.push_back({IDC_GPT0 + i, AUTOINIT_TIMERS, 4 + i, gpt[i], G4});
        b.push_back({IDC_GPIO, AUTOINIT_GPIO, 0, "SIM.GPIO Modules and Pin Multiplexers", G5});
        static const char* const psc[] = {"PSC1", "PSC2", "PSC3", "PSC4", "PSC5", "PSC6"};
        for (int i = 0; i < 6; ++i)
            b.push_back({IDC_PSC1 + i, AUTOINIT_COMM, i, psc[i], G6});
        const std::vector<Box> rest = {
            {IDC_I2C2, AUTOINIT_COMM, 6, "I2C2", G6},
            {IDC_I2C1, AUTOINIT_COMM, 7, "I2C1", G6},
            {IDC_SPI, AUTOINIT_COMM, 8, "SPI", G6},
            {IDC_CAN1, AUTOINIT_COMM, 9, "CAN1", G6},
            {IDC_CAN2, AUTOINIT_COMM, 10, "CAN2", G6},
            {IDC_FEC, AUTOINIT_COMM, 11, "FEC - Fast Ethernet Controller (MII requires GPIO ready)", G6},
            {IDC_BDLC, AUTOINIT_COMM, 12, "BDLC - Byte Data Link Controller (J1850)", G6},
            {IDC_ATA, AUTOINIT_ATA, 0, "ATA - Disk Interface (requires GPIO ready)", G7},
            {IDC_PCI, AUTOINIT_PCI, 0, "PCI - PCI Local Bus Controller", G7},
            {IDC_ICTL, AUTOINIT_ICTL, 0, "ICTL - Interrupt Controller", G7},
            {IDC_COREF_HID, AUTOINIT_CORE_F, 0, kHid, G8},
            {IDC_COREF_MSR, AUTOINIT_CORE_F, 2, kMsr, G8},
            {IDC_COREF_MMU, AUTOINIT_CORE_F, 4, kMmu, G8},
            {IDC_COREF_CACHES, AUTOINIT_CORE_F, 6, kCaches, G8},
            {IDC_COREF_INTERRUPTS, AUTOINIT_CORE_F, 8, "CORE - Interrupts (MSR)", G8},
        };
        b.insert(b.end(), rest.begin(), rest.end());
        return b;
    }();
    return boxes;
}

CpmSTARTUP::CpmSTARTUP(CModuleBase* parent, const ModuleDescriptor& desc)
    : CModule(parent, &desc, kRegs, REG_COUNT)
{
    AddSummaryItem(&m_summary, 0);
}

std::string CpmSTARTUP::SummaryLineText(bool withValue)
{
    std::string s = "Modules Initialized by __pre_main Startup code";
    if (!withValue)
        return s;
    // Module names in form order; the core actions of one pass become "CORE (MMU, caches)".
    std::vector<std::string> items;
    const char* coreGroup = nullptr;
    std::string coreActions;
    auto flushCore = [&] {
        if (coreGroup && !coreActions.empty())
            items.push_back("CORE (" + coreActions + ")");
        coreGroup = nullptr;
        coreActions.clear();
    };
    for (const Box& b : Boxes()) {
        const bool core = std::string(b.caption).rfind("CORE - ", 0) == 0;
        // A run of core actions ends at the next row that isn't core, checked or not, or at a core
        // row of another group. With MMU and caches checked in the first pass, the CDM row adds
        // "CORE (MMU, caches)" to the list.
        if (!core || (coreGroup && std::string(coreGroup) != b.group))
            flushCore();
        if (!m_boxes[static_cast<size_t>(b.id - IDC_BOX_FIRST)].IsChecked())
            continue;
        std::string caption = b.caption;
        if (core) {
            coreGroup = b.group;
            // 7 is the length of "CORE - ": "CORE - Caches (HID0)" becomes "Caches (HID0)", then
            // "Caches" and finally "caches".
            std::string action = caption.substr(7);
            action = action.substr(0, action.find(' '));
            if (action == "Caches" || action == "Interrupts")
                action[0] = static_cast<char>(action[0] - 'A' + 'a');
            coreActions += (coreActions.empty() ? "" : ", ") + action;
            continue;
        }
        // A caption without " - ", such as SLT0, is kept whole because find returns npos.
        items.push_back(caption.substr(0, caption.find(" - ")));
    }
    // The table ends with core actions, so no later row closes their run; without this call the
    // third pass would be missing from the summary.
    flushCore();
    if (items.empty())
        return s + ": none";
    std::string out = s + ":";
    std::string line;
    for (size_t i = 0; i < items.size(); ++i) {
        std::string piece = items[i] + (i + 1 < items.size() ? "," : "");
        // The limit counts the comma but not the indent: after 60 characters a piece of 7 still
        // fits (60 + 1 + 7 = 68), while one of 8 starts a new line.
        if (!line.empty() && line.size() + 1 + piece.size() > 68) {
            out += "\n        " + line;
            line.clear();
        }
        line += (line.empty() ? "" : " ") + piece;
    }
    out += "\n        " + line;
    return out;
}

void CpmSTARTUP::DeclareForm(FormBuilder& f)
{
    f.Static("pre-\"main()\" Automatic Module Initialization");
    const char* current = nullptr;
    std::vector<const Box*> pending;
    // Emits the group collected so far. The first call finds no title and does nothing; the call
    // after the loop is needed for the last group.
    auto flush = [&] {
        if (!current)
            return;
        f.Group(current, [&] {
            for (const Box* b : pending)
                f.Check(b->id, BoxCtrl(b->id), b->caption, R(b->reg), b->bit);
        });
        pending.clear();
    };
    for (const Box& b : Boxes()) {
        if (!current || std::string(current) != b.group) {
            flush();
            current = b.group;
        }
        pending.push_back(&b);
    }
    flush();
    f.Static("Note1: The order of module initialization actions is coded in the \"appconfig.c\" file in your project. "
             "The sequence numbers in each group-box here and the TAB-key order reflects the default order.");
    f.Static("Note2: Any module can be (re)-initialized manually using \"ioctl(XX, XX_INIT, NULL)\" system call (XX is "
             "the module identifier)");
    f.Stretch();
}

void CpmSTARTUP::UpdateControlStates()
{
    // FEC and ATA need the pin multiplexer initialized first.
    const bool gpio = BoxCtrl(IDC_GPIO).IsChecked();
    // With GPIO off, FEC and ATA are cleared as well as disabled, so GPIO has to be checked first.
    for (int id : {IDC_FEC, IDC_ATA}) {
        if (!gpio && BoxCtrl(id).IsChecked())
            BoxCtrl(id).SetChecked(false);
        EnableControl(id, gpio);
    }
    const bool needsGpio = BoxCtrl(IDC_FEC).IsChecked() || BoxCtrl(IDC_ATA).IsChecked();
    if (needsGpio && !gpio)
        BoxCtrl(IDC_GPIO).SetChecked(true);
    // GPIO stays locked until both FEC and ATA are cleared.
    EnableControl(IDC_GPIO, !needsGpio);

    // The first checked box in list order wins: with MMU set in the first and third pass,
    // IDC_CORE0_MMU stays and IDC_COREF_MMU is cleared. The winner remains enabled so that
    // unchecking it frees the others. 0 can mean "none" because the ids start at 1001.
    for (const auto& group : kAlternatives) {
        int chosen = 0;
        for (int id : group)
            if (BoxCtrl(id).IsChecked()) {
                chosen = id;
                break;
            }
        for (int id : group) {
            if (chosen && id != chosen && BoxCtrl(id).IsChecked())
                BoxCtrl(id).SetChecked(false);
            EnableControl(id, !chosen || id == chosen);
        }
    }
}
