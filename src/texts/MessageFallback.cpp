// The Message text of a key, or its built-in English fallback.
#include "texts/MessageFallback.h"

#include "texts/TextResources.h"

namespace qb {

std::string MessageTextOr(std::string_view key, std::span<const MessageFallback> fallbacks)
{
    std::string text = GetResourceText(ResourceSection::Message, key);
    if (!text.empty())
        return text;
    for (const MessageFallback& fallback : fallbacks)
        if (key == fallback.key)
            return fallback.text;
    return {};
}

} // namespace qb
