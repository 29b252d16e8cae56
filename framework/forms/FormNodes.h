#pragma once
// Node operations of a form model: they set the state the model keeps, with or without a
// window, and the widgets follow while they exist.
#include "forms/FormModel.h"

#include <functional>
#include <string>
#include <vector>

class CModule;

void SetNodeEnabled(FormNode& n, bool on);
void SetNodeVisible(FormNode& n, bool show);
void SetNodeText(FormNode& n, const std::string& text);
// The static text standing before an input or computed value.
void SetNodeLabel(FormNode& n, const std::string& label);
void ApplyNodeColors(FormNode& n, int textColor, int backColor);
// Warning text handling shared by forms and sub-dialogs.
void ShowWarningNode(FormNode& n, bool condition, const std::string& detail,
                     const std::function<void(int id, int color)>& setTextColor);
// Lines of a list box, rows of a sortable list; the selected row (-1: none).
void SetNodeLines(FormNode& n, const std::vector<std::string>& lines);
void SetNodeRows(FormNode& n, std::vector<std::vector<std::string>> rows, int selected);
void SetNodeSelection(FormNode& n, int row);

// Numeric and list settings that are visible and enabled check their input; the first failure ends.
// With problems, every refusal is collected there and the walk goes on; without, the first one
// stops it.
bool ValidateModelControls(FormModel& model, bool interactive, CModule* module,
                           std::vector<std::string>* problems = nullptr);

// Text of a mark-up string with every tag removed.
std::string StripMarkupTags(const std::string& text);
