#include "modules/memory_bus/dialogs/SdramCreateDlg.h"

#include "core/TextUtil.h"
#include "core/UserInteraction.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <map>

using namespace ormix;

int FirstUnderivableRecord(const SdramCreateRequest& request, bool quorixB, SdramDerivation* out)
{
    for (size_t i = 0; i < request.records.size(); ++i) {
        SdramDerivation d = DeriveSdramRegisters(request.records[i], request.ddr, request.rows, quorixB);
        if (!d.ok) {
            if (out)
                *out = d;
            return static_cast<int>(i);
        }
    }
    return -1;
}

QPushButton* CSdramCreateDlg::OkButton() const
{
    return m_box->button(QDialogButtonBox::Ok);
}

CSdramCreateDlg::CSdramCreateDlg(QWidget* parent, bool quorixB, SdramCreateRequest& req)
    : QDialog(parent), m_quorixB(quorixB), m_req(req)
{
    setWindowTitle("Create Memory Configuration");
    auto* top = new QVBoxLayout(this);
    auto* head = new QFormLayout;
    m_name = new QLineEdit(QString::fromStdString(req.name));
    head->addRow("SDRAM module configuration name:", m_name);
    top->addLayout(head);

    auto* sheet = new QGroupBox("Datasheet Information");
    auto* sheetLay = new QFormLayout(sheet);
    auto* kinds = new QHBoxLayout;
    m_sdr = new QRadioButton("SDR Memory");
    m_ddr = new QRadioButton("DDR Memory");
    (req.ddr ? m_ddr : m_sdr)->setChecked(true);
    kinds->addWidget(m_sdr);
    kinds->addWidget(m_ddr);
    sheetLay->addRow(kinds);
    m_part = new QLineEdit(QString::fromStdString(req.part));
    sheetLay->addRow("Device part name:", m_part);
    m_rows = new QSpinBox;
    m_rows->setRange(1, 1 << 20);
    m_rows->setValue(req.rows);
    sheetLay->addRow("Number of rows:", m_rows);
    top->addWidget(sheet);

    auto* speeds = new QGroupBox("Speed-related Datasheet Information");
    auto* speedLay = new QHBoxLayout(speeds);
    auto* listCol = new QVBoxLayout;
    m_list = new QListWidget;
    listCol->addWidget(m_list);
    auto* buttons = new QHBoxLayout;
    auto* add = new QPushButton("Add...");
    m_delete = new QPushButton("Delete");
    buttons->addWidget(add);
    buttons->addWidget(m_delete);
    listCol->addLayout(buttons);
    speedLay->addLayout(listCol);
    auto* fields = new QFormLayout;
    m_speed = new QSpinBox;
    m_speed->setRange(1, 2000);
    m_speed->setSuffix(" MHz");
    fields->addRow("For speed:", m_speed);
    m_cas = Double(2.0, 3.0, 0.5);
    fields->addRow("CAS Latency:", m_cas);
    for (const char* name : {"tHZ [ns]:", "tWR [ns]:", "tRCD [ns]:", "tRFC [ns]:", "tREF [ms]:"}) {
        m_times[name] = Double(0.0, 100.0, 0.1);
        fields->addRow(name, m_times[name]);
    }
    m_dqss = new QSpinBox;
    m_dqss->setRange(0, 100);
    fields->addRow("tDQSSmin [tCK]:", m_dqss);
    speedLay->addLayout(fields);
    top->addWidget(speeds);

    auto* regs = new QGroupBox("SDRAM Registers");
    auto* regLay = new QFormLayout(regs);
    for (const char* name : {"Config1:", "Config2:", "Control:", "Mode:"}) {
        m_preview[name] = new QLabel;
        regLay->addRow(name, m_preview[name]);
    }
    m_note = new QLabel;
    m_note->setWordWrap(true);
    regLay->addRow(m_note);
    top->addWidget(regs);

    m_box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    top->addWidget(m_box);

    for (const SdramSpeedRecord& r : req.records)
        m_list->addItem(QString::fromStdString(StrFormat("%d MHz", r.speed)));
    m_records = req.records;
    m_current = -1;

    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) { Select(row); });
    connect(add, &QPushButton::clicked, this, [this] {
        if (!TakeCurrent())
            return;
        m_records.push_back(SdramSpeedRecord{});
        m_list->addItem("XXX MHz");
        m_list->setCurrentRow(m_list->count() - 1);
    });
    connect(m_delete, &QPushButton::clicked, this, [this] { DeleteCurrent(); });
    connect(m_box, &QDialogButtonBox::accepted, this, [this] { OnOk(); });
    connect(m_box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto changed = [this] { Preview(); };
    connect(m_name, &QLineEdit::textChanged, this, changed);
    connect(m_part, &QLineEdit::textChanged, this, changed);
    connect(m_sdr, &QRadioButton::toggled, this, changed);
    connect(m_rows, &QSpinBox::valueChanged, this, changed);
    connect(m_speed, &QSpinBox::valueChanged, this, changed);
    connect(m_dqss, &QSpinBox::valueChanged, this, changed);
    connect(m_cas, &QDoubleSpinBox::valueChanged, this, changed);
    for (auto& [name, box] : m_times)
        connect(box, &QDoubleSpinBox::valueChanged, this, changed);
    m_list->setCurrentRow(0);
    Preview();
}

QDoubleSpinBox* CSdramCreateDlg::Double(double lo, double hi, double step)
{
    auto* b = new QDoubleSpinBox;
    b->setRange(lo, hi);
    b->setSingleStep(step);
    b->setDecimals(step < 0.5 ? 1 : 1);
    b->setAccelerated(true);
    return b;
}

SdramSpeedRecord CSdramCreateDlg::Fields() const
{
    SdramSpeedRecord r;
    r.speed = m_speed->value();
    r.cas = m_cas->value();
    r.tHZ = m_times.at("tHZ [ns]:")->value();
    r.tWR = m_times.at("tWR [ns]:")->value();
    r.tRCD = m_times.at("tRCD [ns]:")->value();
    r.tRFC = m_times.at("tRFC [ns]:")->value();
    r.tREF = m_times.at("tREF [ms]:")->value();
    r.tDQSSmin = m_dqss->value();
    return r;
}

void CSdramCreateDlg::Show(const SdramSpeedRecord& r)
{
    m_loading = true;
    m_speed->setValue(r.speed);
    m_cas->setValue(r.cas);
    m_times["tHZ [ns]:"]->setValue(r.tHZ);
    m_times["tWR [ns]:"]->setValue(r.tWR);
    m_times["tRCD [ns]:"]->setValue(r.tRCD);
    m_times["tRFC [ns]:"]->setValue(r.tRFC);
    m_times["tREF [ms]:"]->setValue(r.tREF);
    m_dqss->setValue(r.tDQSSmin);
    m_loading = false;
}

bool CSdramCreateDlg::TakeCurrent()
{
    if (m_current < 0 || static_cast<size_t>(m_current) >= m_records.size())
        return true;
    m_records[static_cast<size_t>(m_current)] = Fields();
    m_list->item(m_current)->setText(QString::fromStdString(StrFormat("%d MHz", m_speed->value())));
    return true;
}

void CSdramCreateDlg::Select(int row)
{
    TakeCurrent();
    m_current = row;
    const bool any = row >= 0 && static_cast<size_t>(row) < m_records.size();
    for (QWidget* w : std::initializer_list<QWidget*>{m_speed, m_cas, m_dqss})
        w->setEnabled(any);
    for (auto& [name, box] : m_times)
        box->setEnabled(any);
    m_delete->setEnabled(m_records.size() > 1);
    if (any)
        Show(m_records[static_cast<size_t>(row)]);
    Preview();
}

void CSdramCreateDlg::DeleteCurrent()
{
    if (m_current < 0 || m_records.size() <= 1)
        return;
    if (AskUser("Are you sure to remove memory parameters for selected speed?", MsgButtons::YesNo, MsgIcon::Question,
                MsgResult::No) != MsgResult::Yes)
        return;
    const int row = m_current;
    m_current = -1;
    m_records.erase(m_records.begin() + row);
    delete m_list->takeItem(row);
    m_list->setCurrentRow(std::min(row, m_list->count() - 1));
}

void CSdramCreateDlg::Preview()
{
    if (m_loading)
        return;
    const bool names = !m_name->text().isEmpty() && !m_part->text().isEmpty();
    m_box->button(QDialogButtonBox::Ok)->setEnabled(names);
    const SdramDerivation d = DeriveSdramRegisters(Fields(), m_ddr->isChecked(), m_rows->value(), m_quorixB);
    auto set = [&](const char* name, const std::string& text) { m_preview[name]->setText(QString::fromStdString(text)); };
    set("Config1:", d.ok ? StrFormat("0x%08X", d.regs.config1) : "??????????");
    set("Config2:", d.ok ? StrFormat("0x%08X", d.regs.config2) : "??????????");
    set("Control:", d.ok ? StrFormat("0x%08X", d.regs.control) : "??????????");
    set("Mode:", d.ok ? StrFormat("0x%04X", d.regs.mode) : "??????");
    m_note->setText(QString::fromStdString(d.ok ? "You will be able to fine-tune the register values later" : d.message));
    m_note->setStyleSheet(d.ok ? QString() : QString("color: rgb(128,0,0)"));
}

QWidget* CSdramCreateDlg::FieldWidget(const std::string& field)
{
    if (field == "CAS Latency")
        return m_cas;
    for (auto& [name, box] : m_times)
        if (std::string(name).rfind(field + " ", 0) == 0)
            return box;
    return m_speed;
}

void CSdramCreateDlg::OnOk()
{
    TakeCurrent();
    for (auto [edit, what] : {std::pair{m_name, "configuration name"}, std::pair{m_part, "part name"}}) {
        const std::string problem = SdramDatabase::NameProblem(edit->text().toStdString(), what);
        if (!problem.empty()) {
            ShowMessage(problem, MsgIcon::Warning);
            edit->setFocus();
            return;
        }
    }
    // Every record, not only the current one: the database refuses a configuration with a record
    // that cannot be derived, and the typed timing would be lost once the dialog is gone.
    SdramCreateRequest check;
    check.ddr = m_ddr->isChecked();
    check.rows = m_rows->value();
    check.records = m_records;
    SdramDerivation d;
    const int failing = FirstUnderivableRecord(check, m_quorixB, &d);
    if (failing >= 0) {
        if (failing != m_current)
            m_list->setCurrentRow(failing);
        ShowMessage(d.message, MsgIcon::Warning);
        FieldWidget(d.field)->setFocus();
        return;
    }
    m_req.name = m_name->text().toStdString();
    m_req.part = m_part->text().toStdString();
    m_req.ddr = m_ddr->isChecked();
    m_req.rows = m_rows->value();
    m_req.records = m_records;
    accept();
}


bool RunSdramCreateDialog(QWidget* parent, bool quorixB, SdramCreateRequest& request)
{
    if (!qobject_cast<QApplication*>(QApplication::instance()))
        return false;
    CSdramCreateDlg dlg(parent, quorixB, request);
    return dlg.exec() == QDialog::Accepted;
}
