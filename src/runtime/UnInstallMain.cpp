// The uninstaller. It is installed into the Windows folder by every package; removing what the
// install log lists follows in a later version, so for now it says so and ends.
#include "runtime/MessageBoxSink.h"

#include <windows.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    qb::CMessageBoxSink sink;
    qb::ShowMessage({nullptr, "This version of the uninstaller cannot remove programs yet.", "Uninstall",
                     qb::MessageIcon::Information, qb::MessageButtons::Ok, qb::MessageAnswer::Ok});
    return 1;
}
