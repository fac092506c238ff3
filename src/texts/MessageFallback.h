// A Message key with the built-in English text used when the loaded interface texts lack it (a
// tool run without the program folder's texts): the tables of the layers that word messages.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace qb {

struct MessageFallback
{
    const char* key;
    const char* text;
};

// The loaded Message text of `key`; else its text in `fallbacks`; else empty.
std::string MessageTextOr(std::string_view key, std::span<const MessageFallback> fallbacks);

} // namespace qb
