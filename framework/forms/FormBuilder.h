#pragma once
// The one way module forms are made: a compact declaration that reads like the form's
// description. Each call adds a node to the form model and binds its setting control.
#include "core/Registers.h"
#include "forms/FormModel.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CModule;
class CModuleSubDlg;
class CSetBit;
class CSetMode;
class CSetValue;
class CSetString;
class CSetCtrl;

struct NumberOpts {
    int offset = 0;          // displayed value = field + offset
    uint32_t min = 0;
    uint32_t max = 0;        // 0: the field's mask
    bool hex = false;
    bool zeroAllowed = false;
    // A field value of 0 stands for one above the field's largest value (counts 1..256, 1..65536).
    bool zeroIsFull = false;
    std::string unit = {};   // shown after the field
    bool spin = false;
    int spinStep = 1;
    std::string bindLabel = {}; // label for summaries ("Clock:", "Baud##bps")
    int width = 0;           // characters
};

class FormBuilder {
public:
    FormBuilder(CModule* module, CModuleSubDlg* sub, FormModel& model);

    // ---- layout ----
    FormNode& Group(const std::string& title, const std::function<void()>& body, int id = 0);
    FormNode& Row(const std::function<void()>& body);
    FormNode& Column(const std::function<void()>& body);
    // Radio buttons declared in the body form one group.
    void RadioGroup(const std::function<void()>& body);
    // A table: one column per heading, one GridRow per record. Each node declared directly in
    // a GridRow is the cell of the next column (a Row or Column makes a compound cell); an
    // input's label is not shown there, the heading stands for it. Columns line up across rows.
    FormNode& Grid(const std::vector<std::string>& headings, const std::function<void()>& body, int id = 0);
    FormNode& GridRow(const std::function<void()>& body);
    void Separator();
    void Stretch();

    // ---- settings ----
    FormNode& Check(int id, CSetBit& c, const std::string& caption, REGINFO* reg, int bit, bool invert = false,
                    const std::string& bindLabel = {});
    // A check box of the form alone, backed by a plain flag (no register is written).
    FormNode& Flag(int id, CSetBit& c, const std::string& caption, bool& flag, const std::string& bindLabel = {});
    FormNode& Radio(int id, CSetBit& c, const std::string& caption, REGINFO* reg, int bit, bool invert = false,
                    const std::string& bindLabel = {});
    FormNode& List(int id, CSetMode& c, const std::string& label, REGINFO* reg, int first, int last,
                   const std::vector<std::string>& items, const std::vector<uint32_t>& table = {}, int offset = 0,
                   const std::string& bindLabel = {});
    FormNode& EditList(int id, CSetMode& c, const std::string& label, REGINFO* reg, int first, int last,
                       const std::vector<std::string>& items, int offset = 0, const std::string& bindLabel = {});
    FormNode& Number(int id, CSetValue& c, const std::string& label, REGINFO* reg, int first, int last,
                     const NumberOpts& opts = {});
    FormNode& Text(int id, CSetString& c, const std::string& label, REGINFO* reg, const std::string& bindLabel = {});
    // An editable list whose text the control keeps itself, with no register field behind it.
    FormNode& EditText(int id, CSetCtrl& c, const std::string& label, const std::vector<std::string>& items,
                       const std::string& unit = {});

    // ---- texts ----
    FormNode& Static(const std::string& text, int id = 0);
    FormNode& Markup(int id, const std::string& text);
    FormNode& Computed(int id, const std::string& label, const std::string& initial = {}, const std::string& unit = {});
    FormNode& Warning(int id, const std::string& text = {});
    // A read-only list of lines (SetListLines); onSelect hears the user choose a line.
    FormNode& ListBox(int id, std::function<void(int row)> onSelect = {});
    // Rows of values under column headings (SetListRows); a click on a heading asks onSort to
    // sort by that column, and onSelect hears the user choose a row.
    FormNode& SortList(int id, const std::vector<std::string>& headings, std::function<void(int row)> onSelect,
                       std::function<void(int column)> onSort);
    // One bit as time quanta, or a message in its place (ShowBitTiming).
    FormNode& BitTiming(int id, const std::string& initial);
    FormNode& Button(int id, const std::string& caption, std::function<void()> onClick);

    // ---- embedded forms ----
    // Rows (pin rows, interrupt rows) are stacked here by Embed into the placeholder.
    FormNode& Placeholder(int id);
    FormNode& Embed(CModuleSubDlg& sub, int placeholderId = 0);

    FormNode& Current() { return *m_cur; }

private:
    FormNode& Leaf(NodeType t, int id);
    FormNode& Nest(NodeType t, const std::function<void()>& body, int id = 0);
    static std::string CaptionOf(const std::string& label);

    CModule* m_module;
    CModuleSubDlg* m_sub;
    FormModel& m_model;
    FormNode* m_cur;
    std::vector<CSetBit*>* m_radioGroup = nullptr;
    bool m_radioStart = false;
};
