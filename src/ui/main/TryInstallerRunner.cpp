// The window runs the command line program rather than the wine steps itself: one tested
// implementation, and a run that cannot block the window.
#include "ui/main/TryInstallerRunner.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>

namespace qb::ui {

TTryInstallerRunner::TTryInstallerRunner(QObject* parent) : QObject(parent) {}

// The destructor stops a run still going and waits up to 30 seconds for it to end, so the command
// gets a chance to finish before its QProcess, a child of this object, is destroyed.
TTryInstallerRunner::~TTryInstallerRunner()
{
    if (m_process && m_process->state() != QProcess::NotRunning) {
        m_process->terminate();
        m_process->waitForFinished(30000);
    }
}

QString TTryInstallerRunner::CliProgram()
{
    // The variable wins whenever it is set, without any check that the named file exists or can
    // run.
    const QString chosen = qEnvironmentVariable("QUILLBUNDLE_CLI");
    if (!chosen.isEmpty())
        return chosen;
    const QString beside =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("quillbundle-cli"));
    if (QFileInfo(beside).isExecutable())
        return beside;
    // findExecutable gives an empty string when nothing is found on PATH, which Start reads as a
    // missing command line program.
    return QStandardPaths::findExecutable(QStringLiteral("quillbundle-cli"));
}

bool TTryInstallerRunner::Start(const QString& installer)
{
    if (IsRunning())
        return false;
    const QString program = CliProgram();
    if (program.isEmpty())
        return false;
    // Both buffers are cleared so that no line or event of the previous run leaks into this one.
    m_pending.clear();
    m_events.clear();
    // The process is created once and reused for later runs, so its connections are made only once
    // and each signal reaches one handler.
    if (!m_process) {
        m_process = new QProcess(this);
        m_process->setProcessChannelMode(QProcess::SeparateChannels);
        // Standard error is discarded, so only the JSON lines on standard output are parsed.
        m_process->setStandardErrorFile(QProcess::nullDevice());
        connect(m_process, &QProcess::readyReadStandardOutput, this,
                [this] { TakeOutput(m_process->readAllStandardOutput()); });
        connect(m_process, &QProcess::finished, this, [this](int exitCode, QProcess::ExitStatus status) {
            // Output left in the pipe when the process ends is read here, so the last lines are
            // not lost.
            TakeOutput(m_process->readAllStandardOutput());
            // A crash counts as exit code 1 whatever code the process reported.
            End(status == QProcess::NormalExit ? exitCode : 1);
        });
    }
    m_process->start(program, {QStringLiteral("try"), installer, QStringLiteral("--json")});
    return true;
}

bool TTryInstallerRunner::IsRunning() const
{
    return m_process && m_process->state() != QProcess::NotRunning;
}

void TTryInstallerRunner::Cancel()
{
    if (IsRunning())
        m_process->terminate();
}

void TTryInstallerRunner::TakeOutput(const QByteArray& bytes)
{
    m_pending += bytes;
    // Only complete lines are taken. With "{…}\n{\"ev" buffered, one event is parsed and "{\"ev"
    // waits in m_pending for more bytes.
    for (qsizetype end = m_pending.indexOf('\n'); end >= 0; end = m_pending.indexOf('\n')) {
        const QByteArray line = m_pending.left(end);
        m_pending.remove(0, end + 1);
        const QJsonDocument document = QJsonDocument::fromJson(line);
        // Blank lines, plain text and JSON that is not an object are dropped.
        if (!document.isObject())
            continue;
        const QJsonObject event = document.object();
        m_events << event;
        // Every object is kept for Finished, but only "progress" events are passed on while the
        // run goes.
        if (event.value(QLatin1String("event")).toString() == QLatin1String("progress"))
            emit Progress(event.value(QLatin1String("text")).toString());
    }
}

void TTryInstallerRunner::End(int exitCode)
{
    // A final line without a newline still in m_pending is not part of the events.
    emit Finished(exitCode, m_events);
}

} // namespace qb::ui
