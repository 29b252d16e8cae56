#pragma once
// Pin rows: one general-purpose pin of the multiplexer as a small embedded form, one class per
// pin kind. Wherever a row is shown it edits the multiplexer's registers at the pin's bit.
#include "forms/ModuleSubDlg.h"
#include "forms/SetCtrl.h"

#include <memory>
#include <string>
#include <vector>

class CpmGPIO__pmBase;
struct REGINFO;

class CPinRow : public CModuleSubDlg {
public:
    // Control ids inside a row.
    enum : int {
        IDC_CAPTION = 1,
        IDC_MARKER,
        IDC_ENABLE,
        IDC_VALUE,
        IDC_DIRECTION,
        IDC_OPEN_DRAIN,
        IDC_INTERRUPT,
        IDC_WAKEUP,
        IDC_ITYPE,
    };

    // A row of the class of the pin's kind (a plain caption row for pins that are never GPIO).
    static std::unique_ptr<CPinRow> Make(CpmGPIO__pmBase& owner, int pin, int kind, int bit);

    CPinRow(CpmGPIO__pmBase& owner, int pin, int kind, int bit);

    void DeclareForm(FormBuilder& f) final;

    // Caption "%s: %s" and the "n/a !" marker of a pin taken by a peripheral.
    void ShowFunction(const std::string& caption, bool taken);
    const std::string& CaptionText() const { return m_caption; }
    bool IsMarked() const { return m_taken; }

    virtual std::string StateText() const { return {}; }
    virtual bool IsGpioEnabled() const { return false; }
    // The multiplexer's records the row edits.
    virtual std::vector<REGINFO*> Records() const { return {}; }

    int Pin() const { return m_pin; }
    int PinKindOf() const { return m_kind; }
    int Bit() const { return m_bit; }

protected:
    virtual void DeclareItems(FormBuilder&) {}
    REGINFO* Reg(int gpioRegister) const;
    bool RegBit(int gpioRegister, int bit) const;

    CpmGPIO__pmBase& m_owner;
    int m_pin;
    int m_kind;
    int m_bit;
    std::string m_caption;
    bool m_taken = false;
};

// Output-only pins: enable and initial value; bits 8 and above live in the second port.
class COutputOnlyPinRow : public CPinRow {
public:
    using CPinRow::CPinRow;
    std::string StateText() const override;
    bool IsGpioEnabled() const override;
    std::vector<REGINFO*> Records() const override;

protected:
    void DeclareItems(FormBuilder& f) override;

private:
    int EnableReg() const;
    int ValueReg() const;
    int RegBitOf() const;
    CSetBit m_enable, m_openDrain;
    CSetMode m_value, m_direction;
};

// The items every bidirectional pin has: enable, initial value, direction, open drain.
class CBidirPinRow : public CPinRow {
public:
    struct Regs {
        int enable, value, direction, openDrain;
    };
    CBidirPinRow(CpmGPIO__pmBase& owner, int pin, int kind, int bit, Regs regs);
    std::string StateText() const override;
    bool IsGpioEnabled() const override;
    std::vector<REGINFO*> Records() const override;

protected:
    void DeclareItems(FormBuilder& f) override;
    Regs m_regs;
    CSetBit m_enable, m_openDrain;
    CSetMode m_value, m_direction;
};

class CSimplePinRow : public CBidirPinRow {
public:
    CSimplePinRow(CpmGPIO__pmBase& owner, int pin, int bit);
};

class CInterruptPinRow : public CBidirPinRow {
public:
    CInterruptPinRow(CpmGPIO__pmBase& owner, int pin, int bit);
    std::vector<REGINFO*> Records() const override;

protected:
    void DeclareItems(FormBuilder& f) override;

private:
    CSetBit m_interrupt;
    CSetMode m_type;
};

class CWakeUpPinRow : public CBidirPinRow {
public:
    CWakeUpPinRow(CpmGPIO__pmBase& owner, int pin, int bit);
    std::vector<REGINFO*> Records() const override;

protected:
    void DeclareItems(FormBuilder& f) override;

private:
    CSetBit m_interrupt, m_wakeup;
    CSetMode m_type;
};
