// One program per user and display: a second start hands its files to the
// running main window through a local socket and ends.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QLocalServer;

namespace instance {

// The socket of the running program: in $XDG_RUNTIME_DIR (private to the
// user), else in the temporary folder with the user id in its name; one per
// display.
QString socketPath();

// Hands `files` to the program listening at `path` and waits for its answer;
// false when no program answers there. An empty list asks it to come to the
// front and ask for a file.
bool handOver(const QStringList& files, const QString& path = socketPath());

} // namespace instance

// The running program's end of the socket.
class InstanceServer : public QObject {
    Q_OBJECT
  public:
    explicit InstanceServer(QObject* parent = nullptr);

    // Listens at `path`, replacing a socket left behind by a program that has
    // ended. False when another program answers there, or listening fails.
    bool listen(const QString& path = instance::socketPath());

  signals:
    // Files handed over by a second start, in their order.
    void filesReceived(const QStringList& files);

  private:
    void onConnection();

    QLocalServer* server_;
};
