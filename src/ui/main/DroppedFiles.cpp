// Dropped files: local paths, project files and the bound folder a file lies in.
#include "ui/main/DroppedFiles.h"

#include "common/PublicFunctions.h"
#include "package/build/PackagePreparation.h"
#include "ui/widgets/QtText.h"

#include <QDir>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

namespace qb::ui {
namespace {

// The part of `path` below `folder`, or a null text when the folder does not hold it.
QString PathBelow(const QString& folder, const QString& path)
{
    if (folder.isEmpty())
        return {};
    const QString prefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    if (!path.startsWith(prefix) || path.size() == prefix.size())
        return {};
    return path.mid(prefix.size());
}

} // namespace

QStringList DroppedLocalPaths(const QMimeData* mime)
{
    QStringList paths;
    if (!mime || !mime->hasUrls())
        return paths;
    for (const QUrl& url : mime->urls())
        if (url.isLocalFile())
            paths << url.toLocalFile();
    return paths;
}

bool IsProjectFilePath(const QString& path)
{
    return path.endsWith(QStringLiteral(".QBS"), Qt::CaseInsensitive) ||
           path.endsWith(QStringLiteral(".QBI"), Qt::CaseInsensitive);
}

QString BoundTargetOfFile(const std::vector<std::string>& boundLines, const std::string& projectFolder,
                          const QString& path)
{
    // Both spellings of the file: as dropped, and with its links resolved, for a bound folder
    // named through a link.
    const QString plain = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    const QString canonical = QFileInfo(path).canonicalFilePath();
    QString best;
    qsizetype bestLength = -1;
    for (const std::string& line : boundLines) {
        std::string target;
        const std::string source = SplitNameValue(line, &target);
        if (source.empty())
            continue;
        const QString folder = QDir::cleanPath(ToQt(ResolveSourceFolder(projectFolder, source)));
        for (const QString& folderSpelling : {folder, QFileInfo(folder).canonicalFilePath()}) {
            for (const QString& spelling : {plain, canonical}) {
                const QString below = PathBelow(folderSpelling, spelling);
                if (below.isNull() || folderSpelling.size() <= bestLength)
                    continue;
                bestLength = folderSpelling.size();
                best = ToQt(target) + QLatin1Char('\\') +
                       QString(below).replace(QLatin1Char('/'), QLatin1Char('\\'));
            }
        }
    }
    return best;
}

} // namespace qb::ui
