// The channel between a later start and the running program.
#include "ui/main/InstanceChannel.h"

#include "common/AppInfo.h"
#include "platform/SingleInstance.h"
#include "ui/widgets/QtText.h"

#include <QLocalServer>
#include <QLocalSocket>

namespace qb::ui {
namespace {

const QString kSocketName = QStringLiteral("instance");
// A path is one line; anything longer is no path of ours.
constexpr qint64 kLongestMessage = 64 * 1024;
constexpr int kSendWaitMs = 3000;

} // namespace

TInstanceChannel::TInstanceChannel(QObject* parent) : QObject(parent) {}

QString TInstanceChannel::SocketPath()
{
    const std::string folder = SingleInstanceLock::PrivateFolder(kSingleInstanceName);
    if (folder.empty())
        return {};
    return ToQt(folder) + QLatin1Char('/') + kSocketName;
}

bool TInstanceChannel::Listen()
{
    const QString path = SocketPath();
    if (path.isEmpty())
        return false;
    // The caller holds the single-instance lock: a socket left there is a crashed run's.
    QLocalServer::removeServer(path);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, [this] { Accept(); });
    return m_server->listen(path);
}

void TInstanceChannel::Accept()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (!socket->canReadLine()) {
                if (socket->bytesAvailable() > kLongestMessage)
                    socket->abort();
                return;
            }
            QByteArray line = socket->readLine(kLongestMessage);
            socket->disconnectFromServer();
            if (line.endsWith('\n'))
                line.chop(1);
            if (!line.isEmpty())
                emit FileHanded(QString::fromUtf8(QByteArray::fromPercentEncoding(line)));
        });
    }
}

bool TInstanceChannel::Send(const QString& path)
{
    const QString socketPath = SocketPath();
    if (socketPath.isEmpty())
        return false;
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(kSendWaitMs))
        return false;
    // Percent-encoded, a path with a line break in its name stays one line.
    socket.write(path.toUtf8().toPercentEncoding() + '\n');
    const bool sent = socket.waitForBytesWritten(kSendWaitMs) || socket.bytesToWrite() == 0;
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(kSendWaitMs);
    return sent;
}

} // namespace qb::ui
