// This file implements the band marker, sub-report, picture, line and dialog-control views: their
// properties, drawing, records and XML elements.
#include "ZR_ClassViews.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "DataSet.h"
#include "Field.h"
#include "FileUtils.h"
#include "StrUtils.h"
#include "TextOrder.h"
#include "Streams.h"
#include "ZR_ClassBand.h"
#include "ZR_ClassFactory.h"
#include "ZR_ClassGlobals.h"
#include "ZR_ClassMemo.h"
#include "ZR_ClassPage.h"
#include "ZR_ClassReport.h"
#include "ZR_DBRel.h"
#include "ZR_DSet.h"
#include "ZR_Utils.h"
// The class library's windows come last: the API macros they bring do not reach the declarations
// above.
#include "Controls.h"
#include "Forms.h"
#include "Jpeg.h"

// Implements the band markers, sub-reports, pictures, lines and dialog controls of a report. Their
// paint methods share one frame: PrepareDrawing, ComputeDrawRect, the view's own drawing,
// RestoreCoordinates; sizes set before ComputeDrawRect therefore last, while its zoomed values do
// not. Properties, records and XML mostly extend the base view by calling it first; the band's XML
// element is written on its own. A band view works on two levels: its own stored fields and,
// during a run, the band object in Parent, to which property changes are passed on.
// RegisterBuiltInViews ties the concrete classes to their object kinds.
VELBOR_IMPLEMENT_CLASS(TzrBandView)
VELBOR_IMPLEMENT_CLASS(TzrSubReportView)
VELBOR_IMPLEMENT_CLASS(TzrPictureView)
VELBOR_IMPLEMENT_CLASS(TzrLineView)
VELBOR_IMPLEMENT_ABSTRACT_CLASS(TzrControl)

void RegisterBuiltInViews() {
  // The classes are registered on the first call; later calls return at once.
  static bool done = false;
  if (done) return;
  done = true;
  SetBuiltInObjectClass(zrKindMemo, TzrMemoView::StaticClass());
  SetBuiltInObjectClass(zrKindPicture, TzrPictureView::StaticClass());
  SetBuiltInObjectClass(zrKindBand, TzrBandView::StaticClass());
  SetBuiltInObjectClass(zrKindSubReport, TzrSubReportView::StaticClass());
  SetBuiltInObjectClass(zrKindLine, TzrLineView::StaticClass());
}

namespace {

// Relies on the cross-band types being numbered without a gap from btCrossHeader to
// btCrossFooterKind.
bool IsCrossBandType(int Type) { return Type >= btCrossHeader && Type <= btCrossFooterKind; }

// The band types that list each option, by Flags bit.
struct TBandOption {
  const char* Name;
  // The bit of the view's Flags that SetProperty writes and GetProperty tests for this name.
  int Bit;
  // Only ListProperties looks at the types; setting or reading an option by name works on a band
  // of any type.
  std::vector<int> Types;
};

// The type numbers are the indexes of kBandElements. PrintIfSubsetEmpty, for example, is listed
// for 5 and 8, whose elements are TzrxMasterData and TzrxDetailData.
const TBandOption kBandOptions[] = {
    {"Stretched", zrbfStretched, {0, 1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 16, 17, 18, 21}},
    {"FormNewPage", zrbfFormNewPage, {0, 1, 5, 6, 8, 9, 11, 12, 16}},
    {"PrintIfSubsetEmpty", zrbfPrintIfSubsetEmpty, {5, 8}},
    {"Breaked", zrbfBreaked, {0, 1, 4, 5, 6, 7, 8, 9, 10, 11, 12, 16, 17, 21}},
    {"OnFirstPage", zrbfOnFirstPage, {2, 3}},
    {"OnLastPage", zrbfOnLastPage, {3}},
    {"RepeatHeader", zrbfRepeatHeader, {4, 7, 10, 16, 18}},
};

bool Lists(const TBandOption& Option, int Type) {
  for (int t : Option.Types)
    if (t == Type) return true;
  return false;
}

// Indexed by band type, so the order must follow the type numbers. Several types share one element
// name, and a null entry means the type has no element and SaveToXml writes nothing for it.
const char* const kBandElements[zrBandTypeCount] = {
    "TzrxReportTitle", "TzrxReportSummary", "TzrxPageHeader", "TzrxPageFooter", "TzrxHeader", "TzrxMasterData",
    "TzrxFooter", "TzrxHeader", "TzrxDetailData", "TzrxFooter", "TzrxHeader", "TzrxSubDetailData", "TzrxFooter",
    "TzrxOverlay", "TzrxColumnHeader", "TzrxColumnFooter", "TzrxGroupHeader", "TzrxGroupFooter", nullptr, nullptr,
    nullptr, "TzrxChild", nullptr};

void SetBit(int& Flags, int Bit, bool On) { Flags = On ? (Flags | Bit) : (Flags & ~Bit); }

}  // namespace

// ---- TzrBandView

TzrBandView::TzrBandView() {
  ObjectKind = zrKindBand;
  NameStem = "Band";
  FormatCode = 0;
  Flags = 48;
}

// Measures the name in the same font that PaintOnCanvas uses, on a scratch bitmap, so it needs no
// target canvas. PaintOnCanvas and GetClipRegion both call it and so agree on the tab's size. A
// name 120 wide gives 128; a short one, or a type out of range, gives 100.
int TzrBandView::TitleWidth() {
  TCanvas* canvas = zrGlobals().ScratchBitmap()->Canvas();
  canvas->Font()->SetName("Arial");
  canvas->Font()->SetSize(8);
  int type = BandType();
  String name = type >= 0 && type < zrBandTypeCount ? zrGlobals().BandNames[std::size_t(type)] : String();
  return std::max(100, canvas->TextWidth(name) + 8);
}

void TzrBandView::ListProperties() {
  TzrView::ListProperties();
  int type = BandType();
  if (type != btPageFooter) {
    String children;
    // The names are collected only outside a run. During a run the property is still entered, but
    // with no choices.
    if (!zrEngine.Running && zrEngine.CurPage != nullptr) {
      TzrPage* page = zrEngine.CurPage;
      for (int i = 0; i < page->ObjectCount(); ++i) {
        auto* band = dynamic_cast<TzrBandView*>(page->Objects(i));
        // The band itself is left out, so it is not offered as its own child.
        if (band != nullptr && band != this && band->BandType() == btChild) children += band->Name + ";";
      }
    }
    EnterChoiceProperty("ChildBand", children, {});
    EnterProperty("PrintChildIfInvisible", zrpkBoolean);
  }
  for (const TBandOption& option : kBandOptions)
    if (Lists(option, type)) EnterProperty(option.Name, zrpkBoolean);
  if (type == btCrossDataKind) EnterProperty("DataSource", zrpkEditor);
  // These three types are the ones that take a data source and print in columns, so the column
  // measures are entered for them alone.
  if (type == btMasterDataKind || type == btDetailDataKind || type == btSubDetailDataKind) {
    EnterProperty("Columns", zrpkInteger);
    EnterProperty("ColumnWidth", zrpkPosition);
    EnterProperty("ColumnGap", zrpkPosition);
    EnterProperty("DataSource", zrpkEditor);
  }
  if (type == btGroupHeader) {
    EnterProperty("Condition", zrpkText);
    String masters;
    // As with ChildBand, the choices come from the page being worked on; here they are the names
    // of the three kinds of data band.
    if (!zrEngine.Running && zrEngine.CurPage != nullptr) {
      TzrPage* page = zrEngine.CurPage;
      for (int i = 0; i < page->ObjectCount(); ++i) {
        auto* band = dynamic_cast<TzrBandView*>(page->Objects(i));
        if (band != nullptr && band != this &&
            (band->BandType() == btMasterDataKind || band->BandType() == btDetailDataKind ||
             band->BandType() == btSubDetailDataKind))
          masters += band->Name + ";";
      }
    }
    EnterChoiceProperty("Master", masters, {});
  }
  EnterProperty("EOF", zrpkScript);
  // The record is renamed in place, so it keeps its kind, its editor and its position in the list.
  if (TzrPropRec* memo = FindProperty("Memo")) memo->Name = "OnBeforePrint";
}

void TzrBandView::SetProperty(const String& PropName, const Variant& Value) {
  TzrView::SetProperty(PropName, Value);
  String n = AnsiUpperCase(PropName);
  // During a run the view only describes the band; the band object in Parent does the printing.
  // Changes made by a script must reach that object too, or they would not show in the current
  // build.
  bool running = zrEngine.Running && Parent != nullptr;
  if (n == "CHILDBAND") {
    if (running) {
      TzrView* child = Parent->Page->FindObjectByName(VarToStr(Value));
      // The name leads to a view, and that view's Parent is the band to be chained. A name that is
      // not found removes the child from the running band, yet is stored in ChildBand below all
      // the same.
      Parent->Child = child != nullptr ? child->Parent : nullptr;
    }
    ChildBand = VarToStr(Value);
  } else if (n == "MASTER") {
    Master = VarToStr(Value);
  } else if (n == "CONDITION") {
    // A group header keeps its condition in FormatText. The running band works with the converted
    // form, so that has to be renewed whenever the text changes.
    FormatText = VarToStr(Value);
    if (running) Parent->GroupCondition = zrGlobals().Parser()->ConvertToPostfix(FormatText);
  } else if (n == "COLUMNS") {
    Columns = Value.AsInteger();
  } else if (n == "COLUMNGAP") {
    ColumnGap = Value.AsInteger();
  } else if (n == "COLUMNWIDTH") {
    ColumnWidth = Value.AsInteger();
  } else if (n == "NEWCOLUMNAFTER") {
    NewColumnAfter = Value.AsInteger();
  } else if (n == "DATASOURCE") {
    if (running) {
      // The old data sets are released before the new source is assigned. Outside a run this
      // property changes nothing here.
      Parent->ReleaseDataSets();
      Parent->AssignDataSource(VarToStr(Value));
    }
  } else {
    for (const TBandOption& option : kBandOptions)
      if (n == AnsiUpperCase(option.Name) && option.Bit != zrbfStretched) SetBit(Flags, option.Bit, Value.AsBoolean());
    if (n == "PRINTCHILDIFINVISIBLE") SetBit(Flags, zrbfPrintChildIfInvisible, Value.AsBoolean());
    // The running band has its own Breaked, set beside the flag; GetProperty reads that one during
    // a run.
    if (n == "BREAKED" && running) Parent->Breaked = Value.AsBoolean();
  }
  // The base call at the top has stored these values in the view already; here they are repeated
  // on the running band, which GetProperty asks first.
  if (running) {
    if (n == "LEFT") Parent->Left = Value.AsInteger();
    else if (n == "TOP") Parent->Top = Value.AsInteger();
    else if (n == "WIDTH") Parent->Width = Value.AsInteger();
    else if (n == "HEIGHT") Parent->Height = Value.AsInteger();
    else if (n == "VISIBLE") Parent->Visible = Value.AsBoolean();
  }
}

Variant TzrBandView::GetProperty(const String& PropName) {
  String n = AnsiUpperCase(PropName);
  // The band may have been moved or resized while printing, so its own values are returned and the
  // view's stored ones are bypassed.
  if (zrEngine.Running && Parent != nullptr) {
    if (n == "LEFT") return Variant(Parent->Left);
    if (n == "TOP") return Variant(Parent->Top);
    if (n == "WIDTH") return Variant(Parent->Width);
    if (n == "HEIGHT") return Variant(Parent->Height);
    if (n == "VISIBLE") return Variant(Parent->Visible);
  }
  Variant result = TzrView::GetProperty(PropName);
  // An empty value means the base does not know the name; anything else is final, so a name the
  // base answers never reaches the lines below.
  if (!VarIsEmpty(result)) return result;
  if (n == "CHILDBAND") return Variant(ChildBand);
  if (n == "MASTER") return Variant(Master);
  if (n == "EOF") {
    // A band without data source is not at an end.
    TzrDataset* source = Parent != nullptr ? Parent->DataSource : nullptr;
    return Variant(source != nullptr && source->Eof());
  }
  for (const TBandOption& option : kBandOptions)
    if (n == AnsiUpperCase(option.Name)) {
      if (n == "BREAKED" && zrEngine.Running && Parent != nullptr) return Variant(Parent->Breaked);
      return Variant((Flags & option.Bit) != 0);
    }
  if (n == "PRINTCHILDIFINVISIBLE") return Variant((Flags & zrbfPrintChildIfInvisible) != 0);
  if (n == "CONDITION") return Variant(FormatText);
  if (n == "COLUMNS") return Variant(Columns);
  if (n == "COLUMNGAP") return Variant(ColumnGap);
  if (n == "NEWCOLUMNAFTER") return Variant(NewColumnAfter);
  if (n == "COLUMNWIDTH") return Variant(ColumnWidth);
  // Still empty here, which tells the caller that the name is unknown.
  return result;
}

void TzrBandView::CallMethod(const String& Method, Variant& Result, const Variant& Arg1, const Variant& Arg2,
                             const Variant& Arg3) {
  TzrView::CallMethod(Method, Result, Arg1, Arg2, Arg3);
  TzrDataset* source = Parent != nullptr ? Parent->DataSource : nullptr;
  // A band without a data source has no rows to move through, so the three methods below do
  // nothing for it.
  if (source == nullptr) return;
  String n = AnsiUpperCase(Method);
  if (n == "NEXT") source->Next();
  else if (n == "PRIOR") source->Prior();
  else if (n == "FIRST") source->First();
}

void TzrBandView::PaintOnCanvas(TCanvas* ACanvas) {
  // Set before ComputeDrawRect saves the frame width, so the value 1 stays in the view after
  // painting.
  FrameWidth = 1;
  TzrPage* page = zrEngine.CurPage;
  if (page != nullptr) {
    // A cross band covers the whole height of the page, any other its whole width. These are
    // lasting changes as well, since RestoreCoordinates brings back what was set here.
    if (IsCrossBandType(BandType())) {
      Top = 0;
      Height = page->PrintArea.PageHeight;
    } else {
      Left = 0;
      Width = page->PrintArea.PageWidth;
    }
  }
  PrepareDrawing(ACanvas);
  ComputeDrawRect();
  TBrush* brush = ACanvas->Brush();
  brush->SetBitmap(zrGlobals().CheckerBitmap());
  ACanvas->FillRect(PaintRect);
  // The checker bitmap is shared through the globals, so it is detached from the brush after use.
  // The clear brush then lets Rectangle draw just the outline over the pattern.
  brush->SetBitmap(nullptr);
  brush->SetStyle(bsClear);
  TPen* pen = ACanvas->Pen();
  pen->SetColor(clBtnFace);
  pen->SetWidth(1);
  pen->SetStyle(psSolid);
  ACanvas->Rectangle(PaintRect);
  if (Columns > 1 && page != nullptr) {
    pen->SetColor(clBlack);
    pen->SetStyle(psDot);
    for (int c = 0; c < Columns; ++c) {
      // With a left offset of 20, a column width of 100 and a gap of 10 the columns start at 20,
      // 130 and 240.
      int x = page->LeftOffset() + c * (ColumnWidth + ColumnGap);
      ACanvas->Rectangle(x, Top, x + ColumnWidth, Top + Height);
    }
    pen->SetStyle(psSolid);
  }
  int type = BandType();
  String name = type >= 0 && type < zrBandTypeCount ? zrGlobals().BandNames[std::size_t(type)] : String();
  ACanvas->Font()->SetName("Arial");
  ACanvas->Font()->SetSize(8);
  ACanvas->Font()->SetColor(clBlack);
  int tw = TitleWidth();
  if (IsCrossBandType(type)) {
    brush->SetColor(clBtnFace);
    // The title tab lies outside the band's rectangle, 18 wide to the left of a cross band and 18
    // high above any other. GetClipRegion repeats these numbers and must change with them.
    ACanvas->FillRect(TRect(Left - 18, Top, Left, Top + tw));
    int textWidth = ACanvas->TextWidth(name);
    TOwnedFont upward(MakeUpwardFont(ACanvas->Font()));
    // Declared after the font and therefore destroyed before it, so the font outlives its
    // selection into the canvas.
    TSelectedObject selected(ACanvas->Handle(), upward);
    SetBkMode(ACanvas->Handle(), TRANSPARENT);
    // The text runs upwards, so it starts at its lower end: a name 60 wide on a band at Top 0
    // starts at 64 and ends at 4.
    TextOutA(ACanvas->Handle(), Left - 15, Top + textWidth + 4, name.c_str(), int(name.size()));
  } else {
    brush->SetColor(clBtnFace);
    ACanvas->FillRect(TRect(Left, Top - 18, Left + tw, Top));
    brush->SetStyle(bsClear);
    ACanvas->TextOut(Left + 4, Top - 17, name);
  }
  RestoreCoordinates();
}

HRGN TzrBandView::GetClipRegion(bool Grown) {
  TRect band = Grown ? TRect(Left - 10, Top - 10, Left + Width + 10, Top + Height + 10)
                     : TRect(Left, Top, Left + Width + 1, Top + Height + 1);
  int tw = TitleWidth();
  TRect tab = IsCrossBandType(BandType()) ? TRect(Left - 18, Top, Left, Top + tw) : TRect(Left, Top - 18, Left + tw, Top);
  HRGN region = CreateRectRgn(band.Left, band.Top, band.Right, band.Bottom);
  TOwnedRegion title(CreateRectRgn(tab.Left, tab.Top, tab.Right, tab.Bottom));
  // The title tab is joined to the band's region, since it would be cut off otherwise. Grown
  // widens the band's rectangle only. The tab's own region is a local, while the joined one goes
  // to the caller.
  CombineRgn(region, region, title, RGN_OR);
  return region;
}

void TzrBandView::ApplyRecord(const TzrObjectRecord& Record) {
  TzrView::ApplyRecord(Record);
  // A record without a band part leaves the fields below as they are.
  if (!Record.Band) return;
  ChildBand = Record.Band->ChildBand;
  Columns = Record.Band->Columns;
  ColumnWidth = Record.Band->ColumnWidth;
  ColumnGap = Record.Band->ColumnGap;
  NewColumnAfter = Record.Band->NewColumnAfter;
  // Master is optional in a record; when it is absent, the present value stays.
  if (Record.Band->Master) Master = *Record.Band->Master;
}

void TzrBandView::WriteRecord(TStream* Stream) {
  // Set before the base writes its part of the record, ahead of the band's own fields.
  RecordMinor = 1;
  TzrView::WriteRecord(Stream);
  // The fields follow the base record without names or tags, so their order and sizes are the
  // format: a change here needs the same change in the reader.
  WriteCountedString(Stream, ChildBand);
  WriteI32(Stream, Columns);
  WriteI32(Stream, ColumnWidth);
  WriteI32(Stream, ColumnGap);
  WriteI32(Stream, NewColumnAfter);
  WriteCountedString(Stream, Master);
}

void TzrBandView::SaveToXml(TStream* Stream) {
  int type = BandType();
  // Nothing at all is written for a type without an element, not even an opening.
  if (type < 0 || type >= zrBandTypeCount || kBandElements[type] == nullptr) return;
  WriteXmlText(Stream, String("<") + kBandElements[type]);
  WriteXmlAttribute(Stream, "Name", Name);
  WriteXmlAttribute(Stream, "Top", IntToStr(Top));
  WriteXmlAttribute(Stream, "Height", IntToStr(Height));
  WriteXmlAttribute(Stream, "Columns", IntToStr(Columns));
  WriteXmlAttribute(Stream, "ColumnWidth", IntToStr(ColumnWidth));
  WriteXmlAttribute(Stream, "ColumnGap", IntToStr(ColumnGap));
  if (!Visible) WriteXmlAttribute(Stream, "Visible", "False");
  if (!ChildBand.empty()) WriteXmlAttribute(Stream, "Child", XmlEscapeText(ChildBand));
  if (Flags & zrbfStretched) WriteXmlAttribute(Stream, "Stretched", "True");
  if (Flags & zrbfFormNewPage) WriteXmlAttribute(Stream, "StartNewPage", "True");
  if (Flags & zrbfPrintIfSubsetEmpty) WriteXmlAttribute(Stream, "PrintIfDetailEmpty", "True");
  if (Flags & zrbfBreaked) WriteXmlAttribute(Stream, "AllowSplit", "True");
  // These two are written when their bit is off, the other options when theirs is on; an attribute
  // left out stands for the opposite.
  if ((Flags & zrbfOnFirstPage) == 0) WriteXmlAttribute(Stream, "PrintOnFirstPage", "False");
  if ((Flags & zrbfOnLastPage) == 0) WriteXmlAttribute(Stream, "PrintOnLastPage", "False");
  if (Flags & zrbfRepeatHeader) WriteXmlAttribute(Stream, "ReprintOnNewPage", "True");
  if (Flags & zrbfPrintChildIfInvisible) WriteXmlAttribute(Stream, "PrintChildIfInvisible", "True");
  // Only the handler's name is written here, made from the band's name: Band1 gives
  // Band1OnBeforePrint.
  if (Script()->Count() > 0) WriteXmlAttribute(Stream, "OnBeforePrint", Name + "OnBeforePrint");
  if (type == btMasterDataKind || type == btDetailDataKind || type == btSubDetailDataKind) {
    TComponent* owner = zrEngine.Host != nullptr ? zrEngine.Host->ReportOwner() : nullptr;
    TComponent* source = nullptr;
    // For a data band FormatText holds the path of the data source component. A path that cannot
    // be resolved only costs the attribute: the exception is swallowed and the export goes on.
    try {
      source = FormatText.empty() ? nullptr : FindComponentPath(owner, FormatText);
    } catch (const Exception&) {
    }
    if (source != nullptr) WriteXmlAttribute(Stream, "DataSetName", XmlEscapeText(source->Name()));
  }
  if (type == btGroupHeader) WriteXmlAttribute(Stream, "Condition", XmlEscapeText(FormatText));
}

// ---- TzrSubReportView

TzrSubReportView::TzrSubReportView() {
  ObjectKind = zrKindSubReport;
  NameStem = "SubReport";
}

void TzrSubReportView::PaintOnCanvas(TCanvas* ACanvas) {
  PrepareDrawing(ACanvas);
  // Set before ComputeDrawRect, so the width of 1 is what gets saved and stays in the view.
  FrameWidth = 1;
  ComputeDrawRect();
  ACanvas->Brush()->SetColor(clWhite);
  ACanvas->Brush()->SetStyle(bsSolid);
  ACanvas->Pen()->SetColor(clBlack);
  ACanvas->Pen()->SetWidth(1);
  ACanvas->Pen()->SetStyle(psSolid);
  ACanvas->Rectangle(PaintRect);
  ACanvas->Font()->SetName("Arial");
  ACanvas->Font()->SetSize(8);
  ACanvas->Font()->SetColor(clBlack);
  ACanvas->TextRect(PaintRect, Left + 2, Top + 2, Name);
  RestoreCoordinates();
}

void TzrSubReportView::ApplyRecord(const TzrObjectRecord& Record) {
  TzrView::ApplyRecord(Record);
  SubPage = Record.SubPage;
}

void TzrSubReportView::WriteRecord(TStream* Stream) {
  TzrView::WriteRecord(Stream);
  // The page index comes directly after the base record.
  WriteI32(Stream, SubPage);
}

void TzrSubReportView::SaveToXml(TStream* Stream) {
  TzrView::SaveToXml(Stream);
  // SubPage counts from 0 and the page names in the XML from 1, so 0 becomes Page1.
  WriteXmlAttribute(Stream, "Page", "Page" + IntToStr(SubPage + 1));
}

// ---- TzrPictureView

namespace {

// Stored graphic kinds.
enum { gkNone, gkBitmap, gkMetafile, gkIcon, gkJpeg };

// The result is stored in the record and read back through NewGraphic, so the order of the
// enumerators is part of the file format. An empty graphic, or one of another class, counts as
// none.
int GraphicKind(TGraphic* Graphic) {
  if (Graphic == nullptr || Graphic->Empty()) return gkNone;
  if (dynamic_cast<TBitmap*>(Graphic)) return gkBitmap;
  if (dynamic_cast<TMetafile*>(Graphic)) return gkMetafile;
  if (dynamic_cast<TIcon*>(Graphic)) return gkIcon;
  if (dynamic_cast<TJPEGImage*>(Graphic)) return gkJpeg;
  return gkNone;
}

// The inverse of GraphicKind. For gkNone or an unknown number it returns null, which ApplyRecord
// takes as no picture.
std::unique_ptr<TGraphic> NewGraphic(int Kind) {
  switch (Kind) {
    case gkBitmap: return std::make_unique<TBitmap>();
    case gkMetafile: return std::make_unique<TMetafile>();
    case gkIcon: return std::make_unique<TIcon>();
    case gkJpeg: return std::make_unique<TJPEGImage>();
    default: return nullptr;
  }
}

// Blob types are numbered apart from the stored graphic kinds, so the two must not be mixed. Any
// number other than the three named gives a bitmap.
std::unique_ptr<TGraphic> NewBlobGraphic(int BlobType) {
  switch (BlobType) {
    case btJPG: return std::make_unique<TJPEGImage>();
    case btICO: return std::make_unique<TIcon>();
    case btWMF: return std::make_unique<TMetafile>();
    default: return std::make_unique<TBitmap>();
  }
}

// Prints a bitmap as device-independent bits, which every printer driver takes.
void PrintDIBitmap(TCanvas* Canvas, const TRect& Target, TBitmap* Bitmap) {
  DIBSECTION section{};
  // Only a bitmap backed by a DIB section fills the whole structure; for another kind GetObject
  // returns fewer bytes and nothing is drawn.
  if (GetObjectA(Bitmap->Handle(), sizeof section, &section) != int(sizeof section)) return;
  BITMAPINFO info{};
  info.bmiHeader = section.dsBmih;
  // BITMAPINFO has room for the header and a single colour entry, which suits the 24-bit bitmap
  // that PaintGraphic hands over, as that needs no colour table.
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  HDC dc = Canvas->Handle();
  // For colour bitmaps shrinking drops rows and columns instead of combining their bits.
  if (!Bitmap->Monochrome()) SetStretchBltMode(dc, COLORONCOLOR);
  StretchDIBits(dc, Target.Left, Target.Top, Target.Width(), Target.Height(), 0, 0, Bitmap->Width(),
                Bitmap->Height(), section.dsBm.bmBits, &info, DIB_RGB_COLORS, SRCCOPY);
}

}  // namespace

TzrPictureView::TzrPictureView() : FPicture(std::make_unique<TPicture>()) {
  ObjectKind = zrKindPicture;
  NameStem = "Picture";
  // 5 sets bits 1 and 4; bit 1 makes PictureTarget fit the picture to the view instead of using
  // its own size.
  Flags = 5;
  // Makes the names usable in scripts that set BlobType. Each new picture view sets them again to
  // the same values.
  TzrVariables* constants = zrGlobals().Constants();
  constants->SetByName("btBMP", Variant(0));
  constants->SetByName("btJPG", Variant(1));
  constants->SetByName("btICO", Variant(2));
  constants->SetByName("btWMF", Variant(3));
}

TzrPictureView::~TzrPictureView() = default;

void TzrPictureView::ListProperties() {
  TzrView::ListProperties();
  EnterProperty("Picture", zrpkEditor);
  EnterProperty("Stretched", zrpkBoolean);
  EnterProperty("Center", zrpkBoolean);
  EnterProperty("KeepAspect", zrpkBoolean);
  EnterProperty("DataField", zrpkText | zrpkTextEntry);
  // Names and values pair up by position and must agree with the constants set in the constructor.
  EnterChoiceProperty("BlobType", "btBMP;btJPG;btICO;btWMF", {0, 1, 2, 3});
}

void TzrPictureView::SetProperty(const String& PropName, const Variant& Value) {
  TzrView::SetProperty(PropName, Value);
  String n = AnsiUpperCase(PropName);
  if (n == "CENTER") SetBit(Flags, zrpfCenter, Value.AsBoolean());
  else if (n == "KEEPASPECT") SetBit(Flags, zrpfKeepAspect, Value.AsBoolean());
  else if (n == "BLOBTYPE") BlobType = Value.AsInteger();
  else if (n == "PICTURE") {
    // The value is the address of a picture, as GetProperty hands it out.
    auto* source = reinterpret_cast<TPicture*>(static_cast<std::intptr_t>(Value.AsInt64()));
    // An address of 0 leaves the present picture in place.
    if (source != nullptr) FPicture->Assign(source);
  }
}

Variant TzrPictureView::GetProperty(const String& PropName) {
  Variant result = TzrView::GetProperty(PropName);
  if (!VarIsEmpty(result)) return result;
  String n = AnsiUpperCase(PropName);
  if (n == "CENTER") return Variant((Flags & zrpfCenter) != 0);
  if (n == "KEEPASPECT") return Variant((Flags & zrpfKeepAspect) != 0);
  if (n == "BLOBTYPE") return Variant(BlobType);
  if (n == "PICTURE") return Variant(static_cast<long long>(reinterpret_cast<std::intptr_t>(FPicture.get())));
  return result;
}

void TzrPictureView::CallMethod(const String& Method, Variant& Result, const Variant& Arg1, const Variant& Arg2,
                                const Variant& Arg3) {
  TzrView::CallMethod(Method, Result, Arg1, Arg2, Arg3);
  if (AnsiUpperCase(Method) != "LOADFROMFILE") return;
  // The argument is an expression and not the file name itself, so it is evaluated first.
  String fileName = VarToStr(zrGlobals().Parser()->Calculate(VarToStr(Arg1)));
  // An empty name or a missing file clears the picture, so the one shown before does not remain.
  if (!fileName.empty() && FileExists(fileName))
    FPicture->LoadFromFile(fileName);
  else
    FPicture->SetGraphic(nullptr);
}

void TzrPictureView::LoadFromBlobField(TField* Field) {
  if (Field->IsNull()) {
    // Without this a record with no picture would print the one loaded for the record before it.
    FPicture->SetGraphic(nullptr);
    return;
  }
  // The class is chosen by BlobType and not by looking at the data, so the property has to match
  // what the field holds.
  std::unique_ptr<TGraphic> graphic = NewBlobGraphic(BlobType);
  TMemoryStream stream;
  zrCopyBlobTo(Field, &stream);
  graphic->LoadFromStream(&stream);
  // The graphic still belongs to this method and is destroyed on return, so this relies on
  // SetGraphic making its own copy.
  FPicture->SetGraphic(graphic.get());
}

// Must be called between ComputeDrawRect and RestoreCoordinates, since PaintRect, Width and Height
// are read in zoomed units. When fitting without keeping the proportions, the whole PaintRect is
// the result.
TRect TzrPictureView::PictureTarget(int GraphicWidth, int GraphicHeight) const {
  TRect target = PaintRect;
  if (Flags & 1) {
    // The size test guards the divisions below; a graphic without extent gets the whole rectangle.
    if ((Flags & zrpfKeepAspect) && GraphicWidth > 0 && GraphicHeight > 0) {
      double kx = double(Width) / GraphicWidth;
      double ky = double(Height) / GraphicHeight;
      // The smaller factor decides, so the picture fits both ways. A 50 by 50 graphic in a view of
      // 200 by 100 has factors 4 and 2, so its width becomes 100; in an unframed view at zoom 1,
      // centring then moves it right by (201 - 100) / 2 = 50.
      if (kx >= ky)
        target.Right = target.Left + zrRound(GraphicWidth * ky);
      else
        target.Bottom = target.Top + zrRound(GraphicHeight * kx);
      if (Flags & zrpfCenter) {
        int dx = (PaintRect.Width() - target.Width()) / 2;
        int dy = (PaintRect.Height() - target.Height()) / 2;
        target = TRect(target.Left + dx, target.Top + dy, target.Right + dx, target.Bottom + dy);
      }
    }
    return target;
  }
  int w = zrRound(GraphicWidth * ZoomX);
  int h = zrRound(GraphicHeight * ZoomY);
  int x = PaintRect.Left;
  int y = PaintRect.Top;
  if (Flags & zrpfCenter) {
    // A picture larger than the view gets a negative offset and sticks out on both sides: 300 in a
    // rectangle of 201 starts 49 before its left edge.
    x += (PaintRect.Width() - w) / 2;
    y += (PaintRect.Height() - h) / 2;
  }
  return TRect(x, y, x + w, y + h);
}

void TzrPictureView::PaintGraphic(TCanvas* ACanvas, const TRect& Target, TGraphic* Graphic) {
  if (!ToPrinter) {
    ACanvas->StretchDraw(Target, Graphic);
    return;
  }
  if (dynamic_cast<TMetafile*>(Graphic)) {
    // A metafile is replayed as drawing commands, so it keeps the printer's resolution instead of
    // becoming a bitmap.
    ACanvas->StretchDraw(Target, Graphic);
  } else if (dynamic_cast<TIcon*>(Graphic) == nullptr) {
    TBitmap bitmap;
    // The 24-bit format gives the bitmap a DIB section, which PrintDIBitmap requires, whatever the
    // format of the source graphic.
    bitmap.SetPixelFormat(pf24bit);
    bitmap.SetSize(Graphic->Width(), Graphic->Height());
    bitmap.Canvas()->Draw(0, 0, Graphic);
    PrintDIBitmap(ACanvas, Target, &bitmap);
  }
}

void TzrPictureView::PaintOnCanvas(TCanvas* ACanvas) {
  PrepareDrawing(ACanvas);
  ComputeDrawRect();
  DrawBackground();
  TGraphic* graphic = FPicture->Graphic();
  if (graphic != nullptr && !graphic->Empty()) {
    PaintGraphic(ACanvas, PictureTarget(graphic->Width(), graphic->Height()), graphic);
  } else if (!zrEngine.Running) {
    ACanvas->Font()->SetName("Arial");
    ACanvas->Font()->SetSize(8);
    ACanvas->Font()->SetColor(clBlack);
    ACanvas->Brush()->SetStyle(bsClear);
    ACanvas->TextRect(PaintRect, Left + 20, Top + 3, EngineString(55228));
  }
  // Drawn after the graphic, so that the picture does not cover the frame.
  DrawFrame();
  RestoreCoordinates();
}

void TzrPictureView::ApplyRecord(const TzrObjectRecord& Record) {
  TzrView::ApplyRecord(Record);
  // A record that holds no blob type leaves the present one.
  if (Record.BlobType) BlobType = *Record.BlobType;
  std::unique_ptr<TGraphic> graphic = NewGraphic(Record.GraphicKind);
  if (graphic == nullptr) {
    // The view may already show a picture, so a record without one has to clear it.
    FPicture->SetGraphic(nullptr);
    return;
  }
  TMemoryStream data;
  if (!Record.GraphicData.empty()) data.WriteBuffer(Record.GraphicData.data(), std::int64_t(Record.GraphicData.size()));
  // Writing left the position at the end of the stream; without going back the graphic would find
  // no data.
  data.SetPosition(0);
  graphic->LoadFromStream(&data);
  FPicture->SetGraphic(graphic.get());
}

void TzrPictureView::WriteRecord(TStream* Stream) {
  TzrView::WriteRecord(Stream);
  TGraphic* graphic = FPicture->Graphic();
  int kind = GraphicKind(graphic);
  WriteU8(Stream, static_cast<std::uint8_t>(kind));
  WriteU8(Stream, static_cast<std::uint8_t>(BlobType));
  // The end of the picture data is unknown until the graphic is saved, so four bytes are reserved
  // and filled in afterwards. With the reserved place at 500 and 1000 bytes of data, the data
  // starts at 504 and 1504 is written at 500. The number is a position in the whole stream, not a
  // length.
  std::int64_t placeholder = Stream->Position();
  WriteI32(Stream, std::int32_t(placeholder));
  if (kind != gkNone) graphic->SaveToStream(Stream);
  std::int64_t end = Stream->Position();
  Stream->SetPosition(placeholder);
  WriteI32(Stream, std::int32_t(end));
  // Returns to the end so that the next object follows the data; this requires the record to be
  // the last thing in the stream.
  Stream->Seek(0, soEnd);
}

void TzrPictureView::SaveToXml(TStream* Stream) {
  TzrView::SaveToXml(Stream);
  TGraphic* graphic = FPicture->Graphic();
  if (graphic != nullptr && !graphic->Empty()) {
    TMemoryStream data;
    graphic->SaveToStream(&data);
    // The graphic can only save itself to a stream, so its bytes are copied from there into a
    // string for encoding.
    String bytes(std::size_t(data.Size()), '\0');
    data.SetPosition(0);
    if (!bytes.empty()) data.ReadBuffer(bytes.data(), data.Size());
    WriteXmlAttribute(Stream, "Picture.Propdata", HexEncode(bytes));
  }
  if (Memo()->Count() > 0) {
    TDataSet* dataSet = nullptr;
    String field;
    // The first memo line names the data field. The attributes are written only when both a data
    // set and a field come out of it, so ordinary text there adds nothing.
    ResolveFieldReference(Memo()->Strings(0), dataSet, field);
    if (dataSet != nullptr && !field.empty()) {
      String owner = dataSet->Owner() != nullptr ? dataSet->Owner()->Name() : String();
      WriteXmlAttribute(Stream, "DataSet", XmlEscapeText(owner + "." + dataSet->Name()));
      WriteXmlAttribute(Stream, "DataField", XmlEscapeText(field));
    }
  }
  // Stretching and kept proportions are written only when off, centring only when on.
  if ((Flags & 1) == 0) WriteXmlAttribute(Stream, "Stretched", "False");
  if (Flags & zrpfCenter) WriteXmlAttribute(Stream, "Center", "True");
  if ((Flags & zrpfKeepAspect) == 0) WriteXmlAttribute(Stream, "KeepAspectRatio", "False");
}

// ---- TzrLineView

TzrLineView::TzrLineView() {
  ObjectKind = zrKindLine;
  NameStem = "Line";
  // PaintOnCanvas chooses the side anew each time; until then the line counts as vertical.
  FrameTyp = zrFrameLeft;
  // A line paints no background, so this colour serves what lies inside the line itself, such as
  // the middle of a double one.
  FillColor = 0xFFFFFF;
}

void TzrLineView::ListProperties() {
  TzrView::ListProperties();
  EnterProperty("Stretched", zrpkBoolean);
}

void TzrLineView::PaintOnCanvas(TCanvas* ACanvas) {
  PrepareDrawing(ACanvas);
  // The larger extent decides the direction: 100 by 3 becomes a horizontal line of height 0, while
  // equal extents give a vertical one. This comes after PrepareDrawing, which may change Width,
  // and before ComputeDrawRect, so the flattened size stays and the next paint chooses the same
  // direction.
  if (Height < Width) {
    Height = 0;
    FrameTyp = zrFrameTop;
  } else {
    Width = 0;
    FrameTyp = zrFrameLeft;
  }
  ComputeDrawRect();
  DrawFrame();
  RestoreCoordinates();
}

HRGN TzrLineView::GetClipRegion(bool Grown) {
  bool isDouble = FrameStyle == zrFrameDouble;
  // These measures are truncated where the base view rounds: a width of 3 gives 1 here and 2
  // there. A double line of 3 gives 4 for both o and i.
  int o = isDouble ? int(FrameWidth * 1.5) : int(FrameWidth * 0.5);
  int i = isDouble ? int(int((FrameWidth - 1) / 2) + FrameWidth) : int((FrameWidth - 1) / 2);
  TRect r(Left, Top, Left + Width + 1, Top + Height + 1);
  // The region grows only across the line. Any FrameTyp other than the left side alone is treated
  // as horizontal, which fits the two values PaintOnCanvas sets.
  if (FrameTyp == zrFrameLeft) {
    r.Left -= o;
    r.Right += i;
  } else {
    r.Top -= o;
    r.Bottom += i;
  }
  if (Grown) r = TRect(r.Left - 10, r.Top - 10, r.Right + 10, r.Bottom + 10);
  return CreateRectRgn(r.Left, r.Top, r.Right, r.Bottom);
}

void TzrLineView::SaveToXml(TStream* Stream) {
  TzrView::SaveToXml(Stream);
  if ((Flags & 1) == 0) WriteXmlAttribute(Stream, "Stretched", "False");
}

// ---- TzrControl

TzrControl::TzrControl() {
  ObjectKind = zrKindAddIn;
  FillColor = static_cast<TColor>(0xFF00000F);
  FrameTyp = 0;
}

// The view owns its control, which is why SetControl also deletes the previous one.
TzrControl::~TzrControl() { delete FControl; }

// Takes over ownership of Value. Null is allowed and leaves the view without a control; the
// methods that use it test for that.
void TzrControl::SetControl(TControl* Value) {
  delete FControl;
  FControl = Value;
}

void TzrControl::ListProperties() {
  // The base listing is not called, so a control offers only its bounds and the two properties
  // below.
  EnterBoundsProperties();
  EnterProperty("Visible", zrpkBoolean);
  EnterProperty("Restrictions", zrpkEditor);
}

void TzrControl::SetProperty(const String& PropName, const Variant& Value) {
  TzrView::SetProperty(PropName, Value);
  // The base handles the view's own value; the control is told as well so that the two stay in
  // step.
  if (AnsiUpperCase(PropName) == "VISIBLE" && FControl != nullptr) FControl->SetVisible(Value.AsBoolean());
}

void TzrControl::PlaceOnForm(TForm* Form) {
  if (FControl == nullptr) return;
  FControl->SetParent(Form);
  // Uses the stored, unzoomed bounds, so it must not be called while a paint has them replaced.
  FControl->SetBounds(Left, Top, Width, Height);
}

void TzrControl::PaintOnCanvas(TCanvas* ACanvas) {
  PrepareDrawing(ACanvas);
  // The control takes the view's size before zooming and keeps its own position.
  if (FControl != nullptr) FControl->SetBounds(FControl->Left(), FControl->Top(), Width, Height);
  ComputeDrawRect();
  PaintControl();
  RestoreCoordinates();
}

void TzrControl::PaintControl() {
  if (FControl == nullptr || Canvas == nullptr) return;
  TBitmap bitmap;
  // One more than the size each way, as the control's far edges lie on Width and Height.
  bitmap.SetSize(Width + 1, Height + 1);
  bitmap.Canvas()->Brush()->SetColor(clBtnFace);
  bitmap.Canvas()->FillRect(TRect(0, 0, Width + 1, Height + 1));
  // Painting moves the control to the origin and gives it the zoomed size; PlaceOnForm sets its
  // real place again from the view's fields.
  FControl->SetBounds(0, 0, Width, Height);
  TForm* form = zrGlobals().DialogForm();
  // A control needs a parent before its window can be created, so one without is put on the shared
  // dialog form and stays there.
  if (FControl->Parent() == nullptr) FControl->SetParent(form);
  HDC dc = bitmap.Canvas()->Handle();
  // Only a control with a window can print itself into the bitmap through WM_PRINT; for any other
  // the bitmap keeps its plain face colour.
  if (auto* windowed = dynamic_cast<TWinControl*>(FControl))
    SendMessageA(windowed->Handle(), WM_PRINT, WPARAM(dc), PRF_NONCLIENT | PRF_CLIENT | PRF_ERASEBKGND);
  Canvas->Draw(Left, Top, &bitmap);
}
