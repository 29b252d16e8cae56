#pragma once
#include <QJsonObject>
#include <QList>
#include <QString>
#include <memory>

class QProcess;

// The loopback server of http_server.py, on a port it picks itself; stopped with the object.
class CTestServer {
public:
    explicit CTestServer(const QStringList& extraArgs = {});
    ~CTestServer();

    int Port() const { return m_port; }
    QString Host() const { return QStringLiteral("127.0.0.1:%1").arg(m_port); }
    // One entry per request received so far.
    QList<QJsonObject> Requests() const;

private:
    std::unique_ptr<QProcess> m_process;
    QString m_log;
    int m_port = 0;
};
