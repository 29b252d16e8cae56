/*
 * Sends messages, questions and choices to whichever interaction is current. AskUser, ShowMessage
 * and AskChoice fetch it through UserInteraction on each call, so a change by SetUserInteraction
 * counts from the next call on. The shared pointer starts null, which selects a static headless
 * object that prints to standard error and answers at once.
 */
#include "core/UserInteraction.h"

#include <cstdio>

namespace {
HeadlessInteraction g_headless;
IUserInteraction* g_current = nullptr;

const char* IconName(MsgIcon icon)
{
    switch (icon) {
    case MsgIcon::Warning:
        return "warning";
    case MsgIcon::Error:
        return "error";
    case MsgIcon::Question:
        return "question";
    case MsgIcon::Information:
        return "info";
    default:
        return "message";
    }
}
} // namespace

const char* MsgResultName(MsgResult r)
{
    switch (r) {
    case MsgResult::Ok:
        return "OK";
    case MsgResult::Cancel:
        return "Cancel";
    case MsgResult::Yes:
        return "Yes";
    case MsgResult::No:
        return "No";
    }
    return "?";
}

// Picks the declining answer, and No rather than Cancel where both exist: YesNoCancel gives No,
// OkCancel gives Cancel. Only a plain Ok box is confirmed.
MsgResult HeadlessInteraction::BatchAnswer(MsgButtons buttons)
{
    switch (buttons) {
    case MsgButtons::Ok:
        return MsgResult::Ok;
    case MsgButtons::OkCancel:
        return MsgResult::Cancel;
    case MsgButtons::YesNo:
    case MsgButtons::YesNoCancel:
        return MsgResult::No;
    }
    return MsgResult::Cancel;
}

// The caller's default button is ignored; the button set alone decides.
MsgResult HeadlessInteraction::Ask(const std::string& text, MsgButtons buttons, MsgIcon icon, MsgResult)
{
    MsgResult a = BatchAnswer(buttons);
    if (buttons == MsgButtons::Ok)
        std::fprintf(stderr, "ormixcfg: %s: %s\n", IconName(icon), text.c_str());
    else
        std::fprintf(stderr, "ormixcfg: %s: %s\n  [answered: %s]\n", IconName(icon), text.c_str(), MsgResultName(a));
    return a;
}

IUserInteraction& UserInteraction()
{
    return g_current ? *g_current : g_headless;
}

void SetUserInteraction(IUserInteraction* ui)
{
    // Only the address is kept, so the object must outlive its installation.
    g_current = ui;
}

MsgResult AskUser(const std::string& text, MsgButtons buttons, MsgIcon icon, MsgResult defaultButton)
{
    return UserInteraction().Ask(text, buttons, icon, defaultButton);
}

void ShowMessage(const std::string& text, MsgIcon icon)
{
    UserInteraction().Ask(text, MsgButtons::Ok, icon, MsgResult::Ok);
}

int AskChoice(const ChoiceRequest& request)
{
    return UserInteraction().Choose(request);
}
