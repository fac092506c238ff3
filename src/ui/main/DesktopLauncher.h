// Starting programs and opening documents without a shell, behind one interface for tests.
#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

class QWidget;

namespace qb::ui {

class IDesktopLauncher
{
public:
    virtual ~IDesktopLauncher() = default;
    // Starts a program with its arguments, detached; false when it could not be started.
    virtual bool StartDetached(const QString& program, const QStringList& arguments,
                               const QString& folder) = 0;
    // Opens a file or address with the desktop's default handler; false when none took it.
    virtual bool OpenUrl(const QUrl& url) = 0;
};

// The installed launcher; QProcess and QDesktopServices when none is installed.
IDesktopLauncher& GetDesktopLauncher();
// Installs a launcher (tests); null restores the real one. Not owned.
void SetDesktopLauncher(IDesktopLauncher* launcher);

enum class StartMethod
{
    Direct,         // a program of this system, started as it is
    Wine,           // a Windows program, started with wine
    DefaultHandler, // anything else: the desktop decides
};

struct StartPlan
{
    StartMethod method = StartMethod::DefaultHandler;
    QString program;
    QStringList arguments;
};

// How to start a built installer: directly when it is an executable program of this system
// (ELF or a script with "#!"), with `wine` when it is a Windows program ("MZ") and wine was
// found (`wine` is its path, empty when missing), else through the default handler.
StartPlan PlanProgramStart(const QString& path, const QString& wine);

// Starts a program by PlanProgramStart with the wine of PATH; false when nothing was started.
bool StartProgram(const QString& path);
// Opens a local file with its default handler.
bool OpenDocument(const QString& path);

// StartProgram for a built installer; when nothing could start it, says so in a message box
// that names what to install (the Message text "InstallerStartError") and gives false.
bool StartInstaller(QWidget* owner, const QString& path);
// Opens a file or address with the desktop's default handler; when none took it, says so in a
// message box that names what to install (the Message text "DocumentOpenError") and gives false.
bool OpenOrExplain(QWidget* owner, const QUrl& url);

} // namespace qb::ui
