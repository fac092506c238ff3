// A panel that paints a picture stretched over its whole area: the building block of the main window.
#pragma once

#include <QPixmap>
#include <QWidget>

#include <functional>

namespace qb::ui {

class TSCPanel : public QWidget
{
    Q_OBJECT
public:
    explicit TSCPanel(QWidget* parent = nullptr);

    // Copies the picture; the panel repaints. A null picture paints nothing.
    void SetPicture(const QPixmap& picture);
    const QPixmap& Picture() const { return m_picture; }
    // Loads a picture file (LoadPictureFile); false, with the picture emptied, when it cannot be read.
    bool LoadPicture(const QString& path);

    // Called after the background has been painted, with the panel's painter.
    void SetOnPaint(std::function<void(QPainter&)> onPaint) { m_onPaint = std::move(onPaint); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_picture;
    std::function<void(QPainter&)> m_onPaint;
};

} // namespace qb::ui
