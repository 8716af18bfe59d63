// This file implements the report objects' property lists, the base view's properties, object
// record, writing into prepared pages, unique names, bracket substitution and XML element start.
#include "ZR_ClassView.h"

#include <cmath>

#include "Field.h"
#include "FloatFormat.h"
#include "FormatSettings.h"
#include "StrUtils.h"
#include "TextOrder.h"
#include "ScopeGuard.h"
#include "Streams.h"
#include "ZR_BracketedText.h"
#include "ZR_ClassBand.h"
#include "ZR_ClassGlobals.h"
#include "ZR_ClassPage.h"
#include "ZR_ClassReport.h"
#include "ZR_ObjectRecord.h"
#include "ZR_Utils.h"

// Lets a script reach report objects by property name and turns a view into bytes or XML and back.
// A qualified name is resolved to an object and a property, with property lists filled on first
// need; values then pass through handlers that compare upper-cased names. For printing, a view
// copies its memo to its output lines, lets the report and its own script change them, and then
// writes a record. Reading runs the other way, from stream to parsed record to fields. Much of
// this depends on zrEngine, whose current report, view, band and stream version have to be set
// beforehand.
VELBOR_IMPLEMENT_CLASS(TzrObject)
VELBOR_IMPLEMENT_ABSTRACT_CLASS(TzrView)
VELBOR_IMPLEMENT_ABSTRACT_CLASS(TzrStretcheable)

// ---- Helpers

int zrRound(double Value) { return static_cast<int>(std::nearbyint(Value)); }

// The break goes between lines only, so "a" and "b" give "a\r\nb" with nothing after the last
// line, and an empty list gives an empty string.
String JoinLines(TStrings* Lines) {
  String s;
  for (int i = 0; i < Lines->Count(); ++i) {
    if (i > 0) s += "\r\n";
    s += Lines->Strings(i);
  }
  return s;
}

String XmlEscapeText(const String& S) {
  String out;
  out.reserve(S.size());
  // The text is handled byte by byte; the cast to unsigned char lets bytes of 128 and above
  // through, which as a signed char would be negative and be dropped as control characters. Tabs
  // and breaks become references, CR LF giving "&#13;&#10;", because an XML parser turns literal
  // ones in an attribute into spaces.
  for (char c : S) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default:
        // XML admits no other control character, not even as a reference: it is dropped.
        if (c == '\t' || c == '\n' || c == '\r')
          out += "&#" + IntToStr(static_cast<unsigned char>(c)) + ";";
        else if (static_cast<unsigned char>(c) >= 32)
          out += c;
    }
  }
  return out;
}

void WriteXmlText(TStream* Stream, const String& Text) { Stream->WriteBuffer(Text.data(), std::int64_t(Text.size())); }

// Value is placed between the quotes as it stands; escaping is left to the caller.
void WriteXmlAttribute(TStream* Stream, const String& Name, const String& Value) {
  WriteXmlText(Stream, " " + Name + "=\"" + Value + "\"");
}

// A whole width up to 10 is stored as the plain number (what older writers always stored); any
// other width, a wider whole one included, as thousandths, so that reading it back (where a code
// above 10 means thousandths) gives the same width.
int FrameWidthCode(double FrameWidth) {
  bool whole = FrameWidth == std::floor(FrameWidth);
  // For example, 2 is stored as 2 and 1.5 as 1500, while 12 becomes 12000, since a plain 12 would
  // be read back as 0.012.
  if (whole && FrameWidth >= 0 && FrameWidth <= 10) return zrRound(FrameWidth);
  return zrRound(FrameWidth * 1000);
}

// ---- TzrObject

TzrObject::TzrObject() = default;

TzrObject::~TzrObject() { EmptyPropertyList(); }

void TzrObject::SetProperty(const String&, const Variant&) {}
Variant TzrObject::GetProperty(const String&) { return Variant(); }
// Result is reset to empty here, and TzrView::CallMethod relies on that when it tests whether the
// call is still unanswered.
void TzrObject::CallMethod(const String&, Variant& Result, const Variant&, const Variant&, const Variant&) {
  Result = Variant();
}
void TzrObject::ListProperties() {}

void TzrObject::EmptyPropertyList() { FProperties.clear(); }

void TzrObject::EnterProperty(const String& Name, int Kind, TzrPropEditor Editor) {
  auto rec = std::make_unique<TzrPropRec>();
  // Names are cut to 32 characters, so FindProperty can't match a longer name in full.
  rec->Name = Name.substr(0, 32);
  rec->Kind = Kind;
  rec->Editor = Editor;
  FProperties.push_back(std::move(rec));
}

// Choices and Values are paired by position, so both have to be given in the same order.
void TzrObject::EnterChoiceProperty(const String& Name, const String& Choices, const std::vector<Variant>& Values) {
  auto rec = std::make_unique<TzrPropRec>();
  rec->Name = Name.substr(0, 32);
  rec->Kind = zrpkChoice;
  rec->Choices = std::make_unique<TStringList>();
  SplitSemicolonList(Choices, rec->Choices.get());
  // An empty list, or one whose first value is empty, leaves the record's Values unset. Otherwise
  // the array runs from 0 to size - 1; six values get the bounds 0 to 5.
  if (!Values.empty() && !VarIsEmpty(Values[0])) {
    rec->Values = VarArrayCreate(0, int(Values.size()) - 1, varVariant);
    for (std::size_t i = 0; i < Values.size(); ++i) rec->Values.PutElement(int(i), Values[i]);
  }
  FProperties.push_back(std::move(rec));
}

// Case is ignored and the first match wins. The list keeps ownership of the record, so the pointer
// is dead once EmptyPropertyList has run.
TzrPropRec* TzrObject::FindProperty(const String& Name) const {
  for (const auto& rec : FProperties)
    if (AnsiSameText(rec->Name, Name)) return rec.get();
  return nullptr;
}

// UpperName must already be in upper case. The return value tells the caller whether the name was
// one of the font entries; on false the font is untouched.
bool TzrObject::WriteFontEntry(TFont* Font, const String& UpperName, const Variant& Value) {
  if (UpperName == "FONT.NAME")
    Font->SetName(VarToStr(Value));
  else if (UpperName == "FONT.SIZE")
    Font->SetSize(Value.AsInteger());
  else if (UpperName == "FONT.STYLE")
    Font->SetStyle(FontStyleFromCode<TFontStyles>(Value.AsInteger()));
  else if (UpperName == "FONT.COLOR")
    Font->SetColor(Value.AsInteger());
  else
    return false;
  return true;
}

// Counterpart of WriteFontEntry, with the style going through the same numeric code; an empty
// Variant means the name is not a font entry.
Variant TzrObject::ReadFontEntry(TFont* Font, const String& UpperName) {
  if (UpperName == "FONT.NAME") return Variant(Font->Name());
  if (UpperName == "FONT.SIZE") return Variant(Font->Size());
  if (UpperName == "FONT.STYLE") return Variant(FontStyleToCode(Font->Style()));
  if (UpperName == "FONT.COLOR") return Variant(Font->Color());
  return Variant();
}

// Method and ListName must both be in upper case, as the method names are compared exactly. Result
// is set only by GETINDEXPROPERTY and INDEXOF; the other calls leave it as it came.
void TzrObject::RunListMethod(TStrings* List, const String& Method, Variant& Result, const Variant& Arg1,
                              const Variant& Arg2, const Variant& Arg3, const String& ListName) {
  TzrParser* parser = zrGlobals().Parser();
  // The two index calls take the list name in Arg1, the index in Arg2 and, for setting, the new
  // text in Arg3, all as finished values. ADD, DELETE and INDEXOF instead hand Arg1 to the parser
  // as an expression and use what it yields.
  if (Method == "SETINDEXPROPERTY") {
    if (AnsiSameText(VarToStr(Arg1), ListName)) List->Put(Arg2.AsInteger(), VarToStr(Arg3));
  } else if (Method == "GETINDEXPROPERTY") {
    if (AnsiSameText(VarToStr(Arg1), ListName)) Result = Variant(List->Strings(Arg2.AsInteger()));
  } else if (Method == ListName + ".ADD") {
    List->Add(VarToStr(parser->Calculate(VarToStr(Arg1))));
  } else if (Method == ListName + ".CLEAR") {
    List->Clear();
  } else if (Method == ListName + ".DELETE") {
    List->Delete(parser->Calculate(VarToStr(Arg1)).AsInteger());
  } else if (Method == ListName + ".INDEXOF") {
    Result = Variant(List->IndexOf(VarToStr(parser->Calculate(VarToStr(Arg1)))));
  }
}

// An empty list is taken as not yet filled, so ListProperties runs on first need rather than at
// construction.
void EnsureProperties(TzrObject* Object) {
  if (Object != nullptr && Object->PropertyCount() == 0) Object->ListProperties();
}

// This doesn't fill the list: without an earlier EnsureProperties, an object whose list is still
// empty yields null.
TzrPropRec* FindObjectProperty(TzrObject* Object, const String& Name) {
  return Object != nullptr ? Object->FindProperty(Name) : nullptr;
}

// A check of the characters alone, with no lookup. For "Memo1.Font.Name" only "Font.Name" is
// tested, and an empty property part passes.
bool MayNameProperty(const String& Qualified) {
  // Property names are made of letters, digits, underscores and dots ("Font.Name"); the property
  // part is the text after the first dot, at most 255 characters, or the whole text.
  std::size_t dot = Qualified.find('.');
  String property = dot == String::npos ? Qualified : Qualified.substr(dot + 1, 255);
  for (char c : property)
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '.'))
      return false;
  return true;
}

// Without a dot the name belongs to the current view. Object can come back null, when there is no
// current view or the part before the dot names nothing, so callers have to check it.
void ResolvePropertyOwner(const String& Qualified, TzrObject*& Object, String& PropName) {
  Object = zrEngine.CurView;
  PropName = Qualified;
  std::size_t dot = Qualified.find('.');
  if (dot != String::npos) {
    String objectPart = Qualified.substr(0, dot);
    PropName = Qualified.substr(dot + 1, 255);
    String upper = AnsiUpperCase(objectPart);
    TzrReport* report = zrEngine.CurReport;
    // A digit must follow "PAGE", so "PageHeader.Top" is looked up as an object name instead.
    if (upper.size() > 4 && upper.compare(0, 4, "PAGE") == 0 && upper[4] >= '0' && upper[4] <= '9') {
      int number = StrToIntDef(objectPart.substr(4), 0);
      // Page numbers in names start at 1 and the list at 0: "Page2.Width" takes Pages(1). A number
      // out of range gives null, without trying an object of that name.
      Object = report != nullptr && number >= 1 && number <= report->Pages()->Count()
                   ? report->Pages()->Pages(number - 1)
                   : nullptr;
    } else {
      TzrObject* found = report != nullptr ? report->FindObjectByName(objectPart) : nullptr;
      TzrObject* current = zrEngine.CurView;
      // The list must be filled before the search below, or a view not yet asked for its
      // properties would seem to have none.
      EnsureProperties(current);
      // A report object of that name takes precedence. Failing that, a dotted property of the
      // current view is recognised by its first part: with "Font" listed, "Font.Size" stays whole
      // and goes to the view.
      if (found == nullptr && FindObjectProperty(current, objectPart) != nullptr) {
        Object = current;
        PropName = Qualified;
      } else {
        Object = found;
      }
    }
  }
  EnsureProperties(Object);
}

// ---- TzrView

TzrView::TzrView()
    : FormatCode(512 + static_cast<unsigned char>(FormatSettings.DecimalSeparator)),
      FMemo(std::make_unique<TStringList>()),
      FScript(std::make_unique<TStringList>()),
      FOutLines(std::make_unique<TStringList>()) {}

TzrView::~TzrView() = default;

void TzrView::LoadFromBlobField(TField*) {}

void TzrView::MemoPrinted(TzrView*) {}

void TzrView::EnterBoundsProperties() {
  // Clearing first keeps a repeated ListProperties call from entering the same names twice.
  EmptyPropertyList();
  EnterProperty("Name", zrpkText | zrpkTextEntry);
  for (const char* name : {"Left", "Top", "Width", "Height"}) EnterProperty(name, zrpkPosition);
}

void TzrView::ListProperties() {
  EnterBoundsProperties();
  EnterProperty("Flags", zrpkScript);
  if (HasFrameProperties()) {
    EnterProperty("FrameTyp", zrpkInteger);
    EnterProperty("FrameWidth", zrpkFloat | zrpkPosition);
    EnterProperty("FrameColor", zrpkColor);
    EnterChoiceProperty("FrameStyle", "psSolid;psDash;psDot;psDashDot;psDashDotDot;psDouble", {0, 1, 2, 3, 4, 5});
    EnterProperty("FillColor", zrpkColor);
    EnterProperty("Tag", zrpkEditor | zrpkTextEntry);
    EnterChoiceProperty("BandAlign", "baNone;baLeft;baRight;baCenter;baWidth;baBottom;baTop;baRest",
                        {0, 1, 2, 3, 4, 5, 6, 7});
  }
  EnterProperty("Visible", zrpkBoolean);
  EnterProperty("Memo", zrpkEditor | zrpkTextEntry);
  EnterProperty("Memo.Count", zrpkScript);
  EnterProperty("Restrictions", zrpkEditor);
}

// Names that match nothing are ignored without an error. The accepted set is wider than the listed
// one: GapX, GapY, DataField and Stretched work here though ListProperties doesn't enter them.
// Stretched changes only the lowest bit of Flags, so 6 becomes 7 and back.
void TzrView::SetProperty(const String& PropName, const Variant& Value) {
  TzrObject::SetProperty(PropName, Value);
  String n = AnsiUpperCase(PropName);
  if (n == "NAME") Name = VarToStr(Value);
  else if (n == "LEFT") Left = Value.AsInteger();
  else if (n == "TOP") Top = Value.AsInteger();
  else if (n == "WIDTH") Width = Value.AsInteger();
  else if (n == "HEIGHT") Height = Value.AsInteger();
  else if (n == "FLAGS") Flags = Value.AsInteger();
  else if (n == "FRAMETYP") FrameTyp = Value.AsInteger();
  else if (n == "FRAMECOLOR") FrameColor = Value.AsInteger();
  else if (n == "FRAMESTYLE") FrameStyle = Value.AsInteger();
  else if (n == "FILLCOLOR") FillColor = Value.AsInteger();
  else if (n == "BANDALIGN") BandAlign = Value.AsInteger();
  else if (n == "GAPX") GapX = Value.AsInteger();
  else if (n == "GAPY") GapY = Value.AsInteger();
  else if (n == "FRAMEWIDTH") FrameWidth = Value.AsDouble();
  else if (n == "VISIBLE") Visible = Value.AsBoolean();
  else if (n == "MEMO" || n == "DATAFIELD") Memo()->SetText(VarToStr(Value));
  else if (n == "STRETCHED") Flags = Value.AsBoolean() ? (Flags | 1) : (Flags & ~1);
  else if (n == "TAG") Tag = VarToStr(Value);
}

Variant TzrView::GetProperty(const String& PropName) {
  Variant result = TzrObject::GetProperty(PropName);
  String n = AnsiUpperCase(PropName);
  if (n == "NAME") return Variant(Name);
  if (n == "LEFT") return Variant(Left);
  if (n == "TOP") return Variant(Top);
  if (n == "WIDTH") return Variant(Width);
  if (n == "HEIGHT") return Variant(Height);
  if (n == "FLAGS") return Variant(Flags);
  if (n == "FRAMETYP") return Variant(FrameTyp);
  if (n == "FRAMECOLOR") return Variant(FrameColor);
  if (n == "FRAMESTYLE") return Variant(FrameStyle);
  if (n == "FILLCOLOR") return Variant(FillColor);
  if (n == "BANDALIGN") return Variant(BandAlign);
  if (n == "GAPX") return Variant(GapX);
  if (n == "GAPY") return Variant(GapY);
  if (n == "FRAMEWIDTH") return Variant(FrameWidth);
  if (n == "VISIBLE") return Variant(Visible);
  if (n == "MEMO") return Variant(Memo()->Text());
  // Reading gives the first memo line only, or an empty string for an empty memo, whereas setting
  // DataField replaces the whole memo.
  if (n == "DATAFIELD") return Variant(Memo()->Count() > 0 ? Memo()->Strings(0) : String());
  if (n == "STRETCHED") return Variant((Flags & 1) != 0);
  if (n == "MEMO.COUNT") return Variant(Memo()->Count());
  if (n == "TAG") return Variant(Tag);
  return result;
}

void TzrView::CallMethod(const String& Method, Variant& Result, const Variant& Arg1, const Variant& Arg2,
                         const Variant& Arg3) {
  TzrObject::CallMethod(Method, Result, Arg1, Arg2, Arg3);
  String n = AnsiUpperCase(Method);
  // The upper-cased name is passed on because RunListMethod compares exactly.
  if (VarIsEmpty(Result)) RunListMethod(Memo(), n, Result, Arg1, Arg2, Arg3, "MEMO");
  if (n == "HIDE") SetProperty("Visible", Variant(false));
  if (n == "SHOW") SetProperty("Visible", Variant(true));
}

void TzrView::PlaceAt(int ALeft, int ATop, int AWidth, int AHeight) {
  Left = ALeft;
  Top = ATop;
  Width = AWidth;
  Height = AHeight;
}

// The old name is cleared first so that it can't count as taken by this very object. The lowest
// free number wins: with 1 and 2 in use the stem gets 3. If all 10000 are taken, Name stays empty.
void TzrView::MakeUniqueName() {
  Name.clear();
  TzrReport* report = zrEngine.CurReport;
  for (int n = 1; n <= 10000; ++n) {
    String candidate = NameStem + IntToStr(n);
    if (report != nullptr && report->FindObjectByName(candidate) != nullptr) continue;
    SetProperty("Name", Variant(candidate));
    return;
  }
}

void TzrView::ExpandBrackets(String& Text) {
  TzrReport* report = zrEngine.CurReport;
  // Without a current report there is nothing to expand against, and Text keeps its brackets.
  if (report == nullptr) return;
  TzrBracketedText text;
  text.Read(Text);
  Text = text.Expand(report);
}

void TzrView::RunScript() {
  if (Script()->Count() == 0) return;
  // Unqualified property names in the script resolve to the current view, so it has to be this
  // one. It is not put back afterwards, and an empty script leaves it unchanged.
  zrEngine.CurView = this;
  zrGlobals().Interpreter()->RunScript(Script());
}

void TzrView::WriteToPreparedPage(TStream* Stream) {
  PrepareDrawing(Canvas != nullptr ? Canvas : zrGlobals().ScratchBitmap()->Canvas());
  // An object without text (a line, a shape) would copy no lines into none, with the cost of an
  // update's bracket at every record: its lines are left as they are when nobody listens to them.
  TStringList* out = OutLines();
  if (Memo()->Count() > 0 || out->Count() > 0 || out->OnChange || out->OnChanging) out->Assign(Memo());
  // The report gets the output lines after the copy from the memo, so its changes reach the record
  // and leave the memo alone.
  if (TzrReport* report = zrEngine.CurReport) report->BeforePrintObject(out, this);
  RunScript();
  // Tested only now because the report's handler or the script may have just changed Visible. A
  // hidden view writes nothing, yet its script has run.
  if (!Visible) return;
  String savedTag = Tag;
  if (Tag.find('[') != String::npos) ExpandBrackets(Tag);
  if (TzrBand* band = zrEngine.CurBand) {
    // Alignment comes after the script so that it works with the final height. With a band at 100,
    // a printed height of 50 and a view height of 20, Top becomes 130. Unlike Tag, the new
    // position stays in the view.
    if (BandAlign == baBottom) Top = band->Top + band->PrintedHeight - Height;
    if (BandAlign == baTop) Top = band->Top;
    if (BandAlign == baWidth && band->Kind >= btCrossHeader && band->Kind <= btCrossFooterKind) Width = band->Width;
  }
  {
    // The expanded tag is needed only while the entry is written; the guard puts the bracketed
    // text back even if writing throws, so the next print expands it afresh.
    TScopeGuard tag([&]() noexcept { Tag = std::move(savedTag); });
    WritePreparedEntry(Stream);
  }
}

void TzrView::WritePreparedEntry(TStream* Stream) {
  // The check precedes the first byte, so nothing of the entry is in the stream when the geometry
  // is examined.
  CheckGeometry();
  WriteU8(Stream, static_cast<std::uint8_t>(ObjectKind));
  // An add-in's kind alone doesn't tell its class, so the class name follows the kind byte.
  if (ObjectKind == zrKindAddIn) WriteCountedString(Stream, ClassName());
  WriteRecord(Stream);
}

void TzrView::ExportObject() {
  if (TzrReport* report = zrEngine.CurReport) report->ExportObject(this);
}

// The stream must stand after the kind byte and class name that WritePreparedEntry puts in front.
// PreparedRecord has to be set already, as it is passed on to the reader along with the stream
// version.
void TzrView::ReadRecord(TStream* Stream) {
  ApplyRecord(ReadObjectRecord(Stream, RecordLayoutOf(ObjectKind, ClassName()), zrEngine.StreamVersion, PreparedRecord));
}

// Optional fields missing from the record leave the view's present values in place; only a missing
// name is replaced, by a generated one.
void TzrView::ApplyRecord(const TzrObjectRecord& Record) {
  if (Record.Name)
    Name = *Record.Name;
  else
    MakeUniqueName();
  if (Record.RecordMajor) RecordMajor = *Record.RecordMajor;
  if (Record.RecordMinor) RecordMinor = *Record.RecordMinor;
  Left = Record.Left;
  Top = Record.Top;
  Width = Record.Width;
  Height = Record.Height;
  Flags = Record.Flags;
  FrameTyp = Record.FrameTyp;
  FrameWidth = Record.FrameWidth;
  FrameColor = static_cast<TColor>(Record.FrameColor);
  FrameStyle = Record.FrameStyle;
  FillColor = static_cast<TColor>(Record.FillColor);
  if (Record.FormatCode) FormatCode = *Record.FormatCode;
  if (Record.FormatText) FormatText = *Record.FormatText;
  AssignLines(Memo(), Record.Memo);
  if (Record.Script) AssignLines(Script(), *Record.Script);
  if (Record.Visible) Visible = *Record.Visible;
  if (Record.Restrictions) Restrictions = *Record.Restrictions;
  if (Record.Tag) Tag = *Record.Tag;
  if (Record.GapX) GapX = *Record.GapX;
  if (Record.GapY) GapY = *Record.GapY;
  if (Record.BandAlign) BandAlign = *Record.BandAlign;
}

void TzrView::CheckGeometry() const { CheckViewGeometry(Name, Left, Top, Width, Height, GapX, GapY, FrameWidth); }

// The order and width of the fields are the stored format, so a change here needs a matching one
// in the reader. Flags, FrameTyp, FrameStyle and Restrictions keep only their low 16 bits.
void TzrView::WriteRecord(TStream* Stream) {
  RecordMajor = 2;
  TzrRecordBytes bytes;
  bytes.CountedString(Name);
  bytes.U8(static_cast<std::uint8_t>(RecordMajor));
  bytes.U8(static_cast<std::uint8_t>(RecordMinor));
  bytes.I32(Left);
  bytes.I32(Top);
  bytes.I32(Width);
  bytes.I32(Height);
  bytes.U16(static_cast<std::uint16_t>(Flags));
  bytes.U16(static_cast<std::uint16_t>(FrameTyp));
  bytes.I32(FrameWidthCode(FrameWidth));
  bytes.U32(static_cast<std::uint32_t>(FrameColor));
  bytes.U16(static_cast<std::uint16_t>(FrameStyle));
  bytes.U32(static_cast<std::uint32_t>(FillColor));
  // A prepared record holds finished output: it omits the format, the script and Visible, and
  // stores the output lines in place of the memo. WriteToPreparedPage has already left out hidden
  // views.
  if (!PreparedRecord) {
    bytes.I32(FormatCode);
    bytes.CountedString(FormatText);
  }
  bytes.CountedLines(PreparedRecord ? OutLines() : Memo());
  if (!PreparedRecord) {
    bytes.CountedLines(Script());
    bytes.U16(Visible ? 0xFFFF : 0);
  }
  bytes.U16(static_cast<std::uint16_t>(Restrictions));
  bytes.CountedString(Tag);
  bytes.I32(GapX);
  bytes.I32(GapY);
  bytes.U8(static_cast<std::uint8_t>(BandAlign));
  bytes.WriteTo(Stream);
}

// The element is left open, with neither ">" nor an end tag, so further attributes can follow
// before it is closed.
void TzrView::SaveToXml(TStream* Stream) {
  String className = ClassName();
  // Only names starting with "Tzr" change: "TzrView" would become "TzrxView".
  if (className.compare(0, 3, "Tzr") == 0) className = "Tzrx" + className.substr(3);
  WriteXmlText(Stream, "<" + className);
  WriteXmlAttribute(Stream, "Name", Name);
  WriteXmlAttribute(Stream, "Left", IntToStr(Left));
  WriteXmlAttribute(Stream, "Top", IntToStr(Top));
  WriteXmlAttribute(Stream, "Width", IntToStr(Width));
  WriteXmlAttribute(Stream, "Height", IntToStr(Height));
  WriteXmlAttribute(Stream, "Color", IntToStr(FillColor));
  if (!Visible) WriteXmlAttribute(Stream, "Visible", "False");
  // The side flags are renumbered for the XML as left 1, right 2, top 4 and bottom 8, so a frame
  // at left and bottom gives 9.
  int sides = ((FrameTyp & zrFrameLeft) ? 1 : 0) | ((FrameTyp & zrFrameRight) ? 2 : 0) |
              ((FrameTyp & zrFrameTop) ? 4 : 0) | ((FrameTyp & zrFrameBottom) ? 8 : 0);
  WriteXmlAttribute(Stream, "Frame.Typ", IntToStr(sides));
  WriteXmlAttribute(Stream, "Frame.Width", FloatToStr(FrameWidth));
  WriteXmlAttribute(Stream, "Frame.Color", IntToStr(FrameColor));
  WriteXmlAttribute(Stream, "Frame.Style", IntToStr(FrameStyle));
  WriteXmlAttribute(Stream, "GapX", IntToStr(GapX));
  WriteXmlAttribute(Stream, "GapY", IntToStr(GapY));
  WriteXmlAttribute(Stream, "TagStr", XmlEscapeText(Tag));
  WriteXmlAttribute(Stream, "Memo.text", XmlEscapeText(JoinLines(Memo())));
  // Two alignments are replaced on the way out, baRest by baWidth and baTop by baNone; the others
  // keep their number.
  int align = BandAlign == baRest ? baWidth : BandAlign == baTop ? baNone : BandAlign;
  WriteXmlAttribute(Stream, "Align", IntToStr(align));
  // All three events name the same handler, built from the view's name: "Memo1" gives
  // "Memo1OnBeforePrint".
  if (Script()->Count() > 0) {
    WriteXmlAttribute(Stream, "OnBeforePrint", Name + "OnBeforePrint");
    WriteXmlAttribute(Stream, "OnClick", Name + "OnBeforePrint");
    WriteXmlAttribute(Stream, "OnActivate", Name + "OnBeforePrint");
  }
  // The low four bits collapse into bit 0, set if one or more of them is, and bits 4 to 6 move to
  // bits 1 to 3. For 37 (32 + 4 + 1) that is 1 and 4, so 5 is written.
  int restrictions = ((Restrictions & 15) != 0 ? 1 : 0) | (((Restrictions >> 4) & 7) << 1);
  WriteXmlAttribute(Stream, "Restrictions", IntToStr(restrictions));
}

// ---- TzrStretcheable

void TzrStretcheable::CallMethod(const String& Method, Variant& Result, const Variant& Arg1, const Variant& Arg2,
                                 const Variant& Arg3) {
  // The inherited call must come first, as it resets Result and would wipe out a height stored
  // before it.
  TzrView::CallMethod(Method, Result, Arg1, Arg2, Arg3);
  if (AnsiUpperCase(Method) == "CALCHEIGHT") Result = Variant(CalcHeight());
}
