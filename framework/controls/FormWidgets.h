#pragma once
// Widgets built from a form model, and the node operations that work with or without them.
#include "forms/FormModel.h"

#include <functional>
#include <string>

class QWidget;
class CModule;
class CModuleSubDlg;

// Builds the widgets of a model (sub-dialogs included) and attaches the setting controls.
QWidget* BuildFormWidgets(FormModel& model, CModule* module, CModuleSubDlg* sub, QWidget* parent);

// Adds the widgets of a sub-dialog embedded after its host's widgets were built.
void PlaceEmbeddedWidgets(FormNode& host, FormNode& subNode, QWidget* widget);

void SetNodeEnabled(FormNode& n, bool on);
void SetNodeVisible(FormNode& n, bool show);
void SetNodeText(FormNode& n, const std::string& text);
// The static text standing before an input or computed value.
void SetNodeLabel(FormNode& n, const std::string& label);
void ApplyNodeColors(FormNode& n, int textColor, int backColor);
// Warning text handling shared by forms and sub-dialogs.
void ShowWarningNode(FormNode& n, bool condition, const std::string& detail,
                     const std::function<void(int id, int color)>& setTextColor);
// Numeric and list settings that are visible and enabled check their input; the first failure ends.
// With problems, every refusal is collected there and the walk goes on; without, the first one
// stops it.
bool ValidateModelControls(FormModel& model, bool interactive, CModule* module,
                           std::vector<std::string>* problems = nullptr);

// Text of a mark-up string with every tag removed.
std::string StripMarkupTags(const std::string& text);
