// "Test Installer" of the main window: quillbundle-cli try on the last build's installer in the
// background, its progress and report in a dialog.
#pragma once

namespace qb::ui {

class TMain;
class TTryReportDialog;
class TTryInstallerRunner;

// Starts a test of the last build's installer, or shows the dialog of the one running; says
// so when there is no installer or no quillbundle-cli.
void TestLastInstaller(TMain& window);

// The window's report dialog and runner, made by the first test; null before it.
TTryReportDialog* FindTryReportDialog(const TMain& window);
TTryInstallerRunner* FindTryRunner(const TMain& window);

} // namespace qb::ui
