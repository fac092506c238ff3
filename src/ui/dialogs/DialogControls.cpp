// The small controls of the skinned dialogs.
#include "ui/dialogs/DialogControls.h"

#include <QCheckBox>
#include <QMouseEvent>
#include <QToolButton>

namespace qb::ui {

TToggleLabel::TToggleLabel(QCheckBox* box, QWidget* parent) : QLabel(parent), m_box(box)
{
    // The pointing cursor marks the label as clickable.
    setCursor(Qt::PointingHandCursor);
}

void TToggleLabel::mouseReleaseEvent(QMouseEvent* event)
{
    // Toggles only when the left button is released inside the label, so dragging off the label
    // cancels the click. A check box that no longer exists is skipped.
    if (m_box && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        m_box->toggle();
    QLabel::mouseReleaseEvent(event);
}

QLabel* MakeLabel(QWidget* parent, const char* name, const QRect& geometry)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(geometry);
    return label;
}

QToolButton* MakeFlatButton(QWidget* parent, const char* name, const QRect& geometry)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    // Auto-raise keeps the button flat until the mouse is over it.
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setGeometry(geometry);
    return button;
}

QCheckBox* MakeCheckBox(QWidget* parent, const char* name, const QPoint& topLeft)
{
    auto* box = new QCheckBox(parent);
    box->setObjectName(QLatin1String(name));
    box->move(topLeft);
    // Sized to its hint. With no caption, that is just the check indicator.
    box->resize(box->sizeHint());
    return box;
}

} // namespace qb::ui
