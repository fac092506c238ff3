// Finding the browse host of a widget.
#include "ui/widgets/BrowseHost.h"

#include <QWidget>

namespace qb::ui {

IBrowseHost* FindBrowseHost(QWidget* widget)
{
    // The search starts at the widget itself, and the first host found is returned even when it
    // has no project.
    for (QWidget* w = widget; w; w = w->parentWidget())
        if (auto* host = dynamic_cast<IBrowseHost*>(w))
            return host;
    return nullptr;
}

const CInstallProject* FindBrowsedProject(QWidget* widget)
{
    // Unlike FindBrowseHost, hosts without a project are passed over, so the search goes on to an
    // outer host.
    for (QWidget* w = widget; w; w = w->parentWidget())
        if (auto* host = dynamic_cast<IBrowseHost*>(w); host && host->BrowsedProject())
            return host->BrowsedProject();
    return nullptr;
}

} // namespace qb::ui
