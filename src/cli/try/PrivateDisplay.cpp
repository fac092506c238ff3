// Xvfb writes its display number to the descriptor -displayfd names once it accepts clients.
#include "cli/try/PrivateDisplay.h"

#include "platform/ProgramRun.h"
#include "platform/TempFolder.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace qb::cli {

bool PrivateDisplay::Start()
{
    const char* display = std::getenv("DISPLAY");
    // If DISPLAY already holds a non-empty value, or Xvfb cannot be found, no server starts and
    // nothing is changed.
    if ((display && *display) || FindProgram("Xvfb").empty())
        return false;
    m_folder = CreatePrivateTempFolder("quillbundle-display-");
    if (m_folder.empty())
        return false;
    const std::string numberFile = m_folder + "/display.txt";
    ProgramRun run;
    // "-displayfd 1" makes Xvfb choose a free display itself and report its number on standard
    // output; "-nolisten tcp" keeps it off the network.
    run.arguments = {"Xvfb", "-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"};
    // Standard output (descriptor 1) goes to the file: the number arrives there.
    m_process = StartBackgroundProgram(run, numberFile);
    if (m_process < 0) {
        Stop();
        return false;
    }
    // The file is polled every 100 ms for up to about ten seconds; only a line made entirely of
    // digits counts, so an empty or partly written file is tried again.
    for (int wait = 0; wait < 100 && m_name.empty(); ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        std::ifstream file(numberFile);
        std::string number;
        if (std::getline(file, number) && !number.empty() &&
            number.find_first_not_of("0123456789") == std::string::npos)
            m_name = ":" + number;
    }
    if (m_name.empty()) {
        Stop();
        return false;
    }
    // DISPLAY is set, for example to ":99", only after the server has reported its number.
    SetProgramEnvironment("DISPLAY", m_name);
    return true;
}

void PrivateDisplay::Stop()
{
    // Stop runs from the destructor and from each failing path of Start, so every step checks what
    // exists; DISPLAY is cleared only when a process was started.
    if (m_process > 0) {
        StopBackgroundProgram(m_process);
        SetProgramEnvironment("DISPLAY", "");
    }
    m_process = -1;
    m_name.clear();
    if (!m_folder.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(m_folder, ec);
        m_folder.clear();
    }
}

} // namespace qb::cli
