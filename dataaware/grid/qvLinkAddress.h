// This file implements the address behind a link cell ("URL-Link" control line), the one a click
// opens and the HTML export links to.
#pragma once

#include "AnsiString.h"

// The address a link cell stands for: a web (http, https), ftp or mail (mailto) address as it is;
// a bare mail address (a name, dotted or not, an "@" and a domain holding a point) with "MailTo:"
// in front; a host name that begins with "www." or "ftp." with "http://" or "ftp://" in front.
// Empty for any other scheme (a file, a script, a drive letter): an address read from data never
// opens a file or starts a program. Other text stays as it is (the HTML export links to it as an
// address relative to the page; a click opens nothing, see OpenDataAddress).
String qvLinkAddress(const String& Address);
