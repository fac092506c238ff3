// How the pages and dialogs open the file browser of the bound folders, behind one call so tests
// can see the request and hand files back themselves.
#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace qb::ui {

// Opens the browser with `caption`. With list kind 0 the chosen files go to `target`, a dialog
// (TBaseForm::AddBrowsedFiles); with kinds 1 to 8 to the main window, which hands them to the
// page of that list.
void OpenFileBrowser(const QString& caption, QWidget* target, int listKind);

using FileBrowserHook = std::function<void(const QString& caption, QWidget* target, int listKind)>;
// Replaces the browser (tests); an empty hook restores it.
void SetFileBrowserHook(FileBrowserHook hook);

} // namespace qb::ui
