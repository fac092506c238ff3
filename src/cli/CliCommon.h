// What every command of quillbundle-cli shares: messages, texts and project loading.
#pragma once

#include "cli/Commands.h"
#include "common/JsonWriter.h"
#include "project/InstallProject.h"

#include <string>

namespace qb::cli {

// The version of the program, as --version prints it.
inline constexpr const char* kCliVersion = QB_VERSION;

// Exit codes (docs/cli.md).
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitCancelled = 130;

// Prints "quillbundle-cli: message" on standard error, control characters escaped, and gives exit code 1.
int Fail(const std::string& message);
// Prints a usage error and gives exit code 2.
int UsageError(const std::string& message);

// Loads the interface texts (task names, default project name); a missing text file only
// makes names empty, so it is not an error for the command line.
void LoadTextsQuietly();

// Loads a project file, with a clear message on failure. Never writes: an empty file reads as
// a new project named after it and is left empty; pipes and devices are refused.
bool LoadProjectFile(CInstallProject& project, const std::string& path, std::string& error);

// "the project file PATH is damaged: ..." naming what the file last loaded lacks; empty when it
// is sound.
std::string DamageNotice(const CInstallProject& project, const std::string& path);

// Machine-readable output (--json, docs/cli.md): one JSON object per line on standard output.
// Takes every "--json" out of `args`; true when there was one.
bool TakeJsonOption(Args& args);
// Turns JSON output on for `command` and prints its start event. From then on Fail and
// UsageError print a message event too (their text still goes to standard error), and an
// interrupt that ends the process prints the end event of a cancel.
void BeginJsonOutput(const std::string& command);
bool IsJsonOutput();
// Prints one object as a line on standard output and flushes it; safe from any thread.
void PrintJson(const CJsonObject& object);
// A message event: `severity` "error", "warning" or "note"; `key` the message key, if known;
// `file` the file it concerns, if any.
void PrintJsonMessage(std::string_view severity, std::string_view key, const std::string& text,
                      const std::string& file = {});
// Members the end event carries beyond its outcome (sizes, counts); set by the command.
CJsonObject& JsonEndFields();
// Prints the end event for exit code `code` when JSON output is on; gives `code`. Interrupts
// are ignored from here on (EndInterrupts), so the process ends with that code.
int EndJsonOutput(int code);

} // namespace qb::cli
