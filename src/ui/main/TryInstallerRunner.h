// Runs quillbundle-cli try --json on an installer in the background and hands its events to
// the window: a progress line while it runs, all events when it ends.
#pragma once

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>

class QProcess;

namespace qb::ui {

class TTryInstallerRunner : public QObject
{
    Q_OBJECT
public:
    explicit TTryInstallerRunner(QObject* parent = nullptr);
    ~TTryInstallerRunner() override;

    // quillbundle-cli beside the program, else the one on PATH; QUILLBUNDLE_CLI overrides both
    // (tests). Empty when there is none.
    static QString CliProgram();

    // Starts the run; false when one is running or the command line program is missing.
    bool Start(const QString& installer);
    bool IsRunning() const;
    // Asks the run to stop: the command ends its wine programs and exits with 130.
    void Cancel();

    // Takes standard output of the command: complete lines are events (tests feed it directly).
    void TakeOutput(const QByteArray& bytes);
    // Ends a run with `exitCode`: every event taken so far goes to Finished.
    void End(int exitCode);
    const QList<QJsonObject>& Events() const { return m_events; }

signals:
    void Progress(const QString& text);
    void Finished(int exitCode, const QList<QJsonObject>& events);

private:
    QProcess* m_process = nullptr;
    QByteArray m_pending;
    QList<QJsonObject> m_events;
};

} // namespace qb::ui
