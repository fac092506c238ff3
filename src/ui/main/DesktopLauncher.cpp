// The real launcher and the choice of how to start a program.
#include "ui/main/DesktopLauncher.h"

#include "texts/TextHelpers.h"
#include "texts/TextResources.h"
#include "ui/widgets/QtText.h"
#include "xml/TextReplace.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace qb::ui {
namespace {

// The launcher in use whenever none is installed: it hands straight to QProcess and
// QDesktopServices.
class TSystemLauncher : public IDesktopLauncher
{
public:
    bool StartDetached(const QString& program, const QStringList& arguments, const QString& folder) override
    {
        return QProcess::startDetached(program, arguments, folder);
    }
    bool OpenUrl(const QUrl& url) override { return QDesktopServices::openUrl(url); }
};

// A function-local static that is null until SetDesktopLauncher writes through the returned
// reference; the pointee is not owned here.
IDesktopLauncher*& Installed()
{
    static IDesktopLauncher* launcher = nullptr;
    return launcher;
}

// The Message text of `key` with the target in place of "[1]", in an information box.
void ExplainFailure(QWidget* owner, const char* key, const QString& target)
{
    const std::string text =
        ReplaceAll(GetResourceText(ResourceSection::Message, key), "[1]", FromQt(target));
    ShowMessageBox(owner, text, {}, false);
}

// At most the first four bytes of the file, enough for every signature PlanProgramStart tests. An
// unopenable file gives an empty array, which matches no signature and so ends at the default
// handler.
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
    // The installed launcher wins while the pointer is set; resetting it to null falls back to the
    // static system launcher.
    return Installed() ? *Installed() : system;
}

void SetDesktopLauncher(IDesktopLauncher* launcher)
{
    Installed() = launcher;
}

// A script starting "#!" without the executable bit, or an "MZ" file when `wine` is empty, fails
// its test and goes to the default handler. For Wine the program is the wine path and the file's
// absolute path is its only argument.
StartPlan PlanProgramStart(const QString& path, const QString& wine)
{
    QByteArray start = FileStart(path);
    QFileInfo info(path);
    // The literal is split so that the hex escape ends after "7f"; written as one literal, the hex
    // digits "E" would be read into the escape.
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
    // QStandardPaths::findExecutable gives an empty string when wine is not on PATH, which makes
    // PlanProgramStart skip the Wine method.
    StartPlan plan = PlanProgramStart(path, QStandardPaths::findExecutable(QStringLiteral("wine")));
    if (plan.method == StartMethod::DefaultHandler)
        return OpenDocument(plan.program);
    // A direct or wine start runs detached, with the folder of the started file as its working
    // folder.
    return GetDesktopLauncher().StartDetached(plan.program, plan.arguments, QFileInfo(path).absolutePath());
}

bool OpenDocument(const QString& path)
{
    return GetDesktopLauncher().OpenUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}

} // namespace qb::ui

namespace qb::ui {

// Any start failure, even one from the default handler, shows the message with the path in native
// separators.
bool StartInstaller(QWidget* owner, const QString& path)
{
    if (StartProgram(path))
        return true;
    ExplainFailure(owner, "InstallerStartError", QDir::toNativeSeparators(path));
    return false;
}

bool OpenOrExplain(QWidget* owner, const QUrl& url)
{
    if (GetDesktopLauncher().OpenUrl(url))
        return true;
    // A local file is named by its path, any other address by its full URL text.
    ExplainFailure(owner, "DocumentOpenError", url.isLocalFile() ? url.toLocalFile() : url.toString());
    return false;
}

} // namespace qb::ui
