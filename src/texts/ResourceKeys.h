// Every key that the program looks up in the interface text files, by section.
#pragma once

#include "texts/TextResources.h"

#include <cstddef>

namespace qb {

struct ResourceKey
{
    ResourceSection section;
    // The element name in the language file. FunctionPanel keys carry their "F" here
    // ("F2401"), although GetResourceText is called with the bare task ID.
    const char* key;
};

// The whole table, grouped by section; `count` receives its length. Never null.
const ResourceKey* GetKnownResourceKeys(size_t& count);

} // namespace qb
