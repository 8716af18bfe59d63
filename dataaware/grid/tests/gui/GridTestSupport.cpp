// This file implements what the GUI tests of the grid engine share (see GridTestSupport.h).
#include "GridTestSupport.h"

#include "Field.h"
#include "Qvintl.h"

// Builds the fixture that the grid GUI tests run on: a form holding a grid, fed through a data
// source by an in-memory dataset whose lookup field reads a second table of communes. SetUp wires
// these together and ends in Reload, which a test can call again for another row count. The cell
// helpers then turn a field name or a column and row into grid or screen coordinates.
VELBOR_IMPLEMENT_CLASS(TTestGrid)

std::vector<TColumn> GridColumns() {
  return {{"NOM", ftString, 20}, {"CODE", ftInteger},  {"DATE_OBS", ftDate}, {"SURFACE", ftFloat},
          {"ACTIF", ftBoolean},  {"NOTE", ftMemo},     {"COM", ftString, 5}};
}

void GridFormTest::SetUp() {
  // Created first and reset last in TearDown, so it also spans the base class's set-up and
  // tear-down.
  Deadline = std::make_unique<TTestDeadline>(120);
  StdFormTest::SetUp();
  qvFreeGlobalIntl();
  Form->SetBounds(60, 60, 600, 420);
  Communes = std::make_unique<TVectorDataSet>(std::vector<TColumn>{{"COM_CODE", ftString, 5}, {"COM_LIB", ftString, 30}});
  Communes->AddRow({Variant("01001"), Variant("L'Abergement-Clémenciat"_a)});
  Communes->AddRow({Variant("01002"), Variant("L'Abergement-de-Varey")});
  Communes->AddRow({Variant("01004"), Variant("Ambérieu-en-Bugey"_a)});
  // Open before Reload opens Data, whose lookup field takes its values from this table.
  Communes->Open();
  CommuneSource = new TDataSource(Form.get());
  CommuneSource->SetDataSet(Communes.get());
  Data = std::make_unique<TCountingDataSet>(GridColumns());
  Source = new TDataSource(Form.get());
  Source->SetName("Source");
  Source->SetDataSet(Data.get());
  Grid = new TTestGrid(Form.get());
  Grid->SetName("Grid");
  Grid->SetParent(Form.get());
  Grid->SetBounds(8, 8, 570, 300);
  // Date cells take the in-place editor, whether or not the program links a date picker (which
  // registers its class by name when linked).
  Grid->EditControlOptions.Include(ecoDisableDateTimePicker);
  Grid->SetDataSource(Source);
  Reload(12);
}

void GridFormTest::Reload(int Rows) {
  Data->Close();
  Data->Rows.clear();
  const char* Codes[] = {"01001", "01002", "01004"};
  // Codes go round by i % 3, so row 1 gets "01002", row 2 "01004" and row 3 "01001"; row 1 is
  // dated 2 January 2020.
  for (int i = 1; i <= Rows; ++i)
    Data->AddRow({Variant("Nom " + std::to_string(i)), Variant(i), Variant(EncodeDate(2020, 1, 1) + i),
                  Variant(i * 1.5), Variant(i % 2 == 0), Variant(), Variant(Codes[i % 3])});
  // Only the first load creates fields; a later Reload finds them and replaces just the rows.
  if (Data->FieldCount() == 0) {
    // Persistent fields, as a form description declares them: the table's own, then the lookup.
    for (const TColumn& Column : Data->Columns) {
      auto* Field = static_cast<TField*>(DefaultFieldClasses(Column.Type)->Create(Data.get()));
      if (Column.Type == ftString) Field->SetSize(Column.Size);
      Field->SetFieldName(Column.Name);
      Field->SetDataSet(Data.get());
    }
    auto* Lookup = new TStringField(Data.get());
    Lookup->SetFieldName("COMMUNE");
    Lookup->SetSize(30);
    Lookup->SetFieldKind(fkLookup);
    Lookup->SetLookupDataSet(Communes.get());
    Lookup->SetKeyFields("COM");
    Lookup->SetLookupKeyFields("COM_CODE");
    Lookup->SetLookupResultField("COM_LIB");
    Lookup->SetDataSet(Data.get());
  }
  Data->Open();
}

void GridFormTest::TearDown() {
  StdFormTest::TearDown();
  // Data goes before Communes because its lookup field points at that table.
  Data.reset();
  Communes.reset();
  qvFreeGlobalIntl();
  Deadline.reset();
}

TRect GridFormTest::CellBounds(int ACol, int ARow) {
  TRect R;
  Grid->GetCellBounds(ACol, ARow, R);
  return R;
}

TPoint GridFormTest::CellCentre(int ACol, int ARow) {
  TRect R = CellBounds(ACol, ARow);
  return OnScreen(Grid, (R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2);
}

void GridFormTest::ShowGrid() {
  ShowForm();
  // A failed expectation here is recorded but doesn't stop the test.
  EXPECT_TRUE(GiveFocus(Grid));
  EXPECT_TRUE(Painted(Form.get()));
}

// Adds the indicator offset to the field's index: with an offset of 1, index 2 gives column 3. An
// unknown name gives -1, which is no valid column.
int GridFormTest::ColOf(const char* FieldName) {
  for (int i = 0; i < Grid->GetFieldCount(); ++i)
    if (Grid->GetFields(i)->FieldName() == FieldName) return i + Grid->IndicatorOffset();
  return -1;
}
