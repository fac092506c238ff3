// The name Windows lists an installed font under: its full name from the font's own name
// table, as the fonts folder does, not the name of its file.
#pragma once

#include <string>

namespace qb {

// The full name (name ID 4) of a TrueType or OpenType font file, the names of a collection's
// fonts joined by " & ", and whether its outlines are PostScript (CFF). Reads only the headers
// and the names, every offset checked against the file. False for a file that is no such font,
// a damaged one, or one whose name is empty, holds control characters or is over 255 bytes.
bool ReadFontFullName(const std::string& path, std::string& name, bool& postScript);

// The registry value name of a font file: "<full name> (TrueType)", or " (OpenType)" for
// PostScript outlines; `fallback` when the file's name table cannot be used.
std::string FontRegistryName(const std::string& path, const std::string& fallback);

} // namespace qb
