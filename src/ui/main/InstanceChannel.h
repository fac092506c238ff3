// The channel through which a later start of the program hands its project file to the
// running one: a local socket in a folder that only the same user can enter.
#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

namespace qb::ui {

class TInstanceChannel : public QObject
{
    Q_OBJECT
public:
    explicit TInstanceChannel(QObject* parent = nullptr);

    // Listens for later starts; false when the private folder or the socket cannot be made
    // (the program then runs without the channel).
    bool Listen();
    // Hands `path` to the running program; false when none listens.
    static bool Send(const QString& path);
    // The socket's path; empty when the private folder cannot be made or is not private.
    static QString SocketPath();

signals:
    // A later start handed over this project file.
    void FileHanded(const QString& path);

private:
    void Accept();

    QLocalServer* m_server = nullptr;
};

} // namespace qb::ui
