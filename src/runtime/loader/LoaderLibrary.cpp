// The loader's own versions of the few C++ library functions its decoder reaches: memory from the
// process heap, and no text for a decoding failure (the loader never asks for one). Taken by the
// linker before the library's, whose versions bring exceptions, strings and a thread library
// with them, several times the loader's own code.
#include "package/codec/DecodeError.h"

#include <windows.h>

#include <new>

namespace qb {

void SetDecodeError(std::string*, const char*) {}

} // namespace qb

void* operator new(std::size_t size)
{
    return HeapAlloc(GetProcessHeap(), 0, size ? size : 1);
}

void* operator new[](std::size_t size)
{
    return operator new(size);
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return HeapAlloc(GetProcessHeap(), 0, size ? size : 1);
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return HeapAlloc(GetProcessHeap(), 0, size ? size : 1);
}

void operator delete(void* bytes) noexcept
{
    if (bytes)
        HeapFree(GetProcessHeap(), 0, bytes);
}

void operator delete[](void* bytes) noexcept
{
    operator delete(bytes);
}

void operator delete(void* bytes, std::size_t) noexcept
{
    operator delete(bytes);
}

void operator delete[](void* bytes, std::size_t) noexcept
{
    operator delete(bytes);
}
