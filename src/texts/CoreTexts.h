// The project layer's message texts: the interface text of a Message key, or a built-in English
// sentence when the loaded texts lack it (a tool run without the program folder's texts).
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace qb {

// The Message text of `key` with each "[n]" replaced by the n-th insert, in one pass (an
// insert is never scanned again); the built-in English text when the loaded texts lack the key.
// `text` with each "[n]" replaced by the n-th insert, in one pass; a "[n]" without an insert stays.
std::string FillInserts(std::string_view text, std::initializer_list<std::string_view> inserts);

std::string CoreText(std::string_view key, std::initializer_list<std::string_view> inserts = {});

} // namespace qb
