// This file implements the published-property index of each class and by-name property access.
#include "TypInfo.h"

#include <algorithm>

#include "Format.h"
#include "StrUtils.h"

// Builds one merged list of published properties for each class, inherited ones included, and uses
// it to find, read and write properties by name. The property, handler and field tables attach
// themselves to their class when constructed; the first property look-up on a class then builds
// its index, after its ancestors', and keeps it on the class. Since a kept index is not rebuilt,
// property tables must be attached before that first look-up. Access by path first finds the
// object holding the last property, then goes through the functions taking a TPropInfo, which
// check kind and writability before calling the raw accessor.
struct TClassProps {
  std::vector<const TPropInfo*> List;    // ancestors' first, declaration order
  // The same by a hash of the name without case, open-addressed (a power of two, at most half
  // full): a description sets thousands of properties by name as it is read.
  std::vector<const TPropInfo*> Slots;
};

namespace {

// Only a to z are folded, so accented letters stay distinct by case in names. The comparison and
// the hash both use this function and must keep doing so: two names that compare equal have to
// hash alike.
char Fold(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

// Bytes are compared as unsigned after folding, so those above 127 come after ASCII. When one name
// begins the other, the shorter comes first: "Button1" before "Button10".
int CompareName(std::string_view A, std::string_view B) {
  std::size_t n = std::min(A.size(), B.size());
  for (std::size_t i = 0; i < n; ++i) {
    unsigned char a = Fold(A[i]), b = Fold(B[i]);
    if (a != b) return a < b ? -1 : 1;
  }
  return A.size() == B.size() ? 0 : (A.size() < B.size() ? -1 : 1);
}

bool SameName(std::string_view A, std::string_view B) { return CompareName(A, B) == 0; }

// FNV-1a over the folded bytes, so "Caption" and "CAPTION" start from the same slot.
std::size_t PropNameHash(std::string_view Name) {
  std::size_t h = 14695981039346656037ull;
  for (char c : Name) h = (h ^ static_cast<unsigned char>(Fold(c))) * 1099511628211ull;
  return h;
}

// Linear probing: start at the hash's slot and step forward, wrapping at the end (with 8 slots the
// mask is 7, and slot 7 is followed by slot 0). Entries are not removed, so the first empty slot
// proves the name absent. The loop ends because the table is at most half full.
const TPropInfo* FindSlot(const TClassProps& Index, std::string_view Name) {
  const std::size_t mask = Index.Slots.size() - 1;
  for (std::size_t slot = PropNameHash(Name) & mask; Index.Slots[slot]; slot = (slot + 1) & mask) {
    if (SameName(Index.Slots[slot]->Name, Name)) return Index.Slots[slot];
  }
  return nullptr;
}

const TClassProps& IndexOf(TClass Class) {
  if (Class->PropIndex) return *Class->PropIndex;
  auto* index = new TClassProps;  // lives as long as the class information
  // The recursion completes the parent's index first; its list is copied below and its slots serve
  // to find redeclared names.
  const TClassProps* parent = Class->Parent ? &IndexOf(Class->Parent) : nullptr;
  if (parent) index->List = parent->List;
  if (Class->Props) {
    // Where each of the class's own names went: a redeclaration replaces the entry of that name
    // (an ancestor's, found through the ancestor's hash, or one of the class's own listed before).
    std::vector<std::size_t> own;
    for (const TPropInfo& p : Class->Props->Props()) {
      std::size_t at = index->List.size();
      // The class's own names are searched first. Once an own entry has replaced an inherited one,
      // the parent's pointer is no longer in the list, and the search by pointer below would miss
      // it.
      for (std::size_t i : own) {
        if (SameName(index->List[i]->Name, p.Name)) at = i;
      }
      if (at == index->List.size() && parent) {
        if (const TPropInfo* inherited = FindSlot(*parent, p.Name)) {
          at = std::size_t(std::find(index->List.begin(), index->List.end(), inherited) - index->List.begin());
        }
      }
      // The list points into the class's property table, which must therefore stay alive and
      // unchanged. Replacing in place keeps the ancestor's position: if the parent lists A, B and
      // the class declares B, C, the result is A, B, C with the class's own B.
      if (at < index->List.size()) index->List[at] = &p;
      else index->List.push_back(&p);
      own.push_back(at);
    }
  }
  // Doubling keeps the size a power of two, as the mask requires, and at least twice the count: 4
  // properties take 8 slots, 5 take 16. A class without properties still gets 8 empty slots, so a
  // search in it ends at once.
  std::size_t capacity = 8;
  while (capacity < 2 * index->List.size()) capacity *= 2;
  index->Slots.assign(capacity, nullptr);
  for (const TPropInfo* p : index->List) {
    // No name comparison is needed while inserting, as the list already holds each name once.
    std::size_t slot = PropNameHash(p->Name) & (capacity - 1);
    while (index->Slots[slot]) slot = (slot + 1) & (capacity - 1);
    index->Slots[slot] = p;
  }
  // Set only when the list and slots are complete, so later look-ups find a finished index.
  // References into it stay valid because it is neither freed nor replaced.
  Class->PropIndex = index;
  return *index;
}

[[noreturn]] void RaiseProp(const char* Fmt, std::string_view Name, const String& More = String()) {
  throw EPropertyError(Format(Fmt, {String(Name), More}));
}

// Class may be null, which gives an empty class name in the message; PropType reaches this case
// when asked about a null class.
[[noreturn]] void RaiseUnknown(std::string_view Name, TClass Class) {
  RaiseProp("Propriété %s inexistante dans la classe %s"_a, Name, Class ? Class->Name : "");
}

// Instance is taken by reference and moves to the object that holds the last property of the path.
// The caller must use the moved pointer with the returned information.
const TPropInfo* Require(TObject*& Instance, std::string_view Path) { return FindPropPath(Instance, Path); }

void CheckKind(const TPropInfo* P, bool Ok, const char* Expected) {
  if (!Ok) RaiseProp("La propriété %s n'est pas de type %s"_a, P->Name, Expected);
}

// A property published with a getter alone has no setter function, and the raw Set calls do not
// test for that: without this check they would call through a null pointer.
void CheckWritable(const TPropInfo* P) {
  if (!P->IsWritable()) RaiseProp("La propriété %s est en lecture seule"_a, P->Name);
}

[[noreturn]] void RaiseBadValue(const TPropInfo* P, std::string_view Value) {
  throw EPropertyError(Format("Valeur '%s' incorrecte pour la propriété %s"_a, {String(Value), String(P->Name)}));
}

std::string_view TrimView(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

}  // namespace

// --- Types ----------------------------------------------------------------------------------------

int TEnumType::IndexOf(std::string_view Ident) const {
  // The position of the identifier is the enumeration value, so the identifiers must be listed
  // without gaps from 0.
  for (std::size_t i = 0; i < FIdents.size(); ++i) {
    if (SameName(FIdents[i], Ident)) return int(i);
  }
  return -1;
}

// The pointer parameter only selects the overload and is not read. The address of Info also
// identifies the Boolean type: GetPropValue and SetPropValue compare against it. Being a local
// static, it is ready even when a table in another source file asks for it during static
// initialisation.
const TEnumType& EnumTypeInfo(bool*) {
  static const TEnumType Info("Boolean", {"False", "True"});
  return Info;
}

// Value is left untouched when no name matches.
bool TIntIdents::IdentToInt(std::string_view Ident, int& Value) const {
  for (const TIdentMapEntry& e : FEntries) {
    if (SameName(e.Name, Ident)) {
      Value = e.Value;
      return true;
    }
  }
  return false;
}

// When several names share a number, the first one listed is returned.
bool TIntIdents::IntToIdent(int Value, String& Ident) const {
  for (const TIdentMapEntry& e : FEntries) {
    if (e.Value == Value) {
      Ident = e.Name;
      return true;
    }
  }
  return false;
}

// The class keeps a plain pointer to this table, so the table must outlive every look-up and stay
// at its address.
TPropTable::TPropTable(TClass Class, std::initializer_list<TPropInfo> Props) : FProps(Props) {
  Class->Props = this;
}

THandlerTable::THandlerTable(TClass Class, std::initializer_list<THandlerEntry> Entries, std::vector<THandlerEntry> More)
    : FEntries(Entries) {
  // The listed entries come before More, and FindHandler takes the first match, so a listed
  // handler wins over one of the same name in More.
  FEntries.insert(FEntries.end(), More.begin(), More.end());
  Class->Handlers = this;
}

// The search goes from the class up to its ancestors, so a handler declared in a descendant hides
// an ancestor's of the same name. A class without a table is passed over and does not end the
// search.
const THandlerEntry* FindHandler(TClass Class, std::string_view Name) {
  for (TClass c = Class; c; c = c->Parent) {
    if (!c->Handlers) continue;
    for (const THandlerEntry& e : c->Handlers->Entries()) {
      if (SameName(e.Name, Name)) return &e;
    }
  }
  return nullptr;
}

const THandlerEntry* FindHandlerByCode(TClass Class, TMethodCode Code) {
  for (TClass c = Class; c; c = c->Parent) {
    if (!c->Handlers) continue;
    for (const THandlerEntry& e : c->Handlers->Entries()) {
      if (e.Code == Code) return &e;
    }
  }
  return nullptr;
}

TFieldTable::TFieldTable(TClass Class, std::initializer_list<TFieldEntry> Entries) : FEntries(Entries) {
  Class->Fields = this;
}

const TFieldEntry* TFieldTable::Find(std::string_view Name) const {
  // The size comparison tells whether the sorted view has been made: the entries are filled by the
  // constructor and do not change afterwards, which also keeps the pointers to them valid.
  if (FByName.size() != FEntries.size()) {
    FByName.clear();
    for (const TFieldEntry& e : FEntries) FByName.push_back(&e);
    // The sort must be stable: the binary search below lands on the first of several equal names,
    // which has to be the first in table order.
    std::stable_sort(FByName.begin(), FByName.end(),
                     [](const TFieldEntry* a, const TFieldEntry* b) { return CompareName(a->Name, b->Name) < 0; });
  }
  auto it = std::lower_bound(FByName.begin(), FByName.end(), Name,
                             [](const TFieldEntry* e, std::string_view n) { return CompareName(e->Name, n) < 0; });
  // The binary search gives the first name not before the one sought, which may be another: with
  // Button1 and Button3 in the table, a search for Button2 stops at Button3.
  return it != FByName.end() && SameName((*it)->Name, Name) ? *it : nullptr;
}

const TFieldEntry* FindComponentField(TClass Class, std::string_view Name) {
  for (TClass c = Class; c; c = c->Parent) {
    if (!c->Fields) continue;
    if (const TFieldEntry* e = c->Fields->Find(Name)) return e;
  }
  return nullptr;
}

void TypInfoDetail::RaiseWrongObjectClass(const TPropInfo& P, TObject* Value) {
  throw EPropertyError(Format("Un objet %s ne peut pas être affecté à la propriété %s"_a,
                              {Value->ClassName(), String(P.Name)}));
}

// --- Look-up --------------------------------------------------------------------------------------

const TPropInfo* GetPropInfo(TClass Class, std::string_view Name) {
  // IndexOf dereferences the class, so a null one is answered here as "not found".
  if (!Class) return nullptr;
  // The names of a class's list differ without case (a redeclaration replaces its ancestor's).
  return FindSlot(IndexOf(Class), Name);
}

const TPropInfo* GetPropInfo(const TObject* Instance, std::string_view Name) {
  return Instance ? GetPropInfo(Instance->ClassType(), Name) : nullptr;
}

const std::vector<const TPropInfo*>& GetPropList(TClass Class) { return IndexOf(Class).List; }

bool IsPublishedProp(const TObject* Instance, std::string_view Name) { return GetPropInfo(Instance, Name) != nullptr; }
bool IsPublishedProp(TClass Class, std::string_view Name) { return GetPropInfo(Class, Name) != nullptr; }

// Unlike GetPropInfo, an unknown name raises here. The overload below dereferences Instance, so it
// must not be null.
TTypeKind PropType(TClass Class, std::string_view Name) {
  const TPropInfo* p = GetPropInfo(Class, Name);
  if (!p) RaiseUnknown(Name, Class);
  return p->Kind;
}
TTypeKind PropType(const TObject* Instance, std::string_view Name) { return PropType(Instance->ClassType(), Name); }
bool PropIsType(TClass Class, std::string_view Name, TTypeKind Kind) { return PropType(Class, Name) == Kind; }
bool PropIsType(const TObject* Instance, std::string_view Name, TTypeKind Kind) {
  return PropType(Instance, Name) == Kind;
}

// For "Font.Name", the first turn reads the Font object and makes it the Instance; the second
// finds Name there and returns it. Instance moves step by step, so if a later step raises, the
// caller's pointer already stands on the last object reached.
const TPropInfo* FindPropPath(TObject*& Instance, std::string_view Path) {
  if (!Instance) throw EPropertyError(Format("Propriété %s d'un objet nil"_a, {String(Path)}));
  for (;;) {
    std::size_t dot = Path.find('.');
    std::string_view step = Path.substr(0, dot);
    const TPropInfo* p = GetPropInfo(Instance, step);
    if (!p) RaiseUnknown(step, Instance->ClassType());
    // The last property is returned without being read, so it may be of a kind other than object,
    // or hold nil.
    if (dot == std::string_view::npos) return p;
    CheckKind(p, p->Kind == tkClass, "objet");
    // This runs the property's real getter, with whatever effects it has, once for each step
    // before the last.
    TObject* next = p->GetObj(Instance);
    if (!next) RaiseProp("La propriété %s vaut nil"_a, step);
    Instance = next;
    Path.remove_prefix(dot + 1);
  }
}

// --- Access through the information --------------------------------------------------------------

long long GetOrdProp(TObject* Instance, const TPropInfo* P) {
  CheckKind(P, P->IsOrdinal(), "ordinal");
  return P->GetOrd(Instance);
}

void SetOrdProp(TObject* Instance, const TPropInfo* P, long long Value) {
  CheckKind(P, P->IsOrdinal(), "ordinal");
  CheckWritable(P);
  // An enumeration accepts only values that have an identifier: a Boolean takes 0 or 1, and 2
  // raises. Other ordinal kinds go to the accessor as given.
  if (P->Kind == tkEnumeration && !P->EnumType->Ident(Value)) RaiseBadValue(P, IntToStr(Value));
  P->SetOrd(Instance, Value);
}

String GetEnumProp(TObject* Instance, const TPropInfo* P) {
  CheckKind(P, P->Kind == tkEnumeration, "énumération"_a);
  // A stored value outside the enumeration reads as an empty string instead of raising.
  return GetEnumName(P->EnumType, P->GetOrd(Instance));
}

void SetEnumProp(TObject* Instance, const TPropInfo* P, const String& Value) {
  CheckKind(P, P->Kind == tkEnumeration, "énumération"_a);
  CheckWritable(P);
  int v = P->EnumType->IndexOf(Value);
  if (v < 0) RaiseBadValue(P, Value);
  P->SetOrd(Instance, v);
}

String GetSetProp(TObject* Instance, const TPropInfo* P, bool Brackets) {
  CheckKind(P, P->Kind == tkSet, "ensemble");
  return SetToString(P->EnumType, unsigned(P->GetOrd(Instance)), Brackets);
}

void SetSetProp(TObject* Instance, const TPropInfo* P, const String& Value) {
  CheckKind(P, P->Kind == tkSet, "ensemble");
  CheckWritable(P);
  // The text is converted before the setter runs, so an unknown identifier raises and leaves the
  // property unchanged.
  P->SetOrd(Instance, StringToSet(P->EnumType, Value));
}

String GetStrProp(TObject* Instance, const TPropInfo* P) {
  CheckKind(P, P->Kind == tkLString, "chaîne"_a);
  return P->GetStr(Instance);
}

void SetStrProp(TObject* Instance, const TPropInfo* P, const String& Value) {
  CheckKind(P, P->Kind == tkLString, "chaîne"_a);
  CheckWritable(P);
  P->SetStr(Instance, Value);
}

double GetFloatProp(TObject* Instance, const TPropInfo* P) {
  CheckKind(P, P->Kind == tkFloat, "réel"_a);
  return P->GetFloat(Instance);
}

void SetFloatProp(TObject* Instance, const TPropInfo* P, double Value) {
  CheckKind(P, P->Kind == tkFloat, "réel"_a);
  CheckWritable(P);
  P->SetFloat(Instance, Value);
}

// The 64-bit pair shares the ordinal functions, so it accepts every ordinal kind, not only
// tkInt64.
long long GetInt64Prop(TObject* Instance, const TPropInfo* P) { return GetOrdProp(Instance, P); }
void SetInt64Prop(TObject* Instance, const TPropInfo* P, long long Value) { SetOrdProp(Instance, P, Value); }

TObject* GetObjectProp(TObject* Instance, const TPropInfo* P) {
  CheckKind(P, P->Kind == tkClass, "objet");
  return P->GetObj(Instance);
}

void SetObjectProp(TObject* Instance, const TPropInfo* P, TObject* Value) {
  CheckKind(P, P->Kind == tkClass, "objet");
  CheckWritable(P);
  // The class of Value is checked inside the accessor, by a dynamic_cast to the declared type: a
  // wrong object raises EPropertyError before the property changes, while nil is passed on.
  P->SetObj(Instance, Value);
}

TMethod GetMethodProp(TObject* Instance, const TPropInfo* P) {
  CheckKind(P, P->Kind == tkMethod, "méthode"_a);
  return P->GetMeth(Instance);
}

void SetMethodProp(TObject* Instance, const TPropInfo* P, const TMethod& Value) {
  CheckKind(P, P->Kind == tkMethod, "méthode"_a);
  CheckWritable(P);
  P->SetMeth(Instance, Value);
}

Variant GetPropValue(TObject* Instance, const TPropInfo* P) {
  switch (P->Kind) {
    case tkInteger:
      return Variant(int(P->GetOrd(Instance)));
    case tkChar:
      return Variant(String(1, char(P->GetOrd(Instance))));
    case tkInt64:
      return Variant(P->GetOrd(Instance));
    case tkEnumeration:
      // Boolean is also a tkEnumeration, so it must be told apart first; otherwise it would come
      // out as the text "True" or "False".
      if (P->EnumType == &EnumTypeInfo(static_cast<bool*>(nullptr))) return Variant(P->GetOrd(Instance) != 0);
      return Variant(GetEnumName(P->EnumType, P->GetOrd(Instance)));
    case tkSet:
      return Variant(SetToString(P->EnumType, unsigned(P->GetOrd(Instance))));
    case tkFloat:
      return Variant(P->GetFloat(Instance));
    case tkLString:
      return Variant(P->GetStr(Instance));
    default:
      RaiseProp("La propriété %s n'a pas de valeur Variant"_a, P->Name);
  }
}

void SetPropValue(TObject* Instance, const TPropInfo* P, const Variant& Value) {
  // Checked once here because most cases below call the raw setters, which do not check it.
  CheckWritable(P);
  switch (P->Kind) {
    case tkInteger:
      P->SetOrd(Instance, Value.AsInteger());
      break;
    case tkInt64:
      P->SetOrd(Instance, Value.AsInt64());
      break;
    case tkChar: {
      String s = Value.AsString();
      // Only the first character counts, and empty text stores 0. The cast to unsigned keeps a
      // character above 127 positive: the byte E9 gives 233, not -23.
      P->SetOrd(Instance, s.empty() ? 0 : (unsigned char)s[0]);
      break;
    }
    case tkEnumeration:
      // Text for an enumeration is looked up as an identifier, Boolean goes through the Variant's
      // own conversion even when given as text, and a number goes through SetOrdProp to have its
      // range checked.
      if (VarIsStr(Value) && P->EnumType != &EnumTypeInfo(static_cast<bool*>(nullptr))) {
        SetEnumProp(Instance, P, Value.AsString());
      } else if (P->EnumType == &EnumTypeInfo(static_cast<bool*>(nullptr))) {
        P->SetOrd(Instance, Value.AsBoolean() ? 1 : 0);
      } else {
        SetOrdProp(Instance, P, Value.AsInteger());
      }
      break;
    case tkSet:
      // A value that is not text is taken as the bits themselves: 5 sets the elements 0 and 2.
      if (VarIsStr(Value)) P->SetOrd(Instance, StringToSet(P->EnumType, Value.AsString()));
      else P->SetOrd(Instance, Value.AsInt64());
      break;
    case tkFloat:
      P->SetFloat(Instance, Value.AsDouble());
      break;
    case tkLString:
      P->SetStr(Instance, Value.AsString());
      break;
    default:
      RaiseProp("La propriété %s n'a pas de valeur Variant"_a, P->Name);
  }
}

// --- By name or path ------------------------------------------------------------------------------

long long GetOrdProp(TObject* I, std::string_view Path) { auto p = Require(I, Path); return GetOrdProp(I, p); }
// In each of these functions Require must stay a statement of its own before the access. It
// changes I, and the order in which call arguments are evaluated is not fixed, so folding it into
// the call could pass the object from before the move.
void SetOrdProp(TObject* I, std::string_view Path, long long V) { auto p = Require(I, Path); SetOrdProp(I, p, V); }
String GetEnumProp(TObject* I, std::string_view Path) { auto p = Require(I, Path); return GetEnumProp(I, p); }
void SetEnumProp(TObject* I, std::string_view Path, const String& V) { auto p = Require(I, Path); SetEnumProp(I, p, V); }
String GetSetProp(TObject* I, std::string_view Path, bool B) { auto p = Require(I, Path); return GetSetProp(I, p, B); }
void SetSetProp(TObject* I, std::string_view Path, const String& V) { auto p = Require(I, Path); SetSetProp(I, p, V); }
String GetStrProp(TObject* I, std::string_view Path) { auto p = Require(I, Path); return GetStrProp(I, p); }
void SetStrProp(TObject* I, std::string_view Path, const String& V) { auto p = Require(I, Path); SetStrProp(I, p, V); }
double GetFloatProp(TObject* I, std::string_view Path) { auto p = Require(I, Path); return GetFloatProp(I, p); }
void SetFloatProp(TObject* I, std::string_view Path, double V) { auto p = Require(I, Path); SetFloatProp(I, p, V); }
long long GetInt64Prop(TObject* I, std::string_view Path) { auto p = Require(I, Path); return GetInt64Prop(I, p); }
void SetInt64Prop(TObject* I, std::string_view Path, long long V) { auto p = Require(I, Path); SetInt64Prop(I, p, V); }
TObject* GetObjectProp(TObject* I, std::string_view Path) { auto p = Require(I, Path); return GetObjectProp(I, p); }
void SetObjectProp(TObject* I, std::string_view Path, TObject* V) { auto p = Require(I, Path); SetObjectProp(I, p, V); }
TMethod GetMethodProp(TObject* I, std::string_view Path) { auto p = Require(I, Path); return GetMethodProp(I, p); }
void SetMethodProp(TObject* I, std::string_view Path, const TMethod& V) { auto p = Require(I, Path); SetMethodProp(I, p, V); }
Variant GetPropValue(TObject* I, std::string_view Path) { auto p = Require(I, Path); return GetPropValue(I, p); }
void SetPropValue(TObject* I, std::string_view Path, const Variant& V) { auto p = Require(I, Path); SetPropValue(I, p, V); }

// --- Identifiers ----------------------------------------------------------------------------------

String GetEnumName(const TEnumType* Type, long long Value) {
  const char* s = Type ? Type->Ident(Value) : nullptr;
  return s ? String(s) : String();
}

int GetEnumValue(const TEnumType* Type, std::string_view Name) { return Type ? Type->IndexOf(Name) : -1; }

String SetToString(const TEnumType* Type, unsigned Bits, bool Brackets) {
  String s;
  // Bits without an identifier are dropped. For the identifiers a, b, c and Bits 5, the result is
  // "[a,c]". The bound of 32 keeps the shift within the width of unsigned.
  for (int i = 0; i < Type->Count() && i < 32; ++i) {
    if (Bits & (1u << i)) {
      if (!s.empty()) s += ',';
      s += Type->Ident(i);
    }
  }
  return Brackets ? "[" + s + "]" : s;
}

unsigned StringToSet(const TEnumType* Type, std::string_view Text) {
  Text = TrimView(Text);
  if (!Text.empty() && Text.front() == '[') {
    // A lone "[" fails here too, its last character being that same bracket, so at least two
    // characters remain for the substr below.
    if (Text.back() != ']') throw EPropertyError(Format("Ensemble incorrect : %s"_a, {String(Text)}));
    Text = Text.substr(1, Text.size() - 2);
  }
  unsigned bits = 0;
  // Blank text ends the loop, so "" and "[]" give 0 and a trailing comma is accepted. An empty
  // item between two commas is looked up like any other and raises.
  while (!TrimView(Text).empty()) {
    std::size_t comma = Text.find(',');
    std::string_view item = TrimView(Text.substr(0, comma));
    int v = Type->IndexOf(item);
    // The upper bound guards the shift below, which is undefined from 32 on. A repeated identifier
    // only sets the same bit again.
    if (v < 0 || v >= 32) {
      throw EPropertyError(Format("Identificateur %s inconnu dans un ensemble de %s"_a,
                                  {String(item), String(Type->Name())}));
    }
    bits |= 1u << v;
    Text = comma == std::string_view::npos ? std::string_view() : Text.substr(comma + 1);
  }
  return bits;
}

bool IsDefaultPropValue(TObject* Instance, const TPropInfo* P) {
  switch (P->Kind) {
    case tkInteger:
    case tkChar:
    case tkEnumeration:
    case tkSet:
    case tkInt64:
      // Without a declared default the answer is false whatever the value, even 0.
      return P->HasDefault && P->GetOrd(Instance) == P->DefaultOrd;
    case tkFloat:
      // The comparison is exact, with no tolerance: a value that differs from the default by a
      // rounding error counts as changed.
      return P->GetFloat(Instance) == (P->HasDefault ? P->DefaultFloat : 0.0);
    case tkLString:
      return P->GetStr(Instance).empty();
    case tkClass:
      return P->GetObj(Instance) == nullptr;
    case tkMethod:
      return !P->GetMeth(Instance).Assigned();
    default:
      return false;
  }
}

// ASCII letters only, so an accented name is refused, as is a path, because of its dot. The first
// character is tested apart because the loop also lets digits through: "Button1" passes, "1Button"
// does not.
bool IsValidIdent(std::string_view Ident) {
  if (Ident.empty()) return false;
  auto alpha = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; };
  if (!alpha(Ident[0])) return false;
  for (char c : Ident) {
    if (!alpha(c) && !(c >= '0' && c <= '9')) return false;
  }
  return true;
}
