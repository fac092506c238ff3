// Writes src/common/UpperCaseTable.inc from Unicode's UnicodeData.txt (Debian's unicode-data):
// every character of the Basic Multilingual Plane with a simple upper-case mapping, as Windows
// compares file names (one UTF-16 unit at a time, through its upper-case table). Run by
// scripts/make-case-table; the result is committed.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// The fields of one UnicodeData.txt line, split at ';'.
std::vector<std::string> Fields(const std::string& line)
{
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        std::size_t cut = line.find(';', start);
        fields.push_back(line.substr(start, cut == std::string::npos ? std::string::npos : cut - start));
        if (cut == std::string::npos)
            return fields;
        start = cut + 1;
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: make-case-table UnicodeData.txt OUT\n");
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in)
        return 1;
    std::vector<std::pair<unsigned long, unsigned long>> pairs;
    std::string version;
    for (std::string line; std::getline(in, line);) {
        const std::vector<std::string> fields = Fields(line);
        if (fields.size() < 15 || fields[12].empty())
            continue;
        const unsigned long code = std::strtoul(fields[0].c_str(), nullptr, 16);
        const unsigned long upper = std::strtoul(fields[12].c_str(), nullptr, 16);
        // Windows maps UTF-16 units: characters beyond the BMP keep their case.
        if (code <= 0xFFFF && upper <= 0xFFFF && code != upper)
            pairs.emplace_back(code, upper);
    }
    if (pairs.empty())
        return 1;
    std::FILE* out = std::fopen(argv[2], "w");
    if (!out)
        return 1;
    std::fprintf(out, "// Simple upper-case mappings of the Basic Multilingual Plane, made from Unicode's\n");
    std::fprintf(
        out, "// UnicodeData.txt by tools/make-case-table; do not edit. Pairs {character, upper case},\n");
    std::fprintf(out, "// sorted by character.\n");
    std::fprintf(out, "static const std::uint16_t kUpperCasePairs[][2] = {\n");
    for (std::size_t i = 0; i < pairs.size(); ++i)
        std::fprintf(out, "{0x%04lX, 0x%04lX},%s", pairs[i].first, pairs[i].second, i % 6 == 5 ? "\n" : " ");
    std::fprintf(out, "\n};\n");
    return std::fclose(out) == 0 ? 0 : 1;
}
