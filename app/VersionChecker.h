#pragma once
// Starting the version checker (versentry) from the Help menu.
#include <string>

// The checker beside the editor.
std::string VersionCheckerPath();

// The switch is the per-user option VersionCheck (a number, off when 0 or missing).
extern const char* const kVersionCheckValue;
bool VersionCheckSwitch();

// Whether "Check for a New Version..." is enabled: the switch is on and the checker is
// there (looked for once).
bool VersionCheckAvailable();

// Starts the checker in its interactive mode without waiting for it; shows "Error starting
// a Versentry application." when it cannot be started.
bool StartVersionChecker();
