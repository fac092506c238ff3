// The try report as sections of a tree: files, registry, shortcuts, leftovers.
#include "ui/dialogs/TryReportDialog.h"

#include "texts/TextResources.h"
#include "ui/widgets/QtText.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <string_view>

namespace qb::ui {
namespace {

QString MessageText(const char* key)
{
    // Every caption in this dialog comes from the Message section, converted to a QString.
    return ToQt(GetResourceText(ResourceSection::Message, key));
}

QString Member(const QJsonObject& event, const char* name)
{
    // Goes through QVariant so that numeric members such as size also come out as text; a member
    // that is absent gives an empty string.
    return event.value(QLatin1String(name)).toVariant().toString();
}

// One line per finding; the member names are those of docs/cli.md.
QString DescribeEvent(const QJsonObject& event)
{
    // Kinds other than file, registry and shortcut, leftovers among them, fall through to the last
    // form below.
    const QString kind = Member(event, "event");
    if (kind == QLatin1String("file"))
        return Member(event, "check") + QStringLiteral("  ") + Member(event, "path") + QStringLiteral("  ") +
               Member(event, "size") + QStringLiteral(" ") + Member(event, "crc32");
    if (kind == QLatin1String("registry")) {
        QString line = Member(event, "key");
        // A registry event without a value name shows only its key, with no " | name = data" part.
        if (event.contains(QLatin1String("name")))
            line +=
                QStringLiteral(" | ") + Member(event, "name") + QStringLiteral(" = ") + Member(event, "data");
        return line;
    }
    if (kind == QLatin1String("shortcut"))
        return Member(event, "path") + QStringLiteral(" -> ") + Member(event, "target") +
               QStringLiteral(" ") + Member(event, "arguments");
    // The leftover line leads with the event's own "kind" member, which is a different member from
    // "event".
    QString line = Member(event, "kind") + QStringLiteral("  ") + Member(event, "path");
    if (event.contains(QLatin1String("name")))
        line += QStringLiteral(" | ") + Member(event, "name");
    return line;
}

// Pairs the Message key of a section heading with the "event" value whose findings the section
// collects.
struct Section
{
    const char* key;
    const char* event;
};

// This order is the order of the tree's top-level items; "message" events have no section and go
// to the result line instead.
constexpr Section kSections[] = {
    {"TestInstallerFiles", "file"},
    {"TestInstallerRegistry", "registry"},
    {"TestInstallerShortcuts", "shortcut"},
    {"TestInstallerLeftovers", "leftover"},
};

} // namespace

// The labels sit above the tree, which takes all spare height through stretch 1; the button is
// aligned right below it.
TTryReportDialog::TTryReportDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TryReportDialog"));
    resize(720, 480);
    auto* layout = new QVBoxLayout(this);
    m_progress = new QLabel(this);
    m_progress->setObjectName(QStringLiteral("tryProgress"));
    m_progress->setWordWrap(true);
    m_result = new QLabel(this);
    m_result->setObjectName(QStringLiteral("tryResult"));
    m_result->setWordWrap(true);
    m_report = new QTreeWidget(this);
    m_report->setObjectName(QStringLiteral("tryReport"));
    m_report->setHeaderHidden(true);
    m_report->setColumnCount(1);
    m_report->header()->setStretchLastSection(true);
    m_button = new QPushButton(this);
    m_button->setObjectName(QStringLiteral("tryButton"));
    // What the button does depends on m_running; see onButtonClicked.
    connect(m_button, &QPushButton::clicked, this, &TTryReportDialog::onButtonClicked);
    layout->addWidget(m_progress);
    layout->addWidget(m_result);
    layout->addWidget(m_report, 1);
    layout->addWidget(m_button, 0, Qt::AlignRight);
    // Runs last, because the button's caption needs m_button to exist.
    ApplyTexts();
}

void TTryReportDialog::ApplyTexts()
{
    setWindowTitle(MessageText("TestInstallerTitle"));
    // The caption follows m_running, so every change of m_running is followed by a call of
    // ApplyTexts.
    m_button->setText(MessageText(m_running ? "TestInstallerCancel" : "TestInstallerClose"));
}

void TTryReportDialog::ShowRunning(const QString& installer)
{
    // Set before ApplyTexts runs at the end, so that the button reads Cancel.
    m_running = true;
    m_report->clear();
    m_result->clear();
    m_progress->setText(MessageText("TestInstallerRunning") + QStringLiteral("\n") + installer);
    ApplyTexts();
}

void TTryReportDialog::SetProgress(const QString& text)
{
    m_progress->setText(text);
}

QTreeWidgetItem* TTryReportDialog::AddSection(const char* key)
{
    auto* item = new QTreeWidgetItem(m_report, {MessageText(key)});
    // The bare key is kept in UserRole because the visible text later gets a translated caption
    // and a count appended; SectionRows matches on this key.
    item->setData(0, Qt::UserRole, QLatin1String(key));
    return item;
}

void TTryReportDialog::ShowReport(int exitCode, const QList<QJsonObject>& events)
{
    m_running = false;
    m_report->clear();
    QStringList errors;
    // Message events are collected first; their texts go to the result line and never into the
    // tree.
    for (const QJsonObject& event : events)
        if (Member(event, "event") == QLatin1String("message"))
            errors << Member(event, "text");
    // Each section scans the whole event list again; events of a kind that has no section appear
    // nowhere in the tree.
    for (const Section& section : kSections) {
        QTreeWidgetItem* head = AddSection(section.key);
        for (const QJsonObject& event : events)
            if (Member(event, "event") == QLatin1String(section.event))
                new QTreeWidgetItem(head, {DescribeEvent(event)});
        // Three findings give the heading " (3)"; a section with none still shows " (0)".
        head->setText(0, head->text(0) + QStringLiteral(" (%1)").arg(head->childCount()));
        // What needs a look is open: differing files and everything left.
        head->setExpanded(section.event == std::string_view("leftover") || exitCode != 0);
    }
    // Only an exit code of 0 counts as passed; any other value, negative ones included, shows the
    // failed text.
    QString result = MessageText(exitCode == 0 ? "TestInstallerPassed" : "TestInstallerFailed");
    if (!errors.isEmpty())
        result += QStringLiteral("\n") + errors.join(QStringLiteral("\n"));
    m_result->setText(result);
    m_progress->clear();
    // m_running is already false here, so the button changes back to Close.
    ApplyTexts();
}

QStringList TTryReportDialog::SectionRows(const char* key) const
{
    QStringList rows;
    for (int i = 0; i < m_report->topLevelItemCount(); ++i) {
        QTreeWidgetItem* head = m_report->topLevelItem(i);
        // A key that names no section gives an empty list.
        if (head->data(0, Qt::UserRole).toString() != QLatin1String(key))
            continue;
        for (int c = 0; c < head->childCount(); ++c)
            rows << head->child(c)->text(0);
    }
    return rows;
}

void TTryReportDialog::onButtonClicked()
{
    // While a run is on, the button only forwards to onCancel when one is set and leaves the
    // dialog open; m_running stays true until ShowReport.
    if (m_running) {
        if (onCancel)
            onCancel();
        return;
    }
    // Hides without deleting, so the same dialog can show the next run.
    hide();
}

} // namespace qb::ui
