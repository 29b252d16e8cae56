#pragma once
// What changed between two settings lists, setting by setting: the settings that changed, came
// or went, the computed values that moved with them, the warnings that appeared or went away,
// and the registers whose change no listed setting explains.
#include "forms/SettingsList.h"

#include <cstdint>
#include <string>
#include <vector>

struct SettingChange {
    enum class What { Changed, Added, Removed };
    // The kinds of a settings line, and registers.
    enum class Kind { Setting = static_cast<int>(SettingLine::Kind::Setting),
                      Computed = static_cast<int>(SettingLine::Kind::Computed),
                      Warning = static_cast<int>(SettingLine::Kind::Warning), Register };
    What what = What::Changed;
    Kind kind = Kind::Setting;
    std::string module;   // display name
    std::string name;     // module name and kind, to find the module in a project
    std::string kindName;
    std::string path;     // with the module's name in front; the macro name of a register
    std::string caption;
    std::string oldValue, newValue; // with their units; empty on the side that has none
    std::string reg, bits;
    uint32_t mask = 0; // the register bits the setting shows
    bool byProgram = false; // kept by the module's code, in any of its registers
    int controlId = 0; // the setting's control; a register's index in its module

    // The path below the module ("UART Bit Rate › Counter Timer"); the macro name of a register.
    std::string Setting() const;
    // "changed", "added", "removed"; warnings "appeared", "went away".
    std::string WhatText() const;
    // "CDM › IPB Clock: 66 MHz → 33 MHz"
    std::string Text() const;
    static const char* KindText(Kind k);
};

struct SettingsComparison {
    // Settings first, then computed values, warnings and registers; in project order in each.
    std::vector<SettingChange> changes;
    bool Empty() const { return changes.empty(); }
};

SettingsComparison CompareSettings(const SettingsList& before, const SettingsList& after);
