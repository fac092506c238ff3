// CLzma2Decoder: decodes the LZMA2 data of a solid block piece by piece, keeping the dictionary
// from one piece to the next. Portable C++ without a library, so the installer runtime has it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace qb {

class CLzma2Decoder
{
public:
    // `dictionarySize`: the farthest back a match may reach. The decoder decodes into a window of
    // that many bytes, allocated as the blocks grow and then kept (never more than
    // `dictionarySize`), and hands its output out from there: every byte is written once.
    explicit CLzma2Decoder(std::uint32_t dictionarySize);
    ~CLzma2Decoder();
    CLzma2Decoder(const CLzma2Decoder&) = delete;
    CLzma2Decoder& operator=(const CLzma2Decoder&) = delete;

    // Starts a new block: the next piece must begin with a dictionary reset.
    void BeginBlock();

    // Decodes one piece: `in` must hold whole LZMA2 packets that give exactly `outSize` bytes
    // (at most the dictionary size), followed, when `last` is set, by the end marker and nothing
    // else. GetOutput then gives the bytes. Gives false, with the reason in `error`, on damaged
    // data, a piece that gives more or fewer bytes or leaves input over, or a window that cannot
    // be allocated; the block is then unusable until the next BeginBlock. Never reads outside `in`.
    bool DecodePiece(const std::uint8_t* in, std::size_t inSize, std::size_t outSize, bool last,
                     std::string* error = nullptr);
    // The bytes of the last piece decoded: `first` and, where the window wrapped, `second`
    // (empty otherwise). Valid until the next DecodePiece or BeginBlock; the window must not
    // be changed through them (later matches read it).
    struct Span
    {
        const std::uint8_t* data = nullptr;
        std::size_t size = 0;
    };
    void GetOutput(Span& first, Span& second) const;

    // DecodePiece and a copy of the output into `out` (`outSize` bytes). False as DecodePiece.
    bool DecodePiece(const std::uint8_t* in, std::size_t inSize, std::uint8_t* out, std::size_t outSize,
                     bool last, std::string* error = nullptr);

private:
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace qb
