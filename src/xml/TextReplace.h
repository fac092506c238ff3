// Replace-every-occurrence and the character references of the text files.
#pragma once

#include <string>
#include <string_view>

namespace qb {

// `text` with every occurrence of `pattern` replaced, left to right; replaced parts are not
// scanned again. An empty pattern gives the text unchanged.
std::string ReplaceAll(std::string_view text, std::string_view pattern, std::string_view replacement);

// Replaces &gt; &#39; &#34; &lt; &#92; &#37; and, last, &amp; (so "&amp;lt;" gives "&lt;").
std::string DecodeEntities(std::string_view text);

} // namespace qb
