// Small controls of the skinned dialogs: a transparent label that toggles its check box when
// clicked, and the flat text buttons of the button row.
#pragma once

#include <QLabel>
#include <QPointer>

class QAbstractButton;
class QCheckBox;
class QToolButton;

namespace qb::ui {

class TToggleLabel : public QLabel
{
    Q_OBJECT
public:
    // A click on the label toggles `box` (not owned).
    TToggleLabel(QCheckBox* box, QWidget* parent);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPointer<QCheckBox> m_box;
};

// A label named `name` at `geometry`.
QLabel* MakeLabel(QWidget* parent, const char* name, const QRect& geometry);
// A flat text button named `name` at `geometry`.
QToolButton* MakeFlatButton(QWidget* parent, const char* name, const QRect& geometry);
// A check box without a caption of its own, named `name`, at `topLeft`.
QCheckBox* MakeCheckBox(QWidget* parent, const char* name, const QPoint& topLeft);

} // namespace qb::ui
