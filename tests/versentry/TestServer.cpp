/*
 * Runs the Python HTTP test server as a child process and reads back what it logged. The
 * constructor blocks until the child prints its port as its first output line, so the port is
 * known once construction returns. Requests() parses the whole log file again on each call.
 */
#include "TestServer.h"

#include "TempDir.h"

#include <QFile>
#include <QJsonDocument>
#include <QProcess>

#include <atomic>
#include <stdexcept>

CTestServer::CTestServer(const QStringList& extraArgs) : m_process(std::make_unique<QProcess>())
{
    static std::atomic<int> counter{0};
    // The counter gives each server of this process its own log; removing a leftover file keeps an
    // earlier run's requests out.
    m_log = QString::fromStdString((TestRoot() / ("http-" + std::to_string(++counter) + ".log")).string());
    QFile::remove(m_log);
    m_process->setProcessChannelMode(QProcess::SeparateChannels);
    m_process->start(QStringLiteral("python3"),
                     QStringList{QStringLiteral(VS_TEST_SERVER_SCRIPT), QStringLiteral("--log"), m_log} + extraArgs);
    if (!m_process->waitForStarted(10000))
        throw std::runtime_error("cannot start python3");
    while (!m_process->canReadLine()) {
        if (!m_process->waitForReadyRead(10000))
            throw std::runtime_error("test server did not report its port: " + m_process->readAllStandardError().toStdString());
    }
    m_port = m_process->readLine().trimmed().toInt();
}

CTestServer::~CTestServer()
{
    m_process->kill();
    m_process->waitForFinished(5000);
}

QList<QJsonObject> CTestServer::Requests() const
{
    QList<QJsonObject> out;
    QFile f(m_log);
    if (!f.open(QIODevice::ReadOnly))
        return out;
    for (const QByteArray& line : f.readAll().split('\n')) {
        if (!line.trimmed().isEmpty())
            out << QJsonDocument::fromJson(line).object();
    }
    return out;
}
