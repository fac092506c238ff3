// A page counts as shown once two captures of the window in a row are alike and unlike the
// page before: the wizard has drawn it and nothing on it moves any more.
#include "cli/try/WizardWalk.h"

#include "package/codec/FileCrc32.h"
#include "platform/ProgramRun.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace qb::cli {
namespace fs = std::filesystem;
namespace {

// Each wait sleeps this long before its next try, so a page of kStableCaptures alike captures
// takes at least one second to count.
constexpr int kPollMilliseconds = 500;
// How long a page may take to appear; the progress page may take the install's time.
constexpr int kPageSeconds = 60;
// Caps every tool run, and the cap is cut down further to the seconds the whole run has left.
constexpr int kToolSeconds = 20;
// Alike captures in a row that make a page; the progress page must rest longer, since its
// bar can stand still while a large file is written.
constexpr int kStableCaptures = 2;
// Added to kStableCaptures for the progress page: 8 alike captures 500 ms apart, which is at least
// four seconds without change.
constexpr int kStableProgressCaptures = 6;

// Two captures count as alike when the CRC-32 and the byte size of their PPM files both match; a
// default Capture has zero for both.
struct Capture
{
    std::uint32_t crc = 0;
    std::uint64_t size = 0;
    bool operator==(const Capture& other) const { return crc == other.crc && size == other.size; }
};

// A regular expression that matches `text` alone, as xdotool's search takes one.
std::string ExactPattern(const std::string& text)
{
    // Every character but an ASCII letter or digit gets a backslash, so "setup.exe" becomes
    // "^setup\.exe$".
    std::string pattern = "^";
    for (char c : text) {
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            pattern += '\\';
        pattern += c;
    }
    return pattern + "$";
}

class CWalk
{
public:
    explicit CWalk(const WalkSetup& setup) : m_setup(setup) {}

    bool Run(std::vector<WizardShot>& shots, std::string& problem);

private:
    // True only when RunProgramToFile gives 0; timedOut is never looked at, so a timeout counts as
    // any other failure.
    bool Tool(const std::vector<std::string>& arguments, const std::string& output)
    {
        ProgramRun run;
        run.arguments = arguments;
        bool timedOut = false;
        return RunProgramToFile(run, output, std::min(kToolSeconds, m_setup.secondsLeft()), &timedOut) == 0;
    }
    bool FindWindow();
    bool WindowExists() { return Tool({"xdotool", "getwindowname", m_window}, "/dev/null"); }
    bool Grab(Capture& capture);
    bool WaitForPage(WizardPage page, const Capture& before, Capture& shown);

    const WalkSetup& m_setup;
    std::string m_window;
};

bool CWalk::FindWindow()
{
    // Polls xdotool every kPollMilliseconds for up to kPageSeconds, while more than one second of
    // the run is left and no stop is asked. The first line of the search's output, written to
    // window.txt, is taken as the window.
    const std::string found = m_setup.work + "/window.txt";
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(kPageSeconds);
    while (std::chrono::steady_clock::now() < end && m_setup.secondsLeft() > 1 && !m_setup.stop()) {
        if (Tool({"xdotool", "search", "--onlyvisible", "--class", ExactPattern(m_setup.windowClass)},
                 found)) {
            std::ifstream file(found);
            if (std::getline(file, m_window) && !m_window.empty())
                return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(kPollMilliseconds));
    }
    return false;
}

bool CWalk::Grab(Capture& capture)
{
    // Every grab overwrites the same capture.ppm, which Run then converts, so the last grab of
    // WaitForPage is the picture that is kept.
    const std::string picture = m_setup.work + "/capture.ppm";
    return Tool({"import", "-silent", "-window", m_window, "ppm:" + picture}, "/dev/null") &&
           ComputeFileCrc32(picture, capture.crc, capture.size);
}

bool CWalk::WaitForPage(WizardPage page, const Capture& before, Capture& shown)
{
    // The progress page needs kStableCaptures + kStableProgressCaptures alike captures in a row,
    // and its wait has no kPageSeconds limit, only the run's time and stop.
    const int needed =
        page == WizardPage::Progress ? kStableCaptures + kStableProgressCaptures : kStableCaptures;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(kPageSeconds);
    Capture last;
    int alike = 0;
    while ((page == WizardPage::Progress || std::chrono::steady_clock::now() < end) &&
           m_setup.secondsLeft() > 1 && !m_setup.stop()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(kPollMilliseconds));
        Capture now;
        if (!Grab(now)) {
            // A wizard that has ended shows no more pages: no use waiting for one.
            if (!WindowExists())
                return false;
            // A failed grab with the window still there breaks the run of alike captures.
            alike = 0;
            continue;
        }
        // The first capture is compared with a default Capture, so it starts a run of one. With
        // captures A, A, alike reaches 2, and the page counts when A differs from the page before.
        alike = now == last ? alike + 1 : 1;
        last = now;
        if (alike >= needed && !(now == before)) {
            shown = now;
            return true;
        }
    }
    return false;
}

bool CWalk::Run(std::vector<WizardShot>& shots, std::string& problem)
{
    const std::string& language = m_setup.language.name;
    // With no pages, nothing is waited for, not even the window.
    if (m_setup.pages.empty())
        return true;
    if (!FindWindow()) {
        problem = "the wizard's window did not appear (language " + language + ")";
        return false;
    }
    Capture before;
    for (std::size_t i = 0; i < m_setup.pages.size(); ++i) {
        const WizardPage page = m_setup.pages[i];
        const std::string name = ShotFileName(language, i + 1, page);
        Capture shown;
        if (!WaitForPage(page, before, shown)) {
            problem = "the wizard's page " + std::to_string(i + 1) + " (" + ShotPageName(page) +
                      ") did not appear (language " + language + ")";
            return false;
        }
        // The conversion runs right after WaitForPage and before any key press, so the PNG is the
        // capture that made the page count.
        const std::string path = (fs::path(m_setup.outFolder) / name).string();
        if (!Tool({"convert", m_setup.work + "/capture.ppm", "-strip", "png:" + path}, "/dev/null")) {
            problem = "cannot write " + path;
            return false;
        }
        std::error_code ec;
        // A size that cannot be read is reported as 0 rather than failing the walk.
        const std::uintmax_t size = fs::file_size(path, ec);
        shots.push_back(
            {language, i + 1, ShotPageName(page), path, ec ? 0 : static_cast<std::uint64_t>(size)});
        before = shown;
        if (i + 1 == m_setup.pages.size())
            break;
        // For the licence page this runs "xdotool key --window <id> alt+a Return"; the other pages
        // get only Return.
        std::vector<std::string> keys{"xdotool", "key", "--window", m_window};
        for (const std::string& key : ShotPageKeys(page))
            keys.push_back(key);
        if (!Tool(keys, "/dev/null")) {
            problem = "xdotool could not press the keys of page " + std::to_string(i + 1) + " (" +
                      ShotPageName(page) + ", language " + language + ")";
            return false;
        }
    }
    return true;
}

} // namespace

// A tool counts as missing when FindProgram gives an empty path for it.
std::vector<std::string> MissingWalkTools(bool displaySet)
{
    std::vector<std::string> missing;
    for (const char* tool : {"xdotool", "import", "convert"})
        if (FindProgram(tool).empty())
            missing.push_back(tool);
    if (!displaySet && FindProgram("Xvfb").empty())
        missing.push_back("Xvfb");
    return missing;
}

bool WalkWizard(const WalkSetup& setup, std::vector<WizardShot>& shots, std::string& problem)
{
    CWalk walk(setup);
    return walk.Run(shots, problem);
}

} // namespace qb::cli
