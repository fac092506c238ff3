// The hint beside a required input left empty.
#include "ui/widgets/RequiredHint.h"

#include "ui/widgets/QtText.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace qb::ui {
namespace {

const QString kHintName = QStringLiteral("RequiredHint");
const QColor kHintColour(192, 0, 0);
constexpr int kMargin = 4;

QLabel* HintOf(const QWidget* control)
{
    return control->findChild<QLabel*>(kHintName, Qt::FindDirectChildrenOnly);
}

QLabel* MakeHint(QWidget* control)
{
    auto* hint = new QLabel(control);
    hint->setObjectName(kHintName);
    // Clicks reach the input below, so the author can type at once.
    hint->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Inside an edit the label would take the edit's background role (Base) and so paint in the
    // Text colour, which the window sets to its own text colour: the role is fixed and red.
    hint->setForegroundRole(QPalette::WindowText);
    QPalette palette = hint->palette();
    palette.setColor(QPalette::WindowText, kHintColour);
    palette.setColor(QPalette::Text, kHintColour);
    hint->setPalette(palette);
    QFont font = hint->font();
    font.setItalic(true);
    hint->setFont(font);
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        QObject::connect(edit, &QLineEdit::textChanged, hint, &QWidget::hide);
    else if (auto* combo = qobject_cast<QComboBox*>(control))
        QObject::connect(combo, &QComboBox::currentTextChanged, hint, &QWidget::hide);
    return hint;
}

} // namespace

void ShowRequiredHint(QWidget* control)
{
    if (!control)
        return;
    QLabel* hint = HintOf(control);
    if (!hint)
        hint = MakeHint(control);
    hint->setText(Text(ResourceSection::Dialog, "RequiredFieldHint"));
    hint->adjustSize();
    // A drop-down list keeps its arrow free.
    const int right = qobject_cast<QComboBox*>(control) ? control->height() : 0;
    hint->move(control->width() - right - hint->width() - kMargin, (control->height() - hint->height()) / 2);
    hint->show();
    hint->raise();
}

QLabel* VisibleRequiredHint(const QWidget* control)
{
    QLabel* hint = control ? HintOf(control) : nullptr;
    return hint && !hint->isHidden() ? hint : nullptr;
}

} // namespace qb::ui
