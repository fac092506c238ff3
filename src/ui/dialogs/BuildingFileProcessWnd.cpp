// The build progress window.
#include "ui/dialogs/BuildingFileProcessWnd.h"

#include "ui/dialogs/DialogControls.h"
#include "ui/widgets/QtText.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QToolButton>

#include <algorithm>

namespace qb::ui {
namespace {
// The bar always counts in thousandths of the job, whatever the size of the byte totals.
constexpr int kProgressSteps = 1000;
// The window's size while it shows no summary.
constexpr QSize kBuildSize(357, 130);
constexpr int kSummaryWidth = 460;
constexpr int kSummaryTop = 96;
constexpr int kSummaryLineHeight = 16;
// Distance of the bottom line from the bottom edge, used both with and without a summary.
constexpr int kBottomLine = 33;

QString MessageText(const char* key)
{
    return Text(ResourceSection::Message, key);
}

// "12.3 MB (12,345,678 bytes)" in the interface's number format.
QString SizeText(std::uint64_t bytes)
{
    const QLocale locale;
    // "[1]" gets the rounded size in the locale's units, and "[2]" the exact byte count with digit
    // grouping.
    return MessageText("BuildSummaryBytes")
        .replace(QStringLiteral("[1]"), locale.formattedDataSize(static_cast<qint64>(bytes)))
        .replace(QStringLiteral("[2]"), locale.toString(static_cast<qulonglong>(bytes)));
}

} // namespace

TBuildingFileProcessWnd::TBuildingFileProcessWnd(QWidget* owner) : TBaseForm(owner)
{
    setObjectName(QStringLiteral("BuildingFileProcessWnd"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    // Closing only hides the window: the same one serves every build.
    setAttribute(Qt::WA_DeleteOnClose, false);
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("Label"));
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("ProgressBar"));
    m_progress->setTextVisible(false);
    m_progress->setRange(0, kProgressSteps);
    m_button = new QToolButton(this);
    m_button->setObjectName(QStringLiteral("SpeedButton2"));
    m_button->setAutoRaise(true);
    m_button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    connect(m_button, &QToolButton::clicked, this, [this] { onCancelOrRunClicked(); });
    m_summaryLabel = new QLabel(this);
    m_summaryLabel->setObjectName(QStringLiteral("lbBuildSummary"));
    m_summaryLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_summaryLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_openFolder = MakeFlatButton(this, "btnOpenOutputFolder", {});
    connect(m_openFolder, &QToolButton::clicked, this, [this] { onOpenFolderClicked(); });
    m_copyPath = MakeFlatButton(this, "btnCopyInstallerPath", {});
    connect(m_copyPath, &QToolButton::clicked, this, [this] { onCopyPathClicked(); });
    // Sets the initial size and places every child, so it must follow the creation of all of them.
    ClearSummary();

    // Setting the title raises a title-change event, which lays out the caption strip.
    setWindowTitle(Text(ResourceSection::ToolBar, "BuildProject"));
}

void TBuildingFileProcessWnd::BeginBuild()
{
    m_finished = false;
    ClearSummary();
    m_button->setText(Text(ResourceSection::Message, "CancelBuild"));
}

void TBuildingFileProcessWnd::ShowBuilding()
{
    BeginBuild();
    m_label->clear();
    // SetProgress may have left the bar busy with range (0,0), so the real range is set again.
    m_progress->setRange(0, kProgressSteps);
    m_progress->setValue(0);
    // An already visible window is not shown again, but it is still raised.
    if (!isVisible())
        show();
    raise();
}

void TBuildingFileProcessWnd::SetBuildStatus(const QString& status)
{
    // A long status is cut in the middle to the label's width; the tooltip keeps the full text.
    m_label->setText(m_label->fontMetrics().elidedText(status, Qt::ElideMiddle, m_label->width()));
    m_label->setToolTip(status);
}

void TBuildingFileProcessWnd::SetButtonCaption(const QString& caption)
{
    m_button->setText(caption);
}

void TBuildingFileProcessWnd::SetProgress(qint64 done, qint64 total)
{
    // With an unknown or zero total, the range (0,0) turns the bar into a busy indicator.
    if (total <= 0) {
        m_progress->setRange(0, 0);
        return;
    }
    m_progress->setRange(0, kProgressSteps);
    // The clamp keeps the bar within 0..1000. Example: 750 of 3000 gives 750*1000/3000 = 250. The
    // product is computed in 64 bits.
    done = std::clamp<qint64>(done, 0, total);
    m_progress->setValue(static_cast<int>(done * kProgressSteps / total));
}

void TBuildingFileProcessWnd::ShowFinished()
{
    // Once finished, the button runs the installer instead of cancelling the build.
    m_finished = true;
    m_button->setText(Text(ResourceSection::Message, "RunAppButtonDesc"));
    SetBuildStatus(Text(ResourceSection::Message, "BuildPackageFinished"));
    m_progress->setRange(0, kProgressSteps);
    m_progress->setValue(kProgressSteps);
}

void TBuildingFileProcessWnd::ClearSummary()
{
    m_hasSummary = false;
    m_summary = BuildSummary{};
    m_summaryLabel->hide();
    m_openFolder->hide();
    m_copyPath->hide();
    resize(kBuildSize);
    ShowBottomLine(kBottomLine);
    // Places the status, bar and button for the 357x130 window without a summary.
    m_label->setGeometry(24, 56, kBuildSize.width() - 48, 16);
    m_progress->setGeometry(24, 76, kBuildSize.width() - 48, 12);
    m_button->setGeometry(139, 102, 88, 22);
}

QStringList TBuildingFileProcessWnd::SummaryLines() const
{
    if (!m_hasSummary)
        return {};
    const BuildSummary& s = m_summary;
    const QLocale locale;
    QString size = SizeText(s.totalBytes);
    // A positive volume count wraps the size text in the volumes template.
    if (s.volumes > 0)
        size = MessageText("BuildSummaryVolumes")
                   .replace(QStringLiteral("[1]"), size)
                   .replace(QStringLiteral("[2]"), QString::number(s.volumes));
    const char* methodKey = s.method == CompressMethod::Solid ? "MethodSolid" : "MethodDeflate";
    return {
        MessageText("BuildSummaryInstaller").replace(QStringLiteral("[1]"), ToQt(s.installerPath)),
        MessageText("BuildSummarySize").replace(QStringLiteral("[1]"), size),
        MessageText("BuildSummaryFiles")
            .replace(QStringLiteral("[1]"), locale.toString(static_cast<qulonglong>(s.files)))
            .replace(QStringLiteral("[2]"), locale.formattedDataSize(static_cast<qint64>(s.inputBytes))),
        MessageText("BuildSummaryMethod")
            .replace(QStringLiteral("[1]"), Text(ResourceSection::Dialog, methodKey))
            .replace(QStringLiteral("[2]"), QString::number(s.level)),
        MessageText("BuildSummaryTime").replace(QStringLiteral("[1]"), locale.toString(s.seconds, 'f', 1)),
        MessageText(s.isSigned ? "BuildSummarySigned" : "BuildSummaryUnsigned"),
    };
}

void TBuildingFileProcessWnd::ShowSummary(const BuildSummary& summary)
{
    m_summary = summary;
    m_hasSummary = true;
    const QStringList lines = SummaryLines();
    // The label width is 460-48 = 412 pixels, leaving a 24-pixel margin on each side.
    const int width = kSummaryWidth - 48;
    // A long path is cut in the middle on screen; the tooltip and the copy button have it whole.
    QStringList shown = lines;
    // Only the installer path is cut to fit the width.
    shown.front() = m_summaryLabel->fontMetrics().elidedText(lines.front(), Qt::ElideMiddle, width);
    m_summaryLabel->setText(shown.join(QLatin1Char('\n')));
    m_summaryLabel->setToolTip(ToQt(summary.installerPath));
    // The label's own measure: Chinese lines, drawn partly in a fallback face, are taller.
    const int summaryHeight =
        std::max(m_summaryLabel->sizeHint().height(), static_cast<int>(lines.size()) * kSummaryLineHeight);
    // Example: six lines with a size hint of 96 give 96+96+10+33 = 235.
    const int height = kSummaryTop + summaryHeight + 10 + kBottomLine;
    resize(kSummaryWidth, height);
    ShowBottomLine(kBottomLine);
    m_label->setGeometry(24, 56, width, 16);
    m_progress->setGeometry(24, 76, width, 12);
    m_summaryLabel->setGeometry(24, kSummaryTop, width, summaryHeight);
    m_summaryLabel->show();
    // The buttons start 28 pixels above the bottom, just below the bottom line at 33. The middle
    // button is centred at x = (460-120)/2 = 170.
    const int buttonTop = height - 28;
    m_openFolder->setText(MessageText("OpenOutputFolder"));
    m_copyPath->setText(MessageText("CopyInstallerPath"));
    m_openFolder->setGeometry(24, buttonTop, 120, 22);
    m_button->setGeometry((kSummaryWidth - 120) / 2, buttonTop, 120, 22);
    m_copyPath->setGeometry(kSummaryWidth - 24 - 120, buttonTop, 120, 22);
    m_openFolder->show();
    m_copyPath->show();
}

void TBuildingFileProcessWnd::onOpenFolderClicked()
{
    // Passes the folder that holds the installer, and does nothing without a summary or a handler.
    if (m_hasSummary && onOpenFolder)
        onOpenFolder(QFileInfo(ToQt(m_summary.installerPath)).absolutePath());
}

void TBuildingFileProcessWnd::onCopyPathClicked()
{
    if (m_hasSummary)
        QGuiApplication::clipboard()->setText(ToQt(m_summary.installerPath));
}

void TBuildingFileProcessWnd::HideAfterFailure()
{
    m_finished = false;
    ClearSummary();
    hide();
}

void TBuildingFileProcessWnd::onCancelOrRunClicked()
{
    // After a finished build, the button runs the installer through its callback and then closes,
    // which only hides this window. During a build it asks for cancellation.
    if (m_finished) {
        if (onRunInstaller)
            onRunInstaller();
        close();
    } else if (onCancel) {
        onCancel();
    }
}

void TBuildingFileProcessWnd::FormShow()
{
    // Keeps the height the window had before the base class adds its extra pixel, so the laid-out
    // geometry stays as set.
    int before = height();
    TBaseForm::FormShow();
    resize(width(), before);
}

void TBuildingFileProcessWnd::closeEvent(QCloseEvent* event)
{
    // Closing is refused while the callback reports a running build. Since this window is not
    // deleted on close, an allowed close only hides it.
    if (isBuildRunning && isBuildRunning()) {
        event->ignore();
        return;
    }
    TBaseForm::closeEvent(event);
}

} // namespace qb::ui
