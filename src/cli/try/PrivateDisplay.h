// A display server of this run only (Xvfb), for programs that insist on a display when the
// caller gave none; nothing of it reaches the user's desktop.
#pragma once

#include <string>

namespace qb::cli {

class PrivateDisplay
{
public:
    ~PrivateDisplay() { Stop(); }

    // Starts Xvfb and points DISPLAY at it when DISPLAY is not set and Xvfb is installed; true
    // when one runs. Without it, programs run without a display, which a silent install needs not.
    bool Start();
    // Ends the server and takes DISPLAY away again.
    void Stop();
    const std::string& Name() const { return m_name; }

private:
    int m_process = -1;
    std::string m_folder;
    std::string m_name;
};

} // namespace qb::cli
