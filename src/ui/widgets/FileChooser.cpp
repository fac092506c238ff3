// The Qt file dialogs and the chooser switch.
#include "ui/widgets/FileChooser.h"

#include <QFileDialog>

namespace qb::ui {
namespace {

// Each letter that has two cases becomes a bracket of both, so "*.QBS" gives "*.[Qq][Bb][Ss]".
// Characters such as "*", "." and Chinese letters pass unchanged.
QString AnyCasePattern(const QString& pattern)
{
    QString out;
    for (QChar c : pattern) {
        if (c.isLetter() && c.toLower() != c.toUpper())
            out += QLatin1Char('[') + c.toUpper() + c.toLower() + QLatin1Char(']');
        else
            out += c;
    }
    return out;
}

class TQtFileChooser : public IFileChooser
{
public:
    QStringList Choose(QWidget* owner, const FileRequest& request) override
    {
        QFileDialog dialog(owner, request.title, request.startFolder);
        // The bracketed pattern lists stay hidden, so the user sees only the descriptions and not
        // the "[Qq]" forms.
        dialog.setOption(QFileDialog::HideNameFilterDetails);
        dialog.setNameFilters(ToQtNameFilters(request.filter));
        switch (request.kind) {
        case FileRequest::Kind::Open:
            dialog.setFileMode(QFileDialog::ExistingFile);
            break;
        case FileRequest::Kind::OpenMany:
            dialog.setFileMode(QFileDialog::ExistingFiles);
            break;
        case FileRequest::Kind::Save:
            dialog.setAcceptMode(QFileDialog::AcceptSave);
            dialog.setFileMode(QFileDialog::AnyFile);
            break;
        case FileRequest::Kind::Folder:
            dialog.setFileMode(QFileDialog::Directory);
            dialog.setOption(QFileDialog::ShowDirsOnly);
            break;
        }
        if (!request.defaultSuffix.isEmpty())
            dialog.setDefaultSuffix(request.defaultSuffix);
        if (!request.fileName.isEmpty())
            dialog.selectFile(request.fileName);
        // Any result other than Accepted counts as cancelled and gives the empty list.
        if (dialog.exec() != QDialog::Accepted)
            return {};
        return dialog.selectedFiles();
    }
};

// The installed pointer is a function-local static returned by reference, so SetFileChooser writes
// the same variable that GetFileChooser reads.
IFileChooser*& Installed()
{
    static IFileChooser* chooser = nullptr;
    return chooser;
}

} // namespace

IFileChooser& GetFileChooser()
{
    static TQtFileChooser qtChooser;
    // The Qt chooser is built on the first call and is used whenever the installed pointer is
    // null.
    return Installed() ? *Installed() : qtChooser;
}

void SetFileChooser(IFileChooser* chooser)
{
    Installed() = chooser;
}

QStringList ToQtNameFilters(const QString& filter)
{
    QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    // Entries are read in pairs, so a trailing description without patterns is dropped: "A|*.x|B"
    // gives only "A (*.[Xx])".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns;
        // Empty parts are skipped, so "*.a;;*.b" gives two patterns.
        for (const QString& pattern : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts))
            patterns << AnyCasePattern(pattern.trimmed());
        QString description = parts[i].trimmed();
        // With an empty description, the raw pattern text is shown in its place.
        if (description.isEmpty())
            description = parts[i + 1];
        filters << description + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return filters;
}

} // namespace qb::ui
