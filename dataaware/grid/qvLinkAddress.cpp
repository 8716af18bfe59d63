// This file implements the address behind a link cell (see qvLinkAddress.h).
#include "qvLinkAddress.h"

#include <algorithm>
#include <cctype>

#include "qvStrUtils.h"

namespace {

bool StartsWithText(const String& Text, const char* Prefix) {
  String Start = Prefix;
  return Text.size() >= Start.size() && qvSameText(Text.substr(0, Start.size()), Start);
}

// The scheme before the first ":" (letters, digits, "+", "-", "." after a first letter), empty
// when the text has none.
String SchemeOf(const String& Address) {
  std::size_t Colon = Address.find(':');
  if (Colon == String::npos || Colon == 0 || !std::isalpha(static_cast<unsigned char>(Address[0]))) return String();
  bool Valid = std::all_of(Address.begin(), Address.begin() + std::ptrdiff_t(Colon), [](char C) {
    return std::isalnum(static_cast<unsigned char>(C)) || C == '+' || C == '-' || C == '.';
  });
  return Valid ? Address.substr(0, Colon) : String();
}

bool IsBareMailAddress(const String& Address) {
  std::size_t At = Address.find('@');
  if (At == String::npos || At == 0 || Address.find('@', At + 1) != String::npos) return false;
  std::size_t Point = Address.find('.', At + 1);
  return Point != String::npos && Point > At + 1 && Point + 1 < Address.size() &&
         Address.find_first_of(" /\\:", 0) == String::npos;
}

}  // namespace

String qvLinkAddress(const String& Address) {
  String Scheme = SchemeOf(Address);
  if (!Scheme.empty()) {
    for (const char* Known : {"http", "https", "ftp", "mailto"})
      if (qvSameText(Scheme, Known)) return Address;
    return String();
  }
  if (IsBareMailAddress(Address)) return "MailTo:" + Address;
  if (StartsWithText(Address, "www.")) return "http://" + Address;
  if (StartsWithText(Address, "ftp.")) return "ftp://" + Address;
  return Address;
}
