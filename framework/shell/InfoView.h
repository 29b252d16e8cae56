#pragma once
// The clock summary pane above the module tree: target chip and four bus clocks.
#include "core/ProjDocBase.h"

#include <QWidget>

#include <functional>
#include <map>
#include <string>

class QLabel;

struct InfoTexts {
    std::string target;
    std::string xlb = "n/a", core = "n/a", ipb = "n/a", pci = "n/a";
    // How each clock came about (tooltips); empty when unknown.
    std::string xlbWhy, coreWhy, ipbWhy, pciWhy;
};

class CInfoView : public QWidget, public IDocView {
public:
    enum : int { IDC_TARGET = 1008, IDC_XLB = 1048, IDC_IPB = 1049, IDC_CORE = 1050, IDC_PCI = 1051 };
    using Provider = std::function<InfoTexts(const CProjDocBase&)>;

    // Without a provider only the target is known.
    CInfoView(CProjDocBase& doc, Provider provider, QWidget* parent = nullptr);
    ~CInfoView() override;

    void Refresh();
    std::string FieldText(int id) const;
    void OnUpdate(void* sender, int hint, void* object) override;

private:
    CProjDocBase& m_doc;
    Provider m_provider;
    std::map<int, QLabel*> m_fields;
};
