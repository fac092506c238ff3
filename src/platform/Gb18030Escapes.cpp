// The byte-keeping GB18030 conversions, built on each platform's whole-text conversions.
#include "platform/ByteEscape.h"
#include "platform/CodePage.h"

namespace qb {
namespace {

// The careful reading: character by character, each kept only when it decodes alone, is no
// escape code point and encodes back to the very same bytes; anything else becomes escapes.
std::string DecodeEachCharacter(std::string_view in)
{
    std::string out;
    size_t at = 0;
    while (at < in.size()) {
        auto byte = static_cast<unsigned char>(in[at]);
        if (byte < 0x80) {
            out += static_cast<char>(byte);
            ++at;
            continue;
        }
        bool taken = false;
        for (size_t length : {size_t{2}, size_t{4}}) {
            if (at + length > in.size())
                break;
            std::string_view bytes = in.substr(at, length);
            std::string character;
            std::string back;
            if (!Gb18030ToUtf8(bytes, character) || character.empty() || HasByteEscape(character) ||
                !Utf8ToGb18030(character, back) || back != bytes)
                continue;
            out += character;
            at += length;
            taken = true;
            break;
        }
        if (!taken) {
            AppendByteEscape(out, byte);
            ++at;
        }
    }
    return out;
}

} // namespace

std::string Gb18030ToUtf8Escaped(std::string_view in)
{
    // Usually the whole text decodes and encodes back unchanged; only otherwise is it read
    // character by character.
    std::string out;
    std::string back;
    if (Gb18030ToUtf8(in, out) && !HasByteEscape(out) && Utf8ToGb18030(out, back) && back == in)
        return out;
    return DecodeEachCharacter(in);
}

bool Utf8ToGb18030Escaped(std::string_view in, std::string& out)
{
    out.clear();
    std::string piece;
    size_t start = 0;
    for (size_t at = 0; at < in.size(); ++at) {
        int byte = ByteEscapeAt(in, at);
        if (byte < 0)
            continue;
        if (!Utf8ToGb18030(in.substr(start, at - start), piece))
            return false;
        out += piece;
        out += static_cast<char>(byte);
        at += 2;
        start = at + 1;
    }
    if (!Utf8ToGb18030(in.substr(start), piece))
        return false;
    out += piece;
    return true;
}

} // namespace qb
