// The window's "Test Installer" command.
#include "ui/main/TryInstallerCommand.h"

#include "platform/FileSystem.h"
#include "texts/TextHelpers.h"
#include "ui/dialogs/TryReportDialog.h"
#include "ui/main/BuildRunner.h"
#include "ui/main/Main.h"
#include "ui/main/TryInstallerRunner.h"
#include "ui/widgets/QtText.h"

namespace qb::ui {
namespace {

// This object name lets FindTryRunner find the runner among the window's direct children.
constexpr const char* kRunnerName = "tryInstallerRunner";

// The installer of the last build of this run: the one place the window reads it for a test.
QString LastBuiltInstaller(TMain& window)
{
    return ToQt(window.BuildRunner().LastInstallerPath());
}

} // namespace

// Only direct children of the window are searched, so a dialog with this name deeper down is not
// found.
TTryReportDialog* FindTryReportDialog(const TMain& window)
{
    return window.findChild<TTryReportDialog*>(QStringLiteral("TryReportDialog"), Qt::FindDirectChildrenOnly);
}

TTryInstallerRunner* FindTryRunner(const TMain& window)
{
    return window.findChild<TTryInstallerRunner*>(QLatin1String(kRunnerName), Qt::FindDirectChildrenOnly);
}

void TestLastInstaller(TMain& window)
{
    TTryReportDialog* dialog = FindTryReportDialog(window);
    TTryInstallerRunner* runner = FindTryRunner(window);
    // The dialog and runner are made together on the first test and found by name afterwards. Both
    // are children of the window, so Qt deletes them with it.
    if (!dialog) {
        dialog = new TTryReportDialog(&window);
        runner = new TTryInstallerRunner(&window);
        runner->setObjectName(QLatin1String(kRunnerName));
        QObject::connect(runner, &TTryInstallerRunner::Progress, dialog, &TTryReportDialog::SetProgress);
        QObject::connect(runner, &TTryInstallerRunner::Finished, dialog, &TTryReportDialog::ShowReport);
        // Cancel in the dialog stops the runner captured here.
        dialog->onCancel = [runner] { runner->Cancel(); };
    }
    // A command issued during a running test only brings its dialog forward; no second test
    // starts.
    if (runner->IsRunning()) {
        dialog->show();
        dialog->raise();
        return;
    }
    QWidget* owner = &window;
    const QString installer = LastBuiltInstaller(window);
    // The test is refused when nothing was built this run (empty path) or the path no longer names
    // a regular file, for example because the file was deleted after the build.
    if (installer.isEmpty() || GetFileKind(FromQt(installer)) != FileKind::Regular) {
        ShowMessageByKey(owner, "TestInstallerNoInstaller");
        return;
    }
    if (TTryInstallerRunner::CliProgram().isEmpty()) {
        ShowMessageByKey(owner, "TestInstallerNoCli");
        return;
    }
    // The dialog enters its running state before the runner starts, so the first Progress signal
    // finds it ready.
    dialog->ShowRunning(installer);
    dialog->show();
    runner->Start(installer);
}

} // namespace qb::ui
