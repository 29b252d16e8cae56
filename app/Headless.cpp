/*
 * Runs the batch modes, which work on a project without a window and answer through stdout, stderr
 * and the exit status. RunBatchMode sets up a QtCore application and picks one mode. The check
 * opens its document without a lock, validates it and prints what it finds; regenerating opens the
 * project with its lock and saves it over itself. Both take their document from DocumentToRead and
 * leave it to the end of the process.
 */
#include "app/Headless.h"

#include "app/ClockSummary.h"
#include "app/ProjDoc.h"
#include "app/Report.h"
#include "app/Settings.h"
#include "core/HeaderWriter.h"
#include "core/ModuleBase.h"
#include "core/ProgramInfo.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <clocale>
#include <cstdio>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

void PrepareDoc(CProjDoc& doc)
{
    doc.SetProgramFolder(DataFolder());
}

} // namespace

int RunReprocess(const CommandLine& cl)
{
    // Like a reading run's, the document goes with the program; only its lock is given up.
    CProjDoc& doc = DocumentToRead();
    // The document is never destroyed, so no destructor gives up its lock. This guard does so on
    // every return, also when the open or the save failed.
    struct LockGoes {
        CProjDoc& doc;
        ~LockGoes() { doc.ReleaseLock(); }
    } lockGoes{doc};
    PrepareDoc(doc);
    doc.SetReprocess(true);
    if (!doc.OpenProject(cl.projectPath)) {
        std::fprintf(stderr, "ormixcfg: the project could not be opened; nothing was written\n");
        return 2;
    }
    // Tested before saving, so that a read-only project gets its own exit status 3 and not the 1
    // of a failed save.
    if (doc.IsReadOnly()) {
        std::fprintf(stderr, "ormixcfg: %s\normixcfg: %s was not written\n", doc.ReadOnlyMessage().c_str(),
                     doc.GetPathName().c_str());
        return 3;
    }
    if (!doc.SaveProject(doc.GetPathName())) {
        std::fprintf(stderr, "ormixcfg: %s was not written\n", doc.GetPathName().c_str());
        return 1;
    }
    std::fprintf(stderr, "ormixcfg: regenerated %s\n", doc.GetPathName().c_str());
    return 0;
}

CProjDoc& DocumentToRead()
{
    // Held from a static table, so that leak checkers see it kept, not lost.
    static CProjDoc* kept[4];
    static size_t count = 0;
    auto* doc = new CProjDoc;
    // Past the table's size a document is still created and usable; only its pointer is not kept
    // here.
    if (count < std::size(kept))
        kept[count++] = doc;
    return *doc;
}

bool OpenToRead(CProjDoc& doc, const std::string& path)
{
    PrepareDoc(doc);
    // A secondary document takes no lock, so this has to be set before the open.
    doc.SetSecondary(true);
    if (!doc.OpenProject(path))
        return false;
    doc.ValidateAll(true);
    return true;
}

int RunCheck(const CommandLine& cl)
{
    CProjDoc& doc = DocumentToRead();
    if (!OpenToRead(doc, cl.projectPath))
        return 2;

    // What would stop a save, as /reprocess would meet it.
    struct Problem {
        // module stays empty for a problem with a file, and the text output then leaves out the
        // "name: " part.
        std::string module, text;
    };
    std::vector<Problem> errors;
    for (CModuleBase* m : doc.Modules())
        for (const std::string& p : m->SaveProblems())
            errors.push_back({m->DisplayName(), p});
    // A file that is not there is no obstacle, so only an existing one without write permission
    // counts: with no backup yet, nothing is reported for it.
    for (const std::string& path : {doc.GetPathName(), ReplaceExtension(doc.GetPathName(), ".bak")})
        if (access(path.c_str(), F_OK) == 0 && access(path.c_str(), W_OK) != 0)
            errors.push_back({{}, "'" + path + "' is write-protected"});

    const ClockSummary clocks = ClockSummary::Of(doc);
    // What the warnings list shows: the warnings of included modules, or all with --all-warnings.
    const std::vector<const WarningEntry*> warnings = doc.ShownWarnings(cl.allWarnings);
    if (cl.json) {
        QJsonObject root;
        root["project"] = QString::fromStdString(doc.GetProjectName());
        root["header"] = QString::fromStdString(doc.GetPathName());
        root["target"] = QString::fromStdString(clocks.target);
        QJsonObject c;
        // A clock without a value is written as null, so a reader finds all four keys in every
        // result.
        auto put = [&](const char* key, const std::optional<float>& v) {
            c[key] = v ? QJsonValue(static_cast<double>(*v)) : QJsonValue(QJsonValue::Null);
        };
        put("xlb", clocks.xlb);
        put("core", clocks.core);
        put("ipb", clocks.ipb);
        put("pci", clocks.pci);
        root["clocks"] = c;
        QJsonArray list;
        for (const WarningEntry* w : warnings) {
            QJsonObject o;
            // A warning without a module gets an empty name here and "?" in the text output.
            o["module"] = QString::fromStdString(w->module ? w->module->DisplayName() : std::string());
            o["id"] = static_cast<qint64>(w->id);
            o["text"] = QString::fromStdString(w->text);
            o["link"] = QString::fromStdString(w->link);
            o["included"] = IsWarningOfIncludedModule(*w);
            list.append(o);
        }
        root["warnings"] = list;
        QJsonArray errorList;
        for (const Problem& e : errors) {
            QJsonObject o;
            o["module"] = QString::fromStdString(e.module);
            o["text"] = QString::fromStdString(e.text);
            errorList.append(o);
        }
        root["errors"] = errorList;
        std::fputs(QJsonDocument(root).toJson(QJsonDocument::Indented).constData(), stdout);
    } else {
        for (const Problem& e : errors)
            std::printf("Error: %s%s%s\n", e.module.c_str(), e.module.empty() ? "" : ": ", e.text.c_str());
        for (const WarningEntry* w : warnings)
            std::printf("%s: %s\n", w->module ? w->module->DisplayName().c_str() : "?", w->text.c_str());
        if (!warnings.empty() || !errors.empty())
            std::printf("\n");
        std::printf("Target: %s\n", clocks.target.c_str());
        std::printf("XL Bus Clock: %s\n", ClockSummary::Text(clocks.xlb).c_str());
        std::printf("Core Clock: %s\n", ClockSummary::Text(clocks.core).c_str());
        std::printf("IP Bus Clock: %s\n", ClockSummary::Text(clocks.ipb).c_str());
        std::printf("PCI Bus Clock: %s\n", ClockSummary::Text(clocks.pci).c_str());
    }
    std::fflush(stdout);
    // Errors count like warnings: a project without warnings but with a write-protected header
    // also gives 1.
    return warnings.empty() && errors.empty() ? 0 : 1;
}

int RunBatchMode(const CommandLine& cl, int& argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName("Tarsil");
    QCoreApplication::setApplicationName("Ormix Quorix");
    // Numbers in files and messages never follow the desktop's locale.
    std::setlocale(LC_NUMERIC, "C");

    // The first match wins, so "--check --report" runs the report.
    if (cl.compare)
        return RunCompare(cl);
    if (cl.settings)
        return RunSettings(cl);
    if (cl.diff)
        return RunDiff(cl);
    if (cl.report)
        return RunReport(cl);
    if (cl.clockTree)
        return RunClockTree(cl);
    if (cl.check)
        return RunCheck(cl);
    // Reached when none of the switches above is set, and it writes the header. The caller must
    // therefore have tested Headless() and answered help and version already, since Headless()
    // counts those two as well.
    return RunReprocess(cl);
}
