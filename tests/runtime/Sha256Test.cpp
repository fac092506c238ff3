// SHA-256 against the known vectors of FIPS 180-4 and lengths around the padding's edges, whole
// and fed in uneven pieces.
#include "runtime/Sha256.h"

#include <gtest/gtest.h>

namespace qb {
namespace {

std::string Hex(const std::array<std::uint8_t, 32>& digest)
{
    std::string text;
    for (std::uint8_t byte : digest) {
        text += "0123456789ABCDEF"[byte >> 4];
        text += "0123456789ABCDEF"[byte & 0xF];
    }
    return text;
}

TEST(Sha256Test, GivesTheKnownDigests)
{
    struct Case
    {
        std::string input;
        const char* digest;
    };
    const Case kCases[] = {
        {"", "E3B0C44298FC1C149AFBF4C8996FB92427AE41E4649B934CA495991B7852B855"},
        {"abc", "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248D6A61D20638B8E5C026930C3E6039A33CE45964FF2167F6ECEDD419DB06C1"},
        {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmno"
         "p"
         "qrstnopqrstu",
         "CF5B16A778AF8380036CE59E7B0492370B249B11E8F07A51AFAC45037AFEE9D1"},
        {std::string(1000000, 'a'), "CDC76E5C9914FB9281A1C7E284D73E67F1809A48A497200E046D39CCC7112CD0"},
        // The padding just fits, spills into a block of its own, follows a full block (sha256sum).
        {std::string(55, 'x'), "D5E285683CD4EFC02D021A5C62014694958901005D6F71E89E0989FAC77E4072"},
        {std::string(56, 'x'), "04C26261370EE7541549D16DEE320C723E3FD14671E66A099AFE0A377C16888E"},
        {std::string(64, 'x'), "7CE100971F64E7001E8FE5A51973ECDFE1CED42BEFE7EE8D5FD6219506B5393C"},
        {std::string(119, 'x'), "000B48D4EDF0FA7BEE3C6236ECD2785BAA5DB4EEB8BB54341B029E0D9FA5FB0C"},
        {std::string(120, 'x'), "13F05A0B594787F5ECD315EDC96141BD3243203D1B7D4F0836F37308B276BA98"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.input.size());
        EXPECT_EQ(Sha256Hex(c.input), c.digest);
        // In pieces of 1, 2, 3, ... bytes: the buffering across blocks gives the same digest.
        CSha256 pieces;
        std::size_t at = 0;
        for (std::size_t step = 1; at < c.input.size(); ++step) {
            const std::size_t take = std::min(step, c.input.size() - at);
            pieces.Update(c.input.data() + at, take);
            at += take;
        }
        EXPECT_EQ(Hex(pieces.Finish()), c.digest);
    }
}

} // namespace
} // namespace qb
