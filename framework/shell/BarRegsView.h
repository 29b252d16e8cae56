#pragma once
// The registers summary: raw values of the current module's registers (and of the other
// modules' records it asks for), typed in directly.
#include "core/ProjDocBase.h"

#include <QScrollArea>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QFrame;
class QLabel;
class QLineEdit;
class QVBoxLayout;
class CModuleBase;
struct REGINFO;

class CRegRow : public QWidget {
public:
    CRegRow(REGINFO* record, CModuleBase* owner, QWidget* parent);

    REGINFO* Record() const { return m_record; }
    CModuleBase* Owner() const { return m_owner; }
    QLineEdit* NameField() const { return m_name; }
    QLineEdit* ValueField() const { return m_value; }
    uint32_t Snapshot() const { return m_snapshot; }
    void TakeSnapshot();
    // Shows the register's value; red when it differs from the snapshot.
    void ShowValue();
    bool Changed() const { return m_changed; }
    // Reads the typed value; false (with a message when interactive) when it is not a
    // number that fits the register.
    bool ReadValue(uint32_t& value, bool interactive) const;
    uint32_t Maximum() const;

    // "CDM_CONFIG:" for a record CDM_CONFIG_INIT of CDM.
    static std::string NameText(const CModuleBase* owner, const REGINFO& record);

private:
    REGINFO* m_record;
    CModuleBase* m_owner;
    uint32_t m_snapshot = 0;
    bool m_changed = false;
    QLineEdit* m_name;
    QLineEdit* m_value;
};

class CBarRegsView : public QScrollArea, public IDocView {
public:
    explicit CBarRegsView(CProjDocBase& doc, QWidget* parent = nullptr);
    ~CBarRegsView() override;

    // A value was typed in: the form on screen shows the registers again.
    std::function<void()> registerEdited;

    void SetCurrent(CModuleBase* module);
    CModuleBase* Current() const { return m_current; }
    void Rebuild();
    void ShowValues();
    void TakeSnapshots();
    // Enter in a row's value field.
    bool TakeRow(CRegRow* row);
    // Checks every row's typed value; false when any fails.
    bool TakeData(bool interactive);

    const std::vector<CRegRow*>& Rows() const { return m_rows; }
    // Index of the first row after the separator, or -1 when the separator is hidden.
    int SeparatorBefore() const { return m_separatorBefore; }
    bool EmptyTextShown() const;

    void OnUpdate(void* sender, int hint, void* object) override;

private:
    static bool ShownInBar(const REGINFO& record);
    void Clear();

    CProjDocBase& m_doc;
    CModuleBase* m_current = nullptr;
    QWidget* m_body;
    QVBoxLayout* m_rowsLayout;
    QFrame* m_separator;
    QLabel* m_empty;
    std::vector<CRegRow*> m_rows;
    int m_separatorBefore = -1;
};
