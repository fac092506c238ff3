// The build progress window.
#include "ui/dialogs/BuildingFileProcessWnd.h"

#include "ui/widgets/QtText.h"

#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QToolButton>

#include <algorithm>

namespace qb::ui {
namespace {
constexpr int kProgressSteps = 1000;
}

TBuildingFileProcessWnd::TBuildingFileProcessWnd(QWidget* owner) : TBaseForm(owner)
{
    setObjectName(QStringLiteral("BuildingFileProcessWnd"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    // Closing only hides the window: the same one serves every build.
    setAttribute(Qt::WA_DeleteOnClose, false);
    resize(357, 130);

    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("Label"));
    m_label->setGeometry(24, 56, 309, 16);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("ProgressBar"));
    m_progress->setGeometry(24, 76, 309, 12);
    m_progress->setTextVisible(false);
    m_progress->setRange(0, kProgressSteps);
    m_button = new QToolButton(this);
    m_button->setObjectName(QStringLiteral("SpeedButton2"));
    m_button->setAutoRaise(true);
    m_button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_button->setGeometry(139, 102, 88, 22);
    connect(m_button, &QToolButton::clicked, this, [this] { onCancelOrRunClicked(); });

    ShowBottomLine(33);
    setWindowTitle(Text(ResourceSection::ToolBar, "BuildProject"));
}

void TBuildingFileProcessWnd::BeginBuild()
{
    m_finished = false;
    m_button->setText(Text(ResourceSection::Message, "CancelBuild"));
}

void TBuildingFileProcessWnd::ShowBuilding()
{
    BeginBuild();
    m_label->clear();
    m_progress->setRange(0, kProgressSteps);
    m_progress->setValue(0);
    if (!isVisible())
        show();
    raise();
}

void TBuildingFileProcessWnd::SetBuildStatus(const QString& status)
{
    m_label->setText(m_label->fontMetrics().elidedText(status, Qt::ElideMiddle, m_label->width()));
    m_label->setToolTip(status);
}

void TBuildingFileProcessWnd::SetButtonCaption(const QString& caption)
{
    m_button->setText(caption);
}

void TBuildingFileProcessWnd::SetProgress(qint64 done, qint64 total)
{
    if (total <= 0) {
        m_progress->setRange(0, 0);
        return;
    }
    m_progress->setRange(0, kProgressSteps);
    done = std::clamp<qint64>(done, 0, total);
    m_progress->setValue(static_cast<int>(done * kProgressSteps / total));
}

void TBuildingFileProcessWnd::ShowFinished()
{
    m_finished = true;
    m_button->setText(Text(ResourceSection::Message, "RunAppButtonDesc"));
    SetBuildStatus(Text(ResourceSection::Message, "BuildPackageFinished"));
    m_progress->setRange(0, kProgressSteps);
    m_progress->setValue(kProgressSteps);
}

void TBuildingFileProcessWnd::HideAfterFailure()
{
    m_finished = false;
    hide();
}

void TBuildingFileProcessWnd::onCancelOrRunClicked()
{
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
    int before = height();
    TBaseForm::FormShow();
    resize(width(), before);
}

void TBuildingFileProcessWnd::closeEvent(QCloseEvent* event)
{
    if (isBuildRunning && isBuildRunning()) {
        event->ignore();
        return;
    }
    TBaseForm::closeEvent(event);
}

} // namespace qb::ui
