// The optional components page.
#include "ui/main/ComponentsPage.h"

#include "project/DefaultTasks.h"
#include "project/InstallProject.h"
#include "project/TaskRecipe.h"
#include "project/TaskTypes.h"
#include "ui/widgets/QtText.h"

#include <QListWidget>
#include <QVBoxLayout>

namespace qb::ui {

// Lays out one list that fills the page, and only one row can be selected at a time; the check
// boxes, not the selection, are what WriteToProject stores.
TComponentsPage::TComponentsPage(QWidget* parent) : TProjectPage(kComponentsPage, parent)
{
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(8, 8, 8, 8);
    m_comList = new QListWidget(this);
    m_comList->setObjectName(QStringLiteral("ComList"));
    m_comList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_comList->setSpacing(1);
    box->addWidget(m_comList, 1);
}

// Rebuilds the rows from the catalogue, all unchecked, then applies each non-empty ComList field
// of the task's stGetValue subtasks to the project's catalogue. Without the task every row stays
// unchecked. The subtask counter is not used.
void TComponentsPage::LoadFromProject(CInstallProject& project, int&)
{
    CComList& catalogue = project.GetComponentList();
    m_comList->clear();
    for (size_t i = 0; i < catalogue.GetCount(); ++i) {
        auto* item = new QListWidgetItem(ToQt(catalogue.GetName(i)), m_comList);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    const CTask* task = project.FindTask(kTaskComponents);
    if (!task)
        return;
    for (size_t s = 0; s < task->GetSubTaskCount(); ++s) {
        const CSubTask& subTask = *task->GetSubTask(s);
        if (subTask.GetType() != stGetValue)
            continue;
        for (size_t f = 0; f < subTask.GetFieldCount(); ++f) {
            const CTaskField& field = *subTask.GetField(f);
            if (field.GetType() != ftComList || field.GetValue().empty())
                continue;
            catalogue.CheckFromList(field.GetValue());
            // Row i stands for catalogue entry i, because the rows were added in catalogue order,
            // so after each field the check of every row is copied from the catalogue by index.
            for (int row = 0; row < m_comList->count(); ++row)
                m_comList->item(row)->setCheckState(
                    catalogue.IsChecked(static_cast<size_t>(row)) ? Qt::Checked : Qt::Unchecked);
        }
    }
}

bool TComponentsPage::WriteToProject(CInstallProject& project, int& subTaskCounter)
{
    // Each checked name is followed by ",", so checked "A" and "B" give "A,B," and pop_back below
    // leaves "A,B".
    std::string value;
    for (int row = 0; row < m_comList->count(); ++row)
        if (m_comList->item(row)->checkState() == Qt::Checked)
            value += FromQt(m_comList->item(row)->text()) + ",";
    // With nothing checked the value becomes kNoComponents plus ",", so pop_back never runs on an
    // empty string and leaves just kNoComponents.
    if (value.empty())
        value = std::string(kNoComponents) + ",";
    value.pop_back();
    // The project's catalogue is checked to match the stored value, so it agrees with the task
    // without a reload.
    project.GetComponentList().CheckFromList(value);

    // The whole task is replaced by one holding one stGetValue subtask with a single ComList
    // field, numbered through subTaskCounter.
    CTask task = NewTask(kTaskComponents, ttDataSetting, false);
    AddSubTask(task, subTaskCounter, stGetValue, {{ftComList, value}});
    project.ReplaceTask(task);
    return true;
}

} // namespace qb::ui
