#pragma once
// The per-user and machine-wide settings stores. Key paths are one text with a line feed (or
// a backslash) between key names, "Software\nTarsil\nOrmix Quorix\nOptions": the second and
// third names pick the settings file (organization, application), the rest is the group.
#include <memory>
#include <string>

#include <QSettings>

std::unique_ptr<QSettings> OpenSettingsKey(const std::string& keyPath, bool machineWide = false);

struct ProjectOptions;

// The user's default options; missing values keep the built-in defaults.
ProjectOptions LoadDefaultOptions();
void StoreDefaultOptions(const ProjectOptions& options);

extern const char* const kOptionsKeyPath;
