// Decodes every packed file of an installer with the installer runtime's package reader, writing
// nothing, and prints the time: the decoding cost of an install under wine without its file
// system calls. Built and run by bench/decode-under-wine.sh.
#include "package/codec/CompressSettings.h"
#include "package/reader/PackageReader.h"
#include "project/InstallProject.h"

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

int wmain(int argc, wchar_t** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: decode-under-wine INSTALLER.exe\n");
        return 2;
    }
    char path[4096];
    if (WideCharToMultiByte(CP_UTF8, 0, argv[1], -1, path, sizeof path, nullptr, nullptr) == 0)
        return 2;
    qb::CPackageReader reader;
    std::string error, text;
    const std::uint32_t password = qb::kDefaultCompressPassword;
    qb::CInstallProject script(true);
    std::vector<qb::FileRecord> records;
    if (!reader.Open(path, &error) || !reader.ReadScript(text, password, &error) ||
        !qb::ParseBuildScript(text, script, records, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    const std::vector<qb::RangeShare> shares = qb::ShareRanges(records);
    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    unsigned long long total = 0;
    for (std::size_t i = 0; i < records.size(); ++i) {
        auto sink = [&total](const std::uint8_t*, std::size_t count) {
            total += count;
            return true;
        };
        if (!reader.ReadPackedMember(records[i], shares[i], password, sink, nullptr, &error)) {
            std::fprintf(stderr, "%s: %s\n", records[i].target.c_str(), error.c_str());
            return 1;
        }
    }
    QueryPerformanceCounter(&end);
    std::printf("%zu files, %llu bytes decoded in %.2f s\n", records.size(), total,
                static_cast<double>(end.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart));
    return 0;
}
