// The fixture of the install-session tests: a package with every step after the files, built by
// the builder, the recording system actions and a folder tree standing for the system folders.
#pragma once

#include "EnglishTexts.h"
#include "FakeSystemActions.h"
#include "platform/Path.h"
#include "runtime/InstallSession.h"
#include "support/PackageFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace qb::test {

void AddRegistry(CInstallProject& project, const std::string& root, const std::string& subKey,
                 const std::string& name, const std::string& value, int dataType, int operation,
                 bool onlyToKey, bool toDelete);
void AddShortcut(CInstallProject& project, const std::string& description, const std::string& parameter,
                 bool desktop, bool optional);

class InstallSessionFixture : public testing::Test
{
protected:
    void SetUp() override;

    // Builds, plans and installs with every step; false with `error` on the first failure.
    // `folder` is the folder chosen (/D=); empty: the project's or the installed product's.
    bool Install(CInstallSession& session, const std::string& folder = {});
    // Installs in a session of its own; false with `error` on failure.
    bool Install(const std::string& folder = {});

    std::string In(const std::string& relative) const { return installDir + kPathSeparator + relative; }
    // The install log of the product named `product` in the install folder.
    std::string LogPath(const std::string& product = "Demo") const;

    BuildOptions buildOptions; // of the package Install builds

    BuildFixture f;
    FakeSystemActions system;
    CInstallTargets targets;
    std::string root, installDir, error;
};

} // namespace qb::test
