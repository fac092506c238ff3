// The new-folder dialog of the bound folders page: a token and a path below it become a new,
// still unbound row of the page's folder list.
#pragma once

#include "ui/dialogs/BaseForm.h"

#include <QPointer>
#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;

namespace qb::ui {

class TValueListEditor;

class TCreateNewDir : public TBaseForm
{
    Q_OBJECT
public:
    // `dirList` is the page's folder list that receives the row (not owned).
    explicit TCreateNewDir(TValueListEditor* dirList, QWidget* owner = nullptr);

    // Puts the Dialog texts into the label and buttons.
    void ApplyTexts();
    // Appends token + "\" + name + "=" to the list and closes; the separator is not doubled
    // when the name starts with one, and "/" is taken as "\". Refused, with the dialog kept
    // open: an empty name (the required hint), a name shorter than 4 characters with its
    // separator ("FolderNameTooShort"), one holding * ? " < > | or a line break ("InputError",
    // "LineBreakError"), a target the build would refuse ("InvalidTargetError") and a folder
    // already listed, letter case ignored ("FolderExist").
    void btnCreateNewFolderClick();
    // The typed name with every "/" turned into the "\" that separates Windows folders.
    static QString WindowsFolderName(const QString& typed);
    // The typed name with the separator that puts it below the token: "bin" gives "\bin"; a
    // name that starts with "\" or "/" and the empty name stay as they are.
    static QString FolderBelowToken(const QString& name);
    void btnCloseWindowClick();

    QComboBox* SrcPathList() const { return m_srcPathList; }
    QLineEdit* PathName() const { return m_pathName; }

private:
    QPointer<TValueListEditor> m_dirList;
    QLabel* m_label1 = nullptr;
    QComboBox* m_srcPathList = nullptr;
    QLineEdit* m_pathName = nullptr;
    QToolButton* m_btnCreateNewFolder = nullptr;
    QToolButton* m_btnCloseWindow = nullptr;
};

} // namespace qb::ui
