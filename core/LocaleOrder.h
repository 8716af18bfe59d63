// This file declares the order of 1252 text in a given Windows locale, for the components that let
// a program choose one (the in-memory table's LocaleID). The operating-system port implements it:
// the system's comparison under Wine; in the native build, which has no locale tables, the
// program's own text order for every well-formed locale identifier.
#pragma once

#include "AnsiString.h"

namespace OsPort {

// Result: negative, zero or positive as A sorts before, with or after B in the locale's order
// (without regard to case when IgnoreCase). False when the system does not know the locale.
bool CompareLocaleText(unsigned LocaleID, bool IgnoreCase, const String& A, const String& B, int& Result);

}  // namespace OsPort
