// The reason a decoder gives for damaged data, written where the caller asked for it. Out of
// line in its own file so a program that never asks (the installer's loader) links its own
// version that drops it, and with it the C++ library's string code.
#pragma once

#include <string>

namespace qb {

// Sets `*error` to `what` when `error` is not null.
void SetDecodeError(std::string* error, const char* what);

} // namespace qb
