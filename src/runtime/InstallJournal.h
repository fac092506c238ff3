// CInstallJournal: the list of what a running install has changed on disk, written before each
// change is made, so that an install killed part-way can be undone by the next one.
#pragma once

#include "platform/NativeFile.h"

#include <functional>
#include <string>

namespace qb {

class CInstallJournal
{
public:
    // What an entry says happened to its path.
    enum class Kind : char
    {
        Folder = 'D',     // the folder was made (written after it exists)
        NewFile = 'N',    // a new file was made under its final name (written once it exists)
        MovedAside = 'R', // the earlier file is to be moved to "path" + kOldFileSuffix (written before)
    };

    CInstallJournal() = default;
    ~CInstallJournal() { Close(); }
    CInstallJournal(const CInstallJournal&) = delete;
    CInstallJournal& operator=(const CInstallJournal&) = delete;

    // Creates (or empties) the journal file. False, with LastSystemError(), when it cannot.
    bool Open(const std::string& path);
    bool IsOpen() const { return m_handle != kInvalidFileHandle; }
    // Appends one entry, handed to the system at once (one write, no flush: a killed process
    // loses nothing the system has). False on a write error.
    bool Add(Kind kind, const std::string& path);
    // Closes and deletes the journal: the install is complete or undone.
    void Discard();
    void Close();

private:
    NativeFileHandle m_handle = kInvalidFileHandle;
    std::string m_path;
};

// The journal of an install into `installDir` of a product with install log `logName`.
std::string InstallJournalPath(const std::string& installDir, const std::string& logName);

// Undoes the install a journal left at `path` describes, newest entry first: new files are
// removed, moved-aside files put back, made folders removed when empty; then the journal goes.
// Only entries `isOurs` accepts are acted on: the journal lies in the install folder, which its
// user may be able to write, and the elevated installer must not remove or move what it names
// beyond the targets and folders of the package.
// True when there was no journal or it is undone whole; false when something could not be put back
// (the journal then stays for the next try).
bool UndoInstallJournal(const std::string& path, const std::function<bool(const std::string&)>& isOurs);

} // namespace qb
