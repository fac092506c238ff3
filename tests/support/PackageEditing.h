// Test helpers that take a built package apart and put it back together with a changed build
// script, to make damaged or hostile packages that the builder itself would never write.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qb::test {

// The decoded build script of an installer (GB18030 bytes, CR LF lines); empty on failure.
std::string ReadScriptBytes(const std::string& installer);
// Replaces the build script of an installer by `script`, compressed and scrambled as the builder
// does it, and fixes the trailer. False on failure.
bool WriteScriptBytes(const std::string& installer, const std::string& script);
// Replaces the build script of an installer by the compressed stream `stream` as it is, and
// fixes the trailer. False on failure.
bool WriteScriptStream(const std::string& installer, const std::vector<std::uint8_t>& stream);
// A stream of `bytes` as the compression component writes it.
std::vector<std::uint8_t> CompressBytes(const std::string& bytes, std::uint32_t password);
// A stream of `bytes` as one solid block (method 2, no member table), which the builder never
// makes of a build script; empty on failure.
std::vector<std::uint8_t> SolidBytes(const std::string& bytes, std::uint32_t password);

// Adds to a script the stored-file checksums of the flag-N records when it has none, reading
// the files' bytes from the installer's stream. False on failure.
bool AddStoredChecksums(const std::string& installer);

// The lines of a script (without their CR LF) and back.
std::vector<std::string> ScriptLines(const std::string& script);
std::string JoinScriptLines(const std::vector<std::string>& lines);

} // namespace qb::test
