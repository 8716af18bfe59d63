// This file implements how a window names the fields its controls edit in the messages that refuse
// a value: by the caption the operator reads beside each control.
#pragma once

class TComponent;
class TField;
class TObject;

// The field a data-aware control edits (its published DataSource and DataField), or nullptr.
TField* ChampDuControle(TObject* Control);

// Gives each field edited by a control of Fenetre that a label names (the label's FocusControl)
// the label's caption as its display label, which every refusal of a value quotes ("... pour le
// champ 'Rang'"): otherwise a field the data module does not name is quoted by its column's name
// ('ORZ_RANG'), which the operator never reads. A field the data module names keeps its own label,
// which says the caption and what it belongs to where the caption alone is ambiguous ("Nombre
// d'espèces végétales (directive Habitat)" beside "Nombre"). The grids name their fields by their
// columns' titles themselves.
void NommerChampsParLeursEtiquettes(TComponent* Fenetre);
