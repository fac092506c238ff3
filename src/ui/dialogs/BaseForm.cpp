// The skinned dialog base.
#include "ui/dialogs/BaseForm.h"

#include "ui/widgets/QtText.h"

#include <QEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPainter>

namespace qb::ui {
namespace {

// Fill colour of every dialog, and the colour shown under the background bitmap's brush when that
// bitmap loads.
const QColor kFormColour(223, 232, 253);
// Colour of the one-pixel title line and bottom line that MakeLine builds.
const QColor kLineColour(150, 176, 237);
// Used below for the window-text, text and button-text roles, so labels and buttons inherit it
// through the palette.
const QColor kNavy(0, 0, 128);

struct FrameColours
{
    QColor light;
    QColor dark;
};
// One entry per bevel ring, outermost first: ring k is drawn k pixels in from the edge, using its
// light colour for top and left and its dark colour for right and bottom.
const FrameColours kFrames[3] = {
    {QColor(240, 243, 253), QColor(150, 152, 158)},
    {QColor(222, 230, 250), QColor(187, 190, 197)},
    {QColor(222, 230, 250), QColor(216, 221, 231)},
};

// A function-local static, so it is built on first use. Being a QPointer, it reads null once the
// anchor widget is destroyed, and later dialogs then get no parent.
QPointer<QWidget>& Anchor()
{
    static QPointer<QWidget> anchor;
    return anchor;
}

// The line is a plain widget painted by the Window role with autoFillBackground. The caller gives
// it its place and size.
QWidget* MakeLine(QWidget* parent, const char* name)
{
    auto* line = new QWidget(parent);
    line->setObjectName(QLatin1String(name));
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, kLineColour);
    line->setPalette(palette);
    return line;
}

// The corner a dialog is placed from: the main window's outer corner, frame included, plus the
// panel's place in the window's client area (below the menu bar, as the design counts it).
QPoint PanelCorner(QWidget* panel)
{
    // The outer window supplies the screen corner. The client is its central widget when it is a
    // QMainWindow that has one, so the menu bar is not counted in the panel's offset.
    QWidget* main = panel->window();
    QWidget* client = main;
    if (auto* mainWindow = qobject_cast<QMainWindow*>(main); mainWindow && mainWindow->centralWidget())
        client = mainWindow->centralWidget();
    // A panel outside the client area gets offset (0,0), so the dialog is placed from the window's
    // corner alone.
    const QPoint inClient = client->isAncestorOf(panel) ? panel->mapTo(client, QPoint(0, 0)) : QPoint();
    // frameGeometry includes the window frame. For example, a frame at (100,50) with the panel at
    // (0,24) in the central widget gives (100,74).
    return main->frameGeometry().topLeft() + inClient;
}

} // namespace

// With no owner the parent is the anchor's window. If the anchor is gone as well, the dialog
// becomes a parentless top-level window.
TBaseForm::TBaseForm(QWidget* owner)
    : QWidget(owner ? owner : (Anchor() ? Anchor()->window() : nullptr), Qt::Dialog | Qt::FramelessWindowHint)
{
    // A failed load leaves a null pixmap. For the background this is checked below, and the plain
    // colour is used instead.
    m_closeImg.load(QStringLiteral(":/artwork/CloseButton.bmp"));
    m_moveImg.load(QStringLiteral(":/artwork/CloseButtonHover.bmp"));
    m_downImg.load(QStringLiteral(":/artwork/CloseButtonDown.bmp"));
    m_bgImage.load(QStringLiteral(":/artwork/DialogBackground.bmp"));

    // Closing deletes the form. A window that is reused across shows must switch this off again.
    setAttribute(Qt::WA_DeleteOnClose);
    setMouseTracking(true);
    // The face name comes from the dialog texts, while the pixel size is fixed at 12 whatever the
    // face.
    QFont face(Text(ResourceSection::Dialog, "Font"));
    face.setPixelSize(12);
    setFont(face);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, kFormColour);
    if (!m_bgImage.isNull())
        palette.setBrush(QPalette::Window, QBrush(kFormColour, m_bgImage));
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(role, kNavy);
    setPalette(palette);
    setAutoFillBackground(true);

    m_titleLine = MakeLine(this, "TitleLine");
    // The width of 10 is only a starting value; LayOutTitle stretches the line to the window's
    // width.
    m_titleLine->setGeometry(3, kTitleLineTop, 10, 1);
    m_winCaption = new QLabel(this);
    m_winCaption->setObjectName(QStringLiteral("WinCaption"));
    QFont bold = face;
    bold.setBold(true);
    m_winCaption->setFont(bold);
    // The caption passes the mouse to the window, so a press on it starts a drag.
    m_winCaption->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_winCaption->move(0, 11);
    m_bottomLine = MakeLine(this, "BottomLine");
    // Stays hidden until ShowBottomLine gives it a place.
    m_bottomLine->hide();
}

void TBaseForm::SetDialogAnchor(QWidget* pagePanel)
{
    Anchor() = pagePanel;
}

QWidget* TBaseForm::DialogAnchor()
{
    return Anchor();
}

void TBaseForm::ShowBottomLine(int distance)
{
    // Measured from the current bottom edge, so call it after the final size is set. For example,
    // height 130 and distance 33 put the line at y 97, spanning x 3 to width-4.
    m_bottomLine->setGeometry(3, height() - distance, width() - 6, 1);
    m_bottomLine->show();
}

// The default ignores the browser's selection; dialogs that accept files override it.
void TBaseForm::AddBrowsedFiles(const QStringList&, const QStringList&) {}

void TBaseForm::ShowModal()
{
    // Other windows are blocked, but no event loop is run here, so the caller continues at once.
    setWindowModality(Qt::ApplicationModal);
    show();
    raise();
    activateWindow();
}

bool TBaseForm::InCloseButtonArea(int formWidth, QPoint point)
{
    // All four comparisons are strict. For width 300, x from 275 to 294 and y from 7 to 26 count
    // as a hit, which lies inside the 21-pixel square where the button pixmap is drawn.
    return point.x() > formWidth - 26 && point.x() < formWidth - 5 && point.y() > 6 && point.y() < 27;
}

QPoint TBaseForm::PlaceOverPanel(QPoint panelTopLeft, QSize panelSize, QSize formSize)
{
    // Integer division truncates towards zero. Example: corner (100,74), panel 600x400 and form
    // 480x300 give (160, 74+50+10) = (160,134). A form wider than the panel gets a negative half,
    // such as -5/2 = -2.
    return {panelTopLeft.x() + (panelSize.width() - formSize.width()) / 2,
            panelTopLeft.y() + (panelSize.height() - formSize.height()) / 2 + 10};
}

void TBaseForm::FormShow()
{
    // Each show adds one pixel to the height. A subclass that must keep its height, such as the
    // build window, restores it afterwards.
    resize(width(), height() + 1);
    // Centres the window only when an anchor exists and is visible; otherwise the window keeps its
    // current position.
    if (QWidget* panel = Anchor(); panel && panel->isVisible())
        move(PlaceOverPanel(PanelCorner(panel), panel->size(), size()));
    m_hover = 0;
    m_pressed = false;
    // Each show numbers its subtasks from the same base again.
    m_subTaskId = 10000;
    m_dragging = false;
    // Runs last, so the caption is centred on the width after the resize above.
    LayOutTitle();
}

void TBaseForm::LayOutTitle()
{
    // Starts at x 3 and is 6 pixels shorter than the window, so it sits inside the three-ring
    // bevel.
    m_titleLine->setGeometry(3, kTitleLineTop, width() - 6, 1);
    m_winCaption->setText(QStringLiteral("-- ") + windowTitle() + QStringLiteral(" --"));
    m_winCaption->adjustSize();
    // adjustSize runs first so the width used for centring fits the new text. Example: window 480
    // and caption 100 give x = 190 - 2 = 188.
    m_winCaption->move((width() - m_winCaption->width()) / 2 - 2, 11);
}

void TBaseForm::PaintFrame(QPainter& painter)
{
    const int w = width();
    const int h = height();
    // Hover state 0 draws the plain button. When hovered, the down image is drawn while a press is
    // armed, else the hover image.
    if (m_hover == 0)
        painter.drawPixmap(w - 26, 6, m_closeImg);
    else
        painter.drawPixmap(w - 26, 6, m_pressed ? m_downImg : m_moveImg);
    // Each side stops one pixel short of its corner, as a line primitive that leaves out its
    // end point draws it: light top and left, dark right and bottom.
    for (int k = 0; k < 3; ++k) {
        const FrameColours& c = kFrames[k];
        painter.fillRect(k, k, w - 1 - 2 * k, 1, c.light);            // top, (k,k) .. (w-2-k,k)
        painter.fillRect(w - 1 - k, k, 1, h - 1 - 2 * k, c.dark);     // right, down to h-2-k
        painter.fillRect(k + 1, h - 1 - k, w - 1 - 2 * k, 1, c.dark); // bottom, from w-1-k to k+1
        painter.fillRect(k, k + 1, 1, h - 1 - 2 * k, c.light);        // left, from h-1-k up to k+1
    }
}

void TBaseForm::showEvent(QShowEvent* event)
{
    // Spontaneous shows come from the window system, such as a restore after minimising. Only
    // shows the program asks for recentre the window and reset its state.
    if (!event->spontaneous())
        FormShow();
    QWidget::showEvent(event);
}

void TBaseForm::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    PaintFrame(painter);
}

void TBaseForm::changeEvent(QEvent* event)
{
    // A new title changes the caption's width, so the caption is centred again.
    if (event->type() == QEvent::WindowTitleChange)
        LayOutTitle();
    QWidget::changeEvent(event);
}

void TBaseForm::resizeEvent(QResizeEvent* event)
{
    // The children are created inside the constructor, so a resize that arrives before they exist
    // must not touch them.
    if (m_titleLine && m_winCaption)
        LayOutTitle();
    QWidget::resizeEvent(event);
}

void TBaseForm::FormMouseDown(QPoint point)
{
    // A press on the close button only arms it; closing waits for the release. A press above the
    // title line starts a drag, and a press anywhere else does nothing.
    if (m_hover == 1) {
        m_pressed = true;
        update();
    } else if (point.y() < kTitleLineTop) {
        // Kept in window coordinates. Because the window moves with the mouse, the same point
        // stays under the cursor for the whole drag.
        m_dragOrigin = point;
        m_dragging = true;
    }
}

void TBaseForm::FormMouseMove(QPoint point)
{
    // Only the close button's square is repainted, and only when the hover state actually changes.
    int hover = InCloseButtonArea(width(), point) ? 1 : 0;
    if (hover != m_hover) {
        m_hover = hover;
        update(width() - 26, 6, 21, 21);
    }
    if (m_dragging)
        move(pos() + point - m_dragOrigin);
}

void TBaseForm::FormMouseUp()
{
    // The window closes only if the armed button is still hovered at release; moving off it first
    // cancels the close. The return skips the drag reset because the window is already closing.
    if (m_pressed) {
        m_pressed = false;
        update(width() - 26, 6, 21, 21);
        if (m_hover == 1) {
            close();
            return;
        }
    }
    m_dragging = false;
}

void TBaseForm::mousePressEvent(QMouseEvent* event)
{
    // The hover state is updated before the press is handled, so a press without an earlier move
    // event still finds the close button.
    FormMouseMove(event->position().toPoint());
    FormMouseDown(event->position().toPoint());
}

void TBaseForm::mouseMoveEvent(QMouseEvent* event)
{
    FormMouseMove(event->position().toPoint());
}

void TBaseForm::mouseReleaseEvent(QMouseEvent*)
{
    FormMouseUp();
}

} // namespace qb::ui
