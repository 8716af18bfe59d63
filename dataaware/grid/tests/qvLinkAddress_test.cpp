// Tests of the address behind a link cell: web, ftp and mail addresses, bare or with their scheme,
// and the schemes that are refused.
#include "qvLinkAddress.h"

#include <gtest/gtest.h>

namespace {

TEST(QvLinkAddress, WebFtpAndMailAddressesAndNoOther) {
  struct TCase {
    const char* Address;
    const char* Expected;  // empty: refused
  };
  const TCase Cases[] = {
      {"http://zones.fr/a?b=1", "http://zones.fr/a?b=1"},
      {"HTTPS://zones.fr", "HTTPS://zones.fr"},
      {"ftp://zones.fr/plans/zh.pdf", "ftp://zones.fr/plans/zh.pdf"},
      {"mailto:marie@zones.fr", "mailto:marie@zones.fr"},
      // Bare mail addresses, dotted names included.
      {"marie@zones.fr", "MailTo:marie@zones.fr"},
      {"jean.dupont@zones.fr", "MailTo:jean.dupont@zones.fr"},
      {"j.p.dupont@eau.zones.fr", "MailTo:j.p.dupont@eau.zones.fr"},
      // Host names without their scheme.
      {"www.zones-humides.fr", "http://www.zones-humides.fr"},
      {"ftp.zones.fr/plans", "ftp://ftp.zones.fr/plans"},
      // No mail address: no domain, nothing before the "@", two of them, a blank.
      {"marie@local", "marie@local"},
      {"@zones.fr", "@zones.fr"},
      {"a@b@zones.fr", "a@b@zones.fr"},
      {"marie dupont@zones.fr", "marie dupont@zones.fr"},
      {"plans/site.html", "plans/site.html"},
      // Other schemes never.
      {"javascript:alert(1)", ""},
      {"file:///c:/velbor/velbor.ini", ""},
      {"C:\\velbor\\velbor.ini", ""},
      {"vbscript:msgbox", ""},
  };
  for (const TCase& Case : Cases) EXPECT_EQ(qvLinkAddress(Case.Address), Case.Expected) << Case.Address;
}

}  // namespace
