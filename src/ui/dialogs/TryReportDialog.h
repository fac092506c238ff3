// The report of "Test Installer": a progress line while quillbundle-cli try runs, then what the
// install made and what its uninstall left, from the command's JSON events.
#pragma once

#include <QDialog>
#include <QJsonObject>
#include <QList>

#include <functional>

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace qb::ui {

class TTryReportDialog : public QDialog
{
    Q_OBJECT
public:
    explicit TTryReportDialog(QWidget* parent = nullptr);

    // Asked to stop the run (the button while it runs).
    std::function<void()> onCancel;

    // A run has started: empty report, the progress line, the button cancels.
    void ShowRunning(const QString& installer);
    void SetProgress(const QString& text);
    // The run has ended with `exitCode`: the result line and one section per kind of finding.
    void ShowReport(int exitCode, const QList<QJsonObject>& events);
    bool IsRunning() const { return m_running; }

    QLabel* ProgressLabel() const { return m_progress; }
    QLabel* ResultLabel() const { return m_result; }
    QTreeWidget* Report() const { return m_report; }
    QPushButton* Button() const { return m_button; }
    // The rows of the section of `key` (TestInstallerFiles, ...), as shown.
    QStringList SectionRows(const char* key) const;

    void onButtonClicked();

private:
    QTreeWidgetItem* AddSection(const char* key);
    void ApplyTexts();

    QLabel* m_progress = nullptr;
    QLabel* m_result = nullptr;
    QTreeWidget* m_report = nullptr;
    QPushButton* m_button = nullptr;
    bool m_running = false;
};

} // namespace qb::ui
