/*
 * Produces the output of three batch modes: the report of computed values, the clock tree and the
 * diff of a regeneration. Each takes a document, opens the project, builds its data from it, and
 * then writes to stdout or to an export file. A step that fails returns 2. The report and the diff
 * use 1 for a finding, a warning or a difference, while the clock tree returns 0 once its output
 * is written.
 */
#include "app/Report.h"

#include "app/ClockSummary.h"
#include "app/Headless.h"
#include "app/HtmlReport.h"
#include "app/ProjDoc.h"
#include "app/ReportData.h"
#include "core/ClockGraph.h"
#include "core/ProgramInfo.h"
#include "core/SafeFile.h"
#include "core/SavePreview.h"
#include "forms/Module.h"
#include "forms/SettingsList.h"
#include "modules/system/ClockGraphBuilder.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>
#include <optional>

namespace {

QString Q(const std::string& s)
{
    return QString::fromStdString(s);
}

// The formula goes out as finished text, while the terms stay separate with numeric values, in the
// order of the derivation. A derivation without terms still has the key, with an empty array.
QJsonObject Json(const Derivation& d)
{
    QJsonObject o;
    o["formula"] = Q(derivation::FormulaText(d));
    QJsonArray terms;
    for (const auto& t : d.terms) {
        QJsonObject j;
        j["name"] = Q(t.name);
        j["value"] = t.value;
        j["unit"] = Q(t.unit);
        j["link"] = Q(t.link);
        terms.append(j);
    }
    o["terms"] = terms;
    o["rounding"] = Q(d.rounding);
    return o;
}

} // namespace

int RunReport(const CommandLine& cl)
{
    CProjDoc& doc = DocumentToRead();
    if (!OpenToRead(doc, cl.projectPath))
        return 2;
    // The HTML page is a complete result of its own: this branch returns before the JSON and text
    // output, so --json has no effect beside --html.
    if (!cl.htmlPath.empty()) {
        std::string error;
        if (!ormix::WriteExportFile(cl.htmlPath, HtmlReport(doc, cl.allWarnings), error)) {
            std::fprintf(stderr, "ormixcfg: %s\n", error.c_str());
            return 2;
        }
        // The page does not change the meaning of the exit status: shown warnings give 1 here as
        // they do at the end of the function.
        return doc.ShownWarnings(cl.allWarnings).empty() ? 0 : 1;
    }

    const std::vector<ModuleReport> modules = CollectIncluded(doc);
    const ClockSummary clocks = ClockSummary::Of(doc);
    // The same filter as --check and the warnings list (--all-warnings: every module's).
    const std::vector<const WarningEntry*> warnings = doc.ShownWarnings(cl.allWarnings);

    if (cl.json) {
        QJsonObject root;
        root["project"] = Q(doc.GetProjectName());
        root["target"] = Q(clocks.target);
        QJsonArray list;
        for (const auto& r : modules) {
            QJsonObject o;
            o["module"] = Q(r.module->Name());
            o["kind"] = Q(r.module->Kind());
            QJsonArray values;
            for (const auto& v : r.values) {
                QJsonObject j;
                j["id"] = v.id;
                j["caption"] = Q(v.caption);
                // A value without a number becomes null, so a reader can tell it from a computed
                // 0.
                j["value"] = v.value ? QJsonValue(*v.value) : QJsonValue(QJsonValue::Null);
                j["unit"] = Q(v.unit);
                j["text"] = Q(v.text);
                // A missing derivation and an empty one both become null; the text output prints
                // "(no derivation)" for the same two cases.
                j["derivation"] = v.why && !v.why->Empty() ? QJsonValue(Json(*v.why)) : QJsonValue(QJsonValue::Null);
                values.append(j);
            }
            o["values"] = values;
            QJsonArray summary;
            for (const auto& line : r.summary)
                summary.append(Q(line));
            o["summary"] = summary;
            list.append(o);
        }
        root["modules"] = list;
        QJsonArray warn;
        for (const WarningEntry* w : warnings) {
            QJsonObject o;
            // A warning need not belong to a module. The JSON then has an empty string, the text
            // output a question mark.
            o["module"] = Q(w->module ? w->module->DisplayName() : std::string());
            // The cast picks one QJsonValue constructor; an unsigned id passed directly would be
            // ambiguous between several.
            o["id"] = static_cast<qint64>(w->id);
            o["text"] = Q(w->text);
            o["included"] = IsWarningOfIncludedModule(*w);
            warn.append(o);
        }
        root["warnings"] = warn;
        std::fputs(QJsonDocument(root).toJson(QJsonDocument::Indented).constData(), stdout);
    } else {
        std::printf("Project: %s\nTarget: %s\n", doc.GetProjectName().c_str(), clocks.target.c_str());
        for (const auto& r : modules) {
            std::printf("\n%s\n", r.module->Title().c_str());
            for (const auto& v : r.values) {
                // Formatted once and used twice, so the derivation below ends in exactly the text
                // shown on the value's own line.
                const std::string shown = v.TextWithUnit();
                std::printf("  %s: %s\n", v.caption.c_str(), shown.c_str());
                if (v.why && !v.why->Empty())
                    std::printf("    = %s\n", derivation::Explain(*v.why, shown).c_str());
                else
                    std::printf("    (no derivation)\n");
            }
            if (!r.summary.empty()) {
                std::printf("  Summary:\n");
                for (const auto& line : r.summary)
                    std::printf("    %s\n", line.c_str());
            }
        }
        if (!warnings.empty()) {
            std::printf("\nWarnings:\n");
            for (const WarningEntry* w : warnings)
                std::printf("  %s: %s\n", w->module ? w->module->DisplayName().c_str() : "?", w->text.c_str());
        }
    }
    std::fflush(stdout);
    return warnings.empty() ? 0 : 1;
}

int RunClockTree(const CommandLine& cl)
{
    CProjDoc& doc = DocumentToRead();
    if (!OpenToRead(doc, cl.projectPath))
        return 2;
    // The warnings choice goes into the graph only; the exit status of this mode does not depend
    // on warnings.
    const ClockGraph graph = BuildClockGraph(doc, cl.allWarnings);
    if (cl.svgPath.empty()) {
        std::fputs(clockgraph::Text(graph).c_str(), stdout);
        std::fflush(stdout);
        return 0;
    }
    std::string error;
    if (!ormix::WriteExportFile(cl.svgPath, clockgraph::Svg(graph), error)) {
        std::fprintf(stderr, "ormixcfg: %s\n", error.c_str());
        return 2;
    }
    return 0;
}

int RunDiff(const CommandLine& cl)
{
    CProjDoc& doc = DocumentToRead();
    // The folder and both flags are set before OpenProject, so that they are in force while the
    // project loads.
    doc.SetProgramFolder(DataFolder());
    // Nothing is written: no lock, so it works beside an open editor.
    doc.SetSecondary(true);
    doc.SetReprocess(true);
    if (!doc.OpenProject(cl.projectPath))
        return 2;
    // A failed preview and an empty diff are different results: ok tells them apart, giving 2 for
    // the first and 0 for the second.
    const SavePreview p = PreviewSave(doc);
    if (!p.ok) {
        std::fprintf(stderr, "ormixcfg: %s\n", p.error.c_str());
        return 2;
    }
    // Written by length, so the diff goes out unchanged, with no format characters interpreted and
    // no stop at a null byte.
    std::fwrite(p.diff.data(), 1, p.diff.size(), stdout);
    std::fflush(stdout);
    return p.diff.empty() ? 0 : 1;
}
