// Encoding conversions: UTF-16 through the Windows API, GB18030 through the portable codec,
// since code page 54936 does not convert under wine 8.
#include "platform/CodePage.h"

#include "platform/Gb18030Codec.h"
#include "platform/WideText.h"

#include <windows.h>

namespace qb {
namespace {

// Multi-byte text of `codePage` to UTF-16; false when the input is not valid in it.
bool ToWide(UINT codePage, std::string_view in, std::wstring& wide)
{
    wide.clear();
    if (in.empty())
        return true;
    const int length = static_cast<int>(in.size());
    int size = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, in.data(), length, nullptr, 0);
    bool clean = size > 0;
    if (!clean)
        size = MultiByteToWideChar(codePage, 0, in.data(), length, nullptr, 0);
    if (size <= 0)
        return false;
    wide.resize(static_cast<std::size_t>(size));
    MultiByteToWideChar(codePage, clean ? MB_ERR_INVALID_CHARS : 0, in.data(), length, wide.data(), size);
    return clean;
}

// UTF-16 to multi-byte text of `codePage`; false when a character had no spelling in it.
bool FromWide(UINT codePage, std::wstring_view wide, std::string& out)
{
    out.clear();
    if (wide.empty())
        return true;
    const int length = static_cast<int>(wide.size());
    const DWORD flags = codePage == CP_UTF8 ? WC_ERR_INVALID_CHARS : 0;
    int size = WideCharToMultiByte(codePage, flags, wide.data(), length, nullptr, 0, nullptr, nullptr);
    bool clean = size > 0;
    if (!clean)
        size = WideCharToMultiByte(codePage, 0, wide.data(), length, nullptr, 0, nullptr, nullptr);
    if (size <= 0)
        return false;
    out.resize(static_cast<std::size_t>(size));
    WideCharToMultiByte(codePage, clean ? flags : 0, wide.data(), length, out.data(), size, nullptr, nullptr);
    return clean;
}

} // namespace

bool Gb18030ToUtf8(std::string_view in, std::string& out)
{
    return DecodeGb18030(in, out);
}

bool Utf8ToGb18030(std::string_view in, std::string& out)
{
    return EncodeGb18030(in, out);
}

bool Utf16LeToUtf8(std::string_view in, std::string& out)
{
    std::wstring wide(in.size() / 2, L'\0');
    for (std::size_t i = 0; i < wide.size(); ++i)
        wide[i] = static_cast<wchar_t>(static_cast<unsigned char>(in[2 * i]) |
                                       (static_cast<unsigned char>(in[2 * i + 1]) << 8));
    bool clean = FromWide(CP_UTF8, wide, out);
    return clean && in.size() % 2 == 0;
}

bool Utf8ToUtf16Le(std::string_view in, std::string& out)
{
    std::wstring wide;
    bool clean = ToWide(CP_UTF8, in, wide);
    out.clear();
    out.reserve(wide.size() * 2);
    for (wchar_t c : wide) {
        out += static_cast<char>(c & 0xFF);
        out += static_cast<char>((c >> 8) & 0xFF);
    }
    return clean;
}

} // namespace qb
