// The parts of a shell link (.lnk, MS-SHLLINK) that say where it leads, read without Windows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qb::cli {

struct ShellLinkInfo
{
    std::string target; // the local path of LinkInfo, else the relative path
    std::string arguments;
    std::string workingFolder;
    std::string description;
    std::string iconLocation;
};

// The code page of a link's ANSI texts: the one of the system that wrote it. Wine writes the
// target path of LinkInfo only in ANSI.
enum class LinkCodePage
{
    Latin1,
    Gb18030, // GBK and GB2312 systems (Simplified Chinese)
};

// Reads the link in `bytes`; false, with `error` set, when it is not a shell link or a size or
// offset in it points outside. Texts are UTF-8.
bool ParseShellLink(const std::vector<std::uint8_t>& bytes, ShellLinkInfo& link, std::string* error = nullptr,
                    LinkCodePage codePage = LinkCodePage::Latin1);
// Reads the link file at `path` (at most 1 MiB); false as ParseShellLink, or when it cannot be read.
bool ReadShellLink(const std::string& path, ShellLinkInfo& link, std::string* error = nullptr,
                   LinkCodePage codePage = LinkCodePage::Latin1);

} // namespace qb::cli
