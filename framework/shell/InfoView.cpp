/*
 * Shows a project's target chip and four bus clocks as rows of text. The view stays registered
 * with the document for its whole life and changes only through Refresh and OnUpdate, which either
 * refreshes the rows or blanks them. Refresh takes its texts from the provider callback and writes
 * them to labels that the constructor has stored in m_fields by control id.
 */
#include "shell/InfoView.h"

#include <QFormLayout>
#include <QLabel>

CInfoView::CInfoView(CProjDocBase& doc, Provider provider, QWidget* parent)
    : QWidget(parent), m_doc(doc), m_provider(std::move(provider))
{
    setObjectName("ClockSummary");
    auto* lay = new QFormLayout(this);
    lay->setContentsMargins(6, 4, 6, 4);
    lay->setVerticalSpacing(1);
    lay->setLabelAlignment(Qt::AlignLeft);
    const std::pair<int, const char*> rows[] = {{IDC_TARGET, "Target:"},
                                                {IDC_XLB, "XL Bus Clock:"},
                                                {IDC_CORE, "Core Clock:"},
                                                {IDC_IPB, "IP Bus Clock:"},
                                                {IDC_PCI, "PCI Bus Clock:"}};
    for (const auto& [id, label] : rows) {
        auto* value = new QLabel("n/a", this);
        // Room for the longest value the pane shows, in whatever font the desktop uses.
        value->setMinimumWidth(value->fontMetrics().horizontalAdvance(QStringLiteral("8888.888 MHz")));
        // The id goes into the object name, so the XL bus row (1048) can be found as "ctrl_1048".
        value->setObjectName(QString("ctrl_%1").arg(id));
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        lay->addRow(label, value);
        m_fields[id] = value;
    }
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_doc.AddView(this);
}

CInfoView::~CInfoView()
{
    m_doc.RemoveView(this);
}

void CInfoView::Refresh()
{
    // Without a provider the clocks keep their "n/a" defaults and the explanations stay empty,
    // which also clears old tooltips.
    InfoTexts t;
    if (m_provider)
        t = m_provider(m_doc);
    else
        t.target = m_doc.Globals().chip;
    // Operator[] would insert a null label for an unknown id, so an id used here must also be in
    // the constructor's rows table.
    auto set = [&](int id, const std::string& s) { m_fields[id]->setText(QString::fromStdString(s)); };
    set(IDC_TARGET, t.target);
    set(IDC_XLB, t.xlb);
    set(IDC_CORE, t.core);
    set(IDC_IPB, t.ipb);
    set(IDC_PCI, t.pci);
    auto tip = [&](int id, const std::string& s) { m_fields[id]->setToolTip(QString::fromStdString(s)); };
    tip(IDC_XLB, t.xlbWhy);
    tip(IDC_CORE, t.coreWhy);
    tip(IDC_IPB, t.ipbWhy);
    tip(IDC_PCI, t.pciWhy);
}

std::string CInfoView::FieldText(int id) const
{
    // A plain lookup keeps the map unchanged; an id without a row gives an empty string.
    auto it = m_fields.find(id);
    return it == m_fields.end() ? std::string() : it->second->text().toStdString();
}

void CInfoView::OnUpdate(void*, int hint, void*)
{
    // Hint 0 is the clock module's "show again"; the idle tick keeps the pane current when
    // the clocks were recomputed without the clock module's form on screen.
    if (hint == HINT_SHOW_ALL || hint == HINT_IDLE)
        Refresh();
    else if (hint == HINT_DISCARDED)
        for (auto& [id, label] : m_fields)
            label->setText(id == IDC_TARGET ? QString() : QString("n/a"));
}
