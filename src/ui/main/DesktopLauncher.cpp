// The real launcher and the choice of how to start a program.
#include "ui/main/DesktopLauncher.h"

#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace qb::ui {
namespace {

class TSystemLauncher : public IDesktopLauncher
{
public:
    bool StartDetached(const QString& program, const QStringList& arguments, const QString& folder) override
    {
        return QProcess::startDetached(program, arguments, folder);
    }
    bool OpenUrl(const QUrl& url) override { return QDesktopServices::openUrl(url); }
};

IDesktopLauncher*& Installed()
{
    static IDesktopLauncher* launcher = nullptr;
    return launcher;
}

QByteArray FileStart(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.read(4);
}

} // namespace

IDesktopLauncher& GetDesktopLauncher()
{
    static TSystemLauncher system;
    return Installed() ? *Installed() : system;
}

void SetDesktopLauncher(IDesktopLauncher* launcher)
{
    Installed() = launcher;
}

StartPlan PlanProgramStart(const QString& path, const QString& wine)
{
    QByteArray start = FileStart(path);
    QFileInfo info(path);
    if ((start.startsWith("\x7f"
                          "ELF") ||
         start.startsWith("#!")) &&
        info.isExecutable())
        return {StartMethod::Direct, info.absoluteFilePath(), {}};
    if (start.startsWith("MZ") && !wine.isEmpty())
        return {StartMethod::Wine, wine, {info.absoluteFilePath()}};
    return {StartMethod::DefaultHandler, info.absoluteFilePath(), {}};
}

bool StartProgram(const QString& path)
{
    StartPlan plan = PlanProgramStart(path, QStandardPaths::findExecutable(QStringLiteral("wine")));
    if (plan.method == StartMethod::DefaultHandler)
        return OpenDocument(plan.program);
    return GetDesktopLauncher().StartDetached(plan.program, plan.arguments, QFileInfo(path).absolutePath());
}

bool OpenDocument(const QString& path)
{
    return GetDesktopLauncher().OpenUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}

} // namespace qb::ui
