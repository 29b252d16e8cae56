// What a link may open outside the editor, and the tips that links and warnings show at a
// control.
#include "shell/MainFrame.h"

#include "controls/ControlTip.h"

#include <QDesktopServices>
#include <QFileInfo>

void CMainFrame::ShowControlTip(QWidget* control, const std::string& text, const std::string& title)
{
    CControlTip::Show(control, QString::fromStdString(text), QString::fromStdString(title),
                      CControlTip::Icon::Information);
}

QUrl CMainFrame::OutsideLinkUrl(const std::string& address)
{
    const QString a = QString::fromStdString(address).trimmed();
    if (a.isEmpty())
        return {};
    const QUrl url(a, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (scheme == "http" || scheme == "https")
        return url.isValid() && !url.host().isEmpty() ? url : QUrl();
    if (scheme == "mailto")
        return url.isValid() && !url.path().isEmpty() ? url : QUrl();
    QString path;
    if (scheme == "file")
        path = url.toLocalFile();
    else if (scheme.isEmpty())
        path = a;
    else
        return {}; // any other scheme could start anything
    const QFileInfo fi(path);
    if (!fi.exists() || !fi.isFile())
        return {};
    // Handing a program or a launcher to the desktop would run it.
    if (fi.isExecutable() || fi.suffix().compare("desktop", Qt::CaseInsensitive) == 0)
        return {};
    return QUrl::fromLocalFile(fi.absoluteFilePath());
}

bool CMainFrame::OpenExternal(const std::string& address)
{
    const QUrl url = OutsideLinkUrl(address);
    if (url.isEmpty())
        return false;
    return launchUrl ? launchUrl(url) : QDesktopServices::openUrl(url);
}
