// The file browser call.
#include "ui/dialogs/FileBrowserLink.h"

#include "ui/dialogs/FileBrowse.h"

namespace qb::ui {
namespace {

// The hook lives in a function-local static, created on first use by either of the two functions
// below.
FileBrowserHook& Hook()
{
    static FileBrowserHook hook;
    return hook;
}

} // namespace

void OpenFileBrowser(const QString& caption, QWidget* target, int listKind)
{
    // A non-empty hook takes the request in place of the real browser.
    if (Hook()) {
        Hook()(caption, target, listKind);
        return;
    }
    ShowFileBrowser(caption, target, listKind);
}

void SetFileBrowserHook(FileBrowserHook hook)
{
    Hook() = std::move(hook);
}

} // namespace qb::ui
