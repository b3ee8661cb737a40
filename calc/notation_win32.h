// Windows builds: the notation of a named Windows locale ("it-IT"), as
// userNotation() reads the user's default one.
#pragma once

#include "notation.h"

namespace calc {

Notation localeNotation(const wchar_t *localeName);

} // namespace calc
