// The author's icon, from the loader's resources into the runtime's bytes.
#include "runtime/loader/LoaderIcon.h"

#include <windows.h>

namespace qb {
namespace {

// The first image's resource: the resource compiler numbers the images of the icons from 1.
constexpr WORD kFirstIconImage = 1;
constexpr std::size_t kHeaderSize = 16;

} // namespace

void CopyOwnIcon(std::uint8_t* runtime, std::size_t size)
{
    HRSRC resource = FindResourceW(nullptr, MAKEINTRESOURCEW(kFirstIconImage), RT_ICON);
    HGLOBAL loaded = resource ? LoadResource(nullptr, resource) : nullptr;
    const auto* image = static_cast<const std::uint8_t*>(loaded ? LockResource(loaded) : nullptr);
    const std::size_t imageSize = resource ? SizeofResource(nullptr, resource) : 0;
    if (!image || imageSize < kHeaderSize || imageSize > size)
        return;
    for (std::size_t at = 0; at + imageSize <= size; ++at) {
        std::size_t same = 0;
        while (same < kHeaderSize && runtime[at + same] == image[same])
            ++same;
        if (same < kHeaderSize)
            continue;
        for (std::size_t i = 0; i < imageSize; ++i)
            runtime[at + i] = image[i];
        return;
    }
}

} // namespace qb
