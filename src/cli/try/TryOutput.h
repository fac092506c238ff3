// The try report for people (text) and for programs (JSON Lines events).
#pragma once

#include "cli/try/TryReport.h"

#include <string>

namespace qb::cli {

// A step of the run: a line on standard error, or a progress event with --json.
void ShowTryStep(const std::string& step, const std::string& text);

// The whole report: text on standard output, or one event per file, key, shortcut and leftover.
void PrintTryReport(const std::string& installer, const TryReport& report);

} // namespace qb::cli
