// File failures worded in the interface language.
#pragma once

#include "platform/FileFailure.h"

#include <string>

namespace qb {

// The Message text of the failure with "[1]" replaced by `path`, the system's text after it in
// parentheses; the built-in English wording when the loaded texts lack the key.
std::string WordFileFailureFromTexts(FileFailure failure, const std::string& path, const std::string& system);

// The Message key of each failure.
const char* FileFailureKey(FileFailure failure);

} // namespace qb
