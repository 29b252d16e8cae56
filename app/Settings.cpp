/*
 * Lists the settings of one project or the differences between two, as text or JSON. Both modes
 * open their documents, reduce each to a SettingsList through CollectSettings and print from that
 * result; RunCompare puts CompareSettings between the two lists and the output. Listing returns 0
 * once the project is open, while comparing returns 1 when something differs.
 */
#include "app/Settings.h"

#include "app/Headless.h"
#include "app/ProjDoc.h"
#include "forms/SettingsCompare.h"
#include "forms/SettingsList.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

namespace {

// Makes an absent register or bit range null in the JSON, where an empty string would look like a
// value.
QJsonValue TextOrNull(const std::string& s)
{
    return s.empty() ? QJsonValue(QJsonValue::Null) : QJsonValue(QString::fromStdString(s));
}

void PrintJson(const QJsonObject& root)
{
    // The byte array from toJson is a temporary that lives until the end of this statement, so its
    // pointer must not be kept beyond the call.
    std::fputs(QJsonDocument(root).toJson(QJsonDocument::Indented).constData(), stdout);
}

} // namespace

int RunSettings(const CommandLine& cl)
{
    CProjDoc& doc = DocumentToRead();
    if (!OpenToRead(doc, cl.projectPath))
        return 2;
    const SettingsList list = CollectSettings(doc);
    if (cl.json) {
        QJsonArray records;
        for (const SettingLine& l : list.lines) {
            QJsonObject o;
            o["module"] = QString::fromStdString(l.module);
            o["path"] = QString::fromStdString(l.path);
            o["caption"] = QString::fromStdString(l.caption);
            o["value"] = QString::fromStdString(l.value);
            o["unit"] = QString::fromStdString(l.unit);
            o["kind"] = SettingLine::KindText(l.kind);
            o["register"] = TextOrNull(l.reg);
            o["bits"] = TextOrNull(l.bits);
            o["enabled"] = l.enabled;
            records.append(o);
        }
        QJsonObject root;
        root["settings"] = records;
        PrintJson(root);
    } else {
        // No dates and no paths: the lists of two copies of a header are the same text.
        for (const SettingLine& l : list.lines)
            std::printf("%s\n", l.Text().c_str());
    }
    std::fflush(stdout);
    return 0;
}

int RunCompare(const CommandLine& cl)
{
    if (cl.paths.size() != 2) {
        std::fprintf(stderr, "ormixcfg: --compare takes two projects or headers, the older first\n");
        return 2;
    }
    // Both projects are held at the same time, so this needs two separate documents, one from each
    // call.
    CProjDoc& before = DocumentToRead();
    CProjDoc& after = DocumentToRead();
    // Opens the older project first and stops at the first failure, so the message names the path
    // that failed. The pairs hold copies of the paths, which last for the whole loop.
    for (auto [doc, path] : {std::pair{&before, cl.paths[0]}, std::pair{&after, cl.paths[1]}})
        if (!OpenToRead(*doc, path)) {
            std::fprintf(stderr, "ormixcfg: %s could not be opened\n", path.c_str());
            return 2;
        }
    const SettingsComparison diff = CompareSettings(CollectSettings(before), CollectSettings(after));
    if (cl.json) {
        QJsonArray changes;
        for (const SettingChange& c : diff.changes) {
            QJsonObject o;
            o["change"] = QString::fromStdString(c.WhatText());
            o["kind"] = SettingChange::KindText(c.kind);
            o["module"] = QString::fromStdString(c.module);
            o["path"] = QString::fromStdString(c.path);
            o["caption"] = QString::fromStdString(c.caption);
            // An added entry has no old value and a removed one no new value; null keeps these
            // apart from a value that is an empty text.
            o["old"] = c.what == SettingChange::What::Added ? QJsonValue(QJsonValue::Null) : QString::fromStdString(c.oldValue);
            o["new"] = c.what == SettingChange::What::Removed ? QJsonValue(QJsonValue::Null) : QString::fromStdString(c.newValue);
            o["register"] = TextOrNull(c.reg);
            o["bits"] = TextOrNull(c.bits);
            changes.append(o);
        }
        QJsonObject root;
        root["changes"] = changes;
        PrintJson(root);
    } else {
        // Indexed by the number of the change's kind, so the order must follow that enum, and a
        // new kind needs a heading here or the lookup runs past the array.
        const char* const headings[] = {"Settings", "Computed values", "Warnings", "Registers changed outside any setting"};
        // Starts at a number that is no index, so the first change prints its heading. A heading
        // appears whenever the kind differs from the previous change: kinds 0, 0, 2 give
        // "Settings" once, then a blank line and "Warnings". Changes not grouped by kind would
        // repeat headings.
        int section = -1;
        for (const SettingChange& c : diff.changes) {
            if (static_cast<int>(c.kind) != section) {
                section = static_cast<int>(c.kind);
                std::printf("%s%s\n", &c == &diff.changes.front() ? "" : "\n", headings[section]);
            }
            // The word is padded to nine characters so that the texts line up; a longer word
            // pushes its own line to the right.
            std::printf("  %-9s %s\n", c.WhatText().c_str(), c.Text().c_str());
        }
    }
    std::fflush(stdout);
    return diff.Empty() ? 0 : 1;
}
