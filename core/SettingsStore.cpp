#include "core/SettingsStore.h"

#include "core/ProjDocBase.h"
#include "core/TextUtil.h"
#include "core/UserInteraction.h"

#include <set>

const char* const kOptionsKeyPath = "Software\nTarsil\nOrmix Quorix\nOptions";

std::unique_ptr<QSettings> OpenSettingsKey(const std::string& keyPath, bool machineWide)
{
    std::string p = ormix::ReplaceAll(keyPath, "\\", "\n");
    p = ormix::ReplaceAll(p, "/", "\n");
    std::vector<std::string> names;
    for (auto& n : ormix::Split(p, '\n'))
        if (!n.empty())
            names.push_back(n);
    // A leading "Software" only says it is a program's key.
    size_t i = 0;
    if (!names.empty() && ormix::EqualsNoCase(names[0], "Software"))
        i = 1;
    std::string org = i < names.size() ? names[i++] : std::string("Ormix");
    std::string app = i < names.size() ? names[i++] : std::string();
    auto s = std::make_unique<QSettings>(machineWide ? QSettings::SystemScope : QSettings::UserScope,
                                         QString::fromStdString(org), QString::fromStdString(app));
    for (; i < names.size(); ++i)
        s->beginGroup(QString::fromStdString(names[i]));
    // A settings file that is there but cannot be read (a folder, no permission) leaves the
    // defaults in force; it is said once per run, not at every look-up.
    if (s->status() != QSettings::NoError) {
        static std::set<QString> reported;
        if (reported.insert(s->fileName()).second)
            ShowMessage(ormix::StrFormat("The settings file '%s' cannot be read; its settings are ignored.",
                                         s->fileName().toStdString().c_str()),
                        MsgIcon::Warning);
    }
    return s;
}

namespace {

void ReadFlag(QSettings& s, const char* name, bool& flag)
{
    QVariant v = s.value(name);
    if (!v.isValid())
        return;
    // Only a value that converts to a number changes the flag; the text "yes" leaves it as it was.
    bool ok = false;
    uint n = v.toUInt(&ok);
    if (ok)
        flag = n != 0;
}

} // namespace

ProjectOptions LoadDefaultOptions()
{
    ProjectOptions o;
    auto s = OpenSettingsKey(kOptionsKeyPath);
    ReadFlag(*s, "GenerateComments", o.generateComments);
    ReadFlag(*s, "GenerateDefaults", o.generateDefaults);
    ReadFlag(*s, "KeepUserComments", o.keepUserComments);
    return o;
}

void StoreDefaultOptions(const ProjectOptions& o)
{
    auto s = OpenSettingsKey(kOptionsKeyPath);
    s->setValue("GenerateComments", o.generateComments ? 1u : 0u);
    s->setValue("GenerateDefaults", o.generateDefaults ? 1u : 0u);
    s->setValue("KeepUserComments", o.keepUserComments ? 1u : 0u);
    s->sync();
}
