// This file implements the vertical scroll bar of the program's lists (see pBarreVerticale.h).
#include "pBarreVerticale.h"

#include "DataSet.h"
#include "Qvdbigrd.h"

bool AccorderBarreVerticale(TqvCustomDBGrid* Grid) {
  TDataSource* Source = Grid->DataSource();
  TDataSet* Lignes = Source != nullptr ? Source->DataSet() : nullptr;
  if (Lignes == nullptr || !Lignes->Active()) return false;
  // The grid's own bar has a thumb to move as soon as there are records, even when they all show.
  bool Barre = Lignes->RecordCount() > Grid->VisibleRowCount();
  if (Grid->ShowVertScrollBar() == Barre) return false;
  Grid->SetShowVertScrollBar(Barre);
  return true;
}

TBarreVerticaleSuivie::TBarreVerticaleSuivie(TqvCustomDBGrid* Grid) : FGrid(Grid), FGridWindowProc(Grid->WindowProc) {
  FGrid->WindowProc = TWndMethod(this, &TBarreVerticaleSuivie::GridWindowProc);
  SetDataSource(Grid->DataSource());
}

TBarreVerticaleSuivie::~TBarreVerticaleSuivie() {
  SetDataSource(nullptr);
  FGrid->WindowProc = FGridWindowProc;
}

void TBarreVerticaleSuivie::ActiveChanged() {
  if (Active()) AccorderBarreVerticale(FGrid);
}

void TBarreVerticaleSuivie::DataSetChanged() { AccorderBarreVerticale(FGrid); }

void TBarreVerticaleSuivie::GridWindowProc(TMessage& Message) {
  FGridWindowProc(Message);
  if (Message.Msg == WM_SIZE) AccorderBarreVerticale(FGrid);
}
