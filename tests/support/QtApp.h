#pragma once
// A QApplication for tests that build widgets (offscreen platform, set by the test main).
#include <QApplication>

inline QApplication& TestApp()
{
    static int argc = 1;
    static char name[] = "ormix-test";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        if (auto* existing = qobject_cast<QApplication*>(QCoreApplication::instance()))
            return existing;
        return new QApplication(argc, argv);
    }();
    return *app;
}
