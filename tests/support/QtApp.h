#pragma once
// A QApplication for tests that build widgets (offscreen platform, set by the test main), with
// the editor's widget side installed: forms build windows, HTML modules get their pages.
#include "controls/FormWidgets.h"
#include "html/HtmlPage.h"

#include <QApplication>

inline QApplication& TestApp()
{
    static int argc = 1;
    static char name[] = "ormix-test";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        QApplication* a = qobject_cast<QApplication*>(QCoreApplication::instance());
        if (!a)
            a = new QApplication(argc, argv);
        InstallWidgetForms();
        InstallHtmlPages();
        return a;
    }();
    return *app;
}
