// Helpers of the window tests: scripted file dialogs, a recording launcher and a project folder.
#pragma once

#include "support/TestSupport.h"
#include "ui/main/DesktopLauncher.h"
#include "ui/main/ProjectPage.h"
#include "ui/widgets/FileChooser.h"

#include <QString>
#include <QStringList>
#include <QUrl>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace qb {
class CInstallProject;
}

namespace qb::test {

// Answers file dialogs from a script: each entry is the list of chosen paths (empty: cancelled).
class ScriptedFileChooser : public ui::IFileChooser
{
public:
    ScriptedFileChooser() { ui::SetFileChooser(this); }
    ~ScriptedFileChooser() override { ui::SetFileChooser(nullptr); }
    QStringList Choose(QWidget*, const ui::FileRequest& request) override
    {
        requests.push_back(request);
        if (answers.empty())
            return {};
        QStringList answer = answers.front();
        answers.erase(answers.begin());
        return answer;
    }

    std::vector<ui::FileRequest> requests;
    std::vector<QStringList> answers;
};

// Records what would have been started or opened.
class RecordingLauncher : public ui::IDesktopLauncher
{
public:
    RecordingLauncher() { ui::SetDesktopLauncher(this); }
    ~RecordingLauncher() override { ui::SetDesktopLauncher(nullptr); }
    bool StartDetached(const QString& program, const QStringList& arguments, const QString&) override
    {
        started.push_back(QStringList{program} + arguments);
        return succeed;
    }
    bool OpenUrl(const QUrl& url) override
    {
        opened.push_back(url);
        return succeed;
    }

    std::vector<QStringList> started;
    std::vector<QUrl> opened;
    bool succeed = true; // false: as if no program could start or open anything
};

// The seams of one window test, installed for the object's lifetime: the build's program folder
// with its English texts, an in-memory settings store, a recording message sink, a scripted file
// chooser, a recording launcher and a temporary folder. A build's running state and cancel token
// belong to the window's runner, so there is nothing of a build to put at rest. When it goes the
// file browser hook is removed and the dialogs left open are closed.
class UiTestEnvironment
{
public:
    UiTestEnvironment();
    ~UiTestEnvironment();
    UiTestEnvironment(const UiTestEnvironment&) = delete;
    UiTestEnvironment& operator=(const UiTestEnvironment&) = delete;

    MemorySettingsStore settings;
    RecordingMessageSink messages;
    ScriptedFileChooser chooser;
    RecordingLauncher launcher;
    TempDir dir;
};

// Closes every dialog form still open, as a test that opened them leaves them.
void CloseOpenForms();

// A page whose write-back marks the project modified and can be told to refuse.
class TestPage : public ui::TProjectPage
{
public:
    using ui::TProjectPage::TProjectPage;
    void LoadFromProject(CInstallProject&, int& counter) override
    {
        ++loads;
        counterAtLoad = counter;
    }
    bool WriteToProject(CInstallProject& project, int&) override;

    bool refuse = false;
    int loads = 0;
    int writes = 0;
    int counterAtLoad = 0;
};

// Sets the first field of `fieldType` in task `taskId`; false when the task has none.
bool SetFirstField(CInstallProject& project, const char* taskId, std::uint8_t fieldType,
                   const std::string& value);

// Writes a new default project named `name` to `path`; `edit` may change it before the save.
void WriteProjectFile(const std::string& path, const std::string& name,
                      const std::function<void(CInstallProject&)>& edit = {});

} // namespace qb::test
