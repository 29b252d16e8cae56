#pragma once
// A module form as data: what the form declaration produced, kept whether or not widgets
// exist, so enabling rules, computed texts and warnings work without a window.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class QWidget;
class CSetCtrl;
class CModuleSubDlg;
class ISummaryControl;

enum class NodeType {
    Column,      // children one below the other; labelled inputs line up in columns
    Row,         // children side by side
    Group,       // a titled frame around a column
    Static,      // plain text
    Markup,      // text with links and overlines
    Computed,    // a computed value, with an optional label
    Warning,     // warning text, hidden until its warning is reported
    Check,       // CSetBit as a check box
    Radio,       // CSetBit as a radio button
    List,        // CSetMode, fixed drop-down list
    EditList,    // CSetMode, editable drop-down list
    Number,      // CSetValue, edit field (optionally with a spin button)
    Text,        // CSetString, edit field
    Placeholder, // embedded sub-dialogs are stacked here
    SubDialog,   // an embedded sub-dialog (child of a placeholder or inline)
    Separator,
    Stretch,
    ListBox,     // a read-only list of lines
    Button,
    Grid,        // a table: headings as columns, one GridRow per record
    GridRow,     // one record of a grid; each child is the cell of the next column
    BitTiming,   // one bit drawn as time quanta (values: tseg1, tseg2), or a message (text)
    SortList,    // a list of rows in columns (items: headings) sorted by a click on a heading
};

struct FormNode {
    NodeType type = NodeType::Column;
    int id = 0; // set as the node is made: the model's index follows added nodes, not changed ids
    std::string text;   // caption, static text or current computed text
    std::string label;  // the static text standing before an input ("Divider:")
    std::string unit;   // text after an input or computed value
    std::string caption; // a computed value's name in --report and the self-test, when its label does not name its row
    CSetCtrl* ctrl = nullptr;
    CModuleSubDlg* sub = nullptr;
    std::vector<std::string> items; // list items, list-box lines, grid headings
    bool visible = true;
    bool enabled = true;
    bool spin = false;
    int spinMin = 0, spinMax = 0, spinStep = 1;
    int minWidth = 0; // characters, for inputs
    bool groupStart = false; // first radio button of a group
    bool warningActive = false; // a warning text whose warning is reported
    bool keepsPlace = false; // a text that keeps its place (on one line) when hidden
    std::function<void()> onClick; // buttons
    // Sortable lists: the rows shown; list boxes and sortable lists: the selected row, and what
    // the user does.
    std::vector<std::vector<std::string>> rows;
    std::vector<int> values;
    int selected = -1;
    std::function<void(int row)> onSelect;
    std::function<void(int column)> onSort;
    FormNode* parent = nullptr;
    std::vector<std::unique_ptr<FormNode>> children;

    // Widgets, while the form window exists.
    QWidget* widget = nullptr;
    QWidget* labelWidget = nullptr;
    QWidget* unitWidget = nullptr;
    QWidget* spinWidget = nullptr;
    QWidget* cellWidget = nullptr; // the box holding label, field, spin and unit together

    // In the configuration summary, in the order of the form: the node's setting, or an item
    // that stands for it (the text of a computed display), with the Summary flags.
    bool inSummary = false;
    ISummaryControl* summaryItem = nullptr;
    uint32_t summaryFlags = 0;
    FormNode& InSummary(uint32_t flags = 0)
    {
        inSummary = true;
        summaryFlags = flags;
        return *this;
    }
    FormNode& InSummary(ISummaryControl& item, uint32_t flags = 0)
    {
        summaryItem = &item;
        return InSummary(flags);
    }

    FormNode* Add(NodeType t);
    bool IsInput() const;
    bool IsVisibleInTree() const;
};

struct FormModel {
    FormNode root;
    FormModel() { root.type = NodeType::Column; }
    FormModel(const FormModel&) = delete;
    FormModel& operator=(const FormModel&) = delete;

    // The first node in window order with that id (sub-dialogs excluded).
    FormNode* Find(int id);
    // The first embedded sub-dialog node in window order with that id.
    FormNode* FindSubDialog(int id);
    // Every node in window order (depth first), sub-dialogs excluded.
    void ForEach(const std::function<void(FormNode&)>& fn);
    void ClearWidgets();

private:
    void Reindex();
    // Every validation looks nodes up by id, many times over: an index, made again when a
    // node was added anywhere since it was made.
    std::unordered_map<int, FormNode*> m_index;
    std::unordered_map<int, FormNode*> m_subs;
    uint64_t m_indexedAt = UINT64_MAX;
};
