// The program's English installer texts, for tests that read the runtime's messages.
#pragma once

#include "runtime/InstallerTexts.h"
#include "support/TestSupport.h"

namespace qb::test {

inline const CInstallerTexts& EnglishTexts()
{
    static const CInstallerTexts texts = [] {
        CInstallerTexts read;
        read.Parse(ReadFile(std::string(QB_SOURCE_DIR) + "data/Config/Installer-409.ini"));
        read.SetValue("ProjectName", "Demo");
        return read;
    }();
    return texts;
}

} // namespace qb::test
