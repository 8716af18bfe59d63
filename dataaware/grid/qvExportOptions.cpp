// This file implements TqvExportOptions (see qvExportOptions.h): the table of the grid's columns
// and records, and where the export goes.
#include "qvExportOptions.h"

#include <cstdio>

#include "Clipbrd.h"
#include "Field.h"
#include "FileUtils.h"
#include "Forms.h"
#include "Qvdbgrid.h"
#include "ScopeGuard.h"
#include "qvExportMessagePump.h"
#include "qvStrUtils.h"

// Exports the grid's columns and records as delimited text, HTML or SYLK, to a file or the
// clipboard. Save checks the dataset, remembers the current record and has ExportText build the
// whole output in memory before anything is written. Text is appended record by record, while HTML
// and SYLK first gather a table through BuildTable and take colours and fonts from MakeFormat.
// Both routes describe the columns with BuildColumns and read through ForEachRecord, which moves
// the dataset's cursor; Save puts it back afterwards.
const char* const qvExportNoDataSet = "La grille n'a aucun ensemble de données ouvert à exporter"_a;

namespace {

TqvExportFieldKind KindOf(TField* Field) {
  switch (Field->DataType()) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftLargeint:
    case ftAutoInc: return TqvExportFieldKind::Integer;
    case ftBoolean: return TqvExportFieldKind::Boolean;
    case ftFloat: return TqvExportFieldKind::Float;
    case ftCurrency:
    case ftBCD: return TqvExportFieldKind::Currency;
    case ftDate: return TqvExportFieldKind::Date;
    case ftTime: return TqvExportFieldKind::Time;
    case ftDateTime: return TqvExportFieldKind::DateTime;
    default: return TqvExportFieldKind::Text;
  }
}

// Reads the field at the dataset's current record, so it has to be called from within a
// ForEachRecord visit. A null leaves Number untouched, and a text value has none because its text
// is in the row.
TqvExportValue ValueOf(TField* Field, TqvExportFieldKind Kind) {
  TqvExportValue Value;
  Value.Null = Field->IsNull();
  if (Value.Null) return Value;
  switch (Kind) {
    case TqvExportFieldKind::Text: break;
    case TqvExportFieldKind::Boolean: Value.Number = Field->AsBoolean() ? 1 : 0; break;
    case TqvExportFieldKind::Date:
    case TqvExportFieldKind::Time:
    case TqvExportFieldKind::DateTime: Value.Number = Field->AsDateTime(); break;
    default: Value.Number = Field->AsFloat(); break;
  }
  return Value;
}

TqvExportFont FontOf(TFont* Font) {
  TqvExportFont Result;
  Result.Name = Font->Name();
  Result.Size = Font->Size();
  TFontStyles Style = Font->Style();
  Result.Bold = Style.Contains(fsBold);
  Result.Italic = Style.Contains(fsItalic);
  Result.Underline = Style.Contains(fsUnderline);
  Result.StrikeOut = Style.Contains(fsStrikeOut);
  Result.Color = unsigned(ColorToRGB(Font->Color()));
  return Result;
}

// The clipboard's HTML format: seven lines of byte offsets, then the document with the table marked
// as the fragment (and the selection).
String HtmlClipboardText(const String& Html) {
  const char* Header =
      "Version:0.9\r\nStartHTML:%010d\r\nEndHTML:%010d\r\nStartFragment:%010d\r\nEndFragment:%010d\r\n"
      "StartSelection:%010d\r\nEndSelection:%010d\r\n";
  char Probe[256];
  // Each offset is padded to ten digits, so a header filled with zeros is exactly as long as the
  // real one: 157 bytes.
  int HeaderSize = std::snprintf(Probe, sizeof Probe, Header, 0, 0, 0, 0, 0, 0);
  const String StartMark = "<!--StartFragment-->\r\n", EndMark = "<!--EndFragment-->";
  String Body = Html;
  // The fragment runs from the first opening tag to the last closing one, so several tables are
  // all inside it. If either is missing, the whole document is taken.
  std::size_t TableStart = Body.find("<TABLE");
  std::size_t TableEnd = Body.rfind("</TABLE>");
  if (TableStart == String::npos || TableEnd == String::npos) {
    TableStart = 0;
    TableEnd = Body.size();
  } else {
    TableEnd += 8;
  }
  // The end mark goes in first; the other way round, the start mark would shift TableEnd by its 22
  // bytes.
  Body.insert(TableEnd, EndMark);
  Body.insert(TableStart, StartMark);
  // From the first byte after the start mark's comment to the end mark.
  int StartFragment = HeaderSize + int(TableStart) + 20;
  // With a 157-byte header and a table from 100 to 400, the fragment runs from 157 + 100 + 20 =
  // 277 to 157 + 400 + 22 = 579.
  int EndFragment = HeaderSize + int(TableEnd + StartMark.size());
  char Filled[256];
  std::snprintf(Filled, sizeof Filled, Header, HeaderSize, HeaderSize + int(Body.size()), StartFragment, EndFragment,
                StartFragment, EndFragment);
  return String(Filled) + Body;
}

}  // namespace

VELBOR_IMPLEMENT_CLASS(TqvExportOptions)
VELBOR_PUBLISHED(TqvExportOptions,
  Prop("FileName", &Self::FileName, &Self::SetFileName),
  Prop("ExportType", &Self::ExportType).Default(qvgetTxt),
  Prop("Delimiter", &Self::Delimiter, &Self::SetDelimiter).Stored(&Self::IsDelimiterStored),
  Prop("Options", &Self::Options).Default(qvDefaultExportSaveOptions),
  Prop("TitleName", &Self::TitleName),
  Prop("OutputWidthinTwips", &Self::OutputWidthinTwips).Default(0),
  Prop("HTMLBorderWidth", &Self::HTMLBorderWidth).Default(1))

TqvExportOptions::TqvExportOptions(TqvDBGrid* Grid) : FGrid(Grid) {}

String TqvExportOptions::FileName() const {
  if (!FFileName.empty()) return FFileName;
  if (FGrid != nullptr && FGrid->ComponentState().Contains(csDesigning)) return String();
  return qvExtractFileBaseName(ExtractFileName(ParamStr(0))) + ".txt";
}

String TqvExportOptions::QuoteField(const String& Text) {
  return qvQuoteExportField(Text, ExportType == qvgetTxt ? FDelimiter : String(","), Options.Contains(esoDblQuoteFields));
}

// FGrid is not copied: the options stay with their own grid. FFileName is copied as stored, so an
// unset name stays unset and is still derived from the program's name.
void TqvExportOptions::Assign(TPersistent* Source) {
  if (auto* Other = dynamic_cast<TqvExportOptions*>(Source)) {
    FFileName = Other->FFileName;
    ExportType = Other->ExportType;
    FDelimiter = Other->FDelimiter;
    Options = Other->Options;
    TitleName = Other->TitleName;
    OutputWidthinTwips = Other->OutputWidthinTwips;
    HTMLBorderWidth = Other->HTMLBorderWidth;
    return;
  }
  TPersistent::Assign(Source);
}

// Fields gets one entry for each column, null where the column has no field, so that the same
// index serves both lists. It has to come in empty.
std::vector<TqvExportColumn> TqvExportOptions::BuildColumns(std::vector<TField*>& Fields) {
  std::vector<TqvExportColumn> Columns;
  if (!HasOpenDataSet()) return Columns;
  TqvDBGrid* Grid = FGrid;
  int Count = Grid->GetFieldCount();
  for (int i = 0; i < Count; ++i) {
    TField* Field = Grid->GetFields(i);
    Fields.push_back(Field);
    TqvExportColumn Column;
    TqvColumn* Info = Grid->GetColumn(i);
    Column.Title = Info->DisplayLabel();
    Column.DisplayWidth = Info->DisplayWidth();
    if (Field != nullptr) {
      Column.Alignment = Field->Alignment();
      Column.Kind = KindOf(Field);
      Column.FieldDisplayWidth = Field->DisplayWidth();
      Grid->DoExportField(Field, Column.Exported);
      Grid->DoExportSYLKFormat(Field, Column.SylkFormat);
    }
    // Field indexes leave out the indicator column and grid columns count it: with an offset of 1,
    // field 0 is grid column 1.
    Column.PixelWidth = Grid->ColWidths(i + Grid->IndicatorOffset());
    String Unchecked;
    Column.CheckBox = Grid->GetCheckBoxValues(i + Grid->IndicatorOffset(), Grid->TitleRowCount(), Column.CheckedValue,
                                              Unchecked);
    Column.FooterValue = Info->FooterValue();
    Column.GroupName = Info->GroupName();
    if (Field != nullptr) {
      String Kind, Params;
      Grid->GetControlType(Field->FieldName(), Kind, Params);
      Column.ControlKind = Kind;
      Column.Link = Kind == "URL-Link";
      TFieldType Type = Field->DataType();
      bool Memo = Type == ftMemo || Type == ftOraClob;
      Column.LongText = Kind == "RichEdit" || (Memo && Grid->MemoAttributes().Contains(mGridShow));
      Column.Combo = Grid->GetComboChoices(i, Column.ComboMapList, Column.ComboChoices);
      // The handler gets a copy of the title's font and colour, so its changes to them reach the
      // export and not the grid.
      if (Options.Contains(esoDynamicColors)) {
        // The title as the grid's title event would draw it.
        TFont Font;
        Font.Assign(Grid->TitleFont());
        TBrush Brush;
        Brush.SetColor(Grid->TitleColor());
        TAlignment Alignment = Grid->TitleAlignment();
        if (Grid->OnCalcTitleAttributes) Grid->OnCalcTitleAttributes(Grid, Field->FieldName(), &Font, &Brush, Alignment);
        Column.HasTitleStyle = true;
        Column.TitleStyle = {FontOf(&Font), unsigned(ColorToRGB(Brush.Color())), Alignment};
      }
    }
    Columns.push_back(Column);
  }
  return Columns;
}

// Row is one buffer refilled for each record, so a visitor must copy what it keeps. The dataset is
// left wherever the reading ended; the caller restores its place.
void TqvExportOptions::ForEachRecord(const std::function<void(const std::vector<String>&)>& Visit) {
  if (!HasOpenDataSet()) return;
  TqvDBGrid* Grid = FGrid;
  TDataSet* Set = Grid->DataLink()->DataSet();
  // One row of texts, filled again for each record.
  std::vector<String> Row(std::size_t(Grid->GetFieldCount()));
  Grid->BeginDisplayTextBatch();
  TScopeGuard EndBatch([&] { Grid->EndDisplayTextBatch(); });
  auto VisitRecord = [&] {
    for (std::size_t i = 0; i < Row.size(); ++i) Row[i] = Grid->GetFieldDisplayText(int(i));
    Visit(Row);
  };
  // The program's messages are handled as the records are read; the user's input waits for the end.
  TqvExportMessagePump Pump(Set);
  if (Options.Contains(esoSaveSelectedOnly)) {
    Grid->SortSelectedBookmarks();
    // A copy: a handler may change the selection while the records are read.
    const std::vector<TBookmark> Selected = Grid->SelectedBookmarks();
    for (const TBookmark& Bookmark : Selected) {
      // A selected record may have been deleted since, even by a handler run from the pump; it is
      // left out.
      if (!Set->BookmarkValid(Bookmark)) continue;
      Set->GotoBookmark(Bookmark);
      VisitRecord();
      Pump.AfterRecord();
    }
  } else {
    Set->First();
    while (!Set->Eof()) {
      VisitRecord();
      // Comes before Next: the pump returns to the record just visited if a handler moved the
      // cursor, so Next goes on from there without skipping or repeating records.
      Pump.AfterRecord();
      Set->Next();
    }
  }
}

bool TqvExportOptions::HasOpenDataSet() const {
  return FGrid != nullptr && FGrid->DataLink()->Active() && FGrid->DataLink()->DataSet() != nullptr;
}

// Rows, Values and Addresses get one entry for each record, Styles too when esoDynamicColors is
// set, and each entry holds one item for each column, so the same indexes work throughout.
TqvExportTable TqvExportOptions::BuildTable() {
  TqvExportTable Table;
  if (!HasOpenDataSet()) return Table;
  TqvDBGrid* Grid = FGrid;
  std::vector<TField*> Fields;
  Table.Columns = BuildColumns(Fields);
  const bool Dynamic = Options.Contains(esoDynamicColors);
  TColor Alternating = Grid->PaintOptions()->AlternatingRowColor();
  if (Alternating == clNone) Alternating = Grid->Color();
  ForEachRecord([&](const std::vector<String>& Row) {
    std::vector<String> Addresses;
    std::vector<TqvExportValue> Values;
    std::vector<TqvExportCellStyle> Styles;
    // Records count from 1: the even ones take the alternating colour.
    const bool Even = (Table.Rows.size() + 1) % 2 == 0 && Options.Contains(esoShowAlternating);
    // For the second record Rows.size() is still 1, so (1 + 1) % 2 is 0 and the row is even. A
    // column without a field or a link still adds an entry, which keeps positions in step with the
    // columns.
    for (std::size_t i = 0; i < Fields.size(); ++i) {
      TField* Field = Fields[i];
      const TqvExportColumn& Column = Table.Columns[i];
      Values.push_back(Field != nullptr ? ValueOf(Field, Column.Kind) : TqvExportValue{true, 0});
      String Display, Address;
      if (Column.Link && Field != nullptr) Grid->SplitURLLink(Field->AsString(), Display, Address);
      Addresses.push_back(Address);
      if (Dynamic) {
        // The cell as the grid's colour event would draw it.
        TFont Font;
        Font.Assign(Grid->Font());
        TBrush Brush;
        Brush.SetColor(Even ? Alternating : Grid->Color());
        if (Field != nullptr) Grid->DoCalcCellColors(Field, TGridDrawState{}, &Brush, &Font, false);
        Styles.push_back({FontOf(&Font), unsigned(ColorToRGB(Brush.Color())), Column.Alignment});
      }
    }
    Table.Rows.push_back(Row);
    Table.Values.push_back(std::move(Values));
    Table.Addresses.push_back(std::move(Addresses));
    if (Dynamic) Table.Styles.push_back(std::move(Styles));
  });
  return Table;
}

String TqvExportOptions::WriteText() {
  // Only the columns: the records' lines are written as they are read.
  TqvExportTable Table;
  std::vector<TField*> Fields;
  Table.Columns = BuildColumns(Fields);
  String Text;
  if (Options.Contains(esoShowHeader)) Text = qvExportTextHeader(Table, FDelimiter, Options);
  int No = 0;
  ForEachRecord(
      [&](const std::vector<String>& Row) { qvAppendTextRecord(Text, Table, ++No, Row, FDelimiter, Options); });
  return Text;
}

// Uses FGrid without a check, so a grid is required; Save makes sure of it.
TqvExportFormat TqvExportOptions::MakeFormat() {
  TqvExportFormat Format;
  Format.Delimiter = FDelimiter;
  TqvDBGrid* Grid = FGrid;
  Format.Html.TitleFont = FontOf(Grid->TitleFont());
  Format.Html.Font = FontOf(Grid->Font());
  Format.Html.TitleColor = unsigned(ColorToRGB(Grid->TitleColor()));
  Format.Html.Color = unsigned(ColorToRGB(Grid->Color()));
  // With clNone no alternating colour is set; the grid's own colour then makes the rows alike, as
  // in BuildTable.
  TColor Alternating = Grid->PaintOptions()->AlternatingRowColor();
  Format.Html.AlternatingRowColor = unsigned(ColorToRGB(Alternating == clNone ? Grid->Color() : Alternating));
  Format.Html.TitleAlignment = Grid->TitleAlignment();
  Format.Html.FileName = FileName();
  Format.Html.TitleName = TitleName;
  Format.Html.RightToLeft = Grid->BiDiMode() != bdLeftToRight;
  Format.Html.BorderWidth = HTMLBorderWidth;
  Format.Html.ShowFooter = Grid->Options().Contains(dgShowFooter);
  Format.Html.FooterColor = unsigned(ColorToRGB(Grid->FooterColor()));
  Format.Html.FooterCellColor = unsigned(ColorToRGB(Grid->FooterCellColor()));
  Format.Html.OutputWidthinTwips = OutputWidthinTwips;
  Format.Html.PixelsPerInch = Screen != nullptr ? Screen->PixelsPerInch() : 96;
  Format.Html.NoneSelected = Options.Contains(esoSaveSelectedOnly) && Grid->SelectedBookmarks().empty();
  Format.Sylk.TitleFont = Format.Html.TitleFont;
  Format.Sylk.Font = Format.Html.Font;
  Format.Sylk.TitleAlignment = Grid->TitleAlignment();
  Format.Sylk.TitleLines = Grid->TitleLines();
  return Format;
}

String TqvExportOptions::ExportText() {
  switch (ExportType) {
    // Text needs no table: each record's line is written as the record is read.
    case qvgetTxt: return WriteText();
    case qvgetHTML: {
      TqvExportTable Table = BuildTable();
      return qvExportHtml(Table, MakeFormat().Html, Options);
    }
    case qvgetSYLK: {
      TqvExportTable Table = BuildTable();
      return qvExportSylk(Table, MakeFormat().Sylk, Options);
    }
    case qvgetXML: break;
  }
  // Reached for qvgetXML. Save refuses that type earlier, before it moves the dataset.
  throw EInvalidOperation(qvExportNoXmlWriter);
}

void TqvExportOptions::CopyToClipboard(const String& Text) {
  TClipboard* Board = Clipboard();
  // Held open until the formats are all in, so that they are placed as one set; the guard closes
  // it on an exception too.
  Board->Open();
  TScopeGuard Close([&] { Board->Close(); });
  Board->Clear();
  switch (ExportType) {
    case qvgetHTML: {
      static UINT HtmlFormat = RegisterClipboardFormatA("HTML Format");
      // The plain text is the same description and document.
      String Html = HtmlClipboardText(Text);
      Board->SetBuffer(HtmlFormat, Html.c_str(), Html.size() + 1);
      Board->SetTextBuf(Html.c_str());
      break;
    }
    case qvgetSYLK:
      // Programs that cannot read SYLK can paste the plain text.
      Board->SetTextBuf(Text.c_str());
      Board->SetBuffer(CF_SYLK, Text.c_str(), Text.size() + 1);
      break;
    default: Board->SetTextBuf(Text.c_str()); break;
  }
}

void TqvExportOptions::Save() {
  TDataSet* Set = FGrid != nullptr && FGrid->DataSource() != nullptr ? FGrid->DataSource()->DataSet() : nullptr;
  // Checked before anything is touched: a refused export moves no record and writes no file.
  if (Set == nullptr || !Set->Active() || !FGrid->DataLink()->Active()) throw EInvalidOperation(qvExportNoDataSet);
  if (ExportType == qvgetXML) throw EInvalidOperation(qvExportNoXmlWriter);
  String Text;
  TBookmark Mark = Set->GetBookmark();
  int FormerRow = FGrid->DataLink()->ActiveRecord();
  {
    // Keeps the grid and other bound controls from following the cursor through each record.
    Set->DisableControls();
    TScopeGuard Restore([&] {
      // The export may have ended because a handler closed the dataset, or the record may be gone;
      // controls are enabled again in either case, as each DisableControls needs its
      // EnableControls.
      if (Set->Active() && !Mark.empty() && Set->BookmarkValid(Mark)) Set->GotoBookmark(Mark);
      Set->EnableControls();
    });
    Text = ExportText();
  }
  // The bookmark brings back the record but not its line in the grid, so the row is restored
  // separately, once controls are enabled and the grid follows the dataset again.
  FGrid->KeepRecordOnRow(FormerRow);
  if (Options.Contains(esoClipboard)) {
    CopyToClipboard(Text);
    return;
  }
  // The text is complete by now, so an export that failed earlier has left an existing file as it
  // was.
  String Error;
  if (!qvWriteFileReplacing(FileName(), Text, Error)) throw EInOutError(Error);
}
