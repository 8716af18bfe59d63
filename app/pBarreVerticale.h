// This file implements how the program's lists show their vertical scroll bar: a grid keeps its
// own only while its dataset holds more records than the grid shows rows (AccorderBarreVerticale),
// and TBarreVerticaleSuivie applies that again whenever the records or the grid's size change.
#pragma once

#include "Controls.h"
#include "DataSource.h"

class TqvCustomDBGrid;

// Switches Grid's vertical scroll bar on when its dataset holds more records than the grid shows
// rows, off when they all show (or there are none); true when the setting changed. A grid without
// an open dataset is left as it is.
bool AccorderBarreVerticale(TqvCustomDBGrid* Grid);

// A link to a grid's data source that applies AccorderBarreVerticale whenever the dataset opens or
// its records change (an import, a search, a row added or deleted), and whenever the grid is
// resized. Made after the grid was bound to the source, it hears of each change after the grid,
// which has then counted the rows it shows anew. It must go before the grid.
class TBarreVerticaleSuivie : public TDataLink {
 public:
  explicit TBarreVerticaleSuivie(TqvCustomDBGrid* Grid);
  ~TBarreVerticaleSuivie() override;

 protected:
  void ActiveChanged() override;
  void DataSetChanged() override;
  // A scroll changes no record count.
  void DataSetScrolled(int Distance) override { (void)Distance; }

 private:
  // The grid's messages: once it has laid itself out for a new size, the rule is applied again.
  void GridWindowProc(TMessage& Message);

  TqvCustomDBGrid* FGrid;
  TWndMethod FGridWindowProc;
};
