// A frameless window that shows one picture and closes on a click or any key.
#pragma once

#include "ui/dialogs/BaseForm.h"

#include <QImage>

class QLabel;

namespace qb::ui {

class TShowPicture : public TBaseForm
{
    Q_OBJECT
public:
    explicit TShowPicture(QWidget* owner = nullptr);

    // Shows the picture of a file and sizes the window to it; false when the file is not a picture.
    bool LoadPicture(const QString& path);
    void SetPicture(const QImage& picture);
    QLabel* Image() const { return m_image; }

protected:
    void PaintFrame(QPainter& painter) override;
    void FormShow() override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QLabel* m_image = nullptr;
};

} // namespace qb::ui
