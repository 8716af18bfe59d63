// This file implements the spreadsheet object model: the application, its workbooks, their
// worksheets in order with the active one, and the cells they hold in memory.
#include "Spreadsheet.h"

#include <algorithm>
#include <cassert>
#include <cctype>
#include <cmath>
#include <cstring>

#include "TextOrder.h"
#include "XlsxWriter.h"

namespace {

// Holds spreadsheets in memory and edits them through handles: a range keeps only its sheet and
// 1-based corners, and reads or writes cells, row heights and the selection through that sheet. A
// workbook owns its sheets in FOwned and lists the live ones, in order, in FOrder, with FActive
// pointing at one of them. Deleting a sheet or closing a workbook sets a flag and frees the cells
// but keeps the object, so a pointer still held meets an exception in CheckAlive or CheckOpen.
// Cells store an index into the number formats of their workbook, and saving hands the whole
// workbook to WriteXlsx.
const String GeneralFormat = "General";

// French name of new sheets: "Feuille1", "Feuille2", ...
const String SheetNamePrefix = "Feuille";

}  // namespace

// ---------------------------------------------------------------------------------------------
// The A1 notation.

String ColumnLetters(int Column) {
  // Column letters have no zero digit, so 1 is taken off before each division. Column 28 gives 27
  // % 26 = 1, "B", then n = 27 / 26 = 1 gives "A" in front: "AB". A column below 1 gives an empty
  // string.
  String Letters;
  for (int n = Column; n > 0; n = (n - 1) / 26)
    Letters.insert(Letters.begin(), static_cast<char>('A' + (n - 1) % 26));
  return Letters;
}

// Reads one cell reference in either letter case, with an optional $ before the letters and before
// the digits: "$b$12" gives row 12, column 2. Row and Column are written only on success, so the
// caller's values survive a refusal.
bool ParseCellReference(const String& Reference, int& Row, int& Column) {
  std::size_t i = 0, n = Reference.size();
  if (i < n && Reference[i] == '$') ++i;
  long long c = 0;
  std::size_t Start = i;
  // Stops after three letters; a fourth is then met where a digit must stand, and the reference is
  // refused.
  while (i < n && std::isalpha(static_cast<unsigned char>(Reference[i])) && i - Start < 3)
    c = c * 26 + (std::toupper(static_cast<unsigned char>(Reference[i++])) - 'A' + 1);
  if (i == Start) return false;
  if (i < n && Reference[i] == '$') ++i;
  long long r = 0;
  Start = i;
  // The limit of eight digits keeps r small whatever the length of the text; a ninth digit leaves
  // i short of n and is refused below.
  while (i < n && std::isdigit(static_cast<unsigned char>(Reference[i])) && i - Start < 8)
    r = r * 10 + (Reference[i++] - '0');
  // Refuses a missing row, any text left over, as in "A1:B2", and a leading zero, as in "A01".
  if (i == Start || i != n || Reference[Start] == '0') return false;
  if (r < 1 || r > MaxSpreadsheetRows || c < 1 || c > MaxSpreadsheetColumns) return false;
  Row = static_cast<int>(r);
  Column = static_cast<int>(c);
  return true;
}

bool IsDateTimeFormat(const String& Format) {
  if (SameText(Format, GeneralFormat)) return false;
  for (std::size_t i = 0; i < Format.size(); ++i) {
    char Ch = static_cast<char>(std::tolower(static_cast<unsigned char>(Format[i])));
    if (Ch == '"') {  // quoted text
      // Leaves i on the closing quote, which the loop's own ++i then steps over. An unclosed quote
      // runs to the end, so the format is not taken for a date.
      while (++i < Format.size() && Format[i] != '"') {
      }
    } else if (Ch == '[') {  // colour or condition, except the elapsed-time codes [h] [m] [s]
      std::size_t Close = Format.find(']', i);
      if (Close == String::npos) return false;
      String Inner = Format.substr(i + 1, Close - i - 1);
      if (!Inner.empty() && std::strchr("hHmMsS", Inner[0])) return true;
      i = Close;
    } else if (Ch == '\\' || Ch == '_' || Ch == '*') {  // an escaped or padding character
      // Skips the character that follows, so the d in "0\d" is read as plain text and not as a day
      // code.
      ++i;
    } else if (Ch == 'd' || Ch == 'm' || Ch == 'y' || Ch == 'h' || Ch == 's') {
      return true;
    }
  }
  return false;
}

// ---------------------------------------------------------------------------------------------
// TCellRange

TCellRange::TCellRange(TWorksheet* Sheet, int Row, int Column, int LastRow, int LastColumn)
    : FSheet(Sheet), FRow(Row), FColumn(Column), FLastRow(LastRow), FLastColumn(LastColumn) {}

// Ranges from Cells() cover the full extent; row heights and selection treat them as a setting of
// the sheet, without touching a million-odd rows one by one.
bool TCellRange::IsWholeSheet() const {
  return FRow == 1 && FColumn == 1 && FLastRow == MaxSpreadsheetRows &&
         FLastColumn == MaxSpreadsheetColumns;
}

// Guards the properties that hold one value per cell. The sheet is checked first, so a deleted
// sheet is reported as such whatever the size of the range.
void TCellRange::CheckSingleCell(const char* What) const {
  FSheet->CheckAlive();
  if (FRow != FLastRow || FColumn != FLastColumn)
    throw EAutomationError(String("La propriété "_a) + What +
                           " ne s'applique qu'à une seule cellule"_a);
}

String TCellRange::GetNumberFormat() const {
  CheckSingleCell("NumberFormat");
  // A cell that was never stored reads entry 0, the index FormatIndex gives for the general
  // format, and is not created by being read.
  TSheetCell* Cell = FSheet->FindCell(FRow, FColumn);
  return FSheet->FWorkbook->FFormats[Cell ? Cell->Format : 0];
}

void TCellRange::SetNumberFormat(const String& Format) {
  CheckSingleCell("NumberFormat");
  std::uint16_t Index = FSheet->FWorkbook->FormatIndex(Format);
  // An existing cell takes any index, 0 included, which resets it. A missing cell already reads as
  // format 0, so it is created only for another format.
  if (TSheetCell* Cell = FSheet->FindCell(FRow, FColumn))
    Cell->Format = Index;
  else if (Index != 0)
    FSheet->GetCell(FRow, FColumn).Format = Index;
}

Variant TCellRange::GetValue() const {
  CheckSingleCell("Value");
  TSheetCell* Cell = FSheet->FindCell(FRow, FColumn);
  return Cell ? Cell->Value : Variant();
}

// Each refusal comes before GetCell, so a rejected value neither enlarges the grid nor alters the
// cell.
void TCellRange::SetValue(const Variant& Value) {
  CheckSingleCell("Value");
  String Where = ColumnLetters(FColumn) + std::to_string(FRow);
  TVarType Type = Value.Type();
  if (Type == varEmpty || Type == varNull) {
    // Clearing empties the value but keeps the cell's number format, and does not create a cell
    // that is missing.
    if (TSheetCell* Cell = FSheet->FindCell(FRow, FColumn)) Cell->Value = Variant();
    return;
  }
  if (VarIsArray(Value))
    throw EAutomationError("La cellule " + Where + " ne peut recevoir un tableau de valeurs");
  if (Type == varString) {
    const String& Text = Value.AsString();
    if (Text.size() > static_cast<std::size_t>(MaxCellTextLength))
      throw EAutomationError("Le texte de la cellule " + Where + " dépasse "_a +
                             std::to_string(MaxCellTextLength) + " caractères"_a);
  } else if (VarIsNumeric(Value) || Type == varDate) {
    // NaN is refused here as well as the infinities.
    if (!std::isfinite(Value.AsDouble()))
      throw EAutomationError("La cellule " + Where + " ne peut recevoir un nombre infini");
  } else if (Type != varBoolean) {
    throw EAutomationError("La cellule " + Where + " ne peut recevoir une valeur de type " +
                           VarTypeAsText(Type));
  }
  FSheet->GetCell(FRow, FColumn).Value = Value;
}

// Answers for the first row of the range. A row beyond the end of FRowHeights, or whose entry is
// 0, has no height of its own and takes the sheet's default.
double TCellRange::GetRowHeight() const {
  FSheet->CheckAlive();
  if (IsWholeSheet() || static_cast<std::size_t>(FRow) > FSheet->FRowHeights.size() ||
      FSheet->FRowHeights[FRow - 1] == 0)
    return FSheet->FDefaultRowHeight;
  return FSheet->FRowHeights[FRow - 1];
}

void TCellRange::SetRowHeight(double Height) {
  FSheet->CheckAlive();
  // Written as a negated test so that NaN, which fails both comparisons, is refused too.
  if (!(Height >= 0 && Height <= 409))
    throw EAutomationError("Hauteur de ligne impossible : "_a + std::to_string(Height));
  if (IsWholeSheet()) {
    FSheet->FDefaultRowHeight = Height;
    // Dropping the separate heights makes the rows set earlier follow the new default.
    FSheet->FRowHeights.clear();
    return;
  }
  // Rows added on the way are filled with 0 and so keep the default. Setting row 5 to 20 on an
  // empty list gives 0, 0, 0, 0, 20.
  if (FSheet->FRowHeights.size() < static_cast<std::size_t>(FLastRow))
    FSheet->FRowHeights.resize(FLastRow, 0.0);
  std::fill(FSheet->FRowHeights.begin() + (FRow - 1), FSheet->FRowHeights.begin() + FLastRow,
            Height);
}

void TCellRange::Select() {
  FSheet->CheckAlive();
  if (IsWholeSheet()) {
    // Four zeros stand for the whole sheet; real corners start at 1, so the two cases cannot be
    // confused.
    FSheet->FSelRow = FSheet->FSelColumn = FSheet->FSelLastRow = FSheet->FSelLastColumn = 0;
  } else {
    FSheet->FSelRow = FRow;
    FSheet->FSelColumn = FColumn;
    FSheet->FSelLastRow = FLastRow;
    FSheet->FSelLastColumn = FLastColumn;
  }
}

// ---------------------------------------------------------------------------------------------
// TWorksheet

TWorksheet::TWorksheet(TWorkbook* Workbook, const String& Name) : FWorkbook(Workbook), FName(Name) {}

// Called before work on a sheet or range. It can still read FDeleted after a deletion because the
// workbook keeps the sheet object.
void TWorksheet::CheckAlive() const {
  FWorkbook->CheckOpen();
  if (FDeleted) throw EAutomationError("La feuille " + FName + " a été supprimée"_a);
}

// Finds the first reason to refuse the name and throws before FName changes. The sheet itself is
// left out of the duplicate search, so it can be renamed to its own name in another letter case.
void TWorksheet::SetName(const String& Name) {
  CheckAlive();
  String Why;
  if (Name.empty())
    Why = "il est vide";
  else if (Name.size() > static_cast<std::size_t>(MaxSheetNameLength))
    Why = "il dépasse 31 caractères"_a;
  else if (Name.find_first_of(":\\/?*[]") != String::npos)
    Why = "il contient l'un des caractères : \\ / ? * [ ]"_a;
  else if (Name.front() == '\'' || Name.back() == '\'')
    Why = "il commence ou finit par une apostrophe";
  else
    for (TWorksheet* Other : FWorkbook->FOrder)
      if (Other != this && AnsiSameText(Other->FName, Name)) {
        Why = "une autre feuille porte ce nom";
        break;
      }
  if (!Why.empty()) throw EAutomationError("Nom de feuille impossible \"" + Name + "\" : " + Why);
  FName = Name;
}

TCellRange TWorksheet::Range(const String& Reference) {
  CheckAlive();
  int Row = 0, Column = 0;
  if (!ParseCellReference(Reference, Row, Column))
    throw EAutomationError("Référence de cellule incorrecte : \""_a + Reference + "\"");
  return TCellRange(this, Row, Column, Row, Column);
}

// Builds only the corners; no cell is allocated for the full extent.
TCellRange TWorksheet::Cells() {
  CheckAlive();
  return TCellRange(this, 1, 1, MaxSpreadsheetRows, MaxSpreadsheetColumns);
}

void TWorksheet::Delete() {
  CheckAlive();
  auto& Order = FWorkbook->FOrder;
  // A workbook keeps at least one sheet, so that FActive has one to point at.
  if (Order.size() == 1)
    throw EAutomationError("La feuille " + FName +
                           " est la seule du classeur : elle ne peut être supprimée"_a);
  // The position is taken before the erase because it also picks the new active sheet. With three
  // sheets, deleting an active last one at 2 gives min(2, 1) = 1, the former second sheet.
  int Position = FWorkbook->PositionOf(this);
  Order.erase(Order.begin() + Position);
  // The next sheet takes the place of the active one, or the previous when it was the last.
  if (FWorkbook->FActive == this)
    FWorkbook->FActive = Order[std::min<std::size_t>(Position, Order.size() - 1)];
  // The object stays in FOwned, so pointers to it remain valid for CheckAlive; only its cells and
  // row heights are freed.
  FDeleted = true;
  Release();
  assert(FWorkbook->Consistent());
}

void TWorksheet::Move(TWorksheet* Before) {
  CheckAlive();
  if (!Before || Before->FWorkbook != FWorkbook || Before->FDeleted)
    throw EAutomationError("La feuille " + FName +
                           " ne peut être déplacée que devant une feuille du même classeur"_a);
  if (Before == this) return;
  auto& Order = FWorkbook->FOrder;
  // The sheet is taken out before Before is looked up, since the removal can shift it. Moving A
  // before C in A, B, C leaves B, C with C at 1, and the insertion gives B, A, C.
  Order.erase(Order.begin() + FWorkbook->PositionOf(this));
  Order.insert(Order.begin() + FWorkbook->PositionOf(Before), this);
  assert(FWorkbook->Consistent());
}

void TWorksheet::Activate() {
  CheckAlive();
  FWorkbook->FActive = this;
}

// Looks a cell up without creating it. Rows have different lengths, each reaching only its
// furthest stored column, so null means beyond that; a cell that is found may still be empty. Row
// and Column must be at least 1.
TSheetCell* TWorksheet::FindCell(int Row, int Column) {
  if (static_cast<std::size_t>(Row) > FRows.size()) return nullptr;
  auto& Cells = FRows[Row - 1];
  if (static_cast<std::size_t>(Column) > Cells.size()) return nullptr;
  return &Cells[Column - 1];
}

// Creates the cell by lengthening the rows, then this row, as far as needed. Lengthening a row can
// move its cells, so a reference must not be kept across another call.
TSheetCell& TWorksheet::GetCell(int Row, int Column) {
  if (FRows.size() < static_cast<std::size_t>(Row)) FRows.resize(Row);
  auto& Cells = FRows[Row - 1];
  if (Cells.size() < static_cast<std::size_t>(Column)) Cells.resize(Column);
  return Cells[Column - 1];
}

// Swapping with empty vectors gives the memory back, where clear() would keep the capacity.
void TWorksheet::Release() {
  std::vector<std::vector<TSheetCell>>().swap(FRows);
  std::vector<double>().swap(FRowHeights);
}

// ---------------------------------------------------------------------------------------------
// TWorksheets

int TWorksheets::Count() const {
  FWorkbook->CheckOpen();
  return static_cast<int>(FWorkbook->FOrder.size());
}

TWorksheet* TWorksheets::Add() {
  FWorkbook->CheckOpen();
  // The new sheet goes in at the active sheet's position, hence just before it, and then becomes
  // active: A, B with B active gives A, new, B.
  TWorksheet* Sheet = FWorkbook->NewSheet(FWorkbook->PositionOf(FWorkbook->FActive));
  FWorkbook->FActive = Sheet;
  assert(FWorkbook->Consistent());
  return Sheet;
}

// Index counts from 1 in the current order, so the same number can mean another sheet after a
// Move, Add or Delete.
TWorksheet* TWorksheets::Item(int Index) {
  FWorkbook->CheckOpen();
  if (Index < 1 || Index > Count())
    throw EAutomationError("Le classeur n'a pas de feuille " + std::to_string(Index) + " (il en a " +
                           std::to_string(Count()) + ")");
  return FWorkbook->FOrder[Index - 1];
}

TWorksheet* TWorksheets::Item(const String& Name) {
  FWorkbook->CheckOpen();
  for (TWorksheet* Sheet : FWorkbook->FOrder)
    if (AnsiSameText(Sheet->GetName(), Name)) return Sheet;
  throw EAutomationError("Le classeur n'a pas de feuille " + Name);
}

// ---------------------------------------------------------------------------------------------
// TWorkbook

TWorkbook::TWorkbook(TSpreadsheet* Application, int SheetCount) : FApplication(Application) {
  // At least one sheet is made even for a count of 0 or less, because front() needs one. Each is
  // inserted at i, the current end.
  for (int i = 0; i < std::max(SheetCount, 1); ++i) NewSheet(i);
  FActive = FOrder.front();
}

TWorkbook::~TWorkbook() = default;

// States the rules the asserts check after the order changes: the active sheet is listed, each
// live sheet is listed exactly once, and the equal totals mean that no deleted sheet remains in
// the order.
bool TWorkbook::Consistent() const {
  if (FOrder.empty() || std::find(FOrder.begin(), FOrder.end(), FActive) == FOrder.end()) return false;
  std::size_t Live = 0;
  for (const auto& Sheet : FOwned) {
    if (Sheet->FDeleted) continue;
    ++Live;
    if (std::count(FOrder.begin(), FOrder.end(), Sheet.get()) != 1) return false;
  }
  return Live == FOrder.size();
}

void TWorkbook::CheckOpen() const {
  if (FClosed) throw EAutomationError("Le classeur est fermé"_a);
}

TWorksheets* TWorkbook::Worksheets() {
  CheckOpen();
  return &FWorksheets;
}

TWorksheet* TWorkbook::ActiveSheet() {
  CheckOpen();
  return FActive;
}

bool TWorkbook::SaveAs(const String& FileName, const String& WorkFile, const TSaveProgress& Progress) {
  CheckOpen();
  if (FileName.empty()) throw EAutomationError("Le classeur ne peut être enregistré : aucun nom de fichier"_a);
  if (WorkFile.empty()) throw EAutomationError("Le classeur ne peut être enregistré : aucun fichier de travail"_a);
  return WriteXlsx(*this, FileName, WorkFile, Progress);
}

void TWorkbook::Close(bool SaveChanges, const String& FileName, const String& WorkFile) {
  CheckOpen();
  // Saving must come before FClosed is set, as SaveAs refuses a closed workbook. If it throws, the
  // workbook stays open with its cells.
  if (SaveChanges) SaveAs(FileName, WorkFile);
  FClosed = true;
  for (auto& Sheet : FOwned) Sheet->Release();
}

// Position runs from 0 to the current sheet count. FOwned holds pointers, so the sheets stay in
// place when it grows. FActive is left to the caller.
TWorksheet* TWorkbook::NewSheet(int Position) {
  FOwned.push_back(std::make_unique<TWorksheet>(this, NextSheetName()));
  TWorksheet* Sheet = FOwned.back().get();
  FOrder.insert(FOrder.begin() + Position, Sheet);
  return Sheet;
}

// The counter only rises, so the number of a deleted sheet is not given out again. A name already
// in use is passed over: with the counter at 3 and a sheet renamed "Feuille4", the result is
// "Feuille5".
String TWorkbook::NextSheetName() {
  for (;;) {
    String Name = SheetNamePrefix + std::to_string(++FLastSheetNumber);
    if (std::none_of(FOrder.begin(), FOrder.end(),
                     [&](const TWorksheet* Sheet) { return AnsiSameText(Sheet->GetName(), Name); }))
      return Name;
  }
}

// The sheet must be in the order, which a deleted one no longer is; only the assert checks this.
int TWorkbook::PositionOf(const TWorksheet* Sheet) const {
  auto It = std::find(FOrder.begin(), FOrder.end(), Sheet);
  assert(It != FOrder.end());
  return static_cast<int>(It - FOrder.begin());
}

// Returns the index cells store, adding the format when it is new. Formats are compared exactly,
// letter case included, except for the general one, which shares 0 with the empty string. Entries
// are only appended, so indexes already in cells keep their meaning.
std::uint16_t TWorkbook::FormatIndex(const String& Format) {
  if (Format.empty() || SameText(Format, GeneralFormat)) return 0;
  auto It = std::find(FFormats.begin(), FFormats.end(), Format);
  if (It != FFormats.end()) return static_cast<std::uint16_t>(It - FFormats.begin());
  // Keeps the index within 16 bits: the table stops at 65535 entries, the last at index 65534.
  if (FFormats.size() >= 0xFFFF) throw EAutomationError("Trop de formats de nombre différents"_a);
  FFormats.push_back(Format);
  return static_cast<std::uint16_t>(FFormats.size() - 1);
}

// ---------------------------------------------------------------------------------------------
// TWorkbooks, TSpreadsheet

int TWorkbooks::Count() const {
  // Closed workbooks stay in FOwned, so they have to be left out of the count.
  return static_cast<int>(std::count_if(FOwned.begin(), FOwned.end(),
                                        [](const auto& Book) { return !Book->IsClosed(); }));
}

TWorkbook* TWorkbooks::Add() {
  FOwned.push_back(std::make_unique<TWorkbook>(FApplication, FApplication->SheetsInNewWorkbook));
  return FOwned.back().get();
}

TWorkbook* TWorkbooks::Item(int Index) {
  int n = 0;
  for (auto& Book : FOwned)
    if (!Book->IsClosed() && ++n == Index) return Book.get();
  throw EAutomationError("Il n'y a pas de classeur ouvert " + std::to_string(Index));
}

// Closes the open workbooks without saving. Those already closed are skipped because Close would
// throw on them.
void TSpreadsheet::Quit() {
  for (auto& Book : FWorkbooks.FOwned)
    if (!Book->IsClosed()) Book->Close(false);
}
