// versentry: tells the user when a newer setup file of a product is offered on its web server.
#include "App.h"
#include "ConnectionState.h"
#include "ormix_paths.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("versentry"));
    QApplication::setQuitOnLastWindowClosed(false);

    CAppEnvironment env;
    // The profile and versentry.conf lie in the data folder when installed, beside the program in a build.
    env.programDir = QString::fromStdString(OrmixDataFolder(QCoreApplication::applicationDirPath().toStdString()));
    env.config = LoadConfig(env.programDir);
    env.connected = SystemReportsConnection;
    env.openUrl = SystemUrlOpener();

    CWidgetUi ui(env.openUrl);
    return RunVersentry(ParseCommandLine(QCoreApplication::arguments().mid(1)), env, ui);
}
