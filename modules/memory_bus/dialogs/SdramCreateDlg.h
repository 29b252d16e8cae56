#pragma once
// The "Create Memory Configuration" dialog: datasheet timing per speed, with a preview of the
// derived register values.
#include "modules/memory_bus/SdramDatabase.h"

#include <QDialog>

#include <map>
#include <string>
#include <vector>

class QDialogButtonBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QWidget;

// The first record whose registers cannot be derived (its index, and the failed derivation in
// out), or -1 when every record derives.
int FirstUnderivableRecord(const SdramCreateRequest& request, bool quorixB, SdramDerivation* out = nullptr);

class CSdramCreateDlg : public QDialog {
public:
    CSdramCreateDlg(QWidget* parent, bool quorixB, SdramCreateRequest& request);

    // OK: the names and every record are checked first; a record that cannot be derived is
    // selected, its message shown and its field focused, and the dialog stays open.
    void OnOk();

    QListWidget* SpeedList() const { return m_list; }
    QDoubleSpinBox* CasBox() const { return m_cas; }
    QSpinBox* SpeedBox() const { return m_speed; }
    QPushButton* OkButton() const;

private:
    static QDoubleSpinBox* Double(double lo, double hi, double step);
    SdramSpeedRecord Fields() const;
    void Show(const SdramSpeedRecord& r);
    bool TakeCurrent();
    void Select(int row);
    void DeleteCurrent();
    void Preview();
    QWidget* FieldWidget(const std::string& field);

    bool m_quorixB;
    SdramCreateRequest& m_req;
    std::vector<SdramSpeedRecord> m_records;
    int m_current = -1;
    bool m_loading = false;
    QLineEdit* m_name;
    QLineEdit* m_part;
    QRadioButton* m_sdr;
    QRadioButton* m_ddr;
    QSpinBox* m_rows;
    QListWidget* m_list;
    QPushButton* m_delete;
    QSpinBox* m_speed;
    QDoubleSpinBox* m_cas;
    std::map<std::string, QDoubleSpinBox*> m_times;
    QSpinBox* m_dqss;
    std::map<std::string, QLabel*> m_preview;
    QLabel* m_note;
    QDialogButtonBox* m_box;
};

// Runs the dialog modally; false on Cancel (or without a display).
bool RunSdramCreateDialog(QWidget* parent, bool quorixB, SdramCreateRequest& request);
