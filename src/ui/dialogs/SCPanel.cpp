// The picture panel.
#include "ui/dialogs/SCPanel.h"

#include "ui/dialogs/PictureFile.h"

#include <QPainter>

namespace qb::ui {

TSCPanel::TSCPanel(QWidget* parent) : QWidget(parent)
{
    // The panel paints its own background; an empty picture leaves the parent showing.
    setAttribute(Qt::WA_StyledBackground, false);
}

void TSCPanel::SetPicture(const QPixmap& picture)
{
    m_picture = picture;
    update();
}

bool TSCPanel::LoadPicture(const QString& path)
{
    QImage image = LoadPictureFile(path);
    SetPicture(image.isNull() ? QPixmap() : QPixmap::fromImage(image));
    return !image.isNull();
}

void TSCPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!m_picture.isNull())
        painter.drawPixmap(rect(), m_picture);
    if (m_onPaint)
        m_onPaint(painter);
}

} // namespace qb::ui
