// Tests of the opening of addresses taken from data: only web, ftp and mail addresses reach the
// shell.
#include <gtest/gtest.h>

#include <vector>

#include "ShellLaunch.h"

namespace {

// Checks which addresses pass the filter and that only those reach the opening procedure. A
// recorder takes the place of the shell call, so no browser or program starts, and it reports
// success so that the result of OpenDataAddress reflects the filter.
std::vector<String> Opened;

bool RecordOpen(HWND, const String& Address) {
  Opened.push_back(Address);
  return true;
}

TEST(ShellLaunch, OnlyWebFtpAndMailAddressesAreOpened) {
  struct Case {
    const char* Address;
    bool Allowed;
  };
  const Case cases[] = {
      {"http://www.zones-humides.org/fiche?id=12", true},
      {"HTTPS://Example.org", true},
      {"mailto:inventaire@example.org", true},
      {"MailTo:a@b.fr?subject=Zone", true},
      {"http://", false},                      // no host
      {"https:///", false},
      {"mailto:", false},
      {"file:///c:/windows/system32/calc.exe", false},
      {"c:\\windows\\notepad.exe", false},
      {"notepad.exe", false},
      {"javascript:alert(1)", false},
      {"ftp://example.org/cartes/zh.pdf", true},
      {"FTP://example.org", true},
      {"ftp://", false},
      {"http://example.org notepad.exe", false},  // a blank would start arguments
      {"http://example.org\r\ncalc", false},
      {" http://example.org", false},
      {"", false},
  };
  // The checks in the loop do not end the test when they fail, so the previous procedure is put
  // back afterwards.
  TShellOpenProc previous = SetShellOpenProc(&RecordOpen);
  for (const Case& c : cases) {
    // Cleared for each case, so the count must be exactly 1 or 0.
    Opened.clear();
    EXPECT_EQ(IsDataAddressAllowed(c.Address), c.Allowed) << c.Address;
    EXPECT_EQ(OpenDataAddress(c.Address), c.Allowed) << c.Address;
    EXPECT_EQ(Opened.size(), c.Allowed ? 1u : 0u) << c.Address;
  }
  SetShellOpenProc(previous);
}

}  // namespace
