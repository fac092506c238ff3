// Qt's own texts (message-box buttons, the file dialog, context menus) in the interface language.
#pragma once

#include <QString>

namespace qb::ui {

// Replaces the Qt translations installed by an earlier call with those of `localeName` ("zh_CN",
// "zh_TW", "en"), read from Qt's translations folder. An empty name, or one whose files are
// missing, leaves Qt's built-in English texts. False when no translation file was loaded.
bool InstallQtTranslations(const QString& localeName);

// The locale name of the loaded interface texts (the Dialog text "QtTranslations").
QString InterfaceQtLocale();

} // namespace qb::ui
