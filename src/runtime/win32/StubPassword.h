// The scramble password of the package this stub heads: the build writes it into the stub's
// password place (PackageLayout.h), which holds the default password until then.
#pragma once

#include <cstdint>

namespace qb {

// The password in this program's password place.
std::uint32_t StubPassword();

} // namespace qb
