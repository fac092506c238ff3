// The program entry.
#include "ui/main/Program.h"

#include "common/AppInfo.h"
#include "common/MessageSink.h"
#include "common/ProgramDir.h"
#include "platform/SingleInstance.h"
#include "ui/dialogs/MessageBoxSink.h"
#include "ui/main/Main.h"
#include "ui/widgets/QtText.h"

#include <QApplication>
#include <QIcon>
#include <QScreen>

#include <cstdio>
#include <exception>

namespace qb::ui {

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
    if (lock.Acquire(kSingleInstanceName) == SingleInstanceLock::Result::AlreadyRunning)
        return 0;

    QApplication::setWindowIcon(QIcon(ToQt(GetProgramDir()) + QStringLiteral("Quillbundle.png")));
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
            QApplication::exec();
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "quillbundle: %s\n", e.what());
    }
    SetMessageSink(nullptr);
    lock.Release();
    return result;
}

} // namespace qb::ui
