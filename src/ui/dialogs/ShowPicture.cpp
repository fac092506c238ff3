// The picture window.
#include "ui/dialogs/ShowPicture.h"

#include "ui/dialogs/PictureFile.h"

#include <QKeyEvent>
#include <QLabel>

namespace qb::ui {

// Hides the base form's title line and caption so that only the image fills the window; 607 by 378
// is the size until a picture is set.
TShowPicture::TShowPicture(QWidget* owner) : TBaseForm(owner)
{
    setObjectName(QStringLiteral("ShowPicture"));
    TitleLine()->hide();
    WinCaption()->hide();
    m_image = new QLabel(this);
    m_image->setObjectName(QStringLiteral("Image"));
    // The label lets mouse events through, so the click that closes the window reaches this form's
    // own handlers.
    m_image->setAttribute(Qt::WA_TransparentForMouseEvents);
    resize(607, 378);
    m_image->setGeometry(rect());
}

bool TShowPicture::LoadPicture(const QString& path)
{
    QImage picture = LoadPictureFile(path);
    if (picture.isNull())
        return false;
    // A null image returns false before anything changes, so a failed load keeps the previous
    // picture and size.
    SetPicture(picture);
    return true;
}

void TShowPicture::SetPicture(const QImage& picture)
{
    // The window takes the picture's size first, then the label is stretched over the whole client
    // rect, so the label and the window stay the same size.
    m_image->setPixmap(QPixmap::fromImage(picture));
    resize(picture.size());
    m_image->setGeometry(rect());
}

// Empty, so no frame is painted around the picture.
void TShowPicture::PaintFrame(QPainter&) {}

void TShowPicture::FormShow()
{
    TBaseForm::FormShow();
    // The picture keeps the window's size; the base grows it by one line.
    if (const QPixmap pixmap = m_image->pixmap(); !pixmap.isNull())
        resize(pixmap.size());
    m_image->setGeometry(rect());
}

void TShowPicture::keyPressEvent(QKeyEvent*)
{
    close();
}

// The empty press and move handlers keep the base form's mouse handling out; only the release
// decides, as the next handler shows.
void TShowPicture::mousePressEvent(QMouseEvent*) {}

void TShowPicture::mouseMoveEvent(QMouseEvent*) {}

void TShowPicture::mouseReleaseEvent(QMouseEvent* event)
{
    // Closes only when the button is released inside the window, so a press dragged outside and
    // released there leaves it open.
    if (rect().contains(event->position().toPoint()))
        close();
}

} // namespace qb::ui
