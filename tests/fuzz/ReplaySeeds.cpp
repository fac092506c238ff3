// Replays every file of a seed folder through the project-file reader's fuzz entry, natively and
// without libFuzzer, so that the seeds run as a test in every build (the sanitizer build too).
// Usage: qb_fuzz_project_replay FOLDER. A crash fails the test; a run that reads no seed too.
#include "ProjectFileInput.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    std::error_code ec;
    std::vector<std::filesystem::path> seeds;
    for (const auto& entry : std::filesystem::directory_iterator(argv[1], ec))
        if (entry.is_regular_file(ec))
            seeds.push_back(entry.path());
    std::sort(seeds.begin(), seeds.end());
    if (ec || seeds.empty()) {
        std::fprintf(stderr, "no seeds in %s\n", argv[1]);
        return 1;
    }
    for (const auto& seed : seeds) {
        std::ifstream file(seed, std::ios::binary);
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                              std::istreambuf_iterator<char>());
        qb::fuzz::ReadProjectFileInput(bytes.data(), bytes.size());
    }
    std::printf("%zu seeds read\n", seeds.size());
    return 0;
}
