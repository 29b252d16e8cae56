#pragma once
// The editor's answer to every message and question: a message box with the asked-for
// buttons, default button and icon.
#include "core/UserInteraction.h"

#include <memory>
#include <string>

class QMessageBox;
class QWidget;

extern const char* const kApplicationTitle; // "Quorix Ormix"

class CDialogInteraction : public IUserInteraction {
public:
    MsgResult Ask(const std::string& text, MsgButtons buttons, MsgIcon icon, MsgResult defaultButton) override;
    int Choose(const ChoiceRequest& request) override;

    // The box Ask shows, not yet shown (parent: the active window).
    static std::unique_ptr<QMessageBox> Build(const std::string& text, MsgButtons buttons, MsgIcon icon,
                                              MsgResult defaultButton, QWidget* parent = nullptr);
    // The answer for the button that closed a box.
    static MsgResult ResultOf(int standardButton, MsgButtons buttons);
};
