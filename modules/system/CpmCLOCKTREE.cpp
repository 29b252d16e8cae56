/*
 * Shows the clock graph of the project in a view and keeps it current with as little rebuilding as
 * possible. Update hints only mark the graph stale; it is built again when Graph is next asked for
 * it, from Refresh at idle time or from SaveSvg. A second flag records whether the view has
 * received the latest graph, since an export can rebuild it without drawing.
 */
#include "modules/system/CpmCLOCKTREE.h"

#include "core/ProjDocBase.h"
#include "core/SafeFile.h"
#include "core/UserInteraction.h"
#include "forms/ClockTreeView.h"
#include "forms/FormBuilder.h"
#include "modules/system/ClockGraphBuilder.h"

CpmCLOCKTREE::CpmCLOCKTREE(CModuleBase* parent, const ModuleDescriptor& desc)
    : CModule(parent, &desc, nullptr, 0)
{
    // Kept while another page is shown, so coming back draws at once.
    SetDiscardsHiddenForm(false);
}

CpmCLOCKTREE::~CpmCLOCKTREE()
{
    // The view's hooks capture this object and one of them writes m_view, so the form is torn down
    // while these members still exist.
    DestroyForm();
}

void CpmCLOCKTREE::DeclareForm(FormBuilder& f)
{
    f.Static("Where every clock of the chip comes from, with the divider or multiplier on the way. Faint boxes "
             "belong to modules that are not included; a box in the warning colour has a warning, which its "
             "tooltip gives. Click a box or a divider, or press Enter on a box, to open the setting behind it.",
             IDC_INTRO);
    f.Placeholder(IDC_DIAGRAM);
}

void CpmCLOCKTREE::OnFormCreated()
{
    FormNode* n = FindNode(IDC_DIAGRAM);
    if (!n || !n->widget)
        return;
    ClockTreeViewHooks hooks;
    hooks.open = [this](const std::string& link, const std::string& what) { Open(link, what); };
    hooks.saveSvg = [this](const std::string& path) { SaveSvg(path); };
    hooks.suggestedSvgPath = [this] { return SuggestedSvgPath(); };
    hooks.gone = [this] { m_view = nullptr; };
    m_view = MakeClockTreeView(n->widget, std::move(hooks));
    // A new view holds no graph yet, so it must be given one even when m_graph is up to date and
    // Graph has nothing to rebuild.
    m_viewBehind = true;
    Refresh();
}

void CpmCLOCKTREE::OnUpdate(void* sender, int hint, void* object)
{
    CModule::OnUpdate(sender, hint, object);
    if (IsRegisterWriteHint(hint) || hint == HINT_INCLUDED_CHANGED || hint == HINT_WARNING)
        m_stale = true;
    switch (hint) {
    case HINT_SHOW_ALL:
        m_stale = true;
        // The frame shows the kept page again: draw before it appears.
        if (!sender)
            Refresh();
        break;
    case HINT_IDLE:
        // After the idle validation: values and warnings are current. A hidden page waits.
        if (m_view && m_view->IsShown())
            Refresh();
        break;
    default:
        break;
    }
}

void CpmCLOCKTREE::Refresh()
{
    // Called first because a rebuild sets m_viewBehind, which the next test reads.
    Graph();
    if (m_view && m_viewBehind) {
        m_view->SetGraph(m_graph);
        m_viewBehind = false;
    }
}

const ClockGraph& CpmCLOCKTREE::Graph()
{
    // Without a document the last graph is returned and stays marked stale, so it is built once a
    // document is there.
    if (m_stale && m_doc) {
        m_graph = BuildClockGraph(*m_doc);
        m_stale = false;
        m_viewBehind = true;
    }
    return m_graph;
}

void CpmCLOCKTREE::Open(const std::string& link, const std::string& what)
{
    LinkNotify n;
    n.address = link;
    n.labelText = what;
    FollowLink(n);
}

bool CpmCLOCKTREE::SaveSvg(const std::string& path)
{
    std::string error;
    // Going through Graph makes the export reflect the current project even when the page has not
    // been redrawn.
    if (ormix::WriteExportFile(path, clockgraph::Svg(Graph()), error))
        return true;
    ShowMessage(error, MsgIcon::Error);
    return false;
}

std::string CpmCLOCKTREE::SuggestedSvgPath() const
{
    return m_doc ? m_doc->ProjectPath("", "clocks.svg") : std::string("clocks.svg");
}
