// The program entry.
#include "ui/main/Program.h"

#include "common/AppInfo.h"
#include "common/MessageSink.h"
#include "common/ProgramDir.h"
#include "platform/SingleInstance.h"
#include "ui/dialogs/MessageBoxSink.h"
#include "ui/main/InstanceChannel.h"
#include "ui/main/Main.h"
#include "ui/widgets/QtText.h"

#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QScreen>

#include <cstdio>
#include <exception>

namespace qb::ui {

// Example: the arguments ["quillbundle", "My", "Setup.QBS"] give "My Setup.QBS"; only the program
// name gives an empty string.
QString CommandLineTail(const QStringList& arguments)
{
    return arguments.mid(1).join(QLatin1Char(' '));
}

int RunProgram(int argc, char** argv)
{
    QApplication application(argc, argv);
    const QString tail = CommandLineTail(QApplication::arguments());
    QApplication::setApplicationName(QStringLiteral("quillbundle"));
    QGuiApplication::setDesktopFileName(QStringLiteral("quillbundle"));

    SingleInstanceLock lock;
    // The path is made absolute here because the running instance resolves paths against its own
    // working folder.
    if (lock.Acquire(kSingleInstanceName) == SingleInstanceLock::Result::AlreadyRunning) {
        // A double-click on a project while the program runs: the running one opens it.
        if (!tail.isEmpty())
            TInstanceChannel::Send(QFileInfo(tail).absoluteFilePath());
        return 0;
    }

    QApplication::setWindowIcon(QIcon(ToQt(GetProgramDir()) + QStringLiteral("Quillbundle.png")));
    // The sink is reset to null before messageBoxes goes out of scope at the end of the function,
    // and the window is destroyed before that.
    TMessageBoxSink messageBoxes;
    SetMessageSink(&messageBoxes);
    int result = 0;
    try {
        TMain window(FromQt(tail));
        if (!window.IsCreated()) {
            std::fprintf(stderr, "quillbundle: the interface texts cannot be loaded: %s\n",
                         window.StartError().c_str());
            result = 1;
        } else {
            if (const QScreen* screen = QGuiApplication::primaryScreen())
                window.move(screen->availableGeometry().center() - window.rect().center());
            window.show();
            TInstanceChannel channel;
            // Queued, so a handed-over file opens only after the event that brought it has been
            // handled.
            QObject::connect(&channel, &TInstanceChannel::FileHanded, &window,
                             &TMain::OpenProjectFromElsewhere, Qt::QueuedConnection);
            // Acquire may leave the lock unheld without reporting another instance; the program
            // then runs but takes no files from later starts.
            if (lock.IsHeld())
                channel.Listen();
            QApplication::exec();
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "quillbundle: %s\n", e.what());
    }
    SetMessageSink(nullptr);
    // Released after the window and the channel are gone, so a new start can take the lock only
    // once this one has ended.
    lock.Release();
    return result;
}

} // namespace qb::ui
