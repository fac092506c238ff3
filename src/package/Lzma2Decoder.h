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
    // `dictionarySize`: the farthest back a match may reach; the decoder holds that many bytes
    // (allocated on the first piece, then kept).
    explicit CLzma2Decoder(std::uint32_t dictionarySize);
    ~CLzma2Decoder();
    CLzma2Decoder(const CLzma2Decoder&) = delete;
    CLzma2Decoder& operator=(const CLzma2Decoder&) = delete;

    // Starts a new block: the next piece must begin with a dictionary reset.
    void BeginBlock();

    // Decodes one piece: `in` must hold whole LZMA2 packets that give exactly `outSize` bytes
    // into `out`, followed, when `last` is set, by the end marker and nothing else. Gives false,
    // with the reason in `error`, on damaged data, a piece that gives more or fewer bytes or
    // leaves input over, or a dictionary that cannot be allocated; the block is then unusable
    // until the next BeginBlock. Never reads outside `in` nor writes outside `out`.
    bool DecodePiece(const std::uint8_t* in, std::size_t inSize, std::uint8_t* out, std::size_t outSize,
                     bool last, std::string* error = nullptr);

private:
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace qb
