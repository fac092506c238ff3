// The structure check of a package that the installer runs at its start, before its first page
// and before a silent install writes anything: everything that can be known without decoding a
// packed file. The chunks' CRC-32 are checked later, as each file is decoded.
#pragma once

#include "package/PackageLayout.h"
#include "package/reader/PackageReader.h"
#include "project/InstallProject.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qb {

// Walks the chunk headers of the compressed stream at [position, position + length) without
// reading a payload: every header as DecodeChunkHeader wants it, one method in a solid block,
// every chunk before the last one full, each payload inside the range, the last flag on the
// chunk that ends the range exactly. An empty range holds no chunk. False, with `error` set,
// at the first fault.
bool WalkChunkHeaders(CPackageReader& reader, std::uint64_t position, std::uint64_t length,
                      std::string* error = nullptr);

// The structure of an opened package (`reader`, whose Open already checked the trailers and
// the volume files with their tags and sizes) with its build script and records read: the
// script's checks of ValidateParsedScript but the targets, which the install planning refuses
// with their own exit code, then WalkChunkHeaders over every distinct compressed range. Appends
// one line per problem to `problems`; gives true when there is none.
bool CheckPackageStructure(CPackageReader& reader, const CInstallProject& script,
                           const std::vector<FileRecord>& records, std::vector<std::string>& problems);

} // namespace qb
