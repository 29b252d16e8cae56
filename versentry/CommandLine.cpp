/*
 * Sorts the arguments into switches and a profile path in a single pass, with later paths
 * replacing earlier ones. Empty arguments and a bare "-" or "--" are skipped, and unknown switches
 * have no effect.
 */
#include "CommandLine.h"

namespace {

bool OnlyLetters(QStringView s)
{
    if (s.isEmpty())
        return false;
    for (QChar c : s) {
        if (!((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')))
            return false;
    }
    return true;
}

} // namespace

CCommandLine ParseCommandLine(const QStringList& args)
{
    CCommandLine cmd;
    for (const QString& arg : args) {
        if (arg.isEmpty())
            continue;
        QStringView name;
        if (arg.startsWith(u'-'))
            name = QStringView(arg).mid(arg.startsWith(u"--") ? 2 : 1);
        else if (arg.startsWith(u'/') && OnlyLetters(QStringView(arg).mid(1)))
            name = QStringView(arg).mid(1);
        else {
            cmd.profilePath = arg;
            continue;
        }
        if (name.isEmpty())
            continue;
        // The first letter alone decides here, so "-f", "--force" and "/Fast" all set force,
        // whereas noupdmsg must match in full.
        const QChar first = name[0].toLower();
        if (first == u'g')
            cmd.gui = true;
        else if (first == u'f')
            cmd.force = true;
        if (name.compare(u"noupdmsg", Qt::CaseInsensitive) == 0)
            cmd.noUpdMsg = true;
    }
    return cmd;
}
