// The LZMA2 decoder of solid blocks: packet headers, the range decoder and the LZMA models.
#include "package/codec/Lzma2Decoder.h"

#include "package/codec/DecodeError.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace qb {
namespace {

// LZMA's 12 states. States 7 and above follow a match or a rep, which is why literals test state
// >= 7.
constexpr int kStates = 12;
// pb is at most 4, because properties below 225 leave properties / 45 below 5. So 16 position
// states cover every pbMask.
constexpr int kPosStatesMax = 16;
// Match lengths 0, 1 and 2 (before the +2) each have their own posSlot tree; longer lengths share
// the fourth.
constexpr int kLenStates = 4;
// Slots below 14 code their low distance bits through posDecoders. From slot 14 up they use direct
// bits plus 4 align bits.
constexpr std::uint32_t kEndPosModelIndex = 14;
constexpr int kPosDecoderCount = 115; // 1 + 128 full distances - kEndPosModelIndex
// Each literal coder holds 256 probabilities for the plain tree plus two 256-entry tables for
// matched literals, indexed ((1 + matchBit) << 8) + symbol, up to 0x2FF.
constexpr int kLiteralCoderSize = 0x300;
constexpr int kLiteralCodersMax = 16; // lc + lp is at most 4 in LZMA2
// Probabilities are on an 11-bit scale (2048), so 1024 starts every model at even odds.
constexpr std::uint16_t kProbabilityInit = 1024;
// The range is renormalized by shifting in one input byte whenever it drops below 2^24.
constexpr std::uint32_t kTopValue = 1u << 24;

using Probability = std::uint16_t;

// `choice` selects `low` (0 to 7); otherwise `choice2` selects `mid` (8 to 15) or `high` (16 to
// 271). Low and mid have a tree per position state.
struct LengthModel
{
    Probability choice;
    Probability choice2;
    Probability low[kPosStatesMax][8];
    Probability mid[kPosStatesMax][8];
    Probability high[256];
};

// Made only of Probability fields so that InitModels can fill it as one flat array; the
// static_assert further down checks the size.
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
    // An LZMA packet's first byte must be zero, and the next four seed the code, hence m_pos
    // starts at 5. Fewer than 5 bytes, or a code equal to the full range, fails.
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

    // `bound` splits the range by the probability. A 0 keeps the lower part and moves the
    // probability 1/32 of the way to 2048; a 1 keeps the upper part and lowers it by 1/32. For
    // example, 1024 becomes 1056 after a 0 and 992 after a 1.
    [[gnu::always_inline]] unsigned Bit(Probability& probability)
    {
        const std::uint32_t bound = (m_range >> 11) * probability;
        unsigned bit;
        if (m_code < bound) {
            m_range = bound;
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

    // Walks a bit tree from node 1, most significant bit first. `m` ends at 2^bits + symbol; with
    // bits 3 it ends in 8..15 and the result is 0..7.
    [[gnu::always_inline]] std::uint32_t Tree(Probability* probabilities, int bits)
    {
        std::uint32_t m = 1;
        for (int i = 0; i < bits; ++i)
            m = (m << 1) | Bit(probabilities[m]);
        return m - (1u << bits);
    }

    // Same walk as Tree, but each decoded bit is placed from the low end of the symbol upward.
    [[gnu::always_inline]] std::uint32_t ReverseTree(Probability* probabilities, int bits)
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

    // Decodes bits at a fixed even probability. The mask is all ones when subtracting the halved
    // range made the code negative (bit 0), so the range is added back; mask + 1 then gives 0 or
    // 1. A code left equal to the range marks the data corrupt.
    [[gnu::always_inline]] std::uint32_t Direct(int bits)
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
    // Shifts in at most one byte per call. Past the packet's end it shifts in zero and records an
    // overrun instead of reading further.
    [[gnu::always_inline]] void Normalize()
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

// Treats the whole Models struct as one Probability array, which relies on it holding nothing
// else.
void InitModels(Models& models)
{
    Probability* all = reinterpret_cast<Probability*>(&models);
    const std::size_t count = sizeof(Models) / sizeof(Probability);
    for (std::size_t i = 0; i < count; ++i)
        all[i] = kProbabilityInit;
}

// Records the reason through SetDecodeError and returns false, so each failure site can return its
// result.
bool Fail(std::string* error, const char* what)
{
    SetDecodeError(error, what);
    return false;
}

} // namespace

// Decoding state of one LZMA2 block, kept across its pieces: the window, the properties, the LZMA
// state with its reps, and the models.
struct CLzma2Decoder::State
{
    std::uint32_t dictionarySize = 0;
    std::unique_ptr<std::uint8_t[]> dictionary;
    // Bytes allocated: grown while no block has wrapped it yet, up to dictionarySize.
    std::uint32_t capacity = 0;
    std::uint32_t pos = 0;   // next write in the circular dictionary
    std::uint64_t total = 0; // bytes since the dictionary reset
    // The first packet of a block must reset the dictionary, and the first LZMA packet must carry
    // properties. BeginBlock sets both flags again.
    bool needDictionaryReset = true;
    bool needProperties = true;
    // Set for the length of a piece and cleared only when it decodes whole. Once set, every later
    // piece fails until BeginBlock.
    bool failed = false;
    unsigned lc = 0, lp = 0, pb = 0;
    unsigned lzmaState = 0;
    std::uint32_t rep[4] = {};
    Models models;

    // The current piece: where it starts in the window, its size and the bytes decoded so far.
    std::uint32_t pieceStart = 0;
    // `outSize` is the size of the current piece; `outPos` counts its bytes decoded so far.
    std::size_t outSize = 0;
    std::size_t outPos = 0;

    // Makes room for `more` bytes after the current ones. Until the window has its full size no
    // block wraps it, so the bytes so far are its first `total` ones.
    bool Reserve(std::size_t more)
    {
        // Nothing to do once the window is full-sized or the bytes fit. Otherwise it grows to at
        // least double the capacity and at least 1 MiB, capped at dictionarySize. For example,
        // from 1 MiB with 1 MiB used and 64 KiB more wanted, it grows to 2 MiB, keeping the
        // history and setting pos to `total`.
        if (capacity >= dictionarySize || total + more <= capacity)
            return true;
        const std::uint64_t wanted = std::max<std::uint64_t>(total + more, std::uint64_t(capacity) * 2);
        const std::uint32_t grown = static_cast<std::uint32_t>(
            std::min<std::uint64_t>(dictionarySize, std::max<std::uint64_t>(wanted, 1u << 20)));
        std::unique_ptr<std::uint8_t[]> larger(new (std::nothrow) std::uint8_t[grown]);
        if (!larger)
            return false;
        if (total > 0)
            std::memcpy(larger.get(), dictionary.get(), static_cast<std::size_t>(total));
        dictionary = std::move(larger);
        capacity = grown;
        pos = static_cast<std::uint32_t>(total);
        return true;
    }

    // Blocks reset the dictionary only where a piece begins, so a piece's bytes lie together.
    bool ResetDictionary()
    {
        // Refused once bytes of the piece are decoded: moving pos back to 0 would break the single
        // run that GetOutput reads from pieceStart.
        if (outPos != 0)
            return false;
        total = 0;
        pos = pieceStart = 0;
        needDictionaryReset = false;
        return true;
    }

    // Stored bytes of an uncompressed packet, into the dictionary.
    void PutStored(const std::uint8_t* bytes, std::size_t size)
    {
        // The copy is split at the window's end. With capacity 100, pos 90 and size 25, 10 bytes
        // go to 90..99, 15 go to 0..14, and pos becomes 15.
        outPos += size;
        total += size;
        while (size > 0) {
            const std::size_t part = std::min<std::size_t>(size, capacity - pos);
            std::memcpy(dictionary.get() + pos, bytes, part);
            pos = static_cast<std::uint32_t>((pos + part) % capacity);
            bytes += part;
            size -= part;
        }
    }

    void ResetState()
    {
        // Resets the models, the state and the reps, but keeps the dictionary's bytes.
        InitModels(models);
        lzmaState = 0;
        rep[0] = rep[1] = rep[2] = rep[3] = 0;
    }

    // Returns 0 to 271; the match copies this length plus 2.
    [[gnu::always_inline]] static std::uint32_t Length(RangeDecoder& rc, LengthModel& model,
                                                       unsigned posState)
    {
        if (!rc.Bit(model.choice))
            return rc.Tree(model.low[posState], 3);
        if (!rc.Bit(model.choice2))
            return 8 + rc.Tree(model.mid[posState], 3);
        return 16 + rc.Tree(model.high, 8);
    }

    [[gnu::always_inline]] std::uint32_t Distance(RangeDecoder& rc, std::uint32_t length)
    {
        const std::uint32_t lenState = length < kLenStates ? length : kLenStates - 1;
        const std::uint32_t slot = rc.Tree(models.posSlot[lenState], 6);
        // Slots below 4 are the distance itself. Otherwise the top two bits are 1 and (slot & 1),
        // followed by slot / 2 - 1 lower bits. For slot 9 the base is 24 plus 3 reverse bits from
        // posDecoders + 15, giving 24..31. Slot 63 with all bits set gives 0xFFFFFFFF.
        if (slot < 4)
            return slot;
        const int directBits = static_cast<int>((slot >> 1) - 1);
        std::uint32_t distance = (2 | (slot & 1)) << directBits;
        if (slot < kEndPosModelIndex)
            return distance + rc.ReverseTree(models.posDecoders + distance - slot, directBits);
        distance += rc.Direct(directBits - 4) << 4;
        return distance + rc.ReverseTree(models.align, 4);
    }

    // Decodes `unpacked` bytes from the `packed` bytes of one LZMA packet. The hot state lives in
    // locals while it runs, the range decoder's too (its helpers are forced inline so that its
    // address never escapes): a byte written through the dictionary or output pointer could
    // otherwise alias them and make the compiler reload them after every write. On failure the
    // block is unusable anyway, so only success writes the state back.
    bool DecodeLzma(const std::uint8_t* in, std::size_t packed, std::size_t unpacked, std::string* error)
    {
        RangeDecoder rc;
        if (!rc.Init(in, packed))
            return Fail(error, "damaged LZMA data (range coder start)");
        std::uint8_t* const dict = dictionary.get();
        const std::uint32_t dictSize = capacity; // all of dictionarySize once any block wrapped
        std::uint32_t dictPos = pos;
        std::uint64_t written = total; // bytes since the dictionary reset
        std::size_t outAt = outPos;
        unsigned state = lzmaState;
        std::uint32_t rep0 = rep[0], rep1 = rep[1], rep2 = rep[2], rep3 = rep[3];
        // The output position at which this packet's unpacked bytes are complete.
        const std::size_t end = outAt + unpacked;
        // These masks take the low pb and lp bits of the byte position.
        const std::uint32_t pbMask = (1u << pb) - 1;
        const std::uint32_t lpMask = (1u << lp) - 1;
        const unsigned literalBits = lc;

        auto put = [&](std::uint8_t byte) {
            dict[dictPos] = byte;
            if (++dictPos == dictSize)
                dictPos = 0;
            ++outAt;
            ++written;
        };
        // Returns the byte `distance` positions before the next write, wrapping around the window;
        // callers check the distance with `valid` first.
        auto back = [&](std::uint32_t distance) {
            return dict[dictPos >= distance ? dictPos - distance : dictPos + dictSize - distance];
        };
        // A distance is valid only if it lies within the window and within the bytes written since
        // the last dictionary reset.
        auto valid = [&](std::uint32_t distance) {
            return distance >= 1 && distance <= dictSize && distance <= written;
        };

        while (outAt < end) {
            // Checked before each symbol, so a truncated packet stops at the first overrun instead
            // of decoding zeros.
            if (rc.Failed())
                return Fail(error, "damaged LZMA data (runs past its packet)");
            const unsigned posState = static_cast<unsigned>(written) & pbMask;
            if (!rc.Bit(models.isMatch[state][posState])) {
                // The previous byte, or 0 at the block's start.
                const std::uint32_t prev = written > 0 ? back(1) : 0;
                // The low lp position bits are placed above the top lc bits of the previous byte.
                // With lc 3, lp 0 and prev 0xE5, the coder is 7. Since lc + lp is at most 4, the
                // coder is always below 16.
                const std::uint32_t coder = ((static_cast<std::uint32_t>(written) & lpMask) << literalBits) +
                                            (prev >> (8 - literalBits));
                Probability* probabilities = models.literal + kLiteralCoderSize * coder;
                std::uint32_t symbol = 1;
                // After a match, the literal is coded against the byte at rep0 using the matched
                // tables, until the first bit that differs; the plain tree below finishes it.
                if (state >= 7) {
                    if (!valid(rep0 + 1))
                        return Fail(error, "damaged LZMA data (distance before the block)");
                    std::uint32_t matchByte = back(rep0 + 1);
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
                put(static_cast<std::uint8_t>(symbol));
                // The state after a literal: 0 to 3 become 0, 4 to 9 drop by 3, and 10 and 11 drop
                // by 6.
                state = state < 4 ? 0 : state < 10 ? state - 3 : state - 6;
                continue;
            }
            std::uint32_t length;
            // A new match: the reps shift down and the distance is decoded using the new length.
            // The state becomes 7 after a literal and 10 after a match.
            if (!rc.Bit(models.isRep[state])) {
                rep3 = rep2;
                rep2 = rep1;
                rep1 = rep0;
                length = Length(rc, models.length, posState);
                state = state < 7 ? 7 : 10;
                rep0 = Distance(rc, length);
                // Distance 0xFFFFFFFF is LZMA's end marker. LZMA2 packets end by their size
                // instead, so here it means damage.
                if (rep0 == 0xFFFFFFFFu)
                    return Fail(error, "damaged LZMA data (an end marker inside LZMA2)");
            } else {
                if (!rc.Bit(models.isRepG0[state])) {
                    // A short rep: exactly one byte copied from rep0, with no length.
                    if (!rc.Bit(models.isRep0Long[state][posState])) {
                        if (!valid(rep0 + 1))
                            return Fail(error, "damaged LZMA data (distance before the block)");
                        state = state < 7 ? 9 : 11;
                        put(back(rep0 + 1));
                        continue;
                    }
                } else {
                    // A longer rep: the chosen distance moves to rep0, and the reps in front of it
                    // each shift back one place.
                    std::uint32_t distance;
                    if (!rc.Bit(models.isRepG1[state])) {
                        distance = rep1;
                    } else {
                        if (!rc.Bit(models.isRepG2[state])) {
                            distance = rep2;
                        } else {
                            distance = rep3;
                            rep3 = rep2;
                        }
                        rep2 = rep1;
                    }
                    rep1 = rep0;
                    rep0 = distance;
                }
                length = Length(rc, models.repLength, posState);
                state = state < 7 ? 8 : 11;
            }
            // The reps store distance minus one. A rep0 of 0xFFFFFFFF would wrap to 0, so it is
            // refused first.
            const std::uint32_t distance = rep0 + 1;
            if (rep0 == 0xFFFFFFFFu || !valid(distance))
                return Fail(error, "damaged LZMA data (distance before the block)");
            const std::uint32_t count = length + 2;
            // A match may not run past the end of its packet's unpacked bytes.
            if (count > end - outAt)
                return Fail(error, "damaged LZMA data (a match runs past its packet)");
            std::uint32_t from = dictPos >= distance ? dictPos - distance : dictPos + dictSize - distance;
            if (distance >= count && from + count <= dictSize && dictPos + count <= dictSize) {
                // No byte of the match is one it writes itself and neither range wraps, so
                // one move does it (the ranges may still overlap when the distance is the
                // whole dictionary).
                std::memmove(dict + dictPos, dict + from, count);
                dictPos += count;
                if (dictPos == dictSize)
                    dictPos = 0;
                outAt += count;
                written += count;
            } else {
                // Copies byte by byte when the ranges wrap or overlap ahead. For example, distance
                // 1 with count 5 repeats the last byte five times.
                for (std::uint32_t i = 0; i < count; ++i) {
                    put(dict[from]);
                    if (++from == dictSize)
                        from = 0;
                }
            }
        }
        // The packet must be used up exactly and end with a zero code; otherwise the recorded
        // sizes do not match the data.
        if (!rc.FinishedExactly())
            return Fail(error, "damaged LZMA data (packet size or end)");
        // The locals are written back only on success.
        pos = dictPos;
        total = written;
        outPos = outAt;
        lzmaState = state;
        rep[0] = rep0;
        rep[1] = rep1;
        rep[2] = rep2;
        rep[3] = rep3;
        return true;
    }
};

static_assert(sizeof(Models) % sizeof(Probability) == 0, "the models are probabilities only");

// The window itself is allocated later, by Reserve, when the first piece needs it.
CLzma2Decoder::CLzma2Decoder(std::uint32_t dictionarySize) : m_state(std::make_unique<State>())
{
    m_state->dictionarySize = dictionarySize;
}

CLzma2Decoder::~CLzma2Decoder() = default;

// Makes the next piece start a new block, with a dictionary reset and properties. The window
// memory and capacity are kept.
void CLzma2Decoder::BeginBlock()
{
    State& s = *m_state;
    s.needDictionaryReset = true;
    s.needProperties = true;
    s.failed = false;
    s.total = 0;
    s.pos = 0;
}

// The piece starts at pieceStart and may wrap past the window's end. With capacity 100, pieceStart
// 90 and outSize 25, it is 10 bytes at 90 and 15 at 0. Both spans are empty after a failed piece.
void CLzma2Decoder::GetOutput(Span& first, Span& second) const
{
    const State& s = *m_state;
    first = Span();
    second = Span();
    if (s.failed || s.outSize == 0)
        return;
    first.data = s.dictionary.get() + s.pieceStart;
    first.size = std::min<std::size_t>(s.outSize, s.capacity - s.pieceStart);
    if (first.size < s.outSize) {
        second.data = s.dictionary.get();
        second.size = s.outSize - first.size;
    }
}

// Decodes into the window, then copies the piece out into `out`, which must hold outSize bytes.
bool CLzma2Decoder::DecodePiece(const std::uint8_t* in, std::size_t inSize, std::uint8_t* out,
                                std::size_t outSize, bool last, std::string* error)
{
    if (!DecodePiece(in, inSize, outSize, last, error))
        return false;
    Span first, second;
    GetOutput(first, second);
    if (first.size > 0)
        std::memcpy(out, first.data, first.size);
    if (second.size > 0)
        std::memcpy(out + first.size, second.data, second.size);
    return true;
}

// A piece is a run of LZMA2 packets whose unpacked sizes add up exactly to outSize; the block's
// last piece is also followed by the 0x00 end byte.
bool CLzma2Decoder::DecodePiece(const std::uint8_t* in, std::size_t inSize, std::size_t outSize, bool last,
                                std::string* error)
{
    State& s = *m_state;
    if (s.failed)
        return Fail(error, "the block was damaged before this piece");
    s.failed = true; // until the piece is decoded whole
    s.outSize = 0;
    // A piece larger than the window would overwrite its own start before GetOutput could read it.
    if (outSize > s.dictionarySize)
        return Fail(error, "the piece is larger than the dictionary");
    // A dictionary reset at the piece's start puts it at the window's start.
    if (!s.Reserve(outSize))
        return Fail(error, "cannot allocate the dictionary");
    // GetOutput reads the piece starting from here.
    s.pieceStart = s.pos;
    s.outSize = outSize;
    s.outPos = 0;
    std::size_t at = 0;
    while (s.outPos < outSize) {
        if (at >= inSize)
            return Fail(error, "the LZMA2 data ends before the piece is complete");
        const std::uint8_t control = in[at++];
        // 0x00 ends the LZMA2 data, which is too early while the piece is still incomplete.
        if (control == 0x00)
            return Fail(error, "the LZMA2 data ends before the piece is complete");
        if (control < 0x80) {
            // Stored bytes: 1 with a dictionary reset, 2 without.
            if (control > 0x02)
                return Fail(error, "damaged LZMA2 data (unknown packet)");
            if (inSize - at < 2)
                return Fail(error, "damaged LZMA2 data (packet header cut short)");
            // The stored size is a big-endian 16-bit value plus one, giving 1 to 65536.
            const std::size_t size = ((std::size_t(in[at]) << 8) | in[at + 1]) + 1;
            at += 2;
            if (control == 0x01) {
                if (!s.ResetDictionary())
                    return Fail(error, "damaged LZMA2 data (a dictionary reset inside a piece)");
            } else if (s.needDictionaryReset) {
                return Fail(error, "damaged LZMA2 data (no dictionary reset at the start)");
            }
            if (size > inSize - at || size > outSize - s.outPos)
                return Fail(error, "damaged LZMA2 data (stored packet size)");
            s.PutStored(in + at, size);
            at += size;
            continue;
        }
        if (inSize - at < 4)
            return Fail(error, "damaged LZMA2 data (packet header cut short)");
        // The unpacked size is 21 bits (5 from the control byte) plus one; the packed size is 16
        // bits plus one. For example, control 0xE0 with bytes 00 FF 01 00 gives 256 unpacked and
        // 257 packed bytes.
        const std::size_t unpacked =
            ((std::size_t(control & 0x1F) << 16) | (std::size_t(in[at]) << 8) | in[at + 1]) + 1;
        const std::size_t packed = ((std::size_t(in[at + 2]) << 8) | in[at + 3]) + 1;
        at += 4;
        // Reset levels: 0 none, 1 state reset, 2 also new properties, 3 also a dictionary reset.
        const unsigned reset = (control >> 5) & 3;
        if (reset == 3) {
            if (!s.ResetDictionary())
                return Fail(error, "damaged LZMA2 data (a dictionary reset inside a piece)");
        } else if (s.needDictionaryReset) {
            return Fail(error, "damaged LZMA2 data (no dictionary reset at the start)");
        }
        if (reset >= 2) {
            if (at >= inSize)
                return Fail(error, "damaged LZMA2 data (packet header cut short)");
            // The properties byte is (pb * 5 + lp) * 9 + lc. For example, 93 gives lc 3, lp 0, pb
            // 2.
            unsigned properties = in[at++];
            if (properties >= 9 * 5 * 5)
                return Fail(error, "damaged LZMA2 data (properties)");
            s.lc = properties % 9;
            properties /= 9;
            s.lp = properties % 5;
            s.pb = properties / 5;
            // A sum above 4 would index past the 16 literal coders.
            if (s.lc + s.lp > 4)
                return Fail(error, "damaged LZMA2 data (properties)");
            s.needProperties = false;
        } else if (s.needProperties) {
            return Fail(error, "damaged LZMA2 data (no properties at the start)");
        }
        if (reset >= 1)
            s.ResetState();
        // Both sizes are checked beforehand, so DecodeLzma stays within the input and the piece.
        if (packed > inSize - at || unpacked > outSize - s.outPos)
            return Fail(error, "damaged LZMA2 data (packet size)");
        if (!s.DecodeLzma(in + at, packed, unpacked, error))
            return false;
        at += packed;
    }
    // After the block's last piece, the next byte must be the 0x00 end marker.
    if (last) {
        if (at >= inSize || in[at] != 0x00)
            return Fail(error, "the LZMA2 data has no end marker where the block ends");
        ++at;
    }
    // No bytes may be left over after the piece.
    if (at != inSize)
        return Fail(error, "damaged LZMA2 data (bytes left over after the piece)");
    s.failed = false;
    return true;
}

} // namespace qb
