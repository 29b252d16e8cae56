#pragma once
// Waiting for the browser engine in tests: its work is driven by the event loop's timers.
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <functional>

// A ceiling for the engine's start on a slow machine, not a goal.
constexpr int kEngineWaitMs = 30000;

// Runs the event loop until the condition holds. A nested loop, not processEvents with
// sleeps: the engine's work is driven by the loop's timers and stalls between sleeps.
inline bool WaitFor(const std::function<bool()>& done, int ms = kEngineWaitMs)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}
