// The process-wide state of the build that the window shares with it: the running and cancel
// flags, and the installer of the window's latest build. Everything else of a build belongs to
// its own run (BuildJob).
#pragma once

#include <string>

namespace qb {

// True while a build thread works; false at start-up.
bool IsBuildRunning();
void SetBuildRunning(bool running);

// Set false when a build starts; set true by a cancel request and at the end of every build;
// true at start-up. Safe to call from a signal handler.
bool IsBuildCancelled();
void SetBuildCancel(bool cancel);

// The full path of the installer file of the window's latest build, for its test run; the
// build itself takes its installer from its BuildJob.
std::string GetInstallerPath();
void SetInstallerPath(const std::string& path);

} // namespace qb
