#pragma once
// The clock tree page: a module line without registers, like the overview pages, whose form
// draws where every clock of the chip comes from. The drawing is made the first time the page
// is shown and follows the project through the update hints.
#include "core/ClockGraph.h"
#include "forms/Module.h"

class IClockTreeView;

class CpmCLOCKTREE : public CModule {
public:
    enum : int { IDC_INTRO = 1001, IDC_DIAGRAM = 1002 };

    CpmCLOCKTREE(CModuleBase* parent, const ModuleDescriptor& desc);
    ~CpmCLOCKTREE() override;

    void DeclareForm(FormBuilder& f) override;
    void OnFormCreated() override;
    void OnUpdate(void* sender, int hint, void* object) override;

    // The tree as the page shows it (built again when the project changed since).
    const ClockGraph& Graph();
    // Opens what a box or edge label stands for, as a link of a "Why?" popup does.
    void Open(const std::string& link, const std::string& what);
    // Writes the drawing; false (after a message) when the file cannot be written.
    bool SaveSvg(const std::string& path);
    // The project folder's clocks.svg.
    std::string SuggestedSvgPath() const;
    IClockTreeView* View() const { return m_view; }

private:
    void Refresh();

    ClockGraph m_graph;
    bool m_stale = true;      // the project changed since the graph was built
    bool m_viewBehind = true; // the view shows an older graph
    IClockTreeView* m_view = nullptr;
};
