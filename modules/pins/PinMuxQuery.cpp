#include "modules/pins/PinMuxQuery.h"

#include "core/ModuleBase.h"

IPinMux* FindPinMux(const CProjDocBase* doc)
{
    return dynamic_cast<IPinMux*>(FindModule(doc, "GPIO", "GPIO"));
}

bool CheckPinsWarning(CModuleBase& module, const PinRequirement& requirement, int warningId, const std::string& text)
{
    return CheckPinsWarning(module, &requirement, warningId, text);
}

bool CheckPinsWarning(CModuleBase& module, const PinRequirement* requirement, int warningId, const std::string& text)
{
    IPinMux* mux = FindPinMux(module.Document());
    if (!mux) {
        module.SetWarning(warningId, false);
        return true;
    }
    std::string message;
    const bool ok = mux->CheckModulePins(requirement, message);
    // The answer stays on the form either way: it also says where the pins come from.
    module.SetWarning(warningId, !ok, message, text);
    return ok;
}
