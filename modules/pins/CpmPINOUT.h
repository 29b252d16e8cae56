#pragma once
// The package pin-out: an HTML page that shows each pin's current function, filled from the
// pin-port multiplexer and its pin groups through the page's two script functions.
#include "html/HtmlModule.h"

#include <string>
#include <vector>

class CpmPINOUT : public CHtmlModule {
public:
    struct PageCall {
        std::string function;
        std::vector<std::string> args;
        bool operator==(const PageCall&) const = default;
    };

    CpmPINOUT(CModuleBase* parent, const ModuleDescriptor& desc);
    ~CpmPINOUT() override;

    void Initialize(CProjDocBase* doc) override;

    // The calls of one fill, in order: each pin module's selected mode and pins, then the
    // multiplexer's own switches.
    std::vector<PageCall> PageCalls() const;
    // The pin modules visited, as kinds of the modules named "GPIO".
    static const std::vector<std::string>& PinModuleKinds();
    // The GPIO registers the registers bar lists with this page.
    static const std::vector<std::string>& RelatedRegisters();

protected:
    void FillPage(ScriptCaller& js) override;
};
