// quillbundle-screen-tour OUTDIR PROJECT STUB UNINSTALLER [SHOT...]: opens the main window on
// PROJECT and saves one PNG per shot into OUTDIR, the window with every dialog over it, as the
// screen shows them. Shots: properties, bound-folders, dialog, build, build-settings, summary (the
// default set), and required-hint, registry, register-components and install-path-registry.
#include "common/MessageSink.h"
#include "package/build/BuildPreparation.h"
#include "ui/dialogs/BuildSettings.h"
#include "ui/dialogs/BuildingFileProcessWnd.h"
#include "ui/main/BuildRunner.h"
#include "ui/main/Main.h"
#include "ui/main/PropertiesPage.h"
#include "ui/main/RegistryPage.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProgressBar>
#include <QScreen>
#include <QThread>
#include <QTreeWidget>

#include <cstdio>
#include <functional>
#include <map>
#include <string>

using namespace qb;
using namespace qb::ui;

namespace {

// Questions take their default answer, so no box waits for a click.
class DefaultAnswers : public IMessageSink
{
public:
    // Each message's text goes to stderr, so a run's boxes can be read afterwards even though none
    // is ever shown waiting.
    MessageAnswer Show(const MessageRequest& request) override
    {
        std::fprintf(stderr, "screen-tour: message: %s\n", request.text.c_str());
        return request.defaultAnswer;
    }
};

// Pumps events for the whole span instead of sleeping, so the window repaints, timers fire and
// dialogs finish appearing. Each pass handles events for up to 10 ms and then sleeps 5 ms, so
// Wait(400) lasts about 400 ms however busy the queue is.
void Wait(int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
}

// The condition is checked before the first pump, so one that already holds returns true at once.
// The result is false only when more than `milliseconds` have passed with the condition still
// false; between checks, events run on this thread so the build window can update.
bool WaitFor(const std::function<bool()>& condition, int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > milliseconds)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    return true;
}

// Goes through the window's own mouse-up handler at the centre of the item's visual rectangle, so
// the page switches as it would for a user's click. The shots rely on the tree's top-level order,
// such as row 0 for properties and 6 for registry.
void ClickNode(TMain& window, int row)
{
    QTreeWidget* tree = window.ProjectView();
    window.ProjectViewMouseUp(tree->visualItemRect(tree->topLevelItem(row)).center());
}

// The screen inside the window's frame: the window and whatever stands over it.
bool Save(TMain& window, const QString& path)
{
    // The pause lets any dialog a shot just opened finish painting before the grab.
    Wait(400);
    QScreen* screen = window.screen();
    const QRect frame = window.frameGeometry();
    // Window id 0 grabs the whole screen within the frame rectangle, so dialogs standing over the
    // window are captured with it.
    QPixmap picture = screen->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
    if (!picture.save(path)) {
        std::fprintf(stderr, "screen-tour: cannot write %s\n", qPrintable(path));
        return false;
    }
    // Each written path goes to stdout, one per line.
    std::printf("%s\n", qPrintable(path));
    return true;
}

void CloseDialogs(TMain& window)
{
    // The build window is left alone here; main hides it only after the build runner has stopped.
    for (TBaseForm* form : window.findChildren<TBaseForm*>())
        if (form->isVisible() && form != window.BuildWindow())
            form->close();
    Wait(100);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.size() < 5) {
        std::fprintf(stderr, "usage: quillbundle-screen-tour OUTDIR PROJECT STUB UNINSTALLER [SHOT...]\n");
        return 2;
    }
    const QString out = args[1];
    // Names after the fourth argument are the shots, taken in the order given.
    QStringList shots = args.mid(5);
    if (shots.isEmpty())
        shots = {QStringLiteral("properties"), QStringLiteral("bound-folders"),  QStringLiteral("dialog"),
                 QStringLiteral("build"),      QStringLiteral("build-settings"), QStringLiteral("summary")};

    DefaultAnswers answers;
    // The sink is installed before the window opens the project, so messages raised while loading
    // are answered too.
    SetMessageSink(&answers);
    int result = 0;
    {
        // The window lives in its own block, so it is destroyed before the sink is cleared below.
        TMain window(args[2].toStdString());
        if (!window.IsCreated()) {
            std::fprintf(stderr, "screen-tour: %s\n", window.StartError().c_str());
            return 1;
        }
        window.SetBuildOptions(BuildOptions{args[3].toStdString(), args[4].toStdString(), {}});
        // Placing the window at the origin keeps its frame rectangle on the screen that is
        // grabbed.
        window.move(0, 0);
        window.show();
        Wait(800);

        // Each step drives the window into one state and returns false if that state was not
        // reached; then no picture is saved and the result becomes 1.
        const std::map<QString, std::function<bool()>> tour = {
            {QStringLiteral("properties"),
             [&] {
                 ClickNode(window, 0);
                 return true;
             }},
            {QStringLiteral("bound-folders"),
             [&] {
                 ClickNode(window, 1);
                 return true;
             }},
            {QStringLiteral("dialog"),
             [&] {
                 ClickNode(window, 6);
                 if (auto* page = qobject_cast<TRegistryPage*>(window.Page(kRegistryPage)))
                     page->onAddClicked();
                 return true;
             }},
            {QStringLiteral("registry"),
             [&] {
                 ClickNode(window, 6);
                 return true;
             }},
            {QStringLiteral("register-components"),
             [&] {
                 ClickNode(window, 5);
                 return true;
             }},
            {QStringLiteral("install-path-registry"),
             [&] {
                 ClickNode(window, 0);
                 if (auto* page = qobject_cast<TPropertiesPage*>(window.Page(kPropertiesPage)))
                     page->btnReadPathFromRegistryClick();
                 return true;
             }},
            {QStringLiteral("required-hint"),
             [&] {
                 ClickNode(window, 0);
                 if (auto* page = qobject_cast<TPropertiesPage*>(window.Page(kPropertiesPage)))
                     page->Edit("ProductVersion")->clear();
                 ClickNode(window, 1);
                 return true;
             }},
            {QStringLiteral("build"),
             [&] {
                 window.muCompileProjectClick();
                 // A moment while files are packed: the bar between a tenth and nine tenths.
                 QProgressBar* bar = window.BuildWindow()->ProgressBar();
                 // With a maximum of 1000, this waits until the value is between 101 and 899, for
                 // up to two minutes.
                 const bool packing = WaitFor(
                     [&] {
                         return bar->maximum() > 0 && bar->value() > bar->maximum() / 10 &&
                                bar->value() < bar->maximum() * 9 / 10;
                     },
                     120000);
                 if (!packing)
                     std::fprintf(stderr, "screen-tour: the build was not caught while packing\n");
                 return packing;
             }},
            {QStringLiteral("build-settings"),
             [&] {
                 window.muBuildSettingsClick();
                 // Signing set up as an author would; nothing is saved.
                 if (TBuildSettings* settings = window.BuildSettingsDialog()) {
                     settings->CertificateEdit()->setText(QStringLiteral("/home/author/keys/release.pfx"));
                     settings->TimestampEdit()->setText(QStringLiteral("http://timestamp.example.org"));
                 }
                 return window.BuildSettingsDialog() != nullptr;
             }},
            {QStringLiteral("summary"),
             [&] {
                 window.muCompileProjectClick();
                 // Waits up to ten minutes for the runner to go idle, then also requires that the
                 // build window holds a summary.
                 const bool finished = WaitFor([&] { return !window.BuildRunner().IsActive(); }, 600000) &&
                                       window.BuildWindow()->HasSummary();
                 if (!finished)
                     std::fprintf(stderr, "screen-tour: the build did not end with a summary\n");
                 return finished;
             }},
        };
        for (const QString& shot : shots) {
            auto step = tour.find(shot);
            if (step == tour.end()) {
                std::fprintf(stderr, "screen-tour: no shot named %s\n", qPrintable(shot));
                result = 2;
                continue;
            }
            // Because of short-circuit evaluation, Save is skipped when the step itself failed.
            if (!step->second() || !Save(window, out + QLatin1Char('/') + shot + QStringLiteral(".png")))
                result = 1;
            CloseDialogs(window);
            // Refilling ProductVersion lets the following shots switch pages again.
            if (shot == QStringLiteral("required-hint")) // the page can be left again
                if (auto* page = qobject_cast<TPropertiesPage*>(window.Page(kPropertiesPage)))
                    page->Edit("ProductVersion")->setText(QStringLiteral("1.0"));
            // A build may still be running after its shot, so the next shot waits for it to stop
            // before the build window is hidden.
            if (shot == QStringLiteral("build") || shot == QStringLiteral("summary")) {
                WaitFor([&] { return !window.BuildRunner().IsActive(); }, 600000);
                window.BuildWindow()->hide();
            }
        }
        // The shots' edits leave the project marked saved before the window is hidden and
        // destroyed.
        window.Project().SetSaved(true);
        window.hide();
    }
    SetMessageSink(nullptr);
    // 0 when every shot was saved, 1 after a failed step or write, 2 after an unknown shot name;
    // whichever of 1 or 2 was set last is returned.
    return result;
}
