#pragma once
// What both fuzzers share: a silent user interaction, and a document whose factory makes a
// module with a register of every kind for any listed kind.
#include "core/ModuleBase.h"
#include "core/ProjDocBase.h"
#include "core/UserInteraction.h"

class QuietInteraction : public IUserInteraction {
public:
    // Yes to the not-included question, so that both of its paths are taken.
    MsgResult Ask(const std::string&, MsgButtons buttons, MsgIcon, MsgResult) override
    {
        return buttons == MsgButtons::YesNoCancel ? MsgResult::Yes : HeadlessInteraction::BatchAnswer(buttons);
    }
};

// Installs the quiet interaction once.
void FuzzInit();

class FuzzDoc : public CProjDocBase {
public:
    // Kinds starting with "X" have no class.
    CModuleBase* CreateModule(const ModuleDescriptor* desc, CModuleBase* parent) override;
};

// Architecture of the header fuzzer: modules whose names match the example's macros; names are
// unique, as no two real modules write the same macro.
extern const char* const kFuzzArchitecture;
