#pragma once
// The widgets of a form: built from its model, kept in step with it, and installed as the
// widget side of the forms layer (forms/FormView.h).
#include "forms/FormModel.h"

#include <string>

class QWidget;
class CModule;
class CModuleSubDlg;
class CSetCtrl;

// Makes the editor's forms out of widgets: CModule::CreateForm builds windows from then on.
// Needs the application object; calling it again does nothing.
void InstallWidgetForms();

// Builds the widgets of a model (sub-dialogs included) and attaches the setting controls.
QWidget* BuildFormWidgets(FormModel& model, CModule* module, CModuleSubDlg* sub, QWidget* parent);

// Adds the widgets of a sub-dialog embedded after its host's widgets were built.
void PlaceEmbeddedWidgets(FormNode& host, FormNode& subNode, QWidget* widget);

// A setting control drawn by this widget (a check box or radio button, a drop-down, an edit
// field); nullptr lets the control go.
void AttachWidget(CSetCtrl& control, QWidget* widget);

// After a message about its input: the widget takes the focus with its text selected.
void FocusFailedControl(QWidget* w);

// The widgets of a node follow its state in the model.
void EnableNodeWidgets(FormNode& n);
void ShowNodeWidgets(FormNode& n);
void TextNodeWidgets(FormNode& n);
void LabelNodeWidgets(FormNode& n);
void ColorNodeWidgets(FormNode& n, int textColor, int backColor);
void ShowSortListRows(FormNode& n);
void SelectNodeRow(FormNode& n);
