// The installer's own temporary folder: made on first use with a random name that only the
// user running the installer may enter, so that no other program can plant a file or link
// where the installer writes and starts its programs and documents; removed with everything in
// it when the run ends.
#pragma once

#include <string>

namespace qb {

class CPrivateFolder
{
public:
    CPrivateFolder() = default;
    CPrivateFolder(const CPrivateFolder&) = delete;
    CPrivateFolder& operator=(const CPrivateFolder&) = delete;
    ~CPrivateFolder() { Remove(); }

    // The folder, made on the first call; empty, with `error` set, when it cannot be made.
    const std::string& Get(std::string* error = nullptr);
    // Writes `bytes` to a new file `name` of the folder, never to one that exists. Gives its
    // path, or the empty text with `error` set.
    std::string WriteNewFile(const std::string& name, const std::string& bytes, std::string* error = nullptr);
    // Removes the folder and what is in it, links removed, never followed. Files still open
    // (a document a viewer holds) stay.
    void Remove();

private:
    std::string m_path;
};

} // namespace qb
