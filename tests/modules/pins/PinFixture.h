#pragma once
// A tiny project around the pin-port multiplexer: GPIO with its pin groups, and on request
// stand-ins for the modules the multiplexer asks (timers, chip selects) and a
// pin-owning module that runs the shared pin check.
#include "app/ProjDoc.h"
#include "forms/FormBuilder.h"
#include "forms/Module.h"
#include "modules/pins/CpmGPIO.h"
#include "modules/pins/CpmGPIO_Group.h"
#include "modules/pins/PinInfoQuery.h"
#include "modules/pins/PinMuxQuery.h"
#include "RecordingUi.h"
#include "TempDir.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// Runs the pin check with whatever requirement the test gives it.
class PinProbe : public CModule {
public:
    PinProbe(CModuleBase* parent, const ModuleDescriptor& desc) : CModule(parent, &desc, nullptr, 0) {}
    ~PinProbe() override { DestroyForm(); }
    void DeclareForm(FormBuilder& f) override { f.Warning(PIN_WARNING_ID, "Probe pins are not routed"); }
    // Keeps the outcome of the shared check in result, so a test sets requirement, validates the
    // document and then reads result.
    void CheckConsistency() override { result = CheckPinsWarning(*this, requirement); }

    // A requirement list ends with PIN_END; a test that replaces it has to keep that mark.
    PinRequirement requirement{PIN_SEPARATOR, PIN_ALT_SPI, PIN_END};
    bool result = false;
};

class FakeTimer : public CModule, public ITimerPinInfo {
public:
    FakeTimer(CModuleBase* parent, const ModuleDescriptor& desc) : CModule(parent, &desc, nullptr, 0) {}
    std::string DescribeTimerPin() override { return Name() + " as timer"; }
};

class FakeChipSelects : public CModule, public IChipSelectInfo {
public:
    FakeChipSelects(CModuleBase* parent, const ModuleDescriptor& desc) : CModule(parent, &desc, nullptr, 0) {}
    std::string DescribeChipSelect(int cs) override { return "CS" + std::to_string(cs) + " Addr: 24 bit"; }
};

class PinTestDoc : public CProjDoc {
public:
    CModuleBase* CreateModule(const ModuleDescriptor* desc, CModuleBase* parent) override
    {
        if (desc && desc->kind == "PROBE")
            return AdoptModule(std::make_unique<PinProbe>(parent, *desc));
        if (desc && desc->kind == "GPT")
            return AdoptModule(std::make_unique<FakeTimer>(parent, *desc));
        if (desc && desc->kind == "LPC_CS")
            return AdoptModule(std::make_unique<FakeChipSelects>(parent, *desc));
        return CProjDoc::CreateModule(desc, parent);
    }
};

enum class Chip { Quorix, QuorixB };

inline const std::vector<std::string>& AllGroupKinds()
{
    static const std::vector<std::string> k = {"GPIO_PSC1", "GPIO_PSC2", "GPIO_PSC3", "GPIO_USB",
                                               "GPIO_PSC6", "GPIO_ETH",  "GPIO_I2C"};
    return k;
}

struct PinProject {
    // Members are destroyed in reverse order, so the folder declared first outlives the document
    // that was opened from it.
    TempDir dir{"pins"};
    RecordingUi ui;
    PinTestDoc doc;
    bool opened = false;

    // groups: the pin group kinds under GPIO (default: all of the chip); extra: more module lines.
    explicit PinProject(const std::string& body = {}, Chip chip = Chip::Quorix, const std::string& extra = {},
                        std::vector<std::string> groups = {})
    {
        // An empty list stands for the default, so a project without any group cannot be requested
        // this way. GPIO_I2C is added for QuorixB alone.
        if (groups.empty())
            for (const auto& k : AllGroupKinds())
                if (k != "GPIO_I2C" || chip == Chip::QuorixB)
                    groups.push_back(k);
        std::string cfg = ".BEGIN_TREE_LIST\nGPIO GPIO NONE - \"Pin-Port Multiplexer\"\n{\n";
        for (const auto& k : groups)
            cfg += "    GPIO " + k + " NONE - \"!" + k + "!" + k + " Pins\"\n";
        cfg += "}\n" + extra + ".END_TREE_LIST\n";
        const std::string chipName = chip == Chip::QuorixB ? "QuorixB" : "Quorix";
        // The configuration file is named after the chip and the header defines the matching
        // macro, so both must follow the same choice.
        WriteFileBytes(dir / (chipName + ".cfg"), cfg);
        const std::string chipMacro = chip == Chip::QuorixB ? "APPCFG_QUORIXB" : "APPCFG_QUORIX";
        WriteFileBytes(dir / "p" / "ApplicationConfig" / "appconfig.h",
                       "#define " + chipMacro + "\n#define APPCFG_EXTCLK 33000000L\n" + body);
        // The program folder is where the configuration was written, so it has to be set before
        // the project is opened.
        doc.SetProgramFolder(dir.str() + "/");
        doc.SetSecondary(true);
        opened = doc.OpenProject((dir / "p").string());
    }

    std::filesystem::path Header() const { return dir / "p" / "ApplicationConfig" / "appconfig.h"; }

    CpmGPIO* Gpio() { return dynamic_cast<CpmGPIO*>(FindModule(&doc, "GPIO", "GPIO")); }
    CpmGPIO__pmBase* Group(const std::string& kind)
    {
        return dynamic_cast<CpmGPIO__pmBase*>(FindModule(&doc, "GPIO", kind));
    }
    template <class T>
    T* Find(const std::string& name, const std::string& kind = {})
    {
        return dynamic_cast<T*>(FindModule(&doc, name, kind));
    }
    // Returns the register value by reference, so a test can assign to it directly. It uses the
    // multiplexer without a null check, and warnings reflect the change after the next validation.
    uint32_t& Port() { return Gpio()->Reg(GPIO_PORT_CONFIG).value; }
    uint32_t& Reg(int index) { return Gpio()->Reg(index).value; }
};
