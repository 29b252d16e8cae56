/*
 * Supplies the fuzzers with a fixed register table, a module class built on it, and an
 * architecture text to create modules from. FuzzDoc::CreateModule decides which descriptors get a
 * module and how many rows of the table it sees.
 */
#include "FuzzSupport.h"

#include "core/Registers.h"

#include <memory>

namespace {

// "-MBAR_BASE" has to stay last: modules after the first get a count one short, which cuts off
// exactly that row. A new row goes above it, and both counts in CreateModule grow with it.
const REGDEF kRegs[] = {
    {"CONFIG_INIT", 0, 0x0004},
    {"MODE_INIT", 0x20, 0x0002},
    {"CTRL_INIT", 1, 0x0001},
    {"CLK_ENABLES_INIT", 0x00FFFFFF, 0x0004},
    {"TIMEOUT", 5000, 0x0204},
    {"MEMCFG", 0, REG_STRING | REG_QUOTED | 0x0004},
    {"HANDLER_1", 0, REG_STRING | 0x0004},
    {"COUNT_INIT", 0, REG_NOCOUNT | 0x0004},
    {"SECRET_INIT", 0, REG_INTERNAL | 0x0004},
    {"ALWAYS_INIT", 0x10, REG_ALWAYS | 0x0001},
    {"-MBAR_BASE", 0xF0000000, 0x0004},
};

class FuzzModule : public CModuleBase {
public:
    FuzzModule(CModuleBase* parent, const ModuleDescriptor& d, int count) : CModuleBase(parent, &d, kRegs, count) {}
};

QuietInteraction g_quiet;

} // namespace

void FuzzInit()
{
    // The initializer of a local static runs once, however many inputs call this.
    static bool done = [] {
        SetUserInteraction(&g_quiet);
        return true;
    }();
    (void)done;
}

CModuleBase* FuzzDoc::CreateModule(const ModuleDescriptor* desc, CModuleBase* parent)
{
    if (!desc)
        return CProjDocBase::CreateModule(nullptr, parent);
    // The test for an empty kind comes first, so that kind[0] is read only when there is a
    // character.
    if (desc->kind.empty() || desc->kind[0] == 'X')
        return nullptr;
    // Only the first module owns the stand-alone "-MBAR_BASE" register.
    const int count = Modules().empty() ? 11 : 10;
    return AdoptModule(std::make_unique<FuzzModule>(parent, *desc, count));
}

const char* const kFuzzArchitecture = R"(.BEGIN_TREE_LIST
CORE CORE NONE - "Core" "QuorixUM.pdf#CORE"
CDM CDM NONE - "!CDM!Clocks"
{
    XCDM XUNLISTED NONE -
    SDRAM SDRAM CDM - x
}
ICTL ICTL NONE -
{
    GPIO GPIO_PSC1 ICTL -
}
PSC1 PSC NONE - "UART"
FEC ETH NONE -
.END_TREE_LIST
.BEGIN_MODULE_INFO
CDM { CLK_ENABLES_RESET = 0x00FBB0EF
      MODE_RESET = 010 }
.END_MODULE_INFO
)";
