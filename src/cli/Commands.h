// The commands of quillbundle-cli; each gives the process exit code.
#pragma once

#include <string>
#include <vector>

namespace qb::cli {

using Args = std::vector<std::string>;

int RunNewCommand(const Args& args);
int RunShowCommand(const Args& args);
int RunUpgradeCommand(const Args& args);
int RunBuildCommand(const Args& args);
int RunInspectCommand(const Args& args);
int RunVerifyCommand(const Args& args);
int RunExtractCommand(const Args& args);
int RunTryCommand(const Args& args);

} // namespace qb::cli
