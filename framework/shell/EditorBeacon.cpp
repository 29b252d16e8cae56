/*
 * Passes a single request between editor processes over a local socket. Listen serves the socket
 * named after its own process id and runs the stored callback when the word arrives; Activate
 * derives the same name from the other process id and sends the word.
 */
#include "shell/EditorBeacon.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>

#include <unistd.h>

namespace {
const QByteArray kRaise = "raise\n";
}

CEditorBeacon::CEditorBeacon() = default;

CEditorBeacon::~CEditorBeacon()
{
    if (m_server)
        m_server->close();
}

QString CEditorBeacon::SocketPath(unsigned pid)
{
    // The runtime folder is private to the user; the temporary folder is not, so the name
    // carries the user id there and the socket is made user-only.
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    // For process 4321 and a runtime folder /run/user/1000 the path is
    // /run/user/1000/ormix-editor-4321; without that folder, user 1000 gets ormix-editor-1000-4321
    // in the temporary folder.
    if (!runtime.isEmpty() && QDir(QString::fromLocal8Bit(runtime)).exists())
        return QString::fromLocal8Bit(runtime) + QString("/ormix-editor-%1").arg(pid);
    return QDir::tempPath() + QString("/ormix-editor-%1-%2").arg(getuid()).arg(pid);
}

bool CEditorBeacon::Listen(std::function<void()> raise)
{
    m_raise = std::move(raise);
    m_server = std::make_unique<QLocalServer>();
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    const QString path = SocketPath(static_cast<unsigned>(getpid()));
    // A socket file left by a crashed process with the same id would make listen fail.
    QLocalServer::removeServer(path);
    if (!m_server->listen(path))
        return false;
    QObject::connect(m_server.get(), &QLocalServer::newConnection, m_server.get(), [this] {
        while (QLocalSocket* s = m_server->nextPendingConnection()) {
            QObject::connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
            QObject::connect(s, &QLocalSocket::readyRead, s, [this, s] {
                // One fixed word is understood; anything else is dropped.
                const QByteArray line = s->readLine(16);
                if (line == kRaise && m_raise)
                    m_raise();
                s->disconnectFromServer();
            });
        }
    });
    return true;
}

bool CEditorBeacon::Activate(unsigned pid, int timeoutMs)
{
    QLocalSocket s;
    s.connectToServer(SocketPath(pid));
    if (!s.waitForConnected(timeoutMs))
        return false;
    s.write(kRaise);
    // True means the word was written, not that a window was raised. Connecting and writing each
    // wait up to timeoutMs.
    const bool ok = s.waitForBytesWritten(timeoutMs);
    s.disconnectFromServer();
    return ok;
}
