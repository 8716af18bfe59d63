// This file implements how a report page orders and finds its bands: kind by kind, each kind by
// top edge, and a band by its name in that order. The build of a page (TzrPage::CompileObjects,
// TzrPage::FindBand) and the checks of a template as it is read (ReadTemplateContent) both find
// bands here, so that a file is refused for what its build would do, and for nothing else.
#pragma once

#include <cstddef>
#include <vector>

#include "AnsiString.h"

// A band object of a page: its kind (TzrBandKind), its top edge and its name.
struct TzrBandEntry {
  int Kind = 0;
  int Top = 0;
  String Name;
};

// The order in which a page keeps the bands of the band objects listed in the page's order
// (indexes into Bands): kind by kind, each kind by top edge, equal tops in the page's order. Of a
// cross-tab kind only the last band object counts: each fills the page's one band of its kind.
// Band objects of any other kind (a damaged kind) make no band and are left out.
std::vector<std::size_t> zrPageBandOrder(const std::vector<TzrBandEntry>& Bands);

// The band a name finds: the first in Order whose name is Name, without regard to case; -1 when
// none is.
int zrFindBand(const std::vector<TzrBandEntry>& Bands, const std::vector<std::size_t>& Order, const String& Name);
