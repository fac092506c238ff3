// CDuplicateFinder: finds an earlier packed file with the same bytes, so identical files are stored once.
#pragma once

#include "platform/NativeFile.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace qb {

// The 64-bit hash of the duplicate search, over bytes given in pieces of any size: equal to
// HashFile of a file holding the same bytes.
class CContentHash
{
public:
    void Add(const std::uint8_t* bytes, std::size_t count);
    std::uint64_t Value() const;

private:
    std::uint64_t m_hash = 0x27D4EB2F165667C5ull;
    std::uint64_t m_total = 0;
    std::uint8_t m_pending[8] = {}; // the bytes of an incomplete 8-byte word
    std::size_t m_pendingCount = 0;
};

class CDuplicateFinder
{
public:
    // Looks for a remembered file of the same size and compression choice whose bytes equal
    // those of the open file `handle` (first a hash, then a byte comparison). The handle is
    // left at its start. Gives true with the earlier file's number, and the hash of the bytes
    // compared in `hash` (may be null); false when there is none or a file cannot be read (the
    // caller then packs the file as usual).
    bool Find(NativeFileHandle handle, std::uint64_t size, bool compress, std::size_t& found,
              std::uint64_t* hash = nullptr);

    // Remembers a file that is packed, under the caller's number for it. An earlier file that
    // changes on disk before it is compared is no longer used.
    void Remember(const std::string& path, std::uint64_t size, bool compress, std::size_t number);

    // A 64-bit hash of a whole open file from its start (left at its start again); false on a read error.
    static bool HashFile(NativeFileHandle handle, std::uint64_t& hash);
    // True when two open files hold the same bytes from their starts to their ends; false when
    // they differ or one cannot be read.
    static bool SameBytes(NativeFileHandle a, NativeFileHandle b);

private:
    struct Entry
    {
        std::string path;
        std::int64_t writeTime = 0;
        std::size_t number = 0;
        bool hashed = false;
        bool usable = true;
        std::uint64_t hash = 0;
    };

    bool EnsureHash(Entry& entry, std::uint64_t size);

    std::map<std::pair<std::uint64_t, bool>, std::vector<Entry>> m_entries;
};

} // namespace qb
