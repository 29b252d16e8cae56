/*
 * Looks up the program's user-visible texts by number and builds the window title; some texts hold
 * %1 and %2 for the caller to fill.
 */
#include "Messages.h"

#include <QHash>

// An id without an entry gives an empty string, not an error, so a wrong number shows up as blank
// text.
QString VsString(int id)
{
    // Built at the first call and kept. Ids 4200 to 4209 follow the order of HttpEvent from
    // Resolving to Closed, because the options window adds the event's value to a base id; a
    // change to either list must keep them in step.
    static const QHash<int, QString> table = {
        {4000, QStringLiteral("Could not load Versentry profile '%1'.")},
        {4001, QStringLiteral("Error navigating to a download web page.")},
        {4002, QStringLiteral("No newer version of the %1 is avaialble at the moment.")},
        {4003, QStringLiteral("Error retrieving the server-side information about %1 setup file.\n%2")},
        {4004, QStringLiteral("The setup file was not found on the server. It seems the '%1' web server contents was reorganized.")},
        {4005, QStringLiteral("See WinInet error message bellow.\n\n%1")},
        {4006, QStringLiteral("No error message available.")},
        {4007, QStringLiteral("Could not query the web-content data.")},
        {4008, QStringLiteral("No need to run the versentry now. Use the \"/force\" option to run unconditionally.")},
        {4009, QStringLiteral("Could not save Versentry settings to a Windows Registry.\n\nExit Anyway?")},
        {4011, QStringLiteral("Proxy (or other) authentification process failed.")},
        {4100, QStringLiteral("A new version of the %1 is available!")},
        {4101, QStringLiteral("Press the \"Detect Now\" button to check the Web for a new version...")},
        {4200, QStringLiteral("Resolving host name...")},
        {4201, QStringLiteral("Resolving host name...done")},
        {4202, QStringLiteral("Connecting to server...")},
        {4203, QStringLiteral("Connecting to server...done")},
        {4204, QStringLiteral("Sending request...")},
        {4205, QStringLiteral("Sending request...done")},
        {4206, QStringLiteral("Receiving response...")},
        {4207, QStringLiteral("Receiving response...done")},
        {4208, QStringLiteral("Closing connection...")},
        {4209, QStringLiteral("Closing connection...done")},
        {5000, QStringLiteral("This is the first time")},
    };
    return table.value(id);
}

QString DialogTitle(const QString& product)
{
    // The first word is replaced by the product: "Abc" gives "Abc Versentry". With an empty
    // product a space is left in front, which trimmed removes, giving "Versentry".
    return QStringLiteral("Tarsil Versentry").replace(QStringLiteral("Tarsil"), product).trimmed();
}
