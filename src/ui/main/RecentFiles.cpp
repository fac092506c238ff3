// The recent-file list.
#include "ui/main/RecentFiles.h"

#include "platform/SettingsStore.h"
#include "ui/widgets/QtText.h"

#include <QAction>
#include <QMenu>

#include <charconv>

namespace qb::ui {
namespace {

// The count key and the prefix of the path keys FileURL0 to FileURL(count - 1).
constexpr const char* kFileCount = "FileCount";
constexpr const char* kFileUrl = "FileURL";

// Returns 0 for an empty text, a non-number, trailing characters or a value too large for int. For
// example, "12abc" gives 0. A negative number such as "-3" is returned as it is.
int ParseCount(const std::string& text)
{
    int count = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, count);
    if (ec != std::errc() || ptr != end || text.empty())
        return 0;
    return count;
}

} // namespace

TRecentFiles::TRecentFiles(QMenu* menu, std::function<void(const QString&)> onClick)
    : QObject(menu), m_menu(menu), m_onClick(std::move(onClick))
{
}

void TRecentFiles::Load()
{
    // A negative count stays below zero through std::min, so the loop loads nothing.
    int count = std::min(ParseCount(ReadProgramSetting(kFileCount)), kMaxStoredCount);
    // Reads from the highest index down because Add puts each path on top. FileURL0, read last,
    // ends first, in the order Save writes.
    for (int i = count - 1; i >= 0; --i)
        Add(ToQt(ReadProgramSetting(std::string(kFileUrl) + std::to_string(i))));
}

void TRecentFiles::Add(const QString& path)
{
    // The caption shows the path as it is: "&" would otherwise mark a mnemonic.
    auto* item = new QAction(QString(path).replace(QLatin1Char('&'), QStringLiteral("&&")), m_menu);
    item->setData(path);
    connect(item, &QAction::triggered, this, [this, item] {
        if (m_onClick)
            m_onClick(item->data().toString());
    });
    // Duplicates are matched on the path ignoring letter case, so "C:\A.qbp" replaces "c:\a.qbp"
    // and moves to the top. The new action is not yet in the menu, so it cannot match itself.
    const QString lower = path.toLower();
    for (QAction* existing : m_menu->actions()) {
        if (existing->data().toString().toLower() == lower) {
            m_menu->removeAction(existing);
            // The removal is deferred rather than immediate, so an action can be removed even
            // while its own triggered signal is running.
            existing->deleteLater();
            break;
        }
    }
    QList<QAction*> items = m_menu->actions();
    // Goes before the current first item, or is appended to an empty menu.
    m_menu->insertAction(items.isEmpty() ? nullptr : items.first(), item);
    items = m_menu->actions();
    // Each Add adds one item, so at most one beyond kMaxItems needs trimming, and it is the bottom
    // one.
    if (items.size() > kMaxItems) {
        m_menu->removeAction(items[kMaxItems]);
        items[kMaxItems]->deleteLater();
    }
}

void TRecentFiles::Save() const
{
    const QList<QAction*> items = m_menu->actions();
    // Writes the menu's order, top first. Keys left over from an earlier, longer list stay in the
    // settings, but Load never reads past the count.
    WriteProgramSetting(kFileCount, std::to_string(items.size()));
    for (qsizetype i = 0; i < items.size(); ++i)
        WriteProgramSetting(std::string(kFileUrl) + std::to_string(i), FromQt(items[i]->data().toString()));
}

QStringList TRecentFiles::Paths() const
{
    QStringList paths;
    // The stored paths, top to bottom, unescaped.
    for (const QAction* item : m_menu->actions())
        paths << item->data().toString();
    return paths;
}

} // namespace qb::ui
