// This file implements the template page: its objects, paper and geometry, script properties and
// page header record, its preparation for a build (dialog pages shown, report pages compiled into
// bands, objects bound to fields and aggregates registered) and its release; and the page list.
#include "ZR_ClassPage.h"

#include <algorithm>

#include "DataSet.h"
#include "ScopeGuard.h"
#include "StrUtils.h"
#include "TextOrder.h"
#include "Streams.h"
#include "ZR_ClassFunctions.h"
#include "ZR_ClassMemo.h"
#include "ZR_ClassReport.h"
#include "ZR_ClassViews.h"
#include "ZR_ClassWindows.h"
#include "ZR_DBSet.h"
#include "ZR_DSet.h"
#include "ZR_Intrp.h"
#include "ZR_Utils.h"
// The class library's forms come last: the API macros they bring do not reach the declarations
// above.
#include "Forms.h"

// Turns a template page into linked bands for a build and undoes that afterwards, driven by the
// report through a fixed order of calls: InitReport, PrepareObjects, then DoneReport. InitReport
// either runs the dialog or has CompileObjects fill FBands, an array with one chain of bands per
// kind. PrepareObjects then walks those chains, so it depends on InitReport having made them. In a
// two-pass build the first pass compiles and keeps its result, and the final pass reuses it before
// releasing it. Current page, current view and running state are shared through the global
// zrEngine, and paper geometry comes from the engine's printer.
VELBOR_IMPLEMENT_ABSTRACT_CLASS(TzrPage)
VELBOR_IMPLEMENT_ABSTRACT_CLASS(TzrPages)

namespace {

// Data levels: (header, data, footer) band kinds.
constexpr int kLevels[3][3] = {{btMasterHeader, btMasterDataKind, btMasterFooter},
                               {btDetailHeader, btDetailDataKind, btDetailFooter},
                               {btSubDetailHeader, btSubDetailDataKind, btSubDetailFooter}};

// Relies on the cross kinds being consecutive values, from btCrossHeader to btCrossFooterKind.
// CompileObjects uses the same range as loop bounds.
bool IsCrossKind(int Kind) { return Kind >= btCrossHeader && Kind <= btCrossFooterKind; }

}  // namespace

// ---- TzrPage: objects, paper, header

TzrPage::TzrPage(TzrReport* AReport)
    : Report(AReport), PaperSize(zrDefaultPaperSize()), Color(clBtnFace), FScript(std::make_unique<TStringList>()) {
  // Fills the paper size, orientation and print area at once, so the offsets below can be computed
  // even for a page that never reads a header.
  ApplyPaper(PaperSize, 0, 0, zrDefaultBin, 0);
}

// Bands hold pointers to the page's objects, and records hold pointers to bands, so the objects
// are deleted last.
TzrPage::~TzrPage() {
  FreeBands();
  ClearRecords();
  ClearObjects();
}

// Takes ownership: the view is deleted by DeleteObject or ClearObjects. It must not be null, since
// the loops over FObjects dereference every entry. The order of adding matters too, because
// CompileObjects hands objects to bands in this order.
void TzrPage::AddObject(TzrView* View) { FObjects.push_back(View); }

TzrView* TzrPage::FindObjectByName(const String& AName) const {
  for (TzrView* v : FObjects)
    if (AnsiSameText(v->Name, AName)) return v;
  return nullptr;
}

// Deletes the view itself as well as its entry, so pointers to it become invalid and later objects
// move down by one index. An index out of range raises EListError before anything changes.
void TzrPage::DeleteObject(int Index) {
  if (Index < 0 || Index >= ObjectCount()) throw EListError("Indice d'objet hors limites ("_a + IntToStr(Index) + ")");
  delete FObjects[std::size_t(Index)];
  FObjects.erase(FObjects.begin() + Index);
}

void TzrPage::ClearObjects() {
  for (TzrView* v : FObjects) delete v;
  FObjects.clear();
}

// Tries the numbers in order and stops at the first free one: with pages named "Page1" and "Page3"
// the result is "Page2". Names are compared without regard to case.
void TzrPage::AssignDefaultName() {
  for (int n = 1; n <= 10000; ++n) {
    String candidate = "Page" + IntToStr(n);
    bool used = false;
    if (Report != nullptr)
      for (int i = 0; i < Report->Pages()->Count() && !used; ++i) {
        TzrPage* p = Report->Pages()->Pages(i);
        // The page itself is left out of the comparison, so it may be given the name it already
        // has. If all 10000 candidates are taken, Name stays as it was.
        used = p != this && AnsiSameText(p->Name, candidate);
      }
    if (!used) {
      Name = candidate;
      return;
    }
  }
}

// The parameters come in a different order from those of ChangePaper: here orientation and bin
// stand between width and height. As all are plain integers, the compiler does not notice a swap.
void TzrPage::ApplyPaper(int ASize, int AWidth, int AOrientation, int ABin, int AHeight) {
  TzrPrinter* printer = zrPrinter();
  try {
    printer->ChangePaper(ASize, AWidth, AHeight, ABin, AOrientation);
  } catch (const Exception&) {
    // A paper or bin the printer refuses is replaced by custom paper of the requested width and
    // height, from the default bin. If this second attempt raises too, the exception leaves the
    // method before any field of the page has changed.
    printer->ChangePaper(zrCustomPaper, AWidth, AHeight, zrDefaultBin, AOrientation);
  }
  // The values are read back from the printer instead of being copied from the arguments, because
  // the printer may have settled on others, as after the fallback above.
  PaperSize = printer->PaperSize;
  PaperWidth = printer->PaperWidth;
  PaperHeight = printer->PaperHeight;
  Orientation = printer->Orientation;
  // The default source is -1 when asked and 65535 (its low 16 bits) once stored.
  Bin = (ABin & 0xFFFF) == 0xFFFF ? 0xFFFF : printer->Bin;
  printer->GetPrintArea(PrintArea);
}

// The name is set before the paper so that the error raised at the end can quote it. The margin
// check has to follow ApplyPaper, because the offsets are computed from the PrintArea it fills.
void TzrPage::ApplyPageHeader(const TzrPageHeaderRecord& Header) {
  Margins = TRect(Header.Margins.Left, Header.Margins.Top, Header.Margins.Right, Header.Margins.Bottom);
  PrintToPrevPage = Header.PrintToPrevPage;
  UseMargins = Header.UseMargins;
  Columns = Header.Columns;
  ColumnGap = Header.ColumnGap;
  if (const auto& dialog = Header.Dialog) {
    PageType = dialog->IsDialog ? ptDialog : ptReport;
    Name = dialog->Name;
    BorderStyle = dialog->BorderStyle;
    Caption = dialog->Caption;
    Color = static_cast<TColor>(dialog->Color);
    FormLeft = dialog->FormLeft;
    FormTop = dialog->FormTop;
    FormWidth = dialog->FormWidth;
    FormHeight = dialog->FormHeight;
    Position = dialog->Position;
  } else {
    // A header without the dialog part carries no name, so the page gets a generated one. Its page
    // type and form fields keep their current values.
    AssignDefaultName();
  }
  if (Header.Script) AssignLines(Script(), *Header.Script);
  ApplyPaper(Header.PaperSize, Header.Width, Header.Orientation, Header.Bin == -1 ? zrDefaultBin : Header.Bin,
             Header.Height);
  // The margins leave the bands some room on the paper the page took.
  if (LeftOffset() >= RightOffset() || TopOffset() >= BottomOffset())
    throw EReadError("Page "_a + Name + " : les marges ne laissent aucune place sur le papier");
}

// The record has no field tags, so order and width of each write are the format itself: moving a
// line or changing an integer size shifts everything after it. Booleans are stored as 16-bit
// values, -1 for true and 0 for false.
void TzrPage::WritePageHeader(TStream* Stream) {
  WriteI32(Stream, -1);
  WriteI32(Stream, PaperSize);
  WriteI32(Stream, PaperWidth);
  WriteI32(Stream, PaperHeight);
  WriteI32(Stream, Margins.Left);
  WriteI32(Stream, Margins.Top);
  WriteI32(Stream, Margins.Right);
  WriteI32(Stream, Margins.Bottom);
  WriteU8(Stream, static_cast<std::uint8_t>(Orientation));
  WriteI32(Stream, Bin);
  WriteI16(Stream, PrintToPrevPage ? -1 : 0);
  WriteI16(Stream, UseMargins ? -1 : 0);
  WriteI32(Stream, Columns);
  WriteI32(Stream, ColumnGap);
  WriteU8(Stream, static_cast<std::uint8_t>(PageType));
  WriteCountedString(Stream, Name);
  // BorderStyle is narrowed to 2 or 3 and, further down, Position to 0 or 4, the same pairs
  // SetProperty allows. An unexpected value is thus written as the default of its field.
  WriteU8(Stream, static_cast<std::uint8_t>(BorderStyle == 2 ? 2 : 3));
  WriteCountedString(Stream, Caption);
  WriteU32(Stream, static_cast<std::uint32_t>(Color));
  WriteI32(Stream, FormLeft);
  WriteI32(Stream, FormTop);
  WriteI32(Stream, FormWidth);
  WriteI32(Stream, FormHeight);
  WriteU8(Stream, static_cast<std::uint8_t>(Position == 0 ? 0 : 4));
  WriteCountedLines(Stream, Script());
}

// Blank text returns early without touching the interpreter or the current view. Otherwise the
// compiled code goes to a local list that lives for this run only, and an exception from compiling
// or running passes to the caller.
void TzrPage::ExecuteScript(TStrings* Lines) {
  if (Trim(Lines->Text()).empty()) return;
  // A page script belongs to no object, so the view left over from earlier work is cleared before
  // compiling.
  zrEngine.CurView = nullptr;
  TStringList code;
  TzrInterpretator* interpreter = zrGlobals().Interpreter();
  interpreter->CompileScript(Lines, &code, zrGlobals().ScratchList());
  interpreter->RunScript(&code);
}

// ---- Geometry. Margins are report pixels, like everything laid out on the page; a margin of 0
// means the printer's own.

int TzrPage::LeftOffset() const {
  if (!UseMargins) return 0;
  return Margins.Left != 0 ? Margins.Left : PrintArea.OffsetX;
}

int TzrPage::TopOffset() const {
  if (!UseMargins) return 0;
  return Margins.Top != 0 ? Margins.Top : PrintArea.OffsetY;
}

// The result is an x coordinate measured from the left paper edge, not the width of a margin. With
// a page 800 wide and a right margin of 30 it is 770; with a margin of 0 it is the end of the
// printable area, OffsetX plus PrintableWidth.
int TzrPage::RightOffset() const {
  if (!UseMargins) return PrintArea.PageWidth;
  return Margins.Right != 0 ? PrintArea.PageWidth - Margins.Right : PrintArea.OffsetX + PrintArea.PrintableWidth;
}

// Like RightOffset, a coordinate from the paper edge and not a margin size. While a build runs,
// the height of the page footer is taken off as well, so bands stop above it: page height 1100,
// margin 40 and footer 25 give 1035.
int TzrPage::BottomOffset() const {
  int bottom;
  if (!UseMargins)
    bottom = PrintArea.PageHeight;
  else
    bottom = Margins.Bottom != 0 ? PrintArea.PageHeight - Margins.Bottom : PrintArea.OffsetY + PrintArea.PrintableHeight;
  // The band array always has a slot for the footer, but it is null before compilation. After
  // compilation a band exists even where the template has no footer, and its null View tells the
  // two cases apart.
  TzrBand* footer = FBands[btPageFooter];
  if (zrEngine.Running && footer != nullptr && footer->View != nullptr) bottom -= footer->Height;
  return bottom;
}

// ---- Script properties

void TzrPage::ListProperties() {
  // The list is rebuilt on each call since it depends on PageType: dialog pages offer form fields,
  // report pages offer paper, margins and columns. Where a choice has numbers beside its names,
  // they are the stored values in the same order, so "bsDialog" stands for 3 and "bsSizeable" for
  // 2.
  EmptyPropertyList();
  EnterChoiceProperty("Type", "ptReport;ptDialog", {0, 1});
  EnterProperty("Visible", zrpkBoolean);
  EnterProperty("Name", zrpkText);
  if (PageType == ptDialog) {
    EnterChoiceProperty("BorderStyle", "bsDialog;bsSizeable", {3, 2});
    EnterProperty("Caption", zrpkText);
    EnterProperty("Color", zrpkColor);
    EnterProperty("Left", zrpkInteger);
    EnterProperty("Top", zrpkInteger);
  }
  EnterProperty("Width", zrpkInteger);
  EnterProperty("Height", zrpkInteger);
  if (PageType == ptDialog) {
    EnterChoiceProperty("Position", "poDesigned;poScreenCenter", {0, 4});
    EnterProperty("OnActivate", zrpkEditor);
  } else {
    String papers;
    TzrPrinter* printer = zrPrinter();
    for (int i = 0; i < printer->PaperNames()->Count(); ++i) papers += printer->PaperNames()->Strings(i) + ";";
    EnterChoiceProperty("Size", papers.empty() ? String("No data") : papers, {});
    for (const char* name : {"LeftMargin", "TopMargin", "RightMargin", "BottomMargin"}) EnterProperty(name, zrpkInteger);
    EnterChoiceProperty("Orientation", "poPortrait;poLandscape", {0, 1});
    EnterProperty("PrintToPrevPage", zrpkBoolean);
    EnterProperty("StretchToPrintable", zrpkBoolean);
    EnterProperty("Columns", zrpkInteger);
    EnterProperty("ColumnWidth", zrpkInteger);
    EnterProperty("ColumnGap", zrpkInteger);
    EnterProperty("OnBeforePrint", zrpkEditor);
  }
}

// Names are matched without regard to case, and names that match no branch are ignored here. The
// paper branches only store a field; they do not call ApplyPaper, so PrintArea and the offsets
// derived from it stay as they were. StretchToPrintable is the inverse of UseMargins.
void TzrPage::SetProperty(const String& PropName, const Variant& Value) {
  TzrObject::SetProperty(PropName, Value);
  String n = AnsiUpperCase(PropName);
  bool dialog = PageType == ptDialog;
  if (n == "TYPE") PageType = Value.AsInteger() == 1 ? ptDialog : ptReport;
  else if (n == "VISIBLE") Visible = Value.AsBoolean();
  else if (n == "NAME") Name = VarToStr(Value);
  else if (n == "WIDTH") {
    // Scripts give the paper size in pixels at 18 pixels to 5 mm, while the field holds tenths of
    // a millimetre. 756 becomes 756 * 10 * 5 / 18 = 2100, or 210 mm. GetProperty converts back
    // with 0.36: 2100 * 0.36 = 756. A dialog page's size needs no conversion.
    if (dialog) FormWidth = Value.AsInteger();
    else PaperWidth = zrRound(Value.AsDouble() * 10 * 5 / 18);
  } else if (n == "HEIGHT") {
    if (dialog) FormHeight = Value.AsInteger();
    else PaperHeight = zrRound(Value.AsDouble() * 10 * 5 / 18);
  } else if (dialog) {
    if (n == "BORDERSTYLE") BorderStyle = Value.AsInteger() == 2 ? 2 : 3;
    else if (n == "CAPTION") Caption = VarToStr(Value);
    else if (n == "COLOR") Color = Value.AsInteger();
    else if (n == "LEFT") FormLeft = Value.AsInteger();
    else if (n == "TOP") FormTop = Value.AsInteger();
    else if (n == "POSITION") Position = Value.AsInteger() == 0 ? 0 : 4;
  } else {
    if (n == "SIZE") PaperSize = Value.AsInteger();
    else if (n == "LEFTMARGIN") Margins.Left = Value.AsInteger();
    else if (n == "TOPMARGIN") Margins.Top = Value.AsInteger();
    else if (n == "RIGHTMARGIN") Margins.Right = Value.AsInteger();
    else if (n == "BOTTOMMARGIN") Margins.Bottom = Value.AsInteger();
    else if (n == "ORIENTATION") Orientation = Value.AsInteger() == 1 ? 1 : 0;
    else if (n == "PRINTTOPREVPAGE") PrintToPrevPage = Value.AsBoolean();
    else if (n == "STRETCHTOPRINTABLE") UseMargins = !Value.AsBoolean();
    else if (n == "COLUMNS") Columns = Value.AsInteger();
    else if (n == "COLUMNWIDTH") ColumnWidth = Value.AsInteger();
    else if (n == "COLUMNGAP") ColumnGap = Value.AsInteger();
  }
}

Variant TzrPage::GetProperty(const String& PropName) {
  String n = AnsiUpperCase(PropName);
  bool dialog = PageType == ptDialog;
  if (n == "TYPE") return Variant(PageType);
  if (n == "VISIBLE") return Variant(Visible);
  if (n == "NAME") return Variant(Name);
  if (n == "WIDTH") return dialog ? Variant(FormWidth) : Variant(zrRound(PaperWidth * 0.36));
  if (n == "HEIGHT") return dialog ? Variant(FormHeight) : Variant(zrRound(PaperHeight * 0.36));
  if (dialog) {
    if (n == "BORDERSTYLE") return Variant(BorderStyle);
    if (n == "CAPTION") return Variant(Caption);
    if (n == "COLOR") return Variant(Color);
    if (n == "LEFT") return Variant(FormLeft);
    if (n == "TOP") return Variant(FormTop);
    if (n == "POSITION") return Variant(Position);
    return Variant();
  }
  // During a build the margin properties return the effective offsets instead of the stored
  // values. For the right and bottom this changes the meaning from a margin size to a coordinate
  // on the page.
  bool building = zrEngine.Running && Initialised;
  if (n == "SIZE") return Variant(PaperSize);
  if (n == "LEFTMARGIN") return Variant(building ? LeftOffset() : Margins.Left);
  if (n == "TOPMARGIN") return Variant(building ? TopOffset() : Margins.Top);
  if (n == "RIGHTMARGIN") return Variant(building ? RightOffset() : Margins.Right);
  if (n == "BOTTOMMARGIN") return Variant(building ? BottomOffset() : Margins.Bottom);
  if (n == "ORIENTATION") return Variant(Orientation);
  if (n == "PRINTTOPREVPAGE") return Variant(PrintToPrevPage);
  if (n == "STRETCHTOPRINTABLE") return Variant(!UseMargins);
  if (n == "COLUMNS") return Variant(Columns);
  if (n == "COLUMNGAP") return Variant(ColumnGap);
  return Variant();
}

// ---- Preparation for a build

void TzrPage::InitReport() {
  // On the final pass the bands compiled by the first pass are still there, as DoneReport kept
  // them. Only what printing altered is reset: the memos' last printed texts and the position of
  // the data sources. A dialog page returns at once, so the user is not asked twice.
  if (Report->FinalPass && Report->TwoPassBuild()) {
    if (PageType == ptReport) {
      for (TzrView* v : FObjects)
        if (auto* memo = dynamic_cast<TzrMemoView*>(v)) memo->LastPrintedText.clear();
      for (TzrBand* band : FBands)
        if (band != nullptr && band->DataSource != nullptr) band->DataSource->First();
    }
    return;
  }
  if (PageType == ptDialog) {
    InitDialogPage();
  } else {
    FreeBands();
    // Each kind gets a band even when the template has no object for it. Later code can therefore
    // use FBands without a null check during compilation, and tests View to learn whether the band
    // is real.
    for (int kind = 0; kind < zrBandTypeCount; ++kind) FBands[std::size_t(kind)] = new TzrBand(kind, this);
    CompileObjects();
    CurrentRecord = 1;
    ColumnPosition = 1;
  }
  Initialised = true;
}

void TzrPage::InitDialogPage() {
  zrEngine.CurPage = this;
  int placed = 0;
  std::vector<TzrControl*> controls;
  for (TzrView* v : FObjects)
    if (auto* control = dynamic_cast<TzrControl*>(v)) controls.push_back(control);
  // No form is made for an invisible page or one without controls. Its script still runs, through
  // the branch for zero placed controls, so such a page can serve to run code before the build.
  if (!controls.empty() && Visible) {
    DialogForm = CreateForm<TForm>(nullptr);
    for (TzrControl* control : controls) {
      control->PlaceOnForm(DialogForm);
      control->SetProperty("Visible", Variant(control->Visible));
      ++placed;
    }
  }
  if (placed == 0) {
    ExecuteScript(Script());
    return;
  }
  // The progress window is hidden while the dialog is up, and its former state is remembered so
  // that it is shown again only if it was visible. A failure here is swallowed, as it must not
  // keep the dialog from appearing.
  TzrProgressWindow* progress = nullptr;
  bool progressShown = false;
  try {
    progress = Report->ShownProgressWindow();
    if (progress != nullptr) {
      progressShown = progress->IsShowing();
      progress->SetShowing(false);
    }
  } catch (const Exception&) {
  }
  DialogForm->SetBorderStyle(BorderStyle == 2 ? bsSizeable : bsDialog);
  DialogForm->SetCaption(Caption);
  DialogForm->SetColor(Color);
  DialogForm->SetBounds(FormLeft, FormTop, FormWidth, FormHeight);
  DialogForm->SetPosition(Position == 0 ? poDesigned : poScreenCenter);
  // Both fields are cleared before the activation script runs, so a result left from an earlier
  // build cannot be mistaken for a decision of this script.
  DialogResultSet = false;
  DialogResult = 0;
  // The activation script may decide the result before the form is shown.
  RunActivateScript(nullptr);
  // When the script has set a result, ShowModal is skipped and the user never sees the form.
  int result = DialogResultSet ? DialogResult : DialogForm->ShowModal();
  // mrCancel cancels from either source. A result of 0 counts as a cancel only when the script set
  // it, not when it comes from ShowModal.
  zrEngine.DialogCancelled = result == mrCancel || (DialogResultSet && result == 0);
  if (progress != nullptr && progressShown) progress->SetShowing(true);
}

// A failing script is reported as a build error and goes no further, so InitDialogPage carries on
// and still shows the form if no result was set.
void TzrPage::RunActivateScript(TObject*) {
  try {
    ExecuteScript(Script());
  } catch (const Exception& E) {
    ReportBuildError(E);
  }
}

// Works in stages that depend on each other: prepare the objects, fill the cross bands, fill the
// horizontal bands, order the chains, then link bands by position and by name. It changes the
// objects themselves, since conditions and scripts are replaced by their compiled form and
// positions become relative to a band, so it must start from objects in their template state.
void TzrPage::CompileObjects() {
  TzrInterpretator* interpreter = zrGlobals().Interpreter();
  TzrParser* parser = zrGlobals().Parser();
  for (TzrView* v : FObjects) {
    // Bands are skipped when Placed is cleared further down; for other objects the flag means that
    // a horizontal band, or none yet, has taken them.
    v->PreparedRecord = true;
    if (auto* memo = dynamic_cast<TzrMemoView*>(v))
      if (!memo->HighlightCondition.empty()) memo->HighlightCondition = parser->ConvertToPostfix(memo->HighlightCondition);
    if (v->Flags & zrvfPrintListener) zrGlobals().ScratchObjects()->Add(v);
    if (v->ObjectKind != zrKindBand) v->Placed = false;
    v->CrossBand = nullptr;
    if (v->Script()->Count() > 0) {
      // A script that does not compile is a build error naming its object, not a silent skip.
      zrEngine.CurView = v;
      try {
        // Source and target are the same list, so the object's script text is replaced by its
        // compiled code. If compiling fails, the method returns after the report and the bands
        // stay empty.
        interpreter->CompileScript(v->Script(), v->Script(), zrGlobals().ScratchList());
      } catch (const Exception& E) {
        ReportBuildError(E);
        return;
      }
    }
    if (auto* sub = dynamic_cast<TzrSubReportView*>(v))
      if (Report != nullptr && sub->SubPage >= 0 && sub->SubPage < Report->Pages()->Count())
        Report->Pages()->Pages(sub->SubPage)->Skip = true;
  }
  zrEngine.CurView = nullptr;

  auto fillBand = [&](TzrBand* band, TzrBandView* view) {
    band->Lines->Assign(view->Memo());
    band->Script->Assign(view->Script());
    band->View = view;
    band->Flags = view->Flags;
    band->Visible = view->Visible;
    band->Name = view->Name;
    band->Left = view->Left;
    band->Width = view->Width;
    // The back link is more than a convenience: the ordering step below reads Parent to find the
    // band each band object made.
    view->Parent = band;
  };

  // Cross-tab bands run down the page.
  bool hasCross = false;
  for (TzrView* v : FObjects) {
    auto* view = dynamic_cast<TzrBandView*>(v);
    if (view == nullptr || !IsCrossKind(view->BandType())) continue;
    TzrBand* band = FBands[std::size_t(view->BandType())];
    fillBand(band, view);
    band->AssignDataSource(view->FormatText);
    hasCross = true;
  }
  if (hasCross)
    for (int kind = btCrossHeader; kind <= btCrossFooterKind; ++kind) {
      TzrBand* band = FBands[std::size_t(kind)];
      if (band->View == nullptr) continue;
      // An object must fit wholly within the band's width. With a band at 200 and 100 wide, an
      // object at 220 and 60 wide ends at 280 and is taken, its Left becoming 20. Placed stays
      // false on purpose of the next stage, where a horizontal band takes the same object by its
      // Top.
      for (TzrView* v : FObjects) {
        if (v->ObjectKind == zrKindBand || v->Placed) continue;
        if (v->Left >= band->Left && v->Left + v->Width <= band->Left + band->Width) {
          v->Left -= band->Left;
          v->CrossBand = band;
          band->Objects.push_back(v);
        }
      }
    }

  // Horizontal bands, each taking the objects whose top edge lies on it.
  for (int kind = 0; kind < btNoneKind; ++kind) {
    if (IsCrossKind(kind)) continue;
    for (TzrView* v : FObjects) {
      auto* view = dynamic_cast<TzrBandView*>(v);
      if (view == nullptr || view->BandType() != kind) continue;
      TzrBand* band = FBands[std::size_t(kind)];
      // The first band object of a kind uses the band InitReport made; each further one appends a
      // new band to the chain. This order is provisional and is replaced by the order of top edges
      // below.
      if (band->View != nullptr) {
        TzrBand* last = band;
        while (last->Next != nullptr) last = last->Next;
        last->Next = new TzrBand(kind, this);
        band = last->Next;
      }
      fillBand(band, view);
      band->Top = view->Top;
      band->Height = view->Height;
      band->ColumnCounter = 1;
      band->AssignDataSource(view->FormatText);
      band->Stretched = (view->Flags & zrbfStretched) != 0;
      band->PrintIfSubsetEmpty = (view->Flags & zrbfPrintIfSubsetEmpty) != 0;
      band->PrintChildIfInvisible = (view->Flags & zrbfPrintChildIfInvisible) != 0;
      // A page printed through a sub-report does not get these two flags, whatever its band
      // objects say.
      band->FormNewPage = !Skip && (view->Flags & zrbfFormNewPage) != 0;
      band->Breaked = !Skip && (view->Flags & zrbfBreaked) != 0;
      auto take = [&](TzrView* o) {
        // Both ends are inclusive. For a band at 100 with height 50, an object at 150 is still
        // taken and its Top becomes 50. Where two bands touch or overlap, the one handled first
        // wins, because Placed keeps the object from being taken again.
        if (o->Top >= band->Top && o->Top <= band->Top + band->Height) {
          o->Top -= band->Top;
          o->Placed = true;
          band->Objects.push_back(o);
        }
      };
      // Three rounds fix the order within the band: ordinary objects first, then those shared with
      // a cross band, and sub-reports outside cross bands last.
      for (TzrView* o : FObjects)
        if (o->ObjectKind != zrKindBand && !o->Placed && o->CrossBand == nullptr && o->ObjectKind != zrKindSubReport)
          take(o);
      for (TzrView* o : FObjects)
        if (o->ObjectKind != zrKindBand && !o->Placed && o->CrossBand != nullptr) take(o);
      for (TzrView* o : FObjects)
        if (o->ObjectKind == zrKindSubReport && !o->Placed && o->CrossBand == nullptr) take(o);
    }
  }

  // Each chain in the page's order of bands (by top edge), by which bands are found by name too;
  // the first band knows the last.
  FBandEntries.clear();
  // FBandEntries and FEntryBands run in parallel: the same index gives a band object's description
  // and its band. FBandOrder holds indexes into both, so the three must be rebuilt and cleared
  // together.
  FEntryBands.clear();
  for (TzrView* v : FObjects)
    if (auto* view = dynamic_cast<TzrBandView*>(v)) {
      bool made = view->BandType() >= 0 && view->BandType() < btNoneKind;
      FBandEntries.push_back({view->BandType(), view->Top, view->Name});
      FEntryBands.push_back(made ? view->Parent : nullptr);
    }
  FBandOrder = zrPageBandOrder(FBandEntries);
  for (int kind = 0; kind < btNoneKind; ++kind) {
    std::vector<TzrBand*> chain;
    for (std::size_t i : FBandOrder)
      if (FBandEntries[i].Kind == kind) chain.push_back(FEntryBands[i]);
    if (chain.empty()) chain.push_back(FBands[std::size_t(kind)]);  // the kind's band without a band object
    // All links are rewritten, since the new head may be a band that stood further down before.
    // Last is set on the head only and is null on the others.
    for (std::size_t i = 0; i < chain.size(); ++i) {
      chain[i]->Next = i + 1 < chain.size() ? chain[i + 1] : nullptr;
      chain[i]->Prev = i > 0 ? chain[i - 1] : nullptr;
      chain[i]->Last = nullptr;
    }
    FBands[std::size_t(kind)] = chain.front();
    chain.front()->Last = chain.back();
  }

  // Objects lying on no band are collected here. Their Top stays relative to the page, which is
  // why this band starts at 0. Objects that belong to a cross band are left out.
  TzrBand* none = FBands[btNoneKind];
  none->Top = 0;
  for (TzrView* o : FObjects)
    if (o->ObjectKind != zrKindBand && !o->Placed && o->CrossBand == nullptr) none->Objects.push_back(o);

  for (const auto& level : kLevels) PairHeadersAndFooters(level[0], level[1], level[2]);

  // Groups: the innermost header (lowest on the page) with the innermost footer (highest).
  std::vector<TzrBand*> headers, footers;
  for (TzrBand* b = FBands[btGroupHeader]; b != nullptr; b = b->Next)
    if (b->View != nullptr) headers.push_back(b);
  for (TzrBand* b = FBands[btGroupFooter]; b != nullptr; b = b->Next)
    if (b->View != nullptr) footers.push_back(b);
  // Headers are matched from the bottom up and footers from the top down, so groups nest. With
  // headers at 50 and 80 and footers at 200 and 230, the header at 80 gets the footer at 200 and
  // the one at 50 gets 230. If there are more headers than footers, the outermost stay without
  // one.
  for (std::size_t i = 0; i < headers.size() && i < footers.size(); ++i)
    headers[headers.size() - 1 - i]->Footer = footers[i];
  TzrBand* firstMaster = FBands[btMasterDataKind]->View != nullptr ? FBands[btMasterDataKind] : nullptr;
  if (firstMaster != nullptr)
    for (TzrBand* header : headers) {
      TzrBand* data = nullptr;
      String master = header->View->Master;
      // A header may name its data band; an empty or unknown name, or one that is not a data band,
      // falls back to the first master band. The lookup needs the entries built above, so this
      // step cannot move before the ordering.
      if (!master.empty()) data = FindBand(master);
      if (data == nullptr || !data->IsDataBand()) data = firstMaster;
      header->DataBand = data;
      // Appends the header to the data band's list of groups. As headers come in page order,
      // FirstGroup is the outermost group and LastGroup the innermost.
      header->PrevGroup = data->LastGroup;
      header->NextGroup = nullptr;
      if (data->LastGroup != nullptr)
        data->LastGroup->NextGroup = header;
      else
        data->FirstGroup = header;
      data->LastGroup = header;
    }

  for (int kind = 0; kind < btNoneKind; ++kind)
    for (TzrBand* b = FBands[std::size_t(kind)]; b != nullptr; b = b->Next)
      if (b->View != nullptr && !b->View->ChildBand.empty()) b->Child = FindBand(b->View->ChildBand);

  // A cross data source list: "Band=Source;" pairs give bands their own cross-tab columns.
  TzrBand* crossData = FBands[btCrossDataKind];
  if (crossData->View != nullptr && crossData->View->FormatText.find(';') != String::npos) {
    TStringList pairs;
    // For example, "Band1=Source1;Band2=Source2" gives two bands a column source each. Parts
    // without an equals sign are skipped, and spaces around names are trimmed.
    SplitSemicolonList(crossData->View->FormatText, &pairs);
    for (int i = 0; i < pairs.Count(); ++i) {
      String pair = pairs[i];
      std::size_t eq = pair.find('=');
      if (eq == String::npos) continue;
      String bandName = Trim(pair.substr(0, eq));
      String sourceName = Trim(pair.substr(eq + 1));
      for (int kind = btMasterHeader; kind <= btChild; ++kind)
        for (TzrBand* b = FBands[std::size_t(kind)]; b != nullptr; b = b->Next) {
          if (b->View == nullptr || !AnsiSameText(b->View->Name, bandName)) continue;
          // An owned source is deleted before ResolveDataSource overwrites the pointer; otherwise
          // the old one would leak when a band is named twice.
          if (b->OwnsCrossDataSource) delete b->CrossDataSource;
          ResolveDataSource(sourceName, b->CrossDataSource, b->OwnsCrossDataSource);
        }
    }
  }

  // At least one column is needed, as the next line divides by the count. With offsets 30 and 750,
  // three columns and a gap of 15, the width is (720 - 30) / 3 = 230; a remainder is dropped.
  if (Columns <= 0) Columns = 1;
  ColumnWidth = (RightOffset() - LeftOffset() - (Columns - 1) * ColumnGap) / Columns;
}

// Pairs by position within one data level, and relies on the chains being in order of top edge
// already. Without a data band of that level nothing is linked.
void TzrPage::PairHeadersAndFooters(int HeaderKind, int DataKind, int FooterKind) {
  std::vector<TzrBand*> data;
  for (TzrBand* b = FBands[std::size_t(DataKind)]; b != nullptr; b = b->Next)
    if (b->View != nullptr) data.push_back(b);
  if (data.empty()) return;
  for (TzrBand* h = FBands[std::size_t(HeaderKind)]; h != nullptr; h = h->Next) {
    if (h->View == nullptr) continue;
    // A header goes to the first data band starting strictly below its bottom edge: a header at 40
    // with height 20 matches a band at 61 but not at 60. If several headers reach the same data
    // band, the band keeps the first, though each header still points to it.
    for (TzrBand* d : data)
      if (d->Top > h->Top + h->Height) {
        if (d->Header == nullptr) d->Header = h;
        h->DataBand = d;
        break;
      }
  }
  for (TzrBand* f = FBands[std::size_t(FooterKind)]; f != nullptr; f = f->Next) {
    if (f->View == nullptr) continue;
    // The search runs upwards for the nearest data band that ends at or above the footer. With
    // bands ending at 120 and 180, a footer at 200 gets the second. If none ends above it, the
    // last data band is used.
    TzrBand* match = data.back();
    for (auto it = data.rbegin(); it != data.rend(); ++it)
      if ((*it)->Top + (*it)->Height <= f->Top) {
        match = *it;
        break;
      }
    if (match->Footer == nullptr) match->Footer = f;
    f->DataBand = match;
  }
}

// Gives null for an unknown name and also for a band object whose kind is out of range, as its
// entry holds no band. Before the ordering step in CompileObjects the lists are empty.
TzrBand* TzrPage::FindBand(const String& BandName) const {
  int found = zrFindBand(FBandEntries, FBandOrder, BandName);
  return found < 0 ? nullptr : FEntryBands[std::size_t(found)];
}

// The engine's current band may belong to another page, in which case there is no answer for this
// one.
TzrBand* TzrPage::CurrentMasterBand() const {
  TzrBand* band = zrEngine.CurBand;
  if (band == nullptr || band->Page != this) return nullptr;
  if (band->DataSource != nullptr) return band;
  TzrBand* first = FBands[std::size_t(band->Kind)];
  return first != nullptr ? first : band;
}

void TzrPage::PrepareObjects() {
  if (Report->TwoPassBuild() && Report->FinalPass) return;
  TzrDataDictionary* dictionary = Report->Dictionary();
  Report->PreparingObjects = true;
  // The guard clears the flag on every way out, including an exception.
  TScopeGuard prepared([this] { Report->PreparingObjects = false; });
  {
    for (TzrBand* first : FBands)
      for (TzrBand* band = first; band != nullptr; band = band->Next)
        for (TzrView* v : band->Objects) {
          // Bindings are reset first, so an object that matches nothing below ends up unbound
          // instead of keeping the field of an earlier build.
          v->BoundDataSet = nullptr;
          v->BoundFieldName.clear();
          v->BoundFieldIndex = -1;
          String text = Trim(JoinLines(v->Memo()));
          if (text.size() <= 2 || text[0] != '[') continue;
          if (auto* memo = dynamic_cast<TzrMemoView*>(v); memo != nullptr && (memo->Flags & zrmfTextOnly)) continue;
          // The text up to the last closing bracket is the reference: in "[Customers.Name]" the
          // bracket is at index 15, so 14 characters from index 1 give "Customers.Name".
          std::size_t close = text.rfind(']');
          if (close == String::npos || close < 1) continue;
          String reference = text.substr(1, close - 1);
          TDataSet* dataSet = nullptr;
          String field;
          if (dictionary->CachedField(reference, dataSet, field)) {
            v->BoundDataSet = dataSet;
            v->BoundFieldName = field;
            continue;
          }
          // If the dictionary has no such field, a default data set may be offered for the
          // resolver to start from: that of the object's data band, or the report's own when the
          // band has none. Sources other than TzrDBDataSet supply no default.
          if (Report->UseDefaultDataSetName()) {
            TzrBand* data = band->IsDataBand() ? band : band->DataBand;
            TzrDataset* source = data != nullptr ? data->DataSource : Report->Dataset();
            if (auto* db = dynamic_cast<TzrDBDataSet*>(source)) dataSet = db->ResolveDataSet();
          }
          try {
            // A reference that cannot be resolved is not an error at this point; the object is
            // simply left unbound.
            ResolveFieldReference(reference, dataSet, field);
          } catch (const Exception&) {
            dataSet = nullptr;
          }
          if (dataSet != nullptr && !field.empty()) {
            v->BoundDataSet = dataSet;
            v->BoundFieldName = field;
          }
        }

    // Aggregates register in the data bands they accumulate over.
    const int kCommon[] = {btPageFooter, btColumnFooter, btMasterFooter, btGroupFooter, btReportSummary};
    // Registers the aggregates of every footer and summary band that may total over the given data
    // band. The extra kinds add the footer of the level itself. A child of the first band in each
    // chain is included too, as totals can stand there.
    auto collect = [&](TzrBand* data, std::initializer_list<int> extra) {
      std::vector<int> kinds(std::begin(kCommon), std::end(kCommon));
      kinds.insert(kinds.end(), extra.begin(), extra.end());
      for (int kind : kinds) {
        TzrBand* first = FBands[std::size_t(kind)];
        if (first == nullptr) continue;
        for (TzrBand* b = first; b != nullptr; b = b->Next)
          if (b->View != nullptr) b->CollectAggregates(data);
        if (first->Child != nullptr) first->Child->CollectAggregates(data);
      }
    };
    try {
      for (TzrBand* b = FBands[btMasterDataKind]; b != nullptr && b->View != nullptr; b = b->Next) {
        collect(b, {});
        // Stops before a following master band without a data source, after the current one has
        // been registered.
        if (b->Next != nullptr && b->Next->DataSource == nullptr) break;
      }
      for (TzrBand* b = FBands[btDetailDataKind]; b != nullptr && b->View != nullptr; b = b->Next) collect(b, {btDetailFooter});
      for (TzrBand* b = FBands[btSubDetailDataKind]; b != nullptr && b->View != nullptr; b = b->Next)
        collect(b, {btSubDetailFooter});
      TzrBand* cross = FBands[btCrossDataKind];
      if (cross != nullptr && cross->View != nullptr) {
        TzrBand* footer = FBands[btCrossFooterKind];
        if (footer != nullptr && footer->View != nullptr) footer->CollectAggregates(cross);
      }
    } catch (const Exception& E) {
      // Collection is switched off before the error is reported, since the exception may have left
      // it pointing at a band.
      Report->SetAggregateCollection(nullptr, nullptr);
      ReportBuildError(E);
    }
  }
}

// The entry lists only borrow their band pointers, so they are emptied together with the bands.
// Heads are set to null, which makes a second call harmless.
void TzrPage::FreeBands() {
  FBandEntries.clear();
  FBandOrder.clear();
  FEntryBands.clear();
  for (TzrBand*& first : FBands) {
    delete first;
    first = nullptr;
  }
}

// The first of two passes leaves everything in place for the final one. This is the counterpart of
// the early return in InitReport, and both conditions must change together.
void TzrPage::DoneReport() {
  if (Report->TwoPassBuild() && !Report->FinalPass) return;
  if (Initialised) {
    if (PageType == ptDialog) {
      if (DialogForm != nullptr) {
        // Controls are taken off the form before it is freed: a parent window takes its children
        // down with it, while the page's objects still hold these controls.
        for (TzrView* v : FObjects)
          if (auto* control = dynamic_cast<TzrControl*>(v); control != nullptr && control->Control() != nullptr)
            control->Control()->SetParent(nullptr);
        DialogForm->Free();
        DialogForm = nullptr;
      }
    } else {
      FreeBands();
    }
  }
  Initialised = false;
}

// PlayFrom is a position within the records, so it has to return to 0 when they go.
void TzrPage::ClearRecords() {
  FRecords.clear();
  PlayFrom = 0;
}

void TzrPage::ResetBandLines(TzrBand* Band, int N) {
  Band->LocalLine = N;
  Band->RunningLine = N;
}

// ---- TzrPages

TzrPages::~TzrPages() { Clear(); }

TzrPage* TzrPages::Pages(int Index) const {
  if (Index < 0 || Index >= Count()) throw EListError("Indice de page hors limites ("_a + IntToStr(Index) + ")");
  return FPages[std::size_t(Index)].get();
}

// The list owns the page. Since each page is allocated separately, the returned pointer stays
// valid while the list grows, until Clear or the list's destructor deletes the page.
TzrPage* TzrPages::Add() {
  FPages.push_back(std::make_unique<TzrPage>(Report));
  return FPages.back().get();
}

void TzrPages::Clear() { FPages.clear(); }

void TzrPages::PaintAlignedObjects() {
  TCanvas* canvas = zrGlobals().ScratchBitmap()->Canvas();
  for (auto& page : FPages) {
    zrEngine.CurPage = page.get();
    for (int i = 0; i < page->ObjectCount(); ++i) {
      TzrView* v = page->Objects(i);
      if (v->BandAlign != baNone) v->PaintOnCanvas(canvas);
    }
  }
  // The current page is left null, not restored, so a caller that had one must set it again.
  zrEngine.CurPage = nullptr;
}
