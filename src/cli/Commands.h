// The commands of quillbundle-cli; each gives the process exit code.
#pragma once

#include <string>
#include <vector>

namespace qb::cli {

using Args = std::vector<std::string>;

int RunNew(const Args& args);
int RunShow(const Args& args);
int RunUpgrade(const Args& args);
int RunBuild(const Args& args);
int RunInspect(const Args& args);
int RunVerify(const Args& args);
int RunExtract(const Args& args);

} // namespace qb::cli
