#include "shell/singleinstance.h"

#include <QDataStream>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QRegularExpression>
#include <unistd.h>

namespace {

// Marks a request of this program; anything else is dropped.
constexpr quint32 kMagic = 0x54415256; // "TARV"
constexpr char kAck = 'K';
constexpr int kConnectMs = 1000;
constexpr int kAnswerMs = 10000;
// A request larger than this is not one of ours.
constexpr qint64 kMaxRequest = 4 * 1024 * 1024;

} // namespace

namespace instance {

QString socketPath() {
    QString display = qEnvironmentVariable("WAYLAND_DISPLAY");
    if (display.isEmpty()) display = qEnvironmentVariable("DISPLAY");
    display.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9.-]")), QStringLiteral("_"));
    const QString name = QStringLiteral("tarvolinmesko-%1-%2.sock").arg(::getuid()).arg(display);
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const QString dir = !runtime.isEmpty() && QFileInfo(runtime).isDir() ? runtime : QDir::tempPath();
    return QDir(dir).filePath(name);
}

bool handOver(const QStringList& files, const QString& path) {
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(kConnectMs)) return false;
    QByteArray request;
    {
        QDataStream out(&request, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_6_0);
        out << kMagic << files;
    }
    QByteArray framed;
    {
        QDataStream frame(&framed, QIODevice::WriteOnly);
        frame << request;
    }
    socket.write(framed);
    if (!socket.waitForBytesWritten(kAnswerMs)) return false;
    // The answer comes once the running program has taken the files.
    while (socket.bytesAvailable() < 1)
        if (!socket.waitForReadyRead(kAnswerMs)) return false;
    char c = 0;
    return socket.getChar(&c) && c == kAck;
}

} // namespace instance

InstanceServer::InstanceServer(QObject* parent) : QObject(parent), server_(new QLocalServer(this)) {
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, &InstanceServer::onConnection);
}

bool InstanceServer::listen(const QString& path) {
    // A program that answers keeps the socket; one left behind by a program
    // that has ended is replaced.
    QLocalSocket probe;
    probe.connectToServer(path);
    if (probe.waitForConnected(kConnectMs)) {
        probe.abort();
        return false;
    }
    QLocalServer::removeServer(path);
    return server_->listen(path);
}

void InstanceServer::onConnection() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (socket->bytesAvailable() > kMaxRequest) {
                socket->abort();
                return;
            }
            QDataStream in(socket);
            in.startTransaction();
            QByteArray request;
            in >> request;
            if (!in.commitTransaction()) return; // wait for the rest
            QDataStream body(request);
            body.setVersion(QDataStream::Qt_6_0);
            quint32 magic = 0;
            QStringList files;
            body >> magic >> files;
            if (body.status() != QDataStream::Ok || magic != kMagic) {
                socket->abort();
                return;
            }
            socket->putChar(kAck);
            socket->flush();
            socket->disconnectFromServer();
            emit filesReceived(files);
        });
    }
}
