#pragma once
// The derivation of a computed display on the form: its tooltip, and the "Why?" popup opened by
// a click on the value or Space/Enter/F1 while it has the focus, whose terms link to their settings.
#include <string>

class CModule;
class QWidget;
struct FormNode;

namespace why {

// Binds the display's widgets (after the form was built) and keeps their tooltip current; id is
// the display's id in the module (a sub-dialog's id in its high 16 bits).
void Install(CModule* module, FormNode& node, int id);
void Refresh(CModule* module, FormNode& node, int id);
// The explanation of display id in words with the value shown; empty without a derivation.
std::string Text(CModule* module, int id);
// Opens the popup below the display's value; false when the display has no derivation.
bool Show(CModule* module, int id);
// The open popup, or none (tests).
QWidget* Current();

} // namespace why
