// Windows private temporary folders: a random name in the user's temporary folder, made with a
// security descriptor that lets only the user who runs the program in.
#include "platform/TempFolder.h"

#include "platform/FileFailure.h"
#include "platform/WideText.h"

#include <windows.h>

// RtlGenRandom is advapi32's (a KnownDLL): bcrypt.dll is none, and the stub in a downloads
// folder must import nothing that a DLL planted beside it could stand in for.
#include <ntsecapi.h>
#include <sddl.h>

#include <vector>

namespace qb {
namespace {

// The SID of the process's user as text ("S-1-5-21-..."); empty when it cannot be read.
std::wstring ProcessUserSid()
{
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return {};
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<BYTE> buffer(size);
    std::wstring text;
    LPWSTR sid = nullptr;
    if (size != 0 && GetTokenInformation(token, TokenUser, buffer.data(), size, &size) &&
        ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid, &sid)) {
        text = sid;
        LocalFree(sid);
    }
    CloseHandle(token);
    return text;
}

} // namespace

std::string CreatePrivateTempFolder(std::string_view prefix, std::string* error)
{
    std::wstring temp(MAX_PATH + 1, L'\0');
    temp.resize(GetTempPathW(static_cast<DWORD>(temp.size()), temp.data()));
    const std::wstring sid = ProcessUserSid();
    // Protected: nothing inherited from the temporary folder; full access for the user alone.
    const std::wstring sddl = L"D:P(A;OICI;FA;;;" + sid + L")";
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (temp.empty() || sid.empty() ||
        !ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1, &descriptor,
                                                              nullptr)) {
        if (error)
            *error = WordFileFailure(FileFailure::CreateFolder, NarrowToUtf8(temp), "no security descriptor");
        return {};
    }
    SECURITY_ATTRIBUTES attributes{sizeof attributes, descriptor, FALSE};
    std::wstring path;
    DWORD failure = ERROR_ALREADY_EXISTS;
    // A name another program made first is never used: CreateDirectoryW fails on it.
    for (int attempt = 0; attempt < 16 && failure == ERROR_ALREADY_EXISTS; ++attempt) {
        unsigned char random[8] = {};
        if (!RtlGenRandom(random, sizeof random)) {
            failure = ERROR_GEN_FAILURE;
            break;
        }
        path = temp + WidenUtf8(std::string(prefix));
        for (unsigned char byte : random) {
            path += L"0123456789abcdef"[byte >> 4];
            path += L"0123456789abcdef"[byte & 15];
        }
        failure = CreateDirectoryW(path.c_str(), &attributes) ? ERROR_SUCCESS : GetLastError();
    }
    LocalFree(descriptor);
    if (failure == ERROR_SUCCESS)
        return NarrowToUtf8(path);
    if (error)
        *error = WordFileFailure(FileFailure::CreateFolder, NarrowToUtf8(path),
                                 "Windows error " + std::to_string(failure));
    return {};
}

} // namespace qb
