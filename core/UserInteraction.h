#pragma once
// Every message box and question of the program goes through this one interface: the editor
// answers with dialogs, batch runs answer without a display.
#include <memory>
#include <string>

enum class MsgIcon { None, Information, Warning, Error, Question };
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MsgResult { Ok, Cancel, Yes, No };

class IUserInteraction {
public:
    virtual ~IUserInteraction() = default;
    virtual MsgResult Ask(const std::string& text, MsgButtons buttons, MsgIcon icon, MsgResult defaultButton) = 0;
};

// Batch answers: never waits, prints every text and its answer to standard error. It refuses
// to overwrite protected files (Cancel) and keeps unselected modules out of the header (No).
class HeadlessInteraction : public IUserInteraction {
public:
    MsgResult Ask(const std::string& text, MsgButtons buttons, MsgIcon icon, MsgResult defaultButton) override;
    static MsgResult BatchAnswer(MsgButtons buttons);
};

// The process-wide interaction; headless until the editor installs its dialogs.
IUserInteraction& UserInteraction();
// Installs an interaction (not owned); nullptr restores the headless one.
void SetUserInteraction(IUserInteraction* ui);

MsgResult AskUser(const std::string& text, MsgButtons buttons, MsgIcon icon, MsgResult defaultButton);
void ShowMessage(const std::string& text, MsgIcon icon = MsgIcon::Information);

const char* MsgResultName(MsgResult r);
