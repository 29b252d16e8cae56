#pragma once
// The seam between a form's model and the widgets that draw it. The forms layer keeps every
// state in the model and the controls, and tells these views; the widget layer (controls/)
// implements them and installs itself in the editor. Without it (the batch modes) no form
// window is ever made and nothing here is called.
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QWidget;
class CModule;
class CModuleSubDlg;
class CSetCtrl;
struct FormNode;

// What a setting control's widget reports back to its control.
enum class ViewEvent {
    Clicked,     // a button was clicked
    Activated,   // an item of a list was chosen
    TextChanged, // the text of a field or an editable list changed
    FocusLost,
};

// The widget of one setting control, while it exists. Its calls mirror the widget it wraps:
// buttons answer the check calls, lists and fields the text and item calls, and the rest give
// neutral answers.
class IControlView {
public:
    enum class Kind { Button, List, Field, Other };
    virtual ~IControlView() = default;
    virtual Kind ViewKind() const = 0;
    virtual QWidget* Widget() const = 0;
    virtual void SetEnabled(bool on) = 0;
    // After a message about its input: the focus, with the text selected.
    virtual void FocusForRetry() = 0;

    virtual bool IsChecked() const = 0;
    virtual bool IsPartiallyChecked() const = 0;
    virtual void SetChecked(bool on) = 0;
    // Switches the exclusive group of a radio button; answers whether the group was exclusive.
    virtual bool SetGroupExclusive(bool on) = 0;

    virtual bool IsEditable() const = 0;
    virtual std::string Text() const = 0;
    virtual void SetText(const std::string& text) = 0;
    virtual void SetMaxLength(int chars) = 0;
    virtual void SetItems(const std::vector<std::string>& items) = 0;
    virtual void AddItem(const std::string& item) = 0;
    virtual int Count() const = 0;
    virtual std::string ItemText(int index) const = 0;
    virtual int CurrentIndex() const = 0;
    virtual void SetCurrentIndex(int index) = 0;

    // The control lets go: no more events reach it, and the view goes away.
    virtual void Release() = 0;
};

// The window of one module form, while it exists.
class IFormView {
public:
    virtual ~IFormView() = default; // deletes the window unless it is gone already
    virtual QWidget* Window() const = 0;
    virtual bool IsOnScreen() const = 0;
    // Runs fn once the event loop turns, unless the window is gone by then.
    virtual void Post(std::function<void()> fn) = 0;
    // A sub-dialog embedded into host after the widgets were built: its widgets join the form.
    virtual void EmbedLate(FormNode& host, FormNode& subNode, CModuleSubDlg& sub) = 0;
};

// The widget side of form nodes. A node has widgets only while its form window exists; the
// forms layer calls these only for such nodes.
class IFormWidgets {
public:
    virtual ~IFormWidgets() = default;
    // Whether windows can be made (a widget application runs).
    virtual bool CanCreateForms() const = 0;
    // Builds the module's form window in parent; nullptr when none can be made.
    virtual std::unique_ptr<IFormView> CreateView(CModule& module, QWidget* parent) = 0;

    // The node's state in the model changed: its widgets follow.
    virtual void NodeEnabled(FormNode& n) = 0;
    virtual void NodeVisible(FormNode& n) = 0;
    virtual void NodeText(FormNode& n) = 0;
    virtual void NodeLabel(FormNode& n) = 0;
    virtual void NodeColors(FormNode& n, int textColor, int backColor) = 0;
    virtual void NodeWarningMark(FormNode& n) = 0;
    // Lines of a list box, rows of a sortable list, and their selection.
    virtual void NodeRows(FormNode& n) = 0;
    virtual void NodeSelection(FormNode& n) = 0;
    virtual void NodeFocus(FormNode& n) = 0;
    // A computed display's derivation changed: its tooltip and "Why?" popup follow.
    virtual void NodeExplained(CModule& module, FormNode& n, int id) = 0;
    // The text of a node that is an edit field; false when it is none.
    virtual bool FieldText(const FormNode& n, std::string& text) const = 0;
    virtual void SetFieldText(FormNode& n, const std::string& text) = 0;
};

// The installed widget side, or none (batch runs).
IFormWidgets* FormWidgets();
void SetFormWidgets(IFormWidgets* widgets);
