#pragma once
// Setting controls: check boxes, lists, numeric and text fields bound to register bits
// (SetBit.cpp, SetMode.cpp, SetValue.cpp, SetString.cpp; the common part in SetCtrl.cpp).
// A control works on its register alone until a window is attached to it.
#include "core/ModuleBase.h"
#include "core/Registers.h"
#include "forms/FormView.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QWidget;
class CModule;
class CModuleSubDlg;

// A bit field in the chip's numbering (bit 0 is the most significant bit).
struct BitField {
    int shift = 0;
    uint32_t mask = 0;
    static BitField Make(int widthBits, int first, int last);
    uint32_t Read(uint32_t value) const;
    uint32_t Write(uint32_t value, uint32_t field) const;
    // The field's bits in the register.
    uint32_t RegisterMask() const;
};

class CSetCtrl : public ISummaryControl {
public:
    enum class Kind { Bit, Mode, Value, String };

    virtual ~CSetCtrl();

    // ---- the common interface, in slot order ----
    virtual QWidget* GetWnd() const { return m_view ? m_view->Widget() : nullptr; }
    virtual void UpdateFromRegister() = 0;
    virtual void UpdateRegister() = 0;
    virtual void SelfTest() = 0;
    virtual bool IsCreated() const { return m_view != nullptr; }
    virtual bool IsWindowEnabled() const { return m_view != nullptr && m_windowEnabled; }
    bool IsActive() const override;
    virtual void Enable(bool on);
    virtual int GetControlId() const { return m_id; }
    std::string GetDescription(bool withValue, int style) const override = 0;
    virtual Kind RuntimeKind() const = 0;

    // ---- attachment to the form ----
    // The form declaration gives the control its id, its caption and its owners.
    void Attach(CModule* module, CModuleSubDlg* sub, int id, const std::string& caption);
    // A widget was built for the control (or is going away: nullptr); the control owns the view
    // until it releases it or the widget goes.
    virtual void AttachView(IControlView* view);
    IControlView* View() const { return m_view; }
    // What the widget reports: the user's edits go into the register; showing the register
    // does not echo.
    void OnViewEvent(ViewEvent event);
    // The widget went away first.
    void OnViewGone(IControlView* view);
    // After a message about its input: the control takes the focus with its text selected, so
    // the user can type the value again at once.
    void FocusForRetry();
    bool IsAttached() const { return m_attached; }
    void SetWindowEnabled(bool on) { m_windowEnabled = on; }
    void SetShown(bool on) { m_shown = on; }
    bool IsShown() const { return m_shown; }
    bool WindowEnabledState() const { return m_windowEnabled; }
    void SetForcedActive(bool on) { m_forcedActive = on; }

    const std::string& Label() const { return m_label; }
    const std::string& LabelSuffix() const { return m_suffix; }
    const std::string& Caption() const { return m_caption; }
    void SetLabel(const std::string& label);
    REGINFO* Register() const { return m_reg; }
    // The bits of Register() the control shows (none without a register).
    virtual uint32_t BoundBits() const { return 0; }
    // Records the control's handlers read besides its register: it shows all their bits.
    void AlsoShows(std::vector<REGINFO*> records) { m_alsoShown = std::move(records); }
    const std::vector<REGINFO*>& AlsoShown() const { return m_alsoShown; }
    // The bits of record the control shows.
    uint32_t ShownBits(const REGINFO* record) const;
    CModule* Module() const { return m_module; }
    CModuleSubDlg* SubDialog() const { return m_sub; }
    // "Reg[CSR] = 0x0012", or the custom-handler text without a register.
    std::string RegisterText() const;

protected:
    void BindRegister(REGINFO* reg, const std::string& label);
    void HandlerLabel(const std::string& label);
    // "label: value suffix", the value quoted with style bit 0x100.
    std::string DescribeValue(std::string value, int style, bool colon) const;
    void ComposeLabel();
    void Notify(int hint);
    void LogLine(const std::string& line) const;
    // The self-test line of a list item the test just chose.
    void LogItemLine(int index, const std::string& itemText) const;
    // Columns of self-test lines: padded to 40, a missing description named.
    static std::string LogPad(const std::string& s);
    static std::string LogField(const std::string& s);

    REGINFO* m_reg = nullptr;
    int m_width = 16;
    bool m_attached = false;
    bool m_windowEnabled = true;
    bool m_shown = true;
    bool m_forcedActive = false;
    int m_id = 0;
    std::string m_bindLabel;
    std::string m_caption;
    std::string m_label;
    std::string m_suffix;
    CModule* m_module = nullptr;
    CModuleSubDlg* m_sub = nullptr;
    IControlView* m_view = nullptr;
    std::vector<REGINFO*> m_alsoShown;
    // The view when it is a button, a list or an edit field (else none).
    bool IsButtonView() const { return m_view && m_view->ViewKind() == IControlView::Kind::Button; }
    IControlView* ListView() const { return m_view && m_view->ViewKind() == IControlView::Kind::List ? m_view : nullptr; }
    IControlView* FieldView() const { return m_view && m_view->ViewKind() == IControlView::Kind::Field ? m_view : nullptr; }
    // Puts the items into the list widget without it counting as a choice; false without one.
    bool ShowItems(const std::vector<std::string>& items);
    // An edit the widget reported while the register was not being shown.
    virtual void OnViewEdited(ViewEvent) {}
    void DetachView();
    bool m_loading = false; // showing the register: widget signals must not write back
};

class CSetBit : public CSetCtrl {
public:
    void Bind(REGINFO& reg, int bit, bool invert = false, const std::string& label = {});
    // A flag of the form alone (no register stands behind it).
    void BindFlag(bool& flag, const std::string& label = {});
    void UpdateFromRegister() override;
    void UpdateRegister() override;
    void SelfTest() override;
    std::string GetDescription(bool withValue, int style) const override;
    Kind RuntimeKind() const override { return Kind::Bit; }
    void AttachView(IControlView* view) override;
    uint32_t BoundBits() const override { return m_reg ? m_mask : 0; }

    bool IsChecked() const; // from the register (or the flag)
    void SetChecked(bool on); // writes the register or flag (and the widget)
    uint32_t Mask() const { return m_mask; }
    bool Inverted() const { return m_invert; }
    void SetRadio(bool radio) { m_radio = radio; }
    bool IsRadio() const { return m_radio; }
    // The other buttons of a radio group (set by the form declaration).
    void SetRadioGroup(std::vector<CSetBit*> group) { m_group = std::move(group); }

protected:
    void OnViewEdited(ViewEvent event) override;

private:
    void OnClicked();
    void Store(bool checked);
    bool* m_flag = nullptr;
    uint32_t m_mask = 0;
    bool m_invert = false;
    bool m_radio = false;
    std::vector<CSetBit*> m_group;
};

class CSetMode : public CSetCtrl {
public:
    using GetHandler = std::function<int()>;
    using SetHandler = std::function<void(int)>;

    void Bind(REGINFO& reg, int first, int last, int offset = 0, const std::string& label = {},
              const std::vector<uint32_t>& table = {});
    void SetItems(const std::vector<uint32_t>& table, const std::vector<std::string>& items);
    void SetHandlers(SetHandler set, GetHandler get, const std::string& label = {});
    void Rebind(REGINFO& reg);
    void SetEditable(bool editable) { m_editable = editable; }
    bool IsEditable() const { return m_editable; }
    // Items from the form declaration (the template's own list).
    void SetTemplateItems(const std::vector<std::string>& items);

    void UpdateFromRegister() override;
    void UpdateRegister() override;
    void SelfTest() override;
    std::string GetDescription(bool withValue, int style) const override;
    Kind RuntimeKind() const override { return Kind::Mode; }
    void AttachView(IControlView* view) override;
    uint32_t BoundBits() const override { return m_reg ? m_field.RegisterMask() : 0; }

    int GetSelection(bool* ok, bool interactive);
    // Selects an item by index, or by value in an editable list.
    void SelectValue(int indexOrValue);
    // Index (or value) the register or handler holds.
    int RegisterIndex() const;
    const std::vector<std::string>& Items() const { return m_items; }
    const std::vector<uint32_t>& Table() const { return m_table; }
    // The module's own code reads and writes the value (set and get handlers).
    bool HasHandlers() const { return static_cast<bool>(m_get); }
    std::string SelectedText() const;
    BitField Field() const { return m_field; }

    // The number an editable item carries: after "(=" when present, else the whole text.
    static bool ItemNumber(const std::string& item, int64_t& number);

protected:
    void OnViewEdited(ViewEvent event) override;

private:
    void FillWidget();
    void WriteIndex(int index);
    BitField m_field;
    int m_offset = 0;
    std::vector<uint32_t> m_table;
    std::vector<std::string> m_items;
    bool m_programItems = false;
    bool m_editable = false;
    uint32_t m_min = 0;
    uint32_t m_max = 0;
    SetHandler m_set;
    GetHandler m_get;
};

class CSetValue : public CSetCtrl {
public:
    using Setter = std::function<void(uint32_t)>;
    using Getter = std::function<uint32_t()>;
    using Parser = std::function<bool(const std::string& text, uint32_t& value)>;
    using Formatter = std::function<std::string(uint32_t)>;

    void Bind(REGINFO& reg, int first, int last, int offset = 0, const std::string& label = {}, bool hex = false,
              uint32_t minimum = 0, uint32_t maximum = 0, bool zeroAllowed = false);
    void SetHandlers(Setter setter, Getter getter, const std::string& label = {});
    void SetParser(Parser p) { m_parser = std::move(p); }
    void SetFormatter(Formatter f) { m_formatter = std::move(f); }
    void SetFormat(const std::string& printfFormat) { m_format = printfFormat; }
    void SetBlank(uint32_t blankValue) { m_blank = blankValue; m_hasBlank = true; }
    void SetRange(uint32_t minimum, uint32_t maximum) { m_min = minimum; m_max = maximum; }
    // The field value 0 reads as the field's mask + 1; writing that value stores 0.
    void SetZeroIsFull(bool on) { m_zeroIsFull = on; }
    void SetHex(bool hex);
    bool IsHex() const { return m_hex; }

    void UpdateFromRegister() override;
    void UpdateRegister() override;
    void SelfTest() override;
    std::string GetDescription(bool withValue, int style) const override;
    Kind RuntimeKind() const override { return Kind::Value; }
    void AttachView(IControlView* view) override;
    uint32_t BoundBits() const override { return m_reg ? m_field.RegisterMask() : 0; }

    uint32_t GetValue(bool* ok, bool interactive);
    void ShowValue(uint32_t value);
    uint32_t GetRegisterValue() const;
    void SetRegisterValue(uint32_t value);
    bool ParseText(const std::string& text, uint32_t& value, bool interactive);
    // What the check of a text says ("Invalid value entered!", "Entered value must not
    // be negative.", "... must be greater than n", "... must be lower than n"), empty when the
    // text reads as a value in range; nothing is shown. Interactive adds the negative-text rule.
    std::string TextProblem(const std::string& text, uint32_t& value, bool interactive = true) const;
    std::string FormatValue(uint32_t value) const;
    // Switches between hexadecimal and decimal display (the toolbar command).
    void ToggleHexDec();

    BitField Field() const { return m_field; }
    // The module's own code reads and writes the value (setter and getter).
    bool HasHandlers() const { return static_cast<bool>(m_getter); }
    uint32_t Minimum() const { return m_min; }
    uint32_t Maximum() const { return m_max; }
    int Offset() const { return m_offset; }
    std::string WindowText() const;
    void SetWindowText(const std::string& text);

protected:
    void OnViewEdited(ViewEvent event) override;

private:
    bool RangeCheck(uint32_t value, const std::string& text, bool interactive);
    std::string RangeProblem(uint32_t value, const std::string& text, bool interactive) const;
    void SetInputBack(int color);
    void FailInteractive(const std::string& message);
    BitField m_field;
    int m_offset = 0;
    uint32_t m_min = 0;
    uint32_t m_max = 0;
    bool m_hex = false;
    bool m_zeroAllowed = false;
    bool m_zeroIsFull = false;
    bool m_hasBlank = false;
    uint32_t m_blank = 0;
    std::string m_format;
    Setter m_setter;
    Getter m_getter;
    Parser m_parser;
    Formatter m_formatter;
};

// The spin step on a numeric field's text: the lower bound when stepping down past 0,
// else value + step rounded down to a multiple of the step, limited to lo..hi; written back in
// the text's own form (0x with as many digits, or decimal).
std::string SpinText(const std::string& text, int lo, int hi, int step);

class CSetString : public CSetCtrl {
public:
    void Bind(REGINFO& reg, const std::string& label = {});
    void SetLabelText(const std::string& label) { SetLabel(label); }
    void UpdateFromRegister() override;
    void UpdateRegister() override;
    void SelfTest() override {}
    std::string GetDescription(bool withValue, int style) const override;
    Kind RuntimeKind() const override { return Kind::String; }
    void AttachView(IControlView* view) override;
    uint32_t BoundBits() const override { return m_reg ? 0xFFFFFFFFu : 0; }
    const std::string& Text() const { return m_text; }

private:
    std::string m_text;
};
