// The process-wide state of the build: the running and cancel flags, the status line and the installer path.
#pragma once

#include "package/BuildObserver.h"

#include <string>

namespace qb {

// True while a build thread works; false at start-up.
bool IsBuildRunning();
void SetBuildRunning(bool running);

// Set false when a build starts; set true by a cancel request and at the end of every build;
// true at start-up. Safe to call from a signal handler.
bool IsBuildCancelled();
void SetBuildCancel(bool cancel);

// Passes a status text to the observer of the running build, if any.
void SetBuildStatus(const std::string& text);

// The observer of the running build; null when none. Not owned.
void SetBuildObserver(IBuildObserver* observer);
IBuildObserver* GetBuildObserver();

// The full path of the installer file of the latest build.
std::string GetInstallerPath();
void SetInstallerPath(const std::string& path);

} // namespace qb
