// Owners of Win32 handles and COM pointers: each frees what it holds when it goes, so that no
// path out of a function leaks a handle. One template over a small traits type per handle kind.
#pragma once

#include <windows.h>

#include <oleauto.h>

#include <string>
#include <utility>

namespace qb {

template <class Traits> class CHandle
{
public:
    using Type = typename Traits::Type;

    CHandle() = default;
    explicit CHandle(Type handle) : m_handle(handle) {}
    ~CHandle() { Reset(); }
    CHandle(const CHandle&) = delete;
    CHandle& operator=(const CHandle&) = delete;
    CHandle(CHandle&& other) noexcept : m_handle(other.Release()) {}
    CHandle& operator=(CHandle&& other) noexcept
    {
        if (this != &other)
            Reset(other.Release());
        return *this;
    }

    Type Get() const { return m_handle; }
    explicit operator bool() const { return m_handle != Traits::Invalid(); }
    // Frees the handle held and takes `handle`.
    void Reset(Type handle = Traits::Invalid())
    {
        if (m_handle != Traits::Invalid())
            Traits::Close(m_handle);
        m_handle = handle;
    }
    // Gives the handle up without freeing it.
    Type Release() { return std::exchange(m_handle, Traits::Invalid()); }
    // For the functions that give a handle through a pointer: frees the one held first.
    Type* Address()
    {
        Reset();
        return &m_handle;
    }

private:
    Type m_handle = Traits::Invalid();
};

// Threads, processes, tokens, events: closed with CloseHandle, none is null.
struct KernelHandleTraits
{
    using Type = HANDLE;
    static Type Invalid() { return nullptr; }
    static void Close(Type handle) { CloseHandle(handle); }
};

// Files opened with CreateFileW: none is INVALID_HANDLE_VALUE.
struct FileHandleTraits
{
    using Type = HANDLE;
    static Type Invalid() { return INVALID_HANDLE_VALUE; }
    static void Close(Type handle) { CloseHandle(handle); }
};

// Searches of FindFirstFileW.
struct FindHandleTraits
{
    using Type = HANDLE;
    static Type Invalid() { return INVALID_HANDLE_VALUE; }
    static void Close(Type handle) { FindClose(handle); }
};

struct LibraryTraits
{
    using Type = HMODULE;
    static Type Invalid() { return nullptr; }
    static void Close(Type module) { FreeLibrary(module); }
};

struct RegistryKeyTraits
{
    using Type = HKEY;
    static Type Invalid() { return nullptr; }
    static void Close(Type key) { RegCloseKey(key); }
};

// Fonts, brushes, bitmaps: deleted with DeleteObject.
template <class T> struct GdiObjectTraits
{
    using Type = T;
    static Type Invalid() { return nullptr; }
    static void Close(Type object) { DeleteObject(object); }
};

// A memory device context of CreateCompatibleDC.
struct MemoryDcTraits
{
    using Type = HDC;
    static Type Invalid() { return nullptr; }
    static void Close(Type dc) { DeleteDC(dc); }
};

using CKernelHandle = CHandle<KernelHandleTraits>;
using CFileHandle = CHandle<FileHandleTraits>;
using CFindHandle = CHandle<FindHandleTraits>;
using CLibrary = CHandle<LibraryTraits>;
using CRegistryKey = CHandle<RegistryKeyTraits>;
using CFont = CHandle<GdiObjectTraits<HFONT>>;
using CBrush = CHandle<GdiObjectTraits<HBRUSH>>;
using CBitmap = CHandle<GdiObjectTraits<HBITMAP>>;
using CMemoryDc = CHandle<MemoryDcTraits>;

// The screen's or a window's device context of GetDC, released to its window.
class CWindowDc
{
public:
    explicit CWindowDc(HWND window) : m_window(window), m_dc(GetDC(window)) {}
    ~CWindowDc()
    {
        if (m_dc)
            ReleaseDC(m_window, m_dc);
    }
    CWindowDc(const CWindowDc&) = delete;
    CWindowDc& operator=(const CWindowDc&) = delete;
    HDC Get() const { return m_dc; }

private:
    HWND m_window;
    HDC m_dc;
};

// A COM interface pointer, released when it goes.
template <class T> class CComPtr
{
public:
    CComPtr() = default;
    ~CComPtr()
    {
        if (m_pointer)
            m_pointer->Release();
    }
    CComPtr(const CComPtr&) = delete;
    CComPtr& operator=(const CComPtr&) = delete;

    T* operator->() const { return m_pointer; }
    explicit operator bool() const { return m_pointer != nullptr; }
    // For the functions that give an interface through a pointer.
    T** Address() { return &m_pointer; }
    void** AddressAsVoid() { return reinterpret_cast<void**>(&m_pointer); }

private:
    T* m_pointer = nullptr;
};

// A BSTR for an automation call, freed when it goes.
class CBstr
{
public:
    explicit CBstr(const std::wstring& text) : m_text(SysAllocString(text.c_str())) {}
    ~CBstr() { SysFreeString(m_text); }
    CBstr(const CBstr&) = delete;
    CBstr& operator=(const CBstr&) = delete;
    BSTR Get() const { return m_text; }

private:
    BSTR m_text;
};

} // namespace qb
