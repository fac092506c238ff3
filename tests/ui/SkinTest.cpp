// The skin: the dialog base with its close button, dragging and frame, the picture panel and
// the picture window.
#include "UiTestSupport.h"

#include "texts/TextResources.h"
#include "ui/dialogs/BaseForm.h"
#include "ui/dialogs/BuildingFileProcessWnd.h"
#include "ui/dialogs/MessageBoxSink.h"
#include "ui/dialogs/SCPanel.h"
#include "ui/dialogs/ShowPicture.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <QToolButton>
#include <atomic>
#include <thread>

using namespace qb;
using namespace qb::ui;

// QtTest runs these private slots in declaration order, with initTestCase before the first test;
// each slot is one test, and a slot ending in _data supplies the rows of the slot with the same
// name.
class SkinTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs once for the whole class, so every window built by a later test finds the program
    // folder chosen and the texts already loaded.
    void initTestCase()
    {
        test::UseProgramFolder();
        LoadTextResources();
    }

    // Each row runs closeButtonArea once; every strict bound is probed at its own value and one
    // pixel inside it, for example 274 out and 275 in, 27 out and 26 in; 274 and 295 are 26 and 5
    // pixels in from the 300 pixel edge.
    void closeButtonArea_data()
    {
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<bool>("inside");
        // A 300 pixel wide window: 274 < x < 295 and 6 < y < 27, all strict.
        QTest::newRow("centre") << QPoint(284, 16) << true;
        QTest::newRow("left edge") << QPoint(274, 16) << false;
        QTest::newRow("just inside left") << QPoint(275, 16) << true;
        QTest::newRow("right edge") << QPoint(295, 16) << false;
        QTest::newRow("top edge") << QPoint(284, 6) << false;
        QTest::newRow("bottom edge") << QPoint(284, 27) << false;
        QTest::newRow("just inside bottom") << QPoint(284, 26) << true;
    }
    void closeButtonArea()
    {
        QFETCH(QPoint, point);
        QFETCH(bool, inside);
        // InCloseButtonArea is static and takes only the width and the point, so no window is
        // needed for the rows.
        QCOMPARE(TBaseForm::InCloseButtonArea(300, point), inside);
    }

    void aPressAndReleaseOnTheCloseButtonCloses()
    {
        // A QPointer turns null when the form it tracks is deleted, which lets the test see that
        // closing freed the form.
        QPointer<TBaseForm> form = new TBaseForm;
        form->resize(300, 200);
        form->show();
        // The move comes before the press, as with a real mouse, so the form records the hover
        // before the button goes down.
        form->FormMouseMove({284, 16});
        QCOMPARE(form->HoverState(), 1);
        form->FormMouseDown({284, 16});
        QVERIFY(form->IsPressed());
        // A press on the button does not start a drag, even though y 16 lies inside the title
        // strip that drags in the next tests.
        QVERIFY(!form->IsDragging());
        form->FormMouseUp();
        QVERIFY(!form->isVisible());
        // The deletion is deferred to the event loop, so QTRY_VERIFY keeps processing events until
        // the pointer turns null.
        QTRY_VERIFY(form.isNull()); // a closed dialog is freed
    }

    void leavingTheButtonBeforeTheReleaseDoesNotClose()
    {
        TBaseForm form;
        // The form lives on the stack, so deleting it on close would free it twice; the attribute
        // is turned off.
        form.setAttribute(Qt::WA_DeleteOnClose, false);
        form.resize(300, 200);
        form.show();
        form.FormMouseMove({284, 16});
        form.FormMouseDown({284, 16});
        // Leaving the button while it is still held resets the hover to 0, and the release that
        // follows only clears the pressed state.
        form.FormMouseMove({200, 16});
        QCOMPARE(form.HoverState(), 0);
        form.FormMouseUp();
        QVERIFY(form.isVisible());
        QVERIFY(!form.IsPressed());
    }

    void theTitleStripDragsAndTheClientAreaDoesNot()
    {
        TBaseForm form;
        form.setAttribute(Qt::WA_DeleteOnClose, false);
        form.resize(300, 200);
        form.show();
        const QPoint start = form.pos();
        // y 29 is the last row of the title strip and y 30, used below, is the first row of the
        // client area.
        form.FormMouseMove({100, 29});
        form.FormMouseDown({100, 29});
        QVERIFY(form.IsDragging());
        // The pointer moves from (100, 29) to (130, 9), a step of +30 and -20, and the window is
        // expected to move by the same step.
        form.FormMouseMove({130, 9});
        QCOMPARE(form.pos(), start + QPoint(30, -20));
        form.FormMouseUp();
        QVERIFY(!form.IsDragging());

        // A press in the client area neither drags nor counts as a button press, and its release
        // leaves the form open.
        form.FormMouseMove({100, 30});
        form.FormMouseDown({100, 30});
        QVERIFY(!form.IsDragging());
        QVERIFY(!form.IsPressed());
        form.FormMouseUp();
        QVERIFY(form.isVisible());
    }

    // x is 158 + (572 - 300) / 2 = 294; y is 100 + (500 - 201) / 2 + 10, where the integer half of
    // 299 is 149.
    void placementOverThePagePanel()
    {
        // A 300 pixel wide dialog over a 572 pixel wide panel at 158: 158 + 136.
        QCOMPARE(TBaseForm::PlaceOverPanel({158, 100}, {572, 500}, {300, 201}), QPoint(294, 100 + 149 + 10));
        // (100 - 301) / 2 is -201 / 2, which integer division gives as -100 rather than -101.
        QCOMPARE(TBaseForm::PlaceOverPanel({0, 0}, {100, 100}, {301, 301}).x(),
                 -100); // truncates towards zero
    }

    void showingCentresTheCaptionAndGrowsByOneLine()
    {
        TBaseForm form;
        form.setAttribute(Qt::WA_DeleteOnClose, false);
        form.setWindowTitle(QStringLiteral("A"));
        form.resize(300, 200);
        // The counter is set to 10007 so the check after show proves that showing sets it to 10000
        // rather than leaving it unchanged.
        form.SubTaskCounter() = 10007;
        form.show();
        // The form was resized to 200 high, and showing it adds one line, giving 201.
        QCOMPARE(form.height(), 201);
        QCOMPARE(form.SubTaskCounter(), 10000);
        auto* caption = form.findChild<QLabel*>(QStringLiteral("WinCaption"));
        QCOMPARE(caption->text(), QStringLiteral("-- A --"));
        // The caption's x is half of the space left beside its text, less 2 pixels; its y is fixed
        // at 11.
        QCOMPARE(caption->x(), (300 - caption->width()) / 2 - 2);
        QCOMPARE(caption->y(), 11);
        // With a 201 pixel high form, a bottom line of 32 sits at y 201 - 32 = 169, starts 3
        // pixels in, is 300 - 6 = 294 wide and 1 high.
        form.ShowBottomLine(32);
        QCOMPARE(form.findChild<QWidget*>(QStringLiteral("BottomLine"))->geometry(),
                 QRect(3, 201 - 32, 294, 1));
    }

    void theFramePaintsItsBevelAndTheCloseButton()
    {
        TBaseForm form;
        form.setAttribute(Qt::WA_DeleteOnClose, false);
        form.resize(100, 60);
        form.show();
        const QImage image = form.grab().toImage();
        const int w = image.width();
        const int h = image.height();
        // Light edges run along the top and left and dark edges along the right and bottom; these
        // pixels sample the outer, second and third rings.
        QCOMPARE(image.pixelColor(0, 0), QColor(240, 243, 253));     // outer light, top left
        QCOMPARE(image.pixelColor(w - 1, 5), QColor(150, 152, 158)); // outer dark, right
        QCOMPARE(image.pixelColor(5, h - 1), QColor(150, 152, 158)); // outer dark, bottom
        QCOMPARE(image.pixelColor(1, 5), QColor(222, 230, 250));     // second light, left
        QCOMPARE(image.pixelColor(w - 3, 5), QColor(216, 221, 231)); // third dark, right
        QCOMPARE(image.pixelColor(w - 1, h - 1),
                 QColor(150, 152, 158));                            // the corner belongs to the dark side
        // The sample is at (w - 16, 9), inside the close button; it is checked only for strong red
        // and weak green, not for an exact colour.
        const QColor button = image.pixelColor(w - 26 + 10, 6 + 3); // inside the red square
        QVERIFY2(button.red() > 150 && button.green() < 120, qPrintable(button.name()));
    }

    void thePanelStretchesItsPictureAndPaintsNothingWithout()
    {
        QWidget parent;
        // The parent fills itself with green, so any pixel the panel leaves unpainted shows green.
        parent.setAutoFillBackground(true);
        QPalette palette = parent.palette();
        palette.setColor(QPalette::Window, Qt::green);
        parent.setPalette(palette);
        parent.resize(40, 20);
        TSCPanel panel(&parent);
        panel.resize(40, 20);
        int painted = 0;
        // The hook counts its calls; the two grabs below must call it at least twice in all.
        panel.SetOnPaint([&painted](QPainter&) { ++painted; });
        QCOMPARE(parent.grab().toImage().pixelColor(20, 10), QColor(Qt::green));

        // A 2 by 1 picture has to be stretched to cover the 40 by 20 panel, so both the first and
        // the last pixel must be blue.
        QPixmap picture(2, 1);
        picture.fill(Qt::blue);
        panel.SetPicture(picture);
        picture.fill(Qt::red); // the panel keeps its own copy
        QImage image = parent.grab().toImage();
        QCOMPARE(image.pixelColor(0, 0), QColor(Qt::blue));
        QCOMPARE(image.pixelColor(39, 19), QColor(Qt::blue));
        QVERIFY(painted >= 2);
        // The panel had a picture before this failed load, and afterwards it has none, so a failed
        // load also clears the old picture.
        QVERIFY(!panel.LoadPicture(QStringLiteral("/nonexistent/Border.bmp")));
        QVERIFY(panel.Picture().isNull());
    }

    void thePictureWindowClosesOnAKeyAndOnAClick()
    {
        QImage picture(50, 40, QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        QPointer<TShowPicture> window = new TShowPicture;
        window->SetPicture(picture);
        window->show();
        // The window takes the size of its picture.
        QCOMPARE(window->size(), QSize(50, 40));
        QVERIFY(!window->findChild<QLabel*>(QStringLiteral("WinCaption"))->isVisible());
        // No close button and no frame: the picture fills the window.
        const QImage shown = window->grab().toImage();
        QCOMPARE(shown.pixelColor(0, 0), QColor(Qt::darkGreen));
        QCOMPARE(shown.pixelColor(40, 10), QColor(Qt::darkGreen));
        // Any key closes the window and frees it; the freeing happens in the event loop, hence
        // QTRY_VERIFY.
        QTest::keyClick(window.data(), Qt::Key_A);
        QTRY_VERIFY(window.isNull());

        window = new TShowPicture;
        window->SetPicture(picture);
        window->show();
        // A second window is needed because the first one was freed; a click anywhere closes this
        // one too.
        QTest::mouseClick(window.data(), Qt::LeftButton, {}, QPoint(10, 10));
        QTRY_VERIFY(window.isNull());
    }

    void theProgressWindowRefusesToCloseDuringABuildAndOnlyHides()
    {
        bool running = true;
        int cancels = 0;
        int runs = 0;
        TBuildingFileProcessWnd window;
        // The window asks these three callbacks whether a build runs, to cancel it, and to start
        // the built installer.
        window.isBuildRunning = [&running] { return running; };
        window.onCancel = [&cancels] { ++cancels; };
        window.onRunInstaller = [&runs] { ++runs; };
        QCOMPARE(window.windowTitle(), QStringLiteral("Build installer"));
        window.ShowBuilding();
        QCOMPARE(window.height(), 130); // the base's extra line is taken off again
        QCOMPARE(window.Button()->text(), QStringLiteral("&Cancel Build"));
        // While isBuildRunning returns true, close() is refused and returns false, and the window
        // stays shown.
        QVERIFY(!window.close());
        QVERIFY(window.isVisible());
        // While the build runs, the one button calls onCancel.
        window.onCancelOrRunClicked();
        QCOMPARE(cancels, 1);

        window.SetProgress(50, 200);
        // The bar's value is the sum of the two arguments: 50 + 200 = 250.
        QCOMPARE(window.ProgressBar()->value(), 250);
        // The build is reported stopped before ShowFinished, the order a real build would follow.
        running = false;
        window.ShowFinished();
        QCOMPARE(window.StatusLabel()->text(), QStringLiteral("Status: the installer has been built."));
        // Once the build has finished, the same button calls onRunInstaller and hides the window.
        window.onCancelOrRunClicked();
        QCOMPARE(runs, 1);
        QVERIFY(!window.isVisible());
        window.ShowBuilding(); // the same window serves the next build
        QVERIFY(window.isVisible());
        QVERIFY(!window.IsFinished());
    }

    void aMessageOfTheBuildThreadShowsOnTheGuiThread()
    {
        TMessageBoxSink sink;
        MessageRequest request;
        request.text = "Save it?";
        request.caption = "Save Project";
        request.icon = MessageIcon::Question;
        request.buttons = MessageButtons::YesNoCancel;
        request.defaultAnswer = MessageAnswer::No;
        bool inspected = false;
        // Show blocks the worker thread until the box is answered, so this timer, which runs on
        // the GUI thread, polls every 10 ms for the modal box and then answers it.
        QTimer answerer;
        answerer.setInterval(10);
        connect(&answerer, &QTimer::timeout, this, [&inspected] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // The guard makes the checks and the click happen once, even if the timer fires again
            // before the box has closed.
            if (!box || inspected)
                return;
            inspected = true;
            // The box must have been created on the GUI thread, not on the worker thread that
            // asked for it.
            QCOMPARE(box->thread(), QCoreApplication::instance()->thread());
            QCOMPARE(box->icon(), QMessageBox::Question);
            QCOMPARE(box->windowTitle(), QStringLiteral("Save Project"));
            QCOMPARE(box->text(), QStringLiteral("Save it?"));
            QCOMPARE(box->standardButtons(), QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            QCOMPARE(box->defaultButton(), box->button(QMessageBox::No));
            box->button(QMessageBox::Cancel)->click();
        });
        answerer.start();
        std::atomic<bool> done{false};
        // The answer starts as Ok, which differs from the expected Cancel, so the final compare
        // proves the worker wrote it.
        MessageAnswer answer = MessageAnswer::Ok;
        // done is atomic because the worker writes it while the GUI thread polls it.
        std::thread worker([&] {
            answer = sink.Show(request);
            done = true;
        });
        // QTRY_VERIFY_WITH_TIMEOUT processes events while it waits, which lets the request reach
        // the GUI thread and the timer answer it; it gives up after 10 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(done.load(), 10000);
        // The join comes before answer is read, so the worker's write is finished and visible.
        worker.join();
        QVERIFY(inspected);
        QCOMPARE(answer, MessageAnswer::Cancel);
    }
};

// QTEST_MAIN supplies main() with the QApplication the widgets need; the .moc include is needed
// because Q_OBJECT is declared in a .cpp file.
QTEST_MAIN(SkinTest)
#include "SkinTest.moc"
