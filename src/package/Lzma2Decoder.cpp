// The LZMA2 decoder of solid blocks: packet headers, the range decoder and the LZMA models.
#include "package/Lzma2Decoder.h"

#include <cstring>
#include <new>

namespace qb {
namespace {

constexpr int kStates = 12;
constexpr int kPosStatesMax = 16;
constexpr int kLenStates = 4;
constexpr std::uint32_t kEndPosModelIndex = 14;
// posDecoders holds the reverse-tree probabilities of the distance slots 4 to 13, indexed by the
// base distance minus the slot.
constexpr int kPosDecoderCount = 115; // 1 + 128 full distances - kEndPosModelIndex
constexpr int kLiteralCoderSize = 0x300;
// 2^(lc + lp) coders are used; DecodePiece rejects properties where lc + lp exceeds 4, which keeps
// the index below 16.
constexpr int kLiteralCodersMax = 16; // lc + lp is at most 4 in LZMA2
// Probabilities are 11-bit (out of 2048), so 1024 means an even chance of 0 and 1.
constexpr std::uint16_t kProbabilityInit = 1024;
// The range is shifted up by one byte whenever it falls below this value.
constexpr std::uint32_t kTopValue = 1u << 24;

using Probability = std::uint16_t;

// `choice` and `choice2` pick one of three length groups: low gives 0 to 7, mid gives 8 to 15,
// high gives 16 to 271. Low and mid have a separate 3-bit tree for each position state.
struct LengthModel
{
    Probability choice;
    Probability choice2;
    Probability low[kPosStatesMax][8];
    Probability mid[kPosStatesMax][8];
    Probability high[256];
};

// Every field is an array of Probability, so InitModels can fill the whole struct as one flat
// array.
struct Models
{
    Probability isMatch[kStates][kPosStatesMax];
    Probability isRep[kStates];
    Probability isRepG0[kStates];
    Probability isRepG1[kStates];
    Probability isRepG2[kStates];
    Probability isRep0Long[kStates][kPosStatesMax];
    Probability posSlot[kLenStates][64];
    Probability posDecoders[kPosDecoderCount];
    Probability align[16];
    LengthModel length;
    LengthModel repLength;
    Probability literal[kLiteralCodersMax * kLiteralCoderSize];
};

// The range decoder over one LZMA packet. Reads past the packet give zero bytes and mark it
// overrun, so damaged data cannot make it read outside its input.
class RangeDecoder
{
public:
    // The first byte of a packet must be zero, and the next four, big-endian, are the starting
    // code. A code equal to the full range cannot be valid and is rejected.
    bool Init(const std::uint8_t* in, std::size_t size)
    {
        m_in = in;
        m_size = size;
        m_pos = 5;
        m_overrun = false;
        m_corrupt = false;
        if (size < 5 || in[0] != 0)
            return false;
        m_code =
            (std::uint32_t(in[1]) << 24) | (std::uint32_t(in[2]) << 16) | (std::uint32_t(in[3]) << 8) | in[4];
        m_range = 0xFFFFFFFFu;
        return m_code != m_range;
    }

    unsigned Bit(Probability& probability)
    {
        // The range is split in proportion to the probability of a 0 bit: bound = (range / 2048) *
        // p.
        const std::uint32_t bound = (m_range >> 11) * probability;
        unsigned bit;
        if (m_code < bound) {
            m_range = bound;
            // The probability moves 1/32 of the way toward the decoded bit; for example p = 1024
            // becomes 1056 after a 0 bit.
            probability = static_cast<Probability>(probability + ((2048 - probability) >> 5));
            bit = 0;
        } else {
            m_range -= bound;
            m_code -= bound;
            probability = static_cast<Probability>(probability - (probability >> 5));
            bit = 1;
        }
        Normalize();
        return bit;
    }

    // Walks a binary tree from node 1, choosing children by decoded bits, so nodes 1 to 2^bits - 1
    // are used. The final node minus the leading 1 is the symbol; with 3 bits, nodes 8 to 15 give
    // 0 to 7.
    std::uint32_t Tree(Probability* probabilities, int bits)
    {
        std::uint32_t m = 1;
        for (int i = 0; i < bits; ++i)
            m = (m << 1) | Bit(probabilities[m]);
        return m - (1u << bits);
    }

    // Same tree walk, but the first decoded bit becomes the lowest bit of the symbol.
    std::uint32_t ReverseTree(Probability* probabilities, int bits)
    {
        std::uint32_t m = 1;
        std::uint32_t symbol = 0;
        for (int i = 0; i < bits; ++i) {
            const unsigned bit = Bit(probabilities[m]);
            m = (m << 1) | bit;
            symbol |= bit << i;
        }
        return symbol;
    }

    // Bits of fixed probability one half. `mask` is all ones when the subtraction went below zero
    // (a 0 bit), which undoes the subtraction and adds mask + 1 = 0 to the result.
    std::uint32_t Direct(int bits)
    {
        std::uint32_t result = 0;
        for (int i = 0; i < bits; ++i) {
            m_range >>= 1;
            m_code -= m_range;
            const std::uint32_t mask = 0u - (m_code >> 31);
            m_code += m_range & mask;
            if (m_code == m_range)
                m_corrupt = true;
            Normalize();
            result = (result << 1) + (mask + 1);
        }
        return result;
    }

    bool Failed() const { return m_overrun || m_corrupt; }
    // The packet was used exactly: every byte read and the final code zero.
    bool FinishedExactly() const { return !Failed() && m_pos == m_size && m_code == 0; }

private:
    // Keeps the range at or above 2^24. Past the packet end a zero byte is shifted in and the
    // overrun is recorded, never read from memory.
    void Normalize()
    {
        if (m_range >= kTopValue)
            return;
        m_range <<= 8;
        std::uint8_t next = 0;
        if (m_pos < m_size)
            next = m_in[m_pos++];
        else
            m_overrun = true;
        m_code = (m_code << 8) | next;
    }

    const std::uint8_t* m_in = nullptr;
    std::size_t m_size = 0;
    std::size_t m_pos = 0;
    std::uint32_t m_range = 0;
    std::uint32_t m_code = 0;
    bool m_overrun = false;
    bool m_corrupt = false;
};

void InitModels(Models& models)
{
    Probability* all = reinterpret_cast<Probability*>(&models);
    const std::size_t count = sizeof(Models) / sizeof(Probability);
    for (std::size_t i = 0; i < count; ++i)
        all[i] = kProbabilityInit;
}

// Returns false so callers can fail with a single `return Fail(...)`.
bool Fail(std::string* error, const char* what)
{
    if (error)
        *error = what;
    return false;
}

} // namespace

// State kept across pieces of one block: the circular dictionary, its position, the properties,
// the reps and the models. This is why a solid chunk can only be decoded after the chunks before
// it.
struct CLzma2Decoder::State
{
    std::uint32_t dictionarySize = 0;
    std::unique_ptr<std::uint8_t[]> dictionary;
    std::uint32_t pos = 0;   // next write in the circular dictionary
    std::uint64_t total = 0; // bytes since the dictionary reset
    bool needDictionaryReset = true;
    bool needProperties = true;
    bool failed = false;
    unsigned lc = 0, lp = 0, pb = 0;
    unsigned lzmaState = 0;
    std::uint32_t rep[4] = {};
    Models models;

    // Output of the current piece.
    std::uint8_t* out = nullptr;
    std::size_t outSize = 0;
    std::size_t outPos = 0;

    // Callers check that the output has room before decoding, since `out` itself is not
    // bounds-checked here.
    void Put(std::uint8_t byte)
    {
        dictionary[pos] = byte;
        if (++pos == dictionarySize)
            pos = 0;
        ++total;
        out[outPos++] = byte;
    }

    // The byte `distance` (1 or more) back; the caller has checked it lies in the dictionary.
    std::uint8_t Back(std::uint32_t distance) const
    {
        // Wraps around the circular buffer: with pos 3, distance 5 and size 16 the index is 14.
        return dictionary[pos >= distance ? pos - distance : pos + dictionarySize - distance];
    }

    bool DistanceValid(std::uint32_t distance) const
    {
        // A distance is valid only within both the dictionary size and the bytes written since the
        // last reset.
        return distance >= 1 && distance <= dictionarySize && distance <= total;
    }

    // Reps of 0 mean distance 1 after a reset.
    void ResetState()
    {
        InitModels(models);
        lzmaState = 0;
        rep[0] = rep[1] = rep[2] = rep[3] = 0;
    }

    // The result is the match length minus 2 (0 to 271); the caller adds the 2.
    std::uint32_t Length(RangeDecoder& rc, LengthModel& model, unsigned posState)
    {
        if (!rc.Bit(model.choice))
            return rc.Tree(model.low[posState], 3);
        if (!rc.Bit(model.choice2))
            return 8 + rc.Tree(model.mid[posState], 3);
        return 16 + rc.Tree(model.high, 8);
    }

    // Gives the distance minus 1. Slots 0 to 3 are that value directly. A higher slot sets a base
    // of (2 | slot & 1) << directBits and then adds the low bits. For slot 9, directBits is 3 and
    // the base is 24, so the result is 24 to 31.
    std::uint32_t Distance(RangeDecoder& rc, std::uint32_t length)
    {
        // The slot tree is picked by length, where lengths of 3 or more share the last tree.
        const std::uint32_t lenState = length < kLenStates ? length : kLenStates - 1;
        const std::uint32_t slot = rc.Tree(models.posSlot[lenState], 6);
        if (slot < 4)
            return slot;
        const int directBits = static_cast<int>((slot >> 1) - 1);
        std::uint32_t distance = (2 | (slot & 1)) << directBits;
        if (slot < kEndPosModelIndex)
            return distance + rc.ReverseTree(models.posDecoders + distance - slot, directBits);
        // For slots 14 and up, the middle bits are direct bits and only the lowest 4 come from the
        // align tree. Slot 63 with all bits set gives 0xFFFFFFFF, the LZMA end marker.
        distance += rc.Direct(directBits - 4) << 4;
        return distance + rc.ReverseTree(models.align, 4);
    }

    bool Literal(RangeDecoder& rc)
    {
        // At the start of a block, the previous byte counts as 0.
        const std::uint32_t prev = total > 0 ? Back(1) : 0;
        // The coder is chosen by the low lp bits of the position, shifted by lc, plus the top lc
        // bits of the previous byte. With lc 3, lp 0 and a previous byte of 0xE5, it is coder 7.
        const std::uint32_t coder =
            ((static_cast<std::uint32_t>(total) & ((1u << lp) - 1)) << lc) + (prev >> (8 - lc));
        Probability* probabilities = models.literal + kLiteralCoderSize * coder;
        std::uint32_t symbol = 1;
        // States 7 and up follow a match, so bits are decoded in the context of the byte at rep0
        // until the first bit that differs. The rest are decoded plainly.
        if (lzmaState >= 7) {
            if (!DistanceValid(rep[0] + 1))
                return false;
            std::uint32_t matchByte = Back(rep[0] + 1);
            while (symbol < 0x100) {
                const std::uint32_t matchBit = (matchByte >> 7) & 1;
                matchByte <<= 1;
                const unsigned bit = rc.Bit(probabilities[((1 + matchBit) << 8) + symbol]);
                symbol = (symbol << 1) | bit;
                if (matchBit != bit)
                    break;
            }
        }
        while (symbol < 0x100)
            symbol = (symbol << 1) | rc.Bit(probabilities[symbol]);
        Put(static_cast<std::uint8_t>(symbol));
        // Updates the state after a literal: states 0 to 3 go to 0, 4 to 9 drop by 3, 10 and 11
        // drop by 6.
        lzmaState = lzmaState < 4 ? 0 : lzmaState < 10 ? lzmaState - 3 : lzmaState - 6;
        return true;
    }

    // Decodes `unpacked` bytes from the `packed` bytes of one LZMA packet.
    bool DecodeLzma(const std::uint8_t* in, std::size_t packed, std::size_t unpacked, std::string* error)
    {
        RangeDecoder rc;
        if (!rc.Init(in, packed))
            return Fail(error, "damaged LZMA data (range coder start)");
        const std::size_t end = outPos + unpacked;
        const std::uint32_t pbMask = (1u << pb) - 1;
        while (outPos < end) {
            // Checked before each symbol, so decoding stops as soon as the range decoder has read
            // past the packet.
            if (rc.Failed())
                return Fail(error, "damaged LZMA data (runs past its packet)");
            const unsigned posState = static_cast<unsigned>(total) & pbMask;
            if (!rc.Bit(models.isMatch[lzmaState][posState])) {
                if (!Literal(rc))
                    return Fail(error, "damaged LZMA data (distance before the block)");
                continue;
            }
            std::uint32_t length;
            if (!rc.Bit(models.isRep[lzmaState])) {
                // A new match pushes the older distances down, and the oldest (rep3) is dropped.
                rep[3] = rep[2];
                rep[2] = rep[1];
                rep[1] = rep[0];
                length = Length(rc, models.length, posState);
                lzmaState = lzmaState < 7 ? 7 : 10;
                rep[0] = Distance(rc, length);
                if (rep[0] == 0xFFFFFFFFu)
                    return Fail(error, "damaged LZMA data (an end marker inside LZMA2)");
            } else {
                if (!rc.Bit(models.isRepG0[lzmaState])) {
                    // A short rep copies a single byte from distance rep0 + 1, with no length
                    // decoded.
                    if (!rc.Bit(models.isRep0Long[lzmaState][posState])) {
                        if (!DistanceValid(rep[0] + 1))
                            return Fail(error, "damaged LZMA data (distance before the block)");
                        lzmaState = lzmaState < 7 ? 9 : 11;
                        Put(Back(rep[0] + 1));
                        continue;
                    }
                } else {
                    // The chosen older distance moves to rep0, and the ones before it shift down
                    // one place.
                    std::uint32_t distance;
                    if (!rc.Bit(models.isRepG1[lzmaState])) {
                        distance = rep[1];
                    } else {
                        if (!rc.Bit(models.isRepG2[lzmaState])) {
                            distance = rep[2];
                        } else {
                            distance = rep[3];
                            rep[3] = rep[2];
                        }
                        rep[2] = rep[1];
                    }
                    rep[1] = rep[0];
                    rep[0] = distance;
                }
                length = Length(rc, models.repLength, posState);
                lzmaState = lzmaState < 7 ? 8 : 11;
            }
            const std::uint32_t distance = rep[0] + 1;
            if (rep[0] == 0xFFFFFFFFu || !DistanceValid(distance))
                return Fail(error, "damaged LZMA data (distance before the block)");
            // Matches are 2 to 273 bytes, and one must not run past the bytes this packet is meant
            // to produce.
            std::size_t count = length + 2;
            if (count > end - outPos)
                return Fail(error, "damaged LZMA data (a match runs past its packet)");
            // The copy goes byte by byte, so a match may overlap its own output: distance 1 with
            // count 5 repeats the last byte five times.
            std::uint32_t from = pos >= distance ? pos - distance : pos + dictionarySize - distance;
            while (count-- > 0) {
                Put(dictionary[from]);
                if (++from == dictionarySize)
                    from = 0;
            }
        }
        // The packet's packed size must match exactly what the range decoder used.
        if (!rc.FinishedExactly())
            return Fail(error, "damaged LZMA data (packet size or end)");
        return true;
    }
};

static_assert(sizeof(Models) % sizeof(Probability) == 0, "the models are probabilities only");

// The dictionary is allocated later, on the first DecodePiece.
CLzma2Decoder::CLzma2Decoder(std::uint32_t dictionarySize) : m_state(std::make_unique<State>())
{
    m_state->dictionarySize = dictionarySize;
}

CLzma2Decoder::~CLzma2Decoder() = default;

// The dictionary memory is kept. The first packet of the new block must reset the dictionary and
// set properties, and any earlier failure is forgotten.
void CLzma2Decoder::BeginBlock()
{
    State& s = *m_state;
    s.needDictionaryReset = true;
    s.needProperties = true;
    s.failed = false;
    s.total = 0;
    s.pos = 0;
}

bool CLzma2Decoder::DecodePiece(const std::uint8_t* in, std::size_t inSize, std::uint8_t* out,
                                std::size_t outSize, bool last, std::string* error)
{
    State& s = *m_state;
    if (s.failed)
        return Fail(error, "the block was damaged before this piece");
    // Any early return leaves the decoder refusing every later piece until BeginBlock.
    s.failed = true; // until the piece is decoded whole
    if (!s.dictionary) {
        // `nothrow` turns a failed allocation of the large dictionary into an error result instead
        // of an exception.
        s.dictionary.reset(new (std::nothrow) std::uint8_t[s.dictionarySize]);
        if (!s.dictionary)
            return Fail(error, "cannot allocate the dictionary");
    }
    s.out = out;
    s.outSize = outSize;
    s.outPos = 0;
    std::size_t at = 0;
    // The piece must be filled exactly by whole packets; a packet that would go past outSize is
    // rejected.
    while (s.outPos < outSize) {
        if (at >= inSize)
            return Fail(error, "the LZMA2 data ends before the piece is complete");
        const std::uint8_t control = in[at++];
        // Control 0x00 is the LZMA2 end marker, so seeing it before the output is full means the
        // data ends too early.
        if (control == 0x00)
            return Fail(error, "the LZMA2 data ends before the piece is complete");
        if (control < 0x80) {
            // Stored bytes: 1 with a dictionary reset, 2 without.
            if (control > 0x02)
                return Fail(error, "damaged LZMA2 data (unknown packet)");
            if (inSize - at < 2)
                return Fail(error, "damaged LZMA2 data (packet header cut short)");
            // The stored size is 16-bit big-endian plus one, which gives 1 to 65536 bytes.
            const std::size_t size = ((std::size_t(in[at]) << 8) | in[at + 1]) + 1;
            at += 2;
            if (control == 0x01) {
                s.total = 0;
                s.pos = 0;
                s.needDictionaryReset = false;
            } else if (s.needDictionaryReset) {
                return Fail(error, "damaged LZMA2 data (no dictionary reset at the start)");
            }
            if (size > inSize - at || size > outSize - s.outPos)
                return Fail(error, "damaged LZMA2 data (stored packet size)");
            for (std::size_t i = 0; i < size; ++i)
                s.Put(in[at + i]);
            at += size;
            continue;
        }
        if (inSize - at < 4)
            return Fail(error, "damaged LZMA2 data (packet header cut short)");
        // The unpacked size takes 21 bits plus one (up to 2 MiB), and the packed size takes 16
        // bits plus one (up to 64 KiB).
        const std::size_t unpacked =
            ((std::size_t(control & 0x1F) << 16) | (std::size_t(in[at]) << 8) | in[at + 1]) + 1;
        const std::size_t packed = ((std::size_t(in[at + 2]) << 8) | in[at + 3]) + 1;
        at += 4;
        // Reset level 0 keeps everything, 1 resets the state, 2 also reads new properties, and 3
        // also resets the dictionary.
        const unsigned reset = (control >> 5) & 3;
        if (reset == 3) {
            s.total = 0;
            s.pos = 0;
            s.needDictionaryReset = false;
        } else if (s.needDictionaryReset) {
            return Fail(error, "damaged LZMA2 data (no dictionary reset at the start)");
        }
        if (reset >= 2) {
            if (at >= inSize)
                return Fail(error, "damaged LZMA2 data (packet header cut short)");
            unsigned properties = in[at++];
            // The properties byte is (pb * 5 + lp) * 9 + lc, so values below 225 are accepted; 93
            // gives lc 3, lp 0 and pb 2.
            if (properties >= 9 * 5 * 5)
                return Fail(error, "damaged LZMA2 data (properties)");
            s.lc = properties % 9;
            properties /= 9;
            s.lp = properties % 5;
            s.pb = properties / 5;
            if (s.lc + s.lp > 4)
                return Fail(error, "damaged LZMA2 data (properties)");
            s.needProperties = false;
        } else if (s.needProperties) {
            return Fail(error, "damaged LZMA2 data (no properties at the start)");
        }
        if (reset >= 1)
            s.ResetState();
        if (packed > inSize - at || unpacked > outSize - s.outPos)
            return Fail(error, "damaged LZMA2 data (packet size)");
        if (!s.DecodeLzma(in + at, packed, unpacked, error))
            return false;
        at += packed;
    }
    // Only the block's last piece carries the 0x00 end marker after its packets.
    if (last) {
        if (at >= inSize || in[at] != 0x00)
            return Fail(error, "the LZMA2 data has no end marker where the block ends");
        ++at;
    }
    // Every input byte must be used, so each chunk's payload has to end on a packet boundary.
    if (at != inSize)
        return Fail(error, "damaged LZMA2 data (bytes left over after the piece)");
    s.failed = false;
    return true;
}

} // namespace qb
