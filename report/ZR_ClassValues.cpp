// This file implements what a report answers while it is built: the meaning of names (the
// application's answer, dictionary variables and dataset fields, the built-in names, script
// variables, system values and object properties, expressions), the functions and script
// procedures, one memo expression with its display format, and the display formatting of values.
#include <algorithm>
#include <cctype>

#include "DataSet.h"
#include "DateTimeFormat.h"
#include "Field.h"
#include "FloatFormat.h"
#include "FormatSettings.h"
#include "StrUtils.h"
#include "TextOrder.h"
#include "ZR_ClassExport.h"
#include "ZR_ClassFunctions.h"
#include "ZR_ClassMemo.h"
#include "ZR_ClassReport.h"
#include "ZR_DBRel.h"
#include "ZR_Utils.h"

namespace {

TzrParser* Parser() { return zrGlobals().Parser(); }

// Sets the platform's decimal separator for the time of a formatting, and puts it back.
class TDecimalSeparatorScope {
 public:
  explicit TDecimalSeparatorScope(char Separator) : FSaved(FormatSettings.DecimalSeparator) {
    if (Separator != 0) FormatSettings.DecimalSeparator = Separator;
  }
  ~TDecimalSeparatorScope() { FormatSettings.DecimalSeparator = FSaved; }
  TDecimalSeparatorScope(const TDecimalSeparatorScope&) = delete;
  TDecimalSeparatorScope& operator=(const TDecimalSeparatorScope&) = delete;

 private:
  char FSaved;
};

// Whether Text holds nothing but what Trim removes (blanks and control characters).
bool OnlyBlanks(const String& Text) {
  return std::all_of(Text.begin(), Text.end(), [](char C) { return static_cast<unsigned char>(C) <= ' '; });
}

// Restores the name whose evaluation is in progress on every way out.
class TInProgressScope {
 public:
  TInProgressScope(String& Slot, const String& Name) : FSlot(Slot), FSaved(Slot) { Slot = Name; }
  ~TInProgressScope() { FSlot = FSaved; }
  TInProgressScope(const TInProgressScope&) = delete;
  TInProgressScope& operator=(const TInProgressScope&) = delete;

 private:
  String& FSlot;
  String FSaved;
};

}  // namespace

// ---- Names

void TzrReport::ResolveName(const String& Name, Variant& Value) {
  // A name of the expression being calculated keeps what it was found to be with its step.
  std::shared_ptr<TzrKnownName>* known = Parser()->KnownNameOf(Name);
  if (known != nullptr && *known == nullptr) *known = std::make_shared<TzrKnownName>();
  ResolveKnownName(Name, Value, known != nullptr ? known->get() : nullptr);
}

void TzrReport::ResolveKnownName(const String& Name, Variant& Value, TzrKnownName* Known, bool* Blank) {
  if (Blank != nullptr) *Blank = false;
  if (OnGetValue) {
    Value = Variant();
    OnGetValue(Name, Value);
    if (!VarIsEmpty(Value)) return;
  }
  // What another report found holds nothing here.
  if (Known != nullptr && Known->Report != this) *Known = TzrKnownName{this, {}, {}, 0};
  // A name already found to be a dataset field answers with a single lookup (none with Known); one
  // already found to be an expression is calculated from its kept steps without asking the lists of
  // names again.
  if (FDictionary->CachedFieldValue(Name, Value, Known != nullptr ? &Known->Field : nullptr, Blank)) return;
  Value = Variant(0);
  TzrParser::TPrepared steps = KnownExpression(Name, Known);
  bool remember = false;
  if (steps == nullptr) {
    bool neverField = false;
    if (ResolveNamedValue(Name, Value, neverField, Blank)) return;
    // The lists of names are searched again after any of them changed; the objects' properties and
    // the datasets are not: the text names no property and no dataset could answer it.
    remember = neverField && !MayNameProperty(Name);
  }
  if (AnsiSameText(FInProgressName, Name)) {
    Value = Variant(0);
    if (PreparingObjects) return;
    throw EzrParserError(EngineString(55439) + " \"" + Name + "\"");
  }
  TInProgressScope scope(FInProgressName, Name);
  if (steps == nullptr) {
    steps = Parser()->Prepare(Name);
    if (remember) RememberExpression(Name, steps, Known);
  }
  Value = Parser()->CalculatePrepared(steps);
}

TzrParser::TPrepared TzrReport::KnownExpression(const String& Name, TzrKnownName* Known) const {
  const unsigned generation = zrVariablesGeneration();
  if (Known != nullptr && Known->Steps != nullptr && Known->Generation == generation) return Known->Steps;
  if (FExpressionNamesGeneration != generation) return nullptr;
  auto known = FExpressionNames.find(Name);
  if (known == FExpressionNames.end()) return nullptr;
  if (Known != nullptr) {
    Known->Steps = known->second;
    Known->Generation = generation;
  }
  return known->second;
}

void TzrReport::RememberExpression(const String& Name, const TzrParser::TPrepared& Steps, TzrKnownName* Known) {
  if (Known != nullptr) {
    Known->Steps = Steps;
    Known->Generation = zrVariablesGeneration();
  }
  // Texts made up while a report runs are remembered too: past a bound they are all forgotten.
  constexpr std::size_t kKeptNames = 4096;
  if (FExpressionNamesGeneration != zrVariablesGeneration() || FExpressionNames.size() >= kKeptNames) {
    FExpressionNames.clear();
    FExpressionNamesGeneration = zrVariablesGeneration();
  }
  FExpressionNames.insert_or_assign(Name, Steps);
}

bool TzrReport::ResolveNamedValue(const String& Name, Variant& Value, bool& NeverField, bool* Blank) {
  if (FDictionary->IsVariable(Name, &NeverField)) {
    TDataSet* dataSet = nullptr;
    String field;
    bool isField = FDictionary->CachedField(Name, dataSet, field);
    if (!isField && AnsiSameText(FInProgressName, Name)) {
      if (PreparingObjects) return true;
      throw EzrParserError(EngineString(55439) + " \"" + Name + "\"");
    }
    TInProgressScope scope(FInProgressName, isField ? FInProgressName : Name);
    FDictionary->GetValue(Name, Value, isField ? Blank : nullptr);
    return true;
  }
  TzrPage* page = zrEngine.CurPage;
  if (Name == "VALUE") { Value = LastValue; return true; }
  if (Name == "PAGE#") { Value = Variant(PageNo + 1); return true; }
  if (Name == "DATE") { Value = Variant::FromDate(zrEngine.ReportDate); return true; }
  if (Name == "TIME") { Value = Variant::FromDate(zrEngine.ReportTime); return true; }
  if (Name == "LINE#" || Name == "LINETHROUGH#") {
    TzrBand* band = page != nullptr ? page->CurrentMasterBand() : nullptr;
    Value = Variant(band == nullptr ? 0 : Name == "LINE#" ? band->LocalLine : band->RunningLine);
    return true;
  }
  if (Name == "COLUMN#") { Value = Variant(page != nullptr ? page->ColumnPosition : 0); return true; }
  if (Name == "CURRENT#") { Value = Variant(page != nullptr ? page->CurrentRecord : 0); return true; }
  if (Name == "TOTALPAGES") { Value = Variant(zrEngine.TotalPages); return true; }
  if (Name == "REPORTCOMMENT") { Value = Variant(Info.Comment); return true; }
  if (Name == "REPORTNAME") { Value = Variant(Info.Name); return true; }
  if (Name == "REPORTAUTOR") { Value = Variant(Info.Author); return true; }
  if (Name == "VMAJOR") { Value = Variant(Info.VMajor); return true; }
  if (Name == "VMINOR") { Value = Variant(Info.VMinor); return true; }
  if (Name == "VRELEASE") { Value = Variant(Info.VRelease); return true; }
  if (Name == "VBUILD") { Value = Variant(Info.VBuild); return true; }
  if (Name == "REPORTDATE") { Value = Variant::FromDate(Info.Created); return true; }
  if (Name == "REPORTLASTCHANGE") { Value = Variant::FromDate(Info.Changed); return true; }
  if (Name == "CALCWIDTH") {
    TzrView* view = zrEngine.CurView;
    if (view == nullptr) return true;
    if (auto* memo = dynamic_cast<TzrMemoView*>(view))
      Value = Variant(memo->MeasureTextWidth(memo->Memo()));
    else
      Value = Variant(view->Width);
    return true;
  }
  TzrVariables* scriptVariables = zrGlobals().ScriptVariables();
  int index = scriptVariables->IndexOf(Name);
  if (index >= 0) {
    Value = scriptVariables->GetByIndex(index);
    return true;
  }
  Value = Variant();
  ResolveSystemValue(Name, Value);
  return !VarIsEmpty(Value);
}

void TzrReport::ResolveSystemValue(const String& Name, Variant& Value) {
  TzrPage* page = zrEngine.CurPage;
  if (page != nullptr) {
    if (AnsiSameText(Name, "CURY")) { Value = Variant(page->CurY); return; }
    if (AnsiSameText(Name, "FREESPACE")) { Value = Variant(page->CurBottomY - page->CurY); return; }
    if (AnsiSameText(Name, "PAGEHEIGHT")) { Value = Variant(page->CurBottomY); return; }
    if (AnsiSameText(Name, "PAGEWIDTH")) { Value = Variant(page->RightOffset()); return; }
  }
  if (AnsiSameText(Name, "FINALPASS")) { Value = Variant(FinalPass); return; }
  if (MayNameProperty(Name)) {
    TzrObject* object = nullptr;
    String property;
    ResolvePropertyOwner(Name, object, property);
    if (object != nullptr && FindObjectProperty(object, property) != nullptr) {
      Value = object->GetProperty(property);
      return;
    }
  }
  TzrVariables* constants = zrGlobals().Constants();
  int index = constants->IndexOf(Name);
  if (index >= 0) Value = constants->GetByIndex(index);
}

// ---- Functions and procedures

void TzrReport::CallFunction(const String& Name, const Variant& p1, const Variant& p2, const Variant& p3,
                             Variant& Val) {
  Val = Variant("0");
  if (CallLibraryFunction(Name, p1, p2, p3, Val)) return;
  CallProcedure(Name, p1, p2, p3, Val);
  if (OnUserFunction) OnUserFunction(Name, p1, p2, p3, Val);
}

void TzrReport::CallProcedure(const String& Name, const Variant& p1, const Variant& p2, const Variant& p3,
                              Variant& Val) {
  TzrBand* band = zrEngine.CurBand;
  if (Name == "STOPREPORT") {
    Terminated = true;
  } else if (Name == "NEWPAGE") {
    if (band != nullptr) ++band->PendingNewPages;
  } else if (Name == "NEWCOLUMN") {
    if (band != nullptr) ++band->PendingNewColumns;
  } else if (Name == "SHOWBAND") {
    String bandName = VarToStr(Parser()->Calculate(VarToStr(p1)));
    if (zrEngine.CurPage != nullptr) zrEngine.CurPage->ShowBandByName(bandName);
  } else if (Name == "INC" || Name == "DEC") {
    String variable = Trim(VarToStr(p1));
    Variant value;
    if (Parser()->OnGetValue) Parser()->OnGetValue(variable, value);
    value = value + Variant(Name == "INC" ? 1 : -1);
    zrGlobals().Interpreter()->SetVariable(variable, value);
  } else if (Name == "SETARRAY" || Name == "GETARRAY") {
    String array = Trim(VarToStr(p1));
    Variant index = Parser()->Calculate(VarToStr(p2));
    Variant value = Name == "SETARRAY" ? Parser()->Calculate(VarToStr(p3)) : Variant();
    if (array.find('.') != String::npos) {
      TzrObject* object = nullptr;
      String property;
      ResolvePropertyOwner(array, object, property);
      if (object != nullptr) {
        Variant result;
        object->CallMethod(Name == "SETARRAY" ? "SETINDEXPROPERTY" : "GETINDEXPROPERTY", result,
                           Variant(AnsiUpperCase(property)), index, value);
        if (Name == "GETARRAY") Val = result;
      }
      return;
    }
    String key = "Arr_" + array + "_" + (VarIsStr(index) ? VarToStr(index) : IntToStr(index.AsInteger()));
    if (Name == "SETARRAY")
      zrGlobals().ScriptVariables()->SetByName(key, value);
    else
      Val = zrGlobals().ScriptVariables()->GetByName(key);
  } else {
    TzrObject* object = nullptr;
    String method;
    ResolvePropertyOwner(Name, object, method);
    // A method the object does not have answers nothing: the call keeps the text "0".
    Variant result;
    if (object != nullptr) object->CallMethod(method, result, p1, p2, p3);
    if (!VarIsEmpty(result)) Val = result;
  }
}

// ---- One memo expression

String TzrReport::EvaluateExpression(const String& Expr) { return EvaluateExpression(Expr, Expr.find(" #")); }

String TzrReport::EvaluateExpression(const String& Expr, std::size_t Mark, TzrKnownName* Known) {
  FInProgressName.clear();
  TzrView* view = zrEngine.CurView;
  int code = view != nullptr ? view->FormatCode : 0;
  String formatText = view != nullptr ? view->FormatText : String();
  String beforeMark;
  if (Mark != String::npos) {
    beforeMark = Expr.substr(0, Mark);
    String format = Expr.substr(Mark + 2);
    if (!format.empty() && IsAsciiDigit(format[0])) format = "N" + format;
    char kind = format.empty() ? '\0' : format[0];
    switch (kind) {
      case 'N': case 'n': {
        bool fixed = format.size() > 1 && IsAsciiDigit(format[1]);
        char separator = FormatSettings.DecimalSeparator;
        std::size_t at = String::npos;
        for (std::size_t i = format.size() - 1; i >= 1; --i)
          if (format[i] == ',' || format[i] == '-' || format[i] == '.') {
            at = i;
            break;
          }
        if (at != String::npos) {
          separator = format[at];
          format[at] = '.';
        }
        int decimals = 0;
        if (fixed && at != String::npos)
          for (std::size_t i = at + 1; i < format.size() && IsAsciiDigit(format[i]); ++i)
            decimals = decimals * 10 + (format[i] - '0');
        if (fixed) {
          code = MakeFormatCode(zrfcNumber, 1, decimals, separator);
        } else {
          code = MakeFormatCode(zrfcNumber, zrfiCustom, 0, separator);
          formatText = format.substr(1);
        }
        break;
      }
      case 'B': case 'b':
        code = MakeFormatCode(zrfcBoolean, zrfiCustom, 0, 0);
        formatText = format.substr(1);
        break;
      case 'D': case 'd': case 'T': case 't':
        code = MakeFormatCode(zrfcDate, zrfiCustom, 0, 0);
        formatText = format.substr(1);
        break;
      default:
        formatText = format;
        break;
    }
  }
  Variant value(0);
  // A field shown as it stands that holds no value prints nothing: its value is 0 for the
  // expressions that compute with it (a sum, a comparison), which printed would read as measured.
  bool blank = false;
  ResolveKnownName(Mark != String::npos ? beforeMark : Expr, value, Known, &blank);
  bool hidden = blank;
  if (!hidden && view != nullptr && (view->Flags & zrmfHideZeros) && !VarIsStr(value)) {
    try {
      hidden = value == Variant(0);
    } catch (const Exception&) {
    }
  }
  String shown;
  if (!hidden) shown = PreparingObjects ? VarToStr(value) : ApplyDisplayFormat(value, code, formatText);
  // VALUE names the value as calculated, before a zero was hidden.
  LastValue = std::move(value);
  return shown;
}

String TzrReport::ApplyDisplayFormat(const Variant& Value, int Code, const String& FormatText) {
  if (VarIsEmpty(Value) || VarIsNull(Value)) return String();
  // A text is read once: one of blanks only prints nothing, whatever the format.
  const bool isText = VarIsStr(Value);
  String text = isText ? VarToStr(Value) : String();
  if (isText && OnlyBlanks(text)) return String();
  int index = FormatIndex(Code);
  try {
    switch (FormatCategory(Code)) {
      case zrfcNumber: {
        TDecimalSeparatorScope separator(FormatSeparator(Code));
        double number = Value.AsDouble();
        int decimals = FormatDecimals(Code);
        switch (index) {
          case 0: return FormatFloat("##0." + String(std::size_t(decimals), '#'), number);
          case 1: return FloatToStrF(number, ffFixed, 15, decimals);
          case 2: return FormatFloat("#,##0." + String(std::size_t(decimals), '#'), number);
          case 3: return FloatToStrF(number, ffNumber, 15, decimals);
          default: return FormatFloat(FormatText, number);
        }
      }
      case zrfcDate: {
        TDateTime date = Value.AsDate();
        if (index == zrfiCustom) return FormatDateTime(FormatText, date);
        if (index == 3) return FormatDateTime(FormatSettings.LongDateFormat, date);
        return FormatDateTime(zrGlobals().DateFormats[std::size_t(std::min(index, 2))], date);
      }
      case zrfcTime: {
        TDateTime time = Value.AsDate();
        if (index == zrfiCustom) return FormatDateTime(FormatText, time);
        return FormatDateTime(zrGlobals().TimeFormats[std::size_t(std::min(index, 3))], time);
      }
      case zrfcBoolean: {
        // The format is the text for false, ';' and the text for true.
        String format = index == zrfiCustom ? FormatText : zrGlobals().BooleanFormats[std::size_t(std::min(index, 3))];
        std::size_t semicolon = format.find(';');
        String falseText = format.substr(0, semicolon);
        String trueText = semicolon == String::npos ? String() : format.substr(semicolon + 1);
        bool truth;
        if (VarType(Value) == varBoolean || !VarIsStr(Value))
          truth = Value.AsInteger() != 0;
        else
          truth = Value.AsBoolean();
        return truth ? trueText : falseText;
      }
      default:
        break;
    }
  } catch (const Exception&) {
  }
  if (isText) return text;
  return VarToStr(Value);
}

// ---- Hooks of the objects

bool TzrReport::MayRewriteLines(TzrView* View) const {
  if (OnBeforePrint) return true;
  // Only a blob field bound to the view gives it lines of its own (BeforePrintObject loads them); a
  // field of another type leaves them as they are, to be substituted.
  if (View->BoundDataSet == nullptr || View->BoundFieldName.empty()) return false;
  return zrIsBlobField(FindFieldAt(View->BoundDataSet, View->BoundFieldName, View->BoundFieldIndex));
}

void TzrReport::BeforePrintObject(TStringList* Memo, TzrView* View) {
  if (View->BoundDataSet != nullptr && !View->BoundFieldName.empty()) {
    TField* field = FindFieldAt(View->BoundDataSet, View->BoundFieldName, View->BoundFieldIndex);
    if (field != nullptr && zrIsBlobField(field)) View->LoadFromBlobField(field);
  }
  if (OnBeforePrint) OnBeforePrint(Memo, View);
}

void TzrReport::DoBeginColumn(TzrBand* Band) {
  if (OnBeginColumn) OnBeginColumn(Band);
}

void TzrReport::DoPrintColumn(int ColNo, int& Width) {
  if (OnPrintColumn) OnPrintColumn(ColNo, Width);
}

void TzrReport::ExportObject(TzrView* View) {
  if (CurrentFilter != nullptr) CurrentFilter->ExportObject(View->Left, View->Top, View);
}

void TzrReport::ExportText(const TRect& DrawRect, int X, TzrView* View, int FrameSides, const String& Text, int Y) {
  if (CurrentFilter != nullptr) CurrentFilter->ExportText(DrawRect, X, View, FrameSides, Text, Y);
}
