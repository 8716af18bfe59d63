// This file implements how a window names the fields its controls edit in the messages that refuse
// a value.
#include "pLibellesChamps.h"

#include "DataSet.h"
#include "DataSource.h"
#include "Field.h"
#include "StdCtrls.h"
#include "StrUtils.h"
#include "qvPropAccess.h"

// Resolves a control to its dataset field, then walks a window's components so that each label
// with a focus control can lend its caption to that field.
TField* ChampDuControle(TObject* Control) {
  TDataSource* Source = qvGetControlDataSource(Control);
  const String Nom = qvGetControlDataField(Control);
  // The order matters: Source is tested before its DataSet() is called.
  if (Source == nullptr || Source->DataSet() == nullptr || Nom.empty()) return nullptr;
  return Source->DataSet()->FindField(Nom);
}

void NommerChampsParLeursEtiquettes(TComponent* Fenetre) {
  for (int i = 0; i < Fenetre->ComponentCount(); ++i) {
    auto* Etiquette = dynamic_cast<TCustomLabel*>(Fenetre->Components(i));
    if (Etiquette == nullptr || Etiquette->FocusControl() == nullptr) continue;
    TField* Champ = ChampDuControle(Etiquette->FocusControl());
    const String Libelle = Trim(Etiquette->Caption());
    // A display label equal to the field name counts as unset, so the first label wins: once
    // 'ORZ_RANG' reads 'Rang', a second label on that field is skipped.
    if (Champ == nullptr || Libelle.empty() || Champ->DisplayLabel() != Champ->FieldName()) continue;
    Champ->SetDisplayLabel(Libelle);
  }
}
