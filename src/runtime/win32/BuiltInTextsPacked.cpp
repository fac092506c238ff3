// The stub's built-in texts: the language files joined and packed with gzip at build time
// (res/pack-texts.cmake), one resource that the package decoder's inflater unpacks.
#include "runtime/win32/BuiltInTexts.h"

#include "runtime/GzipMember.h"

#include <windows.h>

namespace qb {

std::string ReadBuiltInTexts()
{
    HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(kPackedTextsId), MAKEINTRESOURCEW(10)); // RT_RCDATA
    HGLOBAL loaded = found ? LoadResource(nullptr, found) : nullptr;
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    std::string text;
    if (bytes)
        UnpackGzipMember(std::string_view(static_cast<const char*>(bytes), SizeofResource(nullptr, found)),
                         text);
    return text;
}

} // namespace qb
