// Reading the UTF-16LE text files that come with the program (texts and catalogues).
#pragma once

#include <string>

namespace qb {

// Files of the program folder larger than this are refused as damaged.
inline constexpr size_t kMaxUtf16TextFileSize = 16 * 1024 * 1024;

// Reads a UTF-16LE file: the first two bytes (the byte-order mark) are skipped unexamined,
// the text ends at the first zero character, and it is returned as UTF-8. A missing file,
// one of two bytes or less, or one larger than kMaxUtf16TextFileSize gives the empty text
// and false; `error` then says why.
bool ReadUtf16TextFile(const std::string& path, std::string& text, std::string* error = nullptr);

} // namespace qb
