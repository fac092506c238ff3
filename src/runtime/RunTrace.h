// The trace of one run that /LOG asks for: every step and failure, one line each, written at
// once so that a run that dies leaves what it did.
#pragma once

#include "platform/NativeFile.h"

#include <functional>
#include <string>

namespace qb {

// Where a session sends its trace lines; empty: no trace.
using TraceLine = std::function<void(const std::string& line)>;

class CRunTrace
{
public:
    CRunTrace() = default;
    CRunTrace(const CRunTrace&) = delete;
    CRunTrace& operator=(const CRunTrace&) = delete;
    ~CRunTrace();

    // Writes the trace to `path`, replacing a file there: the administrator named it. False
    // when it cannot be made.
    bool Open(const std::string& path);
    // Writes the trace to a new file of `folder` named "Setup Log <date> #NNN.txt" (`date`
    // "2026-12-15"), made only where no file or link of that name was: the temporary folder is
    // open to every program of the user. False when no such name can be made.
    bool OpenUnique(const std::string& folder, const std::string& date);
    const std::string& GetPath() const { return m_path; }

    // One line per line of `text`, ended by CR LF; nothing when no file is open.
    void Write(const std::string& text);
    TraceLine Sink()
    {
        return [this](const std::string& line) { Write(line); };
    }

private:
    NativeFileHandle m_file = kInvalidFileHandle;
    std::string m_path;
};

} // namespace qb
