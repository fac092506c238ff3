// Identical-file detection of the build: size, then a fast hash, then the bytes.
#include "package/build/DuplicateFinder.h"
#include "package/ReadUpTo.h"

#include "package/File.h"
#include "platform/FileSystem.h"

#include <cstring>

namespace qb {
namespace {

// Block size of the reads in HashFile and SameBytes (64 KiB), so whole files are never held in
// memory.
constexpr std::size_t kBlockSize = 1 << 16;

// Folds one 8-byte word into the running state: XOR the scaled word in, rotate left by 31, then
// multiply. Add uses it for each full word, and Value uses it for the padded tail and the total
// length.
std::uint64_t Mix(std::uint64_t h, std::uint64_t word)
{
    h ^= word * 0x9E3779B97F4A7C15ull;
    h = (h << 31) | (h >> 33);
    return h * 0xC2B2AE3D27D4EB4Full;
}

} // namespace

void CContentHash::Add(const std::uint8_t* bytes, std::size_t count)
{
    m_total += count;
    // Completes a word left partly filled by an earlier call, byte by byte, so words line up with
    // offsets in the whole stream however the input is split. Example: Add of 3 bytes leaves 3
    // pending; a following Add of 13 bytes copies 5 here to finish that word, hashes 8 below and
    // keeps none.
    while (count > 0 && m_pendingCount > 0) {
        m_pending[m_pendingCount++] = *bytes++;
        --count;
        if (m_pendingCount == 8) {
            std::uint64_t word;
            std::memcpy(&word, m_pending, 8);
            m_hash = Mix(m_hash, word);
            m_pendingCount = 0;
        }
    }
    // Full words are taken straight from the input; memcpy avoids unaligned loads.
    for (; count >= 8; bytes += 8, count -= 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes, 8);
        m_hash = Mix(m_hash, word);
    }
    // The 0 to 7 leftover bytes wait for the next call, and the count is set even when it is 0.
    if (count > 0)
        std::memcpy(m_pending, bytes, count);
    m_pendingCount = count;
}

// Reads the state without changing it, so bytes may still be added after a call.
std::uint64_t CContentHash::Value() const
{
    std::uint64_t h = m_hash;
    if (m_pendingCount > 0) {
        std::uint64_t tail = 0;
        for (std::size_t k = 0; k < m_pendingCount; ++k)
            tail |= static_cast<std::uint64_t>(m_pending[k]) << (8 * k);
        h = Mix(h, tail);
    }
    // Mixing in the byte total separates inputs whose zero-padded tails match, such as "A" and
    // "A\0". The final shift-XOR spreads high bits into the low ones.
    h = Mix(h, m_total);
    return h ^ (h >> 29);
}

// Stops at the first short read. A file of an exact multiple of 64 KiB ends with a 0-byte read,
// which Add accepts.
bool CDuplicateFinder::HashFile(NativeFileHandle handle, std::uint64_t& hash)
{
    if (!SeekNativeFile(handle, 0))
        return false;
    std::vector<std::uint8_t> buffer(kBlockSize);
    CContentHash content;
    for (;;) {
        std::int64_t n = ReadUpTo(handle, buffer.data(), buffer.size());
        if (n < 0)
            return false;
        content.Add(buffer.data(), static_cast<std::size_t>(n));
        if (static_cast<std::size_t>(n) < buffer.size())
            break;
    }
    hash = content.Value();
    return SeekNativeFile(handle, 0);
}

bool CDuplicateFinder::SameBytes(NativeFileHandle a, NativeFileHandle b)
{
    if (!SeekNativeFile(a, 0) || !SeekNativeFile(b, 0))
        return false;
    std::vector<std::uint8_t> bufferA(kBlockSize);
    std::vector<std::uint8_t> bufferB(kBlockSize);
    for (;;) {
        std::int64_t na = ReadUpTo(a, bufferA.data(), kBlockSize);
        std::int64_t nb = ReadUpTo(b, bufferB.data(), kBlockSize);
        // Different read counts mean different lengths, so the files cannot match.
        if (na < 0 || nb < 0 || na != nb)
            return false;
        if (std::memcmp(bufferA.data(), bufferB.data(), static_cast<std::size_t>(na)) != 0)
            return false;
        if (na < static_cast<std::int64_t>(kBlockSize))
            return true;
    }
}

// Hashes a remembered file lazily, at most once. A changed write time or size, or an open or read
// failure, marks the entry unusable for good, so later Find calls skip it without trying again.
bool CDuplicateFinder::EnsureHash(Entry& entry, std::uint64_t size)
{
    if (!entry.usable)
        return false;
    if (entry.hashed)
        return true;
    std::int64_t writeTime = 0;
    std::uint64_t currentSize = 0;
    CFile file;
    if (!GetFileTimeAndSize(entry.path, writeTime, currentSize) || writeTime != entry.writeTime ||
        currentSize != size || !file.Open(entry.path, CFile::kRead) ||
        !HashFile(file.GetHandle(), entry.hash)) {
        entry.usable = false;
        return false;
    }
    entry.hashed = true;
    return true;
}

bool CDuplicateFinder::Find(NativeFileHandle handle, std::uint64_t size, bool compress, std::size_t& found,
                            std::uint64_t* hashOut)
{
    // Only files of the same size and compression choice are candidates. With none, the handle is
    // not read at all.
    auto it = m_entries.find({size, compress});
    if (it == m_entries.end())
        return false;
    std::uint64_t hash = 0;
    bool ok = HashFile(handle, hash);
    bool match = false;
    // Candidates are tried in the order they were remembered. A hash match is checked byte by byte
    // to rule out collisions, and the first full match wins.
    for (Entry& entry : it->second) {
        if (!ok || !EnsureHash(entry, size) || entry.hash != hash)
            continue;
        CFile earlier;
        if (!earlier.Open(entry.path, CFile::kRead))
            continue;
        if (SameBytes(handle, earlier.GetHandle())) {
            found = entry.number;
            if (hashOut)
                *hashOut = hash;
            match = true;
            break;
        }
    }
    // Returns the handle to its start on every path, including after a failed or partial
    // comparison.
    SeekNativeFile(handle, 0);
    return match;
}

void CDuplicateFinder::Remember(const std::string& path, std::uint64_t size, bool compress,
                                std::size_t number)
{
    Entry entry;
    entry.path = path;
    entry.number = number;
    std::uint64_t currentSize = 0;
    // The write time recorded here is what EnsureHash later checks against.
    if (!GetFileTimeAndSize(path, entry.writeTime, currentSize) || currentSize != size)
        entry.usable = false;
    m_entries[{size, compress}].push_back(std::move(entry));
}

} // namespace qb
