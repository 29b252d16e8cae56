#pragma once
// The common side of the serial controller's pages: each page binds its settings to the
// controller's registers, recalculates, updates its enables, checks, and names its pins.
#include "forms/ModuleSubDlg.h"
#include "forms/SummaryText.h"
#include "modules/serial/CpmPSC.h"

class CSetMode;
class CSetValue;
class FormBuilder;

#include <string>
#include <vector>

class CPscPage : public CModuleSubDlg {
public:
    CPscPage(CpmPSC& psc, CpmPSC::Page page) : CModuleSubDlg(100 + page), m_psc(psc), m_page(page) {}

    virtual void Recalculate() {}
    virtual void UpdateStates() {}
    // Sets the page's warnings while it is the current page, clears them otherwise.
    virtual void Check(bool current) { (void)current; }
    // The page was shown for the current mode.
    virtual void OnShow() {}
    // The module refreshes its controls from the registers while this is the current page.
    virtual void OnRefresh() {}
    virtual void OnControlChanged(CSetCtrl* control) { (void)control; }
    // The pins the page's mode needs; none when the instance cannot route them.
    virtual const PinRequirement* Pins() const
    {
        return CpmPSC::PinList(m_page, m_psc.Index(), CpmPSC::IsDcdMode(m_psc.CurrentMode()));
    }
    virtual void AddSummary(std::vector<SummaryItem>& items) { (void)items; }

    CpmPSC::Page Kind() const { return m_page; }
    // A control id of this page as the module sees it (page id in the high 16 bits).
    int FullId(int id) const { return (Id() << 16) | id; }

protected:
    REGINFO* R(int reg) { return m_psc.R(reg); }
    bool IsB() const { return m_psc.IsQuorixB(); }
    // First of the four controls of the bit-rate group.
    static constexpr int kBitRateFirst = 10;
    // The bit-rate group the UART and SIR pages share (four controls from kBitRateFirst): clock source,
    // counter timer, baud rate and the IP bus clock; ipb4Item names the QuorixB-only source.
    void DeclareBitRate(FormBuilder& f, const std::string& mode, const char* ipb4Item, CSetMode& clock,
                        CSetValue& counter);
    // Displays keep their text without a window too; summaries read it.
    void ShowFrequency(int id, float hz, const char* zeroText = nullptr, CSummaryText* item = nullptr);
    void ShowTime(int id, float seconds, const char* zeroText = nullptr, CSummaryText* item = nullptr);
    void ShowText(int id, const std::string& text, CSummaryText* item = nullptr);
    // The pop-up menu of a "Set" button: the chosen index, -1 for none.
    int PopUp(int buttonId, const std::vector<std::string>& items);

    CpmPSC& m_psc;
    CpmPSC::Page m_page;
};
