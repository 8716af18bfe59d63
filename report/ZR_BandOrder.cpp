// This file implements the order of a report page's bands and the finding of a band by its name.
#include "ZR_BandOrder.h"

#include <algorithm>

#include "TextOrder.h"
#include "ZR_ObjectRecord.h"

std::vector<std::size_t> zrPageBandOrder(const std::vector<TzrBandEntry>& Bands) {
  auto isCross = [](int Kind) { return Kind >= btCrossHeader && Kind <= btCrossFooterKind; };
  std::vector<std::size_t> order;
  for (std::size_t i = 0; i < Bands.size(); ++i) {
    const int kind = Bands[i].Kind;
    if (kind < 0 || kind >= btNoneKind) continue;
    if (isCross(kind)) {
      // A later band object of the same cross-tab kind fills the same band over it.
      auto earlier = std::find_if(order.begin(), order.end(), [&](std::size_t o) { return Bands[o].Kind == kind; });
      if (earlier != order.end()) order.erase(earlier);
    }
    order.push_back(i);
  }
  std::stable_sort(order.begin(), order.end(), [&Bands](std::size_t a, std::size_t b) {
    if (Bands[a].Kind != Bands[b].Kind) return Bands[a].Kind < Bands[b].Kind;
    return Bands[a].Top < Bands[b].Top;
  });
  return order;
}

int zrFindBand(const std::vector<TzrBandEntry>& Bands, const std::vector<std::size_t>& Order, const String& Name) {
  for (std::size_t i : Order)
    if (AnsiSameText(Bands[i].Name, Name)) return int(i);
  return -1;
}
