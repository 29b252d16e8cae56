#pragma once
// Lets a second editor bring the first one's window to the front: every editor listens on
// a private local socket named by its process id; only its own user can connect.
#include <QString>

#include <functional>
#include <memory>

class QLocalServer;

class CEditorBeacon {
public:
    CEditorBeacon();
    ~CEditorBeacon();

    // Starts listening for this process; raise runs when another editor asks.
    bool Listen(std::function<void()> raise);
    // Asks the editor with that process id to come to the front; false when it does not answer.
    static bool Activate(unsigned pid, int timeoutMs = 1000);
    static QString SocketPath(unsigned pid);

private:
    std::unique_ptr<QLocalServer> m_server;
    std::function<void()> m_raise;
};
