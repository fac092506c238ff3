// The mark of a required input left empty: a short hint at the input's right end, shown in place
// of a message box and gone as soon as the input changes.
#pragma once

class QLabel;
class QWidget;

namespace qb::ui {

// Shows the Dialog text "RequiredFieldHint" inside the right end of `control` (an edit or an
// editable drop-down list) until its text changes. Does nothing for a null control.
void ShowRequiredHint(QWidget* control);

// The hint of `control` while it is shown, else null.
QLabel* VisibleRequiredHint(const QWidget* control);

} // namespace qb::ui
