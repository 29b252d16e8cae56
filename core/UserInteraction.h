#pragma once
// Every message box and question of the program goes through this one interface: the editor
// answers with dialogs, batch runs answer without a display.
#include <memory>
#include <string>
#include <vector>

enum class MsgIcon { None, Information, Warning, Error, Question };
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MsgResult { Ok, Cancel, Yes, No };

// A choice among items: a pop-up menu at a control, or a dialog of choices with OK and Cancel.
struct ChoiceRequest {
    enum class Style { Menu, Dialog };
    struct Item {
        std::string text;
        std::string note;   // the explanation below a dialog choice
        bool enabled = true;
    };
    Style style = Style::Menu;
    std::string title;                // dialog caption
    std::vector<std::string> texts;   // dialog texts above the choices
    std::vector<Item> items;
    int defaultItem = 0;
    const void* anchor = nullptr;     // the widget a menu opens below (none: at the cursor)
};

class IUserInteraction {
public:
    virtual ~IUserInteraction() = default;
    virtual MsgResult Ask(const std::string& text, MsgButtons buttons, MsgIcon icon, MsgResult defaultButton) = 0;
    // The chosen item's index; -1 when nothing was chosen (Cancel, menu closed). Batch runs choose nothing.
    virtual int Choose(const ChoiceRequest& request)
    {
        (void)request;
        return -1;
    }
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
int AskChoice(const ChoiceRequest& request);

const char* MsgResultName(MsgResult r);
