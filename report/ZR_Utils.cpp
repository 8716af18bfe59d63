// This file implements the report engine's utilities: stream encodings, font-style numbers,
// references by text, field values, dialog-control helpers and text helpers.
#include "ZR_Utils.h"

#include <cstring>
#include <vector>

#include "Component.h"
#include "DataSet.h"
#include "Exceptions.h"
#include "Field.h"
#include "FloatFormat.h"
#include "FormatSettings.h"
#include "Modules.h"
#include "ScopeGuard.h"
#include "StrUtils.h"
#include "Streams.h"
#include "Strings.h"
#include "TextOrder.h"
#include "ZR_ClassGlobals.h"
#include "ZR_DBRel.h"
#include "Controls.h"

void AssignLines(TStrings* Lines, const std::vector<String>& From) {
  Lines->BeginUpdate();
  TScopeGuard endUpdate([Lines] { Lines->EndUpdate(); });
  Lines->Clear();
  for (const String& line : From) Lines->Add(line);
}

// ---- Font styles

unsigned FontStyleBitsFromCode(int Code) {
  unsigned c = static_cast<unsigned>(Code) & 15;
  return (c & 12) | ((c & 1) << 1) | ((c & 2) >> 1);
}

int FontStyleCodeFromBits(unsigned Bits) {
  unsigned b = Bits & 15;
  return static_cast<int>((b & 12) | ((b & 1) << 1) | ((b & 2) >> 1));
}

// ---- References by text

TComponent* FindComponentPath(TComponent* Owner, const String& Name) {
  if (Name.find('.') == String::npos) {
    if (Owner == nullptr) throw EClassNotFound("Missing " + Name);
    // Components are named by identifiers: another text (a whole expression asked for as a field
    // before it is evaluated) names none, and costs no search among the owner's components.
    return IsValidIdent(Name) ? Owner->FindComponent(Name) : nullptr;
  }
  try {
    std::vector<String> parts;
    std::size_t start = 0;
    for (;;) {
      std::size_t dot = Name.find('.', start);
      parts.push_back(Name.substr(start, dot == String::npos ? String::npos : dot - start));
      if (dot == String::npos) break;
      start = dot + 1;
    }
    TComponent* c = FindGlobalComponent(parts[0]);
    for (std::size_t i = 1; c != nullptr && i < parts.size(); ++i) c = c->FindComponent(parts[i]);
    return c;
  } catch (const Exception&) {
    throw EClassNotFound("Missing " + Name);
  }
}

String FieldNameIfPresent(TDataSet* DataSet, const String& Name) {
  if (DataSet == nullptr) return String();
  TStringList names;
  zrListFieldNames(DataSet, &names);
  for (int i = 0; i < names.Count(); ++i)
    if (AnsiSameText(names[i], Name)) return Name;
  return String();
}

namespace {

// Double quotes around the whole name are not part of it.
String Unquoted(const String& S) {
  if (S.size() >= 2 && S.front() == '"' && S.back() == '"') return S.substr(1, S.size() - 2);
  return S;
}

TComponent* FindInside(TComponent* Parent, const String& Name) {
  return Parent != nullptr ? Parent->FindComponent(Name) : nullptr;
}

// The parts of a field reference: the names between the points, the last one from the first double
// quote on whole.
std::vector<String> ReferenceParts(const String& Reference) {
  std::vector<String> parts(1);
  for (std::size_t i = 0; i < Reference.size(); ++i) {
    char c = Reference[i];
    if (c == '"') {
      parts.back() += Reference.substr(i);
      break;
    }
    if (c == '.') {
      parts.emplace_back();
    } else {
      parts.back() += c;
    }
  }
  // Each part is a short string: longer names are cut at 255 characters.
  for (String& p : parts)
    if (p.size() > 255) p.resize(255);
  return parts;
}

}  // namespace

bool MayReferToField(const String& Reference) {
  std::vector<String> parts = ReferenceParts(Reference);
  if (parts.size() < 2 || parts.size() > 4) return false;
  // Every part but the field is a component's name, and components are named by identifiers.
  for (std::size_t i = 0; i + 1 < parts.size(); ++i)
    if (!IsValidIdent(parts[i])) return false;
  return true;
}

void ResolveFieldReference(const String& Reference, TDataSet*& DataSet, String& FieldName) {
  FieldName.clear();
  std::vector<String> parts = ReferenceParts(Reference);
  TComponent* found = nullptr;
  switch (parts.size()) {
    case 1:
      if (DataSet == nullptr) return;
      FieldName = Unquoted(parts[0]);
      break;
    case 2: {
      TComponent* owner = zrEngine.Host ? zrEngine.Host->ReportOwner() : nullptr;
      found = FindComponentPath(owner, parts[0]);
      DataSet = dynamic_cast<TDataSet*>(found);
      FieldName = Unquoted(parts[1]);
      break;
    }
    case 3:
      found = FindInside(FindGlobalComponent(parts[0]), parts[1]);
      DataSet = dynamic_cast<TDataSet*>(found);
      FieldName = Unquoted(parts[2]);
      break;
    case 4:
      found = FindInside(FindInside(FindGlobalComponent(parts[0]), parts[1]), parts[2]);
      DataSet = dynamic_cast<TDataSet*>(found);
      FieldName = Unquoted(parts[3]);
      break;
    default:
      DataSet = nullptr;
      break;
  }
  FieldName = FieldNameIfPresent(DataSet, FieldName);
}

TField* FindFieldAt(TDataSet* DataSet, const String& Name, int& KnownIndex) {
  TFields* fields = DataSet->Fields();
  if (KnownIndex >= 0 && KnownIndex < fields->Count()) {
    TField* known = fields->Fields(KnownIndex);
    // Asked in the field's own letters, as a report does, the name needs no folding.
    if (known->FieldName() == Name || AnsiSameText(known->FieldName(), Name)) return known;
  }
  TField* found = DataSet->FindField(Name);
  KnownIndex = found != nullptr ? fields->IndexOf(found) : -1;
  return found;
}

void GetFieldValue(TField* Field, Variant& Value) {
  TDataSet* dataSet = Field->DataSet();
  if (dataSet != nullptr && !dataSet->Active()) dataSet->Open();
  if (Field->OnGetText || Field->DataType() == ftLargeint)
    Value = Variant(Field->DisplayText());
  else
    Value = Field->Value();
  if (VarIsNull(Value) || VarIsEmpty(Value)) {
    switch (Field->DataType()) {
      case ftString: case ftFixedChar: case ftWideString:
        Value = Variant(String());
        break;
      case ftBoolean:
        Value = Variant(false);
        break;
      default:
        Value = Variant(0);
        break;
    }
  }
}

namespace {

void CollectComponentsOfClass(TComponent* Owner, const String& Prefix, TClass Class, TStrings* List,
                              TComponent* Excluded) {
  // Frames first: their components are named "Parent.Frame.Name". Frames are reached through
  // ownership here, the frame's owner standing for its parent.
  for (int i = 0; i < Owner->ComponentCount(); ++i) {
    TComponent* c = Owner->Components(i);
    if (c->InheritsFrom("TFrame"))
      CollectComponentsOfClass(c, Owner->Name() + "." + c->Name() + ".", Class, List, Excluded);
  }
  for (int i = 0; i < Owner->ComponentCount(); ++i) {
    TComponent* c = Owner->Components(i);
    if (c != Excluded && c->InheritsFrom(Class)) List->AddObject(Prefix + c->Name(), c);
  }
}

}  // namespace

void ListComponentsOfClass(TComponent* BaseOwner, TClass Class, TStrings* List, TComponent* Excluded) {
  List->Clear();
  std::vector<TComponent*> visited;
  auto visit = [&](TComponent* Owner) {
    for (TComponent* v : visited)
      if (v == Owner) return;
    visited.push_back(Owner);
    CollectComponentsOfClass(Owner, Owner == BaseOwner ? String() : Owner->Name() + ".", Class, List, Excluded);
  };
  for (int m = 0; m < ModuleCount(); ++m) {
    TComponent* module = Modules(m);
    visit(module);
    if (module->ClassName() == "TDataModuleForm")
      for (int i = 0; i < module->ComponentCount(); ++i)
        if (module->Components(i)->InheritsFrom("TDataModule")) visit(module->Components(i));
  }
}

// ---- Dialog helpers

void EnableControls(const std::vector<TControl*>& Controls, bool Enabled) {
  for (TControl* c : Controls) {
    // By name: the label classes belong to the standard controls, which this layer needs for
    // nothing else.
    if (c->InheritsFrom("TCustomLabel"))
      c->Font()->SetColor(Enabled ? clWindowText : clGrayText);
    else if (dynamic_cast<TWinControl*>(c) != nullptr)
      c->SetColor(Enabled ? clWindow : clBtnFace);
    c->SetEnabled(Enabled);
  }
}

TControl* ControlAtPoint(TWinControl* Container, const TPoint& P) {
  for (int i = Container->ControlCount() - 1; i >= 0; --i) {
    TControl* c = Container->Controls(i);
    if (!c->Visible() || !c->BoundsRect().Contains(P)) continue;
    auto* container = dynamic_cast<TWinControl*>(c);
    if (container == nullptr || !container->ControlStyle.Contains(csAcceptsControls) ||
        container->ControlCount() == 0)
      return c;
    if (TControl* inner = ControlAtPoint(container, TPoint(P.X - c->Left(), P.Y - c->Top()))) return inner;
  }
  return nullptr;
}

// ---- Text helpers

double TextToFloat(const String& S) {
  String t = S;
  for (char& c : t)
    if (c == ',' || c == '.') c = FormatSettings.DecimalSeparator;
  return StrToFloat(Trim(t));
}

String RemoveQuotes(const String& S) {
  if (S.size() > 2 && S.front() == '"' && S.back() == '"') return S.substr(1, S.size() - 2);
  return S;
}

String NextListItem(const String& S, int& Pos) {
  int start = Pos;
  int n = static_cast<int>(S.size());
  while (Pos <= n && S[Pos - 1] != ';') ++Pos;
  String item = Copy(S, start, Pos - start);
  if (Pos <= n) ++Pos;  // past the ';'
  return item;
}

void SplitSemicolonList(const String& S, TStrings* List) {
  List->Clear();
  int pos = 1;
  int n = static_cast<int>(S.size());
  while (pos <= n) List->Add(NextListItem(S, pos));
}

String EngineString(int Id) { return TzrLocale::Get()->LoadStr(Id); }
