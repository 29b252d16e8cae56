#pragma once
// A project as a reviewer reads it: every setting of every included module with its caption
// path and the value the form shows, the values computed from them and the warnings, one line
// each in a stable order. Read from the form model and the registers, so no window is needed,
// and two lists compare line by line.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class CModule;
class CModuleBase;
class CProjDocBase;
struct Derivation;
struct FormNode;

struct SettingLine {
    enum class Kind { Setting, Computed, Warning };
    Kind kind = Kind::Setting;
    std::string module; // display name
    std::string name;   // module name and kind: what finds the module in another copy of the project
    std::string kindName;
    std::string path;    // "PSC2 › UART Bit Rate › Counter Timer", unique in its list
    std::string caption; // the last piece of the path
    std::string value;
    std::string unit;
    std::string reg;  // macro name of the register behind a setting
    std::string bits; // "4-7", "21"; empty for a whole register
    int controlId = 0; // in the module (a sub-dialog's id in the high 16 bits); a warning's id
    uint32_t mask = 0; // the register bits the setting shows
    // The module's own code keeps the value, in whichever of its registers it wants.
    bool byProgram = false;
    bool enabled = true; // the form shows it greyed when false
    std::string label;   // the summary label, which tells settings of one caption apart

    // "path: value unit"
    std::string Text() const;
    static const char* KindText(Kind k);
};

// A register as the header holds it, for changes that no setting explains.
struct RegisterValue {
    std::string module; // display name
    std::string name, kind; // the module's
    int index = 0; // of the record in its module
    uint32_t value = 0;
    std::string text; // the header's text of the value
};

struct SettingsList {
    std::vector<SettingLine> lines;
    // By macro name, every register the included modules write.
    std::vector<std::pair<std::string, RegisterValue>> registers;
};

// The lists of a validated project (the caller validates: ValidateAll(true)).
SettingsList CollectSettings(CProjDocBase& doc);

// A computed display of a form as it shows now, with the unit it reads in.
struct ComputedValue {
    int id = 0;
    std::string caption; // the display's label, or the setting it stands beside
    std::string text;    // the text on the form
    std::string unit;
    std::optional<double> value;
    const Derivation* why = nullptr;
    // The text with its unit, once ("33 MHz").
    std::string TextWithUnit() const;
};

// The visible computed displays of a module's form and sub-dialogs, in window order; the enabling
// rules run first, as a save runs them.
std::vector<ComputedValue> ComputedValues(CModule& module);
// One display as it shows now (id as ForEachComputed gives it), without running anything.
ComputedValue ComputedValueOf(CModule& module, FormNode& node, int id);
