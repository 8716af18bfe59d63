// This file implements the string lists of the class library: TStrings and TStringList.
#include "Strings.h"

#include <algorithm>
#include <numeric>
#include <string>

#include "Exceptions.h"
#include "ScopeGuard.h"
#include "StrUtils.h"
#include "Streams.h"
#include "TextOrder.h"

// Implements list operations once in the base class, on top of a few virtual primitives, and then
// a vector-backed list that replaces the slow or order-sensitive ones. Text, delimited and
// name=value access all end in Get, Add, Put and Delete, so a descendant that supplies the storage
// inherits them. Compound changes run inside a BeginUpdate/EndUpdate block, whose nesting count
// makes the in-memory list report one change instead of many. That list brackets its own edits
// with Changing and Changed, and while sorted it takes new lines only where its binary search puts
// them.
VELBOR_IMPLEMENT_ABSTRACT_CLASS(TStrings)
VELBOR_IMPLEMENT_CLASS(TStringList)

namespace {

const char* const kLineBreak = "\r\n";

// The cast matters where char is signed: accented bytes from 0x80 up would be negative and pass
// for blanks.
bool IsNonNulBlank(char C) { return C != '\0' && static_cast<unsigned char>(C) <= ' '; }

[[noreturn]] void SortedListError() {
  throw EStringListError("Opération non autorisée sur une liste triée"_a);
}

}  // namespace

// ---- TStrings ------------------------------------------------------------------------------

void TStrings::ListIndexError(int Index) {
  throw EStringListError("Index de liste hors limites (" + std::to_string(Index) + ")");
}

// Fallback for descendants without in-place replacement. The object is read first because Delete
// drops it with the old line, and the update block makes the two steps one change.
void TStrings::Put(int Index, const String& S) {
  TObject* Object = GetObject(Index);
  BeginUpdate();
  TScopeGuard endUpdate([&] { EndUpdate(); });
  Delete(Index);
  InsertObject(Index, S, Object);
}

// The base class stores no objects: reads give null and PutObject discards its argument, so
// AddObject and Exchange still work on a descendant that holds only text.
TObject* TStrings::GetObject(int) const { return nullptr; }

void TStrings::PutObject(int, TObject*) {}

String TStrings::GetTextStr() const {
  String Result;
  int N = GetCount();
  for (int I = 0; I < N; ++I) {
    Result += Get(I);
    Result += kLineBreak;
  }
  return Result;
}

// A line is added only while characters remain, so a final line break adds no empty line: "a\r\n"
// gives one line, "a\n\nb" gives three, the middle one empty.
void TStrings::SetTextStr(const String& Value) {
  BeginUpdate();
  TScopeGuard endUpdate([&] { EndUpdate(); });
  Clear();
  std::size_t P = 0;
  const std::size_t N = Value.size();
  while (P < N) {
    std::size_t Start = P;
    while (P < N && Value[P] != '\r' && Value[P] != '\n') ++P;
    Add(Value.substr(Start, P - Start));
    // CR then LF are tested in that order so that a CR LF pair is consumed as one break.
    if (P < N && Value[P] == '\r') ++P;
    if (P < N && Value[P] == '\n') ++P;
  }
}

String TStrings::GetDelimited(char Delim, char Quote, bool Strict) const {
  int N = GetCount();
  // A single empty item must still read back as one item.
  if (N == 1 && Get(0).empty()) return String(2, Quote);
  String Result;
  for (int I = 0; I < N; ++I) {
    String S = Get(I);
    // A NUL forces quotes even in strict mode, while blanks do so only when they would separate
    // items on reading back.
    bool NeedsQuotes = std::any_of(S.begin(), S.end(), [&](char C) {
      return C == Delim || C == Quote || C == '\0' || (!Strict && IsNonNulBlank(C));
    });
    if (I > 0) Result += Delim;
    Result += NeedsQuotes ? AnsiQuotedStr(S, Quote) : S;
  }
  return Result;
}

// Replaces the lines with the parsed items. With blanks as separators "a b,c" gives a, b and c; in
// strict mode it gives "a b" and c.
void TStrings::SetDelimited(const String& Value, char Delim, char Quote, bool Strict) {
  BeginUpdate();
  TScopeGuard endUpdate([&] { EndUpdate(); });
  Clear();
  const std::size_t N = Value.size();
  std::size_t P = 0;
  auto SkipBlanks = [&] {
    if (!Strict)
      while (P < N && IsNonNulBlank(Value[P])) ++P;
  };
  SkipBlanks();
  while (P < N) {
    String S;
    if (Value[P] == Quote) {
      // A quoted item runs to the closing quote; a doubled quote stands for one.
      ++P;
      while (P < N) {
        if (Value[P] == Quote) {
          // The doubled quote must be tested before the closing one: "a""b" in quotes yields a"b.
          // Without a closing quote the item runs to the end of Value.
          if (P + 1 < N && Value[P + 1] == Quote) {
            S += Quote;
            P += 2;
            continue;
          }
          ++P;
          break;
        }
        S += Value[P++];
      }
    } else {
      // The item may be empty, when P already stands on a delimiter: "a,,b" gives a, an empty item
      // and b.
      std::size_t Start = P;
      while (P < N && Value[P] != Delim && (Strict || !IsNonNulBlank(Value[P]))) ++P;
      S = Value.substr(Start, P - Start);
    }
    Add(S);
    SkipBlanks();
    if (P < N && Value[P] == Delim) {
      // A delimiter at the very end still closes an (empty) item.
      if (P + 1 == N) Add(String());
      ++P;
      SkipBlanks();
    }
  }
}

String TStrings::CommaText() const { return GetDelimited(',', '"', false); }

void TStrings::SetCommaText(const String& Value) { SetDelimited(Value, ',', '"', false); }

String TStrings::DelimitedText() const { return GetDelimited(Delimiter, QuoteChar, StrictDelimiter); }

void TStrings::SetDelimitedText(const String& Value) {
  SetDelimited(Value, Delimiter, QuoteChar, StrictDelimiter);
}

String TStrings::Names(int Index) const {
  String S = Get(Index);
  std::size_t P = S.find(NameValueSeparator);
  return P == String::npos ? String() : S.substr(0, P);
}

// An absent name and a line with nothing after its separator both give "", so callers that must
// tell them apart use IndexOfName.
String TStrings::Values(const String& Name) const {
  int I = IndexOfName(Name);
  return I < 0 ? String() : ValueFromIndex(I);
}

void TStrings::SetValue(const String& Name, const String& Value) {
  int I = IndexOfName(Name);
  if (!Value.empty()) {
    if (I < 0) I = Add(String());
    Put(I, Name + NameValueSeparator + Value);
  } else if (I >= 0) {
    Delete(I);
  }
}

String TStrings::ValueFromIndex(int Index) const {
  String S = Get(Index);
  std::size_t P = S.find(NameValueSeparator);
  // Only the first separator splits the line: "a=b=c" has the name a and the value "b=c".
  return P == String::npos ? String() : S.substr(P + 1);
}

void TStrings::SetValueFromIndex(int Index, const String& Value) {
  if (!Value.empty()) {
    // A negative Index appends a line without a name, so the value 5 is stored as "=5".
    if (Index < 0) Index = Add(String());
    Put(Index, Names(Index) + NameValueSeparator + Value);
  } else if (Index >= 0) {
    Delete(Index);
  }
}

int TStrings::Add(const String& S) {
  int Result = GetCount();
  Insert(Result, S);
  return Result;
}

// The object goes to the index Add returned, since a descendant's Add need not append.
int TStrings::AddObject(const String& S, TObject* AObject) {
  int Result = Add(S);
  PutObject(Result, AObject);
  return Result;
}

void TStrings::AddStrings(TStrings* Strings) {
  BeginUpdate();
  TScopeGuard endUpdate([&] { EndUpdate(); });
  // The count is read once, so the loop ends even when Strings is this very list and grows as
  // lines are added.
  int N = Strings->GetCount();
  for (int I = 0; I < N; ++I) AddObject(Strings->Get(I), Strings->GetObject(I));
}

void TStrings::Assign(TPersistent* APersistent) {
  auto* Source = dynamic_cast<TStrings*>(APersistent);
  if (!Source) {
    inherited::Assign(APersistent);
    return;
  }
  // Clear would empty the source before it was copied.
  if (Source == this) return;
  BeginUpdate();
  TScopeGuard endUpdate([&] { EndUpdate(); });
  Clear();
  Delimiter = Source->Delimiter;
  QuoteChar = Source->QuoteChar;
  NameValueSeparator = Source->NameValueSeparator;
  StrictDelimiter = Source->StrictDelimiter;
  AddStrings(Source);
}

void TStrings::InsertObject(int Index, const String& S, TObject* AObject) {
  Insert(Index, S);
  PutObject(Index, AObject);
}

void TStrings::Exchange(int Index1, int Index2) {
  BeginUpdate();
  TScopeGuard endUpdate([&] { EndUpdate(); });
  // The first line's text and object are saved because the next two calls overwrite them.
  String S = Get(Index1);
  TObject* O = GetObject(Index1);
  Put(Index1, Get(Index2));
  PutObject(Index1, GetObject(Index2));
  Put(Index2, S);
  PutObject(Index2, O);
}

void TStrings::Move(int CurIndex, int NewIndex) {
  if (CurIndex == NewIndex) return;
  BeginUpdate();
  TScopeGuard endUpdate([&] { EndUpdate(); });
  String S = Get(CurIndex);
  TObject* O = GetObject(CurIndex);
  Delete(CurIndex);
  // NewIndex counts in the list already shortened by Delete, so it is the line's final place:
  // moving 0 to 2 in a, b, c gives b, c, a.
  InsertObject(NewIndex, S, O);
}

bool TStrings::Equals(TStrings* Strings) const {
  int N = GetCount();
  if (N != Strings->GetCount()) return false;
  for (int I = 0; I < N; ++I) {
    if (Get(I) != Strings->Get(I)) return false;
  }
  return true;
}

int TStrings::IndexOf(const String& S) const {
  int N = GetCount();
  for (int I = 0; I < N; ++I) {
    if (CompareStrings(Get(I), S) == 0) return I;
  }
  return -1;
}

int TStrings::IndexOfName(const String& Name) const {
  int N = GetCount();
  for (int I = 0; I < N; ++I) {
    String S = Get(I);
    std::size_t P = S.find(NameValueSeparator);
    // Lines without the separator are skipped, and an empty Name matches a line that starts with
    // it.
    if (P != String::npos && CompareStrings(S.substr(0, P), Name) == 0) return I;
  }
  return -1;
}

int TStrings::IndexOfObject(TObject* AObject) const {
  int N = GetCount();
  for (int I = 0; I < N; ++I) {
    if (GetObject(I) == AObject) return I;
  }
  return -1;
}

// The hook runs before the count rises, and in EndUpdate after it falls back to zero. TStringList
// depends on this: its Changing and Changed fire only at a count of zero.
void TStrings::BeginUpdate() {
  if (FUpdateCount == 0) SetUpdateState(true);
  ++FUpdateCount;
}

void TStrings::EndUpdate() {
  // An unmatched call is ignored, which keeps the count from going negative.
  if (FUpdateCount == 0) return;
  --FUpdateCount;
  if (FUpdateCount == 0) SetUpdateState(false);
}

void TStrings::SetUpdateState(bool) {}

int TStrings::CompareStrings(const String& S1, const String& S2) const { return AnsiCompareText(S1, S2); }

void TStrings::LoadFromFile(const String& FileName) {
  TFileStream Stream(FileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(&Stream);
}

void TStrings::LoadFromStream(TStream* Stream) {
  // Reads from the current position to the end, not the whole stream. With nothing left the text
  // is empty and the list ends up cleared.
  std::int64_t Size = Stream->Size() - Stream->Position();
  String S(std::size_t(Size > 0 ? Size : 0), '\0');
  if (!S.empty()) Stream->ReadBuffer(S.data(), std::int64_t(S.size()));
  SetTextStr(S);
}

void TStrings::SaveToFile(const String& FileName) {
  TFileStream Stream(FileName, fmCreate);
  SaveToStream(&Stream);
}

void TStrings::SaveToStream(TStream* Stream) {
  String S = GetTextStr();
  Stream->WriteBuffer(S.data(), std::int64_t(S.size()));
}

// ---- TStringList ---------------------------------------------------------------------------

TStringList::~TStringList() {
  // No notification while the list goes away.
  OnChange = nullptr;
  OnChanging = nullptr;
  if (OwnsObjects) {
    for (TStringItem& Item : FList) delete Item.FObject;
  }
}

// ListIndexError does not return, so code after this call can index FList directly.
void TStringList::CheckIndex(int Index) const {
  if (Index < 0 || Index >= GetCount()) ListIndexError(Index);
}

// Turning sorting off leaves the lines in their present order; only turning it on moves them.
void TStringList::SetSorted(bool Value) {
  if (FSorted == Value) return;
  if (Value) SortItems(nullptr);
  FSorted = Value;
}

void TStringList::SetCaseSensitive(bool Value) {
  if (FCaseSensitive == Value) return;
  FCaseSensitive = Value;
  // The comparison has just changed, and Find's binary search needs the lines in the order of the
  // current one.
  if (FSorted) SortItems(nullptr);
}

void TStringList::SetCapacity(int NewCapacity) {
  // Reserve only grows the storage: a smaller, zero or negative capacity changes nothing and drops
  // no line.
  if (NewCapacity > 0) FList.reserve(std::size_t(NewCapacity));
}

String TStringList::Get(int Index) const { return LineAt(Index); }

const String& TStringList::LineAt(int Index) const {
  CheckIndex(Index);
  return FList[std::size_t(Index)].FString;
}

int TStringList::AddMoved(String&& S) {
  // A sorted list looks for its place and its duplicates as Add does.
  if (FSorted) return AddObject(S, nullptr);
  Changing();
  FList.push_back(TStringItem{std::move(S), nullptr});
  Changed();
  return GetCount() - 1;
}

void TStringList::Put(int Index, const String& S) {
  // New text could break the order Find relies on. PutObject has no such check because objects
  // play no part in the order.
  if (FSorted) SortedListError();
  CheckIndex(Index);
  Changing();
  FList[std::size_t(Index)].FString = S;
  Changed();
}

TObject* TStringList::GetObject(int Index) const {
  CheckIndex(Index);
  return FList[std::size_t(Index)].FObject;
}

void TStringList::PutObject(int Index, TObject* AObject) {
  CheckIndex(Index);
  Changing();
  FList[std::size_t(Index)].FObject = AObject;
  Changed();
}

// The base class builds AddObject on Add; here it is the reverse, so text and object enter as one
// change.
int TStringList::Add(const String& S) { return AddObject(S, nullptr); }

int TStringList::AddObject(const String& S, TObject* AObject) {
  // The end of the list is the default place. On a sorted list Find overwrites it: adding b to a,
  // c gives 1.
  int Result = GetCount();
  if (FSorted && Find(S, Result)) {
    switch (Duplicates) {
      case dupIgnore:
        // The existing line keeps its own object; AObject is not stored.
        return Result;
      case dupError:
        throw EStringListError("Les doublons ne sont pas autorisés dans cette liste de chaînes"_a);
      case dupAccept:
        // Find gave the first equal line, so the new one goes in front of its equals.
        break;
    }
  }
  InsertItem(Result, S, AObject);
  return Result;
}

// Checks neither index nor order: callers must pass 0 to GetCount(), the latter appending, and on
// a sorted list the place Find gave.
void TStringList::InsertItem(int Index, const String& S, TObject* AObject) {
  Changing();
  FList.insert(FList.begin() + Index, TStringItem{S, AObject});
  Changed();
}

// A list of a few lines that owns no objects keeps its room for the lines added after it is cleared
// (a list cleared and filled again at every record, as a report's memo lines are); a longer one
// gives it back.
void TStringList::Clear() {
  constexpr std::size_t KeptRoom = 16;
  if (FList.empty()) return;
  Changing();
  if (!OwnsObjects && FList.capacity() <= KeptRoom) {
    FList.clear();
    Changed();
    return;
  }
  std::vector<TStringItem> Old;
  // The items leave FList before their objects are deleted, so a destructor that looks at the list
  // finds it empty. The swap also gives up the storage, which clear() would keep.
  Old.swap(FList);
  if (OwnsObjects) {
    for (TStringItem& Item : Old) delete Item.FObject;
  }
  Changed();
}

void TStringList::Delete(int Index) {
  CheckIndex(Index);
  Changing();
  // The pointer is saved because erase destroys the item, and the object is freed once its line is
  // gone.
  TObject* Object = FList[std::size_t(Index)].FObject;
  FList.erase(FList.begin() + Index);
  if (OwnsObjects) delete Object;
  Changed();
}

void TStringList::Insert(int Index, const String& S) { InsertObject(Index, S, nullptr); }

void TStringList::InsertObject(int Index, const String& S, TObject* AObject) {
  if (FSorted) SortedListError();
  if (Index < 0 || Index > GetCount()) ListIndexError(Index);
  InsertItem(Index, S, AObject);
}

void TStringList::Exchange(int Index1, int Index2) {
  CheckIndex(Index1);
  CheckIndex(Index2);
  Changing();
  std::swap(FList[std::size_t(Index1)], FList[std::size_t(Index2)]);
  Changed();
}

void TStringList::Move(int CurIndex, int NewIndex) {
  if (CurIndex == NewIndex) return;
  if (FSorted) SortedListError();
  CheckIndex(CurIndex);
  CheckIndex(NewIndex);
  Changing();
  // Erasing and inserting directly, rather than through Delete, keeps an owned object alive.
  TStringItem Item = FList[std::size_t(CurIndex)];
  FList.erase(FList.begin() + CurIndex);
  FList.insert(FList.begin() + NewIndex, Item);
  Changed();
}

int TStringList::IndexOf(const String& S) const {
  if (!FSorted) {
    // Compares the strings in place: the base class's search copies each one out through Get.
    for (std::size_t I = 0; I < FList.size(); ++I)
      if (CompareStrings(FList[I].FString, S) == 0) return int(I);
    return -1;
  }
  int Index;
  return Find(S, Index) ? Index : -1;
}

// The list must be in CompareStrings order. A match does not stop the search but continues to the
// left: for b in a, b, b, c, index 1 matches, H becomes 0, a sorts before b, and L ends at 1, the
// first b. An empty list gives false and index 0.
bool TStringList::Find(const String& S, int& Index) const {
  int L = 0;
  int H = GetCount() - 1;
  bool Result = false;
  while (L <= H) {
    int I = (L + H) / 2;
    int C = CompareStrings(FList[std::size_t(I)].FString, S);
    if (C < 0) {
      L = I + 1;
    } else {
      H = I - 1;
      if (C == 0) Result = true;
    }
  }
  Index = L;
  return Result;
}

void TStringList::Sort() {
  if (!FSorted) SortItems(nullptr);
}

void TStringList::CustomSort(TStringListSortCompare Compare) {
  if (!FSorted) SortItems(Compare);
}

// Ignores FSorted, so the setters can re-sort a sorted list. Fewer than two lines raise no
// notification.
void TStringList::SortItems(TStringListSortCompare Compare) {
  if (FList.size() < 2) return;
  Changing();
  // Sort a permutation: a comparison function takes indexes into the unchanged list.
  std::vector<int> Order(FList.size());
  std::iota(Order.begin(), Order.end(), 0);
  // Compare may read the list through its first argument but must not change it, as the indexes in
  // Order refer to the present lines.
  std::stable_sort(Order.begin(), Order.end(), [&](int A, int B) {
    if (Compare) return Compare(this, A, B) < 0;
    return CompareStrings(FList[std::size_t(A)].FString, FList[std::size_t(B)].FString) < 0;
  });
  std::vector<TStringItem> Sorted;
  Sorted.reserve(FList.size());
  // Order lists old indexes in their new sequence: c, a, b gives 1, 2, 0. Moving empties the old
  // strings, so FList is unusable until the swap.
  for (int I : Order) Sorted.push_back(std::move(FList[std::size_t(I)]));
  FList.swap(Sorted);
  Changed();
}

// Opening the outermost block fires OnChanging and closing it fires OnChange; the edits in between
// stay silent.
void TStringList::SetUpdateState(bool Updating) {
  if (Updating)
    Changing();
  else
    Changed();
}

// Searching, sorting and name lookup all compare through here, so they agree on which lines are
// equal.
int TStringList::CompareStrings(const String& S1, const String& S2) const {
  return FCaseSensitive ? AnsiCompareStr(S1, S2) : AnsiCompareText(S1, S2);
}

void TStringList::Changing() {
  if (UpdateCount() == 0 && OnChanging) OnChanging(this);
}

void TStringList::Changed() {
  if (UpdateCount() == 0 && OnChange) OnChange(this);
}
