/*
 * Builds the whole configuration report as one string; nothing is written to disk here. The
 * document is validated first, then warnings, module reports, clocks and the clock graph are
 * collected once, and the sections are appended from top to bottom. Links meet their targets
 * because one function makes both a module's id and the reference to it. Text from the project
 * goes through the escaping helper, while the style sheet and the clock drawing are inserted as
 * finished markup.
 */
#include "app/HtmlReport.h"

#include "app/ClockSummary.h"
#include "app/ReportData.h"
#include "core/ClockGraph.h"
#include "core/ModuleBase.h"
#include "core/ProgramInfo.h"
#include "core/ProjDocBase.h"
#include "core/TextUtil.h"
#include "modules/pins/PinAssignment.h"
#include "modules/system/ClockGraphBuilder.h"

#include <cctype>
#include <map>

using namespace ormix;

namespace {

// Inserted without escaping, so it must hold no '<' or '&' if the page is to stay well-formed as
// XML.
const char* const kStyle = R"(
body { font-family: "DejaVu Sans", Verdana, Arial, sans-serif; font-size: 10pt; color: #202020; margin: 1.5em; }
h1 { font-size: 16pt; margin-bottom: 0.3em; }
h2 { font-size: 13pt; border-bottom: 1px solid #808080; margin-top: 1.6em; }
h3 { font-size: 11pt; margin: 1.2em 0 0.4em; }
table { border-collapse: collapse; margin: 0.3em 0 0.8em; }
th, td { border: 1px solid #b0b0b0; padding: 2px 6px; text-align: left; vertical-align: top; }
th { background: #eeeeee; }
table.facts th { width: 10em; }
ul.summary { margin: 0.2em 0; padding-left: 1.4em; }
.warning { color: #800000; }
.derivation { color: #404040; }
.figure { overflow-x: auto; }
.figure svg { max-width: 100%; height: auto; }
nav a { margin-right: 1em; }
@media print {
  body { margin: 0; font-size: 9pt; }
  nav { display: none; }
  a { color: inherit; text-decoration: none; }
  h2, h3 { break-after: avoid; }
  tr, li { break-inside: avoid; }
  .figure { overflow: visible; }
}
)";

std::string E(const std::string& s)
{
    return XmlEscape(s);
}

// An id attribute from a module's name and kind ("m-PSC1-PSC").
std::string Anchor(const CModuleBase& m)
{
    // The "m-" in front keeps a module's id apart from the fixed ids clocks, pins, modules and
    // warnings.
    std::string a = "m-" + m.Name() + "-" + m.Kind();
    // A module "A B" of kind PSC gets "m-A_B-PSC". The cast is needed because isalnum is undefined
    // for negative char values.
    for (char& c : a)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_')
            c = '_';
    return a;
}

// Escapes both arguments, so pass plain text; text escaped beforehand would show its entities on
// the page.
std::string Row(const std::string& head, const std::string& text)
{
    return "<tr><th>" + E(head) + "</th><td>" + E(text) + "</td></tr>\n";
}

} // namespace

std::string HtmlReport(CProjDocBase& doc, bool showAllWarnings)
{
    // Comes first, so that the warnings and values collected below match the current settings.
    doc.ValidateAll(true);
    const std::vector<const WarningEntry*> warnings = doc.ShownWarnings(showAllWarnings);
    const std::vector<ModuleReport> modules = CollectIncluded(doc);
    const ClockSummary clocks = ClockSummary::Of(doc);
    const ClockGraph graph = BuildClockGraph(doc, showAllWarnings);
    const std::string project = doc.GetProjectName();

    std::string h;
    h += "<!DOCTYPE html>\n<html xmlns=\"http://www.w3.org/1999/xhtml\" lang=\"en\">\n<head>\n";
    h += "<meta charset=\"utf-8\"/>\n";
    h += "<meta name=\"generator\" content=\"Ormix " + E(ProgramVersionText()) + "\"/>\n";
    h += "<title>Configuration of " + E(project) + "</title>\n";
    h += "<style>" + std::string(kStyle) + "</style>\n</head>\n<body>\n";
    h += "<h1>Configuration of " + E(project) + "</h1>\n";
    h += "<table class=\"facts\">\n";
    h += Row("Project", project);
    h += Row("Header", doc.GetPathName());
    h += Row("Target", clocks.target.empty() ? "unknown" : clocks.target);
    // front() needs a vector that is not empty. The row takes the graph's first node as the
    // external clock.
    if (!graph.nodes.empty())
        h += Row("External clock", graph.nodes.front().value);
    h += Row("XL Bus Clock", ClockSummary::Text(clocks.xlb));
    h += Row("Core Clock", ClockSummary::Text(clocks.core));
    h += Row("IP Bus Clock", ClockSummary::Text(clocks.ipb));
    h += Row("PCI Bus Clock", ClockSummary::Text(clocks.pci));
    // Counts the same list that the last section prints, so the two agree whether or not all
    // warnings were asked for.
    h += Row("Open warnings", std::to_string(warnings.size()));
    h += "</table>\n";
    h += "<nav><a href=\"#clocks\">Clock tree</a><a href=\"#pins\">Pin assignment</a>"
         "<a href=\"#modules\">Modules</a><a href=\"#warnings\">Warnings</a></nav>\n";

    // A node of an included module links to that module's section of the page.
    std::map<std::string, std::string> anchors;
    // emplace keeps the first entry when two modules share a name, so links by that name go to the
    // first one's section.
    for (const ModuleReport& r : modules)
        anchors.emplace(r.module->Name(), "#" + Anchor(*r.module));
    h += "<h2 id=\"clocks\">Clock tree</h2>\n<div class=\"figure\">\n";
    clockgraph::SvgOptions svg;
    svg.embedded = true;
    // Gives an empty string for a node that is not included or whose module has no section.
    // anchors is captured by reference and must live until Svg returns.
    svg.href = [&anchors](const ClockNode& n) {
        auto it = anchors.find(n.module);
        return n.included && it != anchors.end() ? it->second : std::string();
    };
    h += clockgraph::Svg(graph, svg);
    h += "</div>\n";

    h += "<h2 id=\"pins\">Pin assignment</h2>\n";
    const std::vector<PinGroup> groups = PinGroups(&doc);
    if (groups.empty()) {
        h += "<p>The project has no pin-port multiplexer.</p>\n";
    } else {
        h += "<table>\n<tr><th>Pin</th><th>Function</th><th>Module</th></tr>\n";
        // Groups only set the order of the rows; the table has no headings for them.
        for (const PinGroup& g : groups)
            for (const PinAssignment& p : g.pins)
                h += "<tr><td>" + E(p.pin) + "</td><td>" + E(p.function) + "</td><td>" + E(p.module) + "</td></tr>\n";
        h += "</table>\n";
    }

    h += "<h2 id=\"modules\">Modules</h2>\n";
    for (const ModuleReport& r : modules) {
        const CModuleBase& m = *r.module;
        h += "<h3 id=\"" + Anchor(m) + "\">" + E(m.Descriptor().TreeLabel()) + "</h3>\n";
        if (!r.values.empty()) {
            h += "<table>\n<tr><th>Value</th><th>Shown</th><th>How it comes about</th></tr>\n";
            for (const ComputedValue& v : r.values) {
                const std::string shown = v.TextWithUnit();
                // why can be null, so it is tested before it is followed. Explain gets the same
                // text as the Shown column, which keeps the two cells in agreement.
                const std::string why = v.why && !v.why->Empty() ? derivation::Explain(*v.why, shown) : std::string("\xE2\x80\x94");
                h += "<tr><td>" + E(v.caption) + "</td><td>" + E(shown) + "</td><td class=\"derivation\">" + E(why)
                    + "</td></tr>\n";
            }
            h += "</table>\n";
        }
        if (!r.summary.empty()) {
            h += "<ul class=\"summary\">\n";
            for (const std::string& line : r.summary)
                h += "<li>" + E(line) + "</li>\n";
            h += "</ul>\n";
        }
        // A module with neither values nor summary keeps its heading, so links to it still have a
        // target.
        if (r.values.empty() && r.summary.empty())
            h += "<p>No settings to summarize.</p>\n";
    }

    h += "<h2 id=\"warnings\">Open warnings</h2>\n";
    if (warnings.empty()) {
        h += "<p>None.</p>\n";
    } else {
        h += "<ul>\n";
        for (const WarningEntry* w : warnings)
            h += "<li class=\"warning\"><b>" + E(w->module ? w->module->DisplayName() : std::string("?")) + "</b>: "
                + E(w->text) + "</li>\n";
        h += "</ul>\n";
    }
    h += "<p class=\"derivation\">Written by Ormix " + E(ProgramVersionText()) + ".</p>\n";
    h += "</body>\n</html>\n";
    return h;
}
