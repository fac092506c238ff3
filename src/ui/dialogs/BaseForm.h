// The skinned window of every dialog: no system frame, a painted bevel, a title strip with the
// caption between dashes, a painted close button and dragging by the title strip.
#pragma once

#include <QPixmap>
#include <QPointer>
#include <QStringList>
#include <QWidget>

class QLabel;

namespace qb::ui {

class TBaseForm : public QWidget
{
    Q_OBJECT
public:
    // The owner defaults to the window of the dialog anchor (the main window).
    explicit TBaseForm(QWidget* owner = nullptr);

    // The page panel over which every dialog is centred and whose window owns it.
    static void SetDialogAnchor(QWidget* pagePanel);
    static QWidget* DialogAnchor();

    // Shows the line above a dialog's button row `distance` pixels above the bottom edge.
    void ShowBottomLine(int distance);
    // Rows chosen in the file browser; the base does nothing.
    virtual void AddBrowsedFiles(const QStringList& names, const QStringList& folders);
    // Shows the window application-modal and returns at once.
    void ShowModal();
    // The counter for the subtask IDs of the tasks the dialog builds; 10000 after every show.
    int& SubTaskCounter() { return m_subTaskId; }

    // The mouse handling of the frame, in window coordinates (the mouse events call these).
    void FormMouseDown(QPoint point);
    void FormMouseMove(QPoint point);
    void FormMouseUp();
    int HoverState() const { return m_hover; }
    bool IsPressed() const { return m_pressed; }
    bool IsDragging() const { return m_dragging; }

    // The close button: strictly inside width-26 < x < width-5 and 6 < y < 27.
    static bool InCloseButtonArea(int formWidth, QPoint point);
    // Top left corner of a window of `formSize` centred over a panel of `panelSize`, 10 pixels
    // lower; divisions truncate towards zero. `panelTopLeft` is the main window's outer corner
    // (screen coordinates, frame included) plus the panel's place in the client area.
    static QPoint PlaceOverPanel(QPoint panelTopLeft, QSize panelSize, QSize formSize);

    static constexpr int kTitleLineTop = 30;

protected:
    // Runs at every show: grows the height by one, centres the window over the page panel,
    // resets the mouse state and the subtask counter and lays out the title strip.
    virtual void FormShow();
    // The bevel and the close button; a window without frame overrides it to draw nothing.
    virtual void PaintFrame(QPainter& painter);

    QLabel* WinCaption() const { return m_winCaption; }
    QWidget* TitleLine() const { return m_titleLine; }

    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    // The title strip follows the width of a window that changes its size.
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void LayOutTitle();

    bool m_dragging = false;
    QPoint m_dragOrigin;
    int m_hover = 0;
    bool m_pressed = false;
    int m_subTaskId = 10000;

    QWidget* m_titleLine = nullptr;
    QLabel* m_winCaption = nullptr;
    QWidget* m_bottomLine = nullptr;
    QPixmap m_closeImg;
    QPixmap m_moveImg;
    QPixmap m_downImg;
    QPixmap m_bgImage;
};

} // namespace qb::ui
