// The decoders' reasons, for every program that asks for them.
#include "package/codec/DecodeError.h"

namespace qb {

void SetDecodeError(std::string* error, const char* what)
{
    if (error)
        *error = what;
}

} // namespace qb
