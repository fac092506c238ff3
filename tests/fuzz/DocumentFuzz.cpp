// libFuzzer entry point for the installer's document reader: any licence or readme bytes (HTM
// or MHT) must give a text within bounded time and memory, and that text must be valid UTF-8.
#include "platform/CodePage.h"
#include "runtime/DocumentText.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string text = qb::DocumentToText(bytes);
    std::string utf16;
    if (!qb::Utf8ToUtf16Le(text, utf16))
        std::abort();
    return 0;
}
