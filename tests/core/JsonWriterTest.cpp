// JSON strings and objects of the machine-readable output.
#include "common/JsonWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace qb {
namespace {

TEST(JsonWriter, StringsAreEscapedAndAlwaysValidUtf8)
{
    struct Case
    {
        std::string_view text;
        std::string_view json;
    };
    using namespace std::string_view_literals;
    const Case kCases[] = {
        {""sv, R"("")"sv},
        {R"(C:\Program Files\"x")"sv, R"("C:\\Program Files\\\"x\"")"sv},
        {"a\nb\rc\td"sv, R"("a\nb\rc\td")"sv},
        {"\x01\x1f\x7f"sv, R"("\u0001\u001f\u007f")"sv},
        {"nul\0end"sv, R"("nul\u0000end")"sv},
        {"中文 😀"sv, "\"中文 😀\""sv},
        {"\xC2\x85\xC2\x9F\xC2\xA0"sv, "\"\\u0085\\u009f\xC2\xA0\""sv},   // C1 controls; NBSP kept
        {"\xE2\x80\xA8\xE2\x80\xA9"sv, R"("\u2028\u2029")"sv},            // line and paragraph separators
        {"\xFF"sv, "\"\xEF\xBF\xBD\""sv},                                 // not UTF-8
        {"\xC0\x80"sv, "\"\xEF\xBF\xBD\xEF\xBF\xBD\""sv},                 // overlong
        {"\xED\xA0\x80"sv, "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""sv}, // surrogate
        {"a\xE4\xB8"sv, "\"a\xEF\xBF\xBD\xEF\xBF\xBD\""sv},               // cut short
        {"\xF4\x90\x80\x80"sv, "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""sv}, // above U+10FFFF
        {"\x80<80>"sv, "\"\xEF\xBF\xBD<80>\""sv},
    };
    for (const Case& c : kCases) {
        // The input is put into the failure message, so a failing case can be told apart from the
        // others.
        SCOPED_TRACE(std::string(c.text));
        EXPECT_EQ(JsonString(c.text), c.json);
    }
}

// Members keep the order they were added in, keys are escaped like values, and 64-bit numbers are
// written in full at both ends of their range. AddJson inserts raw JSON, merging an empty object
// adds nothing, and Merge appends the other object's members.
TEST(JsonWriter, ObjectsKeepTheirOrderAndTypes)
{
    EXPECT_EQ(CJsonObject().Text(), "{}");
    CJsonObject object;
    object.Add("event", "end")
        .Add("exit_code", -1)
        .Add("bytes", std::numeric_limits<std::uint64_t>::max())
        .Add("least", std::numeric_limits<std::int64_t>::min())
        .Add("ok", false)
        .Add("na\"me", std::string("v\n"))
        .AddJson("inner", CJsonObject().Add("a", true).Text())
        .Merge(CJsonObject())
        .Merge(CJsonObject().Add("m", 1));
    EXPECT_EQ(object.Text(), "{\"event\":\"end\",\"exit_code\":-1,\"bytes\":18446744073709551615,"
                             "\"least\":-9223372036854775808,\"ok\":false,\"na\\\"me\":\"v\\n\","
                             "\"inner\":{\"a\":true},\"m\":1}");
}

} // namespace
} // namespace qb
