// This file implements the report engine's object factory, registries and shared services.
#include "ZR_ClassFactory.h"

#include <array>
#include <type_traits>

#include "Component.h"
#include "StrUtils.h"
#include "Strings.h"
#include "ZR_ClassFunctions.h"
#include "ZR_ClassGlobals.h"
#include "ZR_DBSet.h"
#include "ZR_Limits.h"
#include "ZR_Utils.h"
#include "Graphics.h"

// The header names the font handle as HFONT__* so that its users need no window header. The build
// stops here if the API's HFONT is ever another type, rather than leaving the two declarations to
// disagree.
static_assert(std::is_same_v<HFONT, HFONT__*>, "MakeUpwardFont's declaration names the API's HFONT");

namespace {

// Fixed tables, as the stream formats and the start-up order expect: entries keep their order.
template <class T>
struct TRegistry {
  // Live entries are those below Count; the slots from Count on hold empty values, which RemoveAt
  // restores.
  std::array<T, zrMaxRegistryEntries> Items{};
  int Count = 0;

  // Has to come before each Items[Count++], which checks nothing itself: with Count at 64 the
  // write would land past the end of the array.
  void CheckRoom(const char* What) const {
    if (Count >= zrMaxRegistryEntries)
      throw EzrRegistryFull(String("Registre plein ("_a) + What + ", " + IntToStr(zrMaxRegistryEntries) + " au plus)");
  }
  // Closes the gap by moving later entries down, so their order stays. With Count 4 and Index 1,
  // entries 2 and 3 move to 1 and 2, Count becomes 3 and slot 3 is emptied, letting go of its
  // strings. Index is not checked here: callers pass one found by their own loop.
  void RemoveAt(int Index) {
    for (int i = Index; i + 1 < Count; ++i) Items[std::size_t(i)] = std::move(Items[std::size_t(i + 1)]);
    --Count;
    Items[std::size_t(Count)] = T{};
  }
};

// This registry owns its instances and deletes them, unlike the add-in and filter tables, which
// only keep pointers.
struct TLibraryRegistry : TRegistry<TzrFunctionLibrary*> {
  ~TLibraryRegistry() {
    for (int i = 0; i < Count; ++i) delete Items[std::size_t(i)];
  }
};

// Function-local statics: made on first use, so that the engine's singletons, which register
// libraries while they are made, are freed before the tables they registered into.
TRegistry<TzrAddInObjectInfo>& AddInRegistry() {
  static TRegistry<TzrAddInObjectInfo> r;
  return r;
}
TRegistry<TzrExportFilterInfo>& FilterRegistry() {
  static TRegistry<TzrExportFilterInfo> r;
  return r;
}
TLibraryRegistry& LibraryRegistry() {
  // The engine's own libraries come first, whoever asks first.
  zrGlobals();
  static TLibraryRegistry r;
  return r;
}

// Indexed by kind; an entry stays null until SetBuiltInObjectClass fills it.
std::array<TClass, 5> BuiltInClasses{};
int ObjectIdCounter = 0;

// SetKind is false for built-in classes, whose kind is left as the object set it. The counter
// moves on even when the object is not a TzrFactoryProduct and so receives no id.
void Stamp(TObject* Object, int Kind, bool SetKind) {
  if (auto* product = dynamic_cast<TzrFactoryProduct*>(Object)) {
    if (SetKind) product->SetObjectKind(Kind);
    product->SetObjectId(ObjectIdCounter);
  }
  ++ObjectIdCounter;
}

void CheckIndex(int Index, int Count) {
  if (Index < 0 || Index >= Count) throw EListError("Indice de liste hors limites ("_a + IntToStr(Index) + ")");
}

}  // namespace

// ---- Object factory

void SetBuiltInObjectClass(int Kind, TClass Class) {
  CheckIndex(Kind, int(BuiltInClasses.size()));
  BuiltInClasses[std::size_t(Kind)] = Class;
}

TClass BuiltInObjectClass(int Kind) {
  CheckIndex(Kind, int(BuiltInClasses.size()));
  return BuiltInClasses[std::size_t(Kind)];
}

int NextObjectId() { return ObjectIdCounter; }

TObject* CreateReportObject(int Kind, const String& ClassName) {
  if (Kind >= zrKindMemo && Kind <= zrKindLine) {
    TClass c = BuiltInClasses[std::size_t(Kind)];
    // Returns before Stamp, so an unset class uses up no id.
    if (c == nullptr) return nullptr;
    TObject* object = c->Create(nullptr);
    Stamp(object, Kind, false);
    return object;
  }
  if (Kind != zrKindAddIn) return nullptr;
  auto& addIns = AddInRegistry();
  for (int i = 0; i < addIns.Count; ++i) {
    TClass c = addIns.Items[std::size_t(i)].ClassRef;
    if (ClassName == c->Name) {
      TObject* object = c->Create(nullptr);
      Stamp(object, zrKindAddIn, true);
      return object;
    }
  }
  // The text is appended to, not replaced: two unknown names in a row, TA then TB, give "TA\rTB\r"
  // unless something resets it in between.
  zrEngine.BuildError = true;
  zrEngine.BuildErrorText += ClassName + "\r";
  throw EClassNotFound(zrEngine.BuildErrorText);
}

// ---- Add-ins

void EnrolAddInClass(TClass Class, TObject* ButtonPicture, const String& Hint) {
  auto& r = AddInRegistry();
  for (int i = 0; i < r.Count; ++i)
    if (r.Items[std::size_t(i)].ClassRef == Class) return;
  r.CheckRoom("objets additionnels");
  // The picture lives as long as the program and is shown only by an editing front end: it keeps
  // no device context meanwhile.
  TBitmap* bitmap = dynamic_cast<TBitmap*>(ButtonPicture);
  // Both casts give null for a null or unrelated picture, so an add-in can be enrolled without
  // one.
  if (auto* picture = dynamic_cast<TPicture*>(ButtonPicture))
    bitmap = dynamic_cast<TBitmap*>(picture->Graphic());
  if (bitmap != nullptr) bitmap->Dormant();
  r.Items[std::size_t(r.Count++)] = TzrAddInObjectInfo{Class, ButtonPicture, Hint, 0};
}

int AddInCount() { return AddInRegistry().Count; }

const TzrAddInObjectInfo& AddIns(int Index) {
  CheckIndex(Index, AddInCount());
  return AddInRegistry().Items[std::size_t(Index)];
}

// ---- Export filters

bool EnrolExportFilter(TObject* Filter, const String& Description, const String& FileMask) {
  auto& r = FilterRegistry();
  for (int i = 0; i < r.Count; ++i) {
    const TzrExportFilterInfo& e = r.Items[std::size_t(i)];
    // Class and mask must both match, so one filter class may be enrolled several times under
    // different masks. Stored filters are dereferenced here and in DropExportFilter, so they must
    // outlive their entry.
    if (e.Filter->ClassType() == Filter->ClassType() && e.FileMask == FileMask) return false;
  }
  r.CheckRoom("filtres d'export");
  r.Items[std::size_t(r.Count++)] = TzrExportFilterInfo{Filter, Description, FileMask};
  return true;
}

void DropExportFilter(TObject* Filter) {
  auto& r = FilterRegistry();
  for (int i = r.Count - 1; i >= 0; --i)
    if (r.Items[std::size_t(i)].Filter->ClassName() == Filter->ClassName()) {
      // One call removes one entry, whatever its mask: a class enrolled with two masks takes two
      // calls.
      r.RemoveAt(i);
      return;
    }
}

int ExportFilterCount() { return FilterRegistry().Count; }

const TzrExportFilterInfo& ExportFilters(int Index) {
  CheckIndex(Index, ExportFilterCount());
  // The reference points into the table itself; a later removal may shift another entry into that
  // slot.
  return FilterRegistry().Items[std::size_t(Index)];
}

// ---- Function libraries

void EnrolFunctionLibrary(TClass Class) {
  auto& r = LibraryRegistry();
  for (int i = 0; i < r.Count; ++i)
    if (r.Items[std::size_t(i)]->ClassName() == Class->Name) return;
  r.CheckRoom("bibliothèques de fonctions"_a);
  // Made only once room is certain, because a library's constructor may already describe its
  // functions to the installed list, as TzrStdFunctionLibrary does.
  TObject* object = Class->Create(nullptr);
  auto* library = dynamic_cast<TzrFunctionLibrary*>(object);
  if (library == nullptr) {
    delete object;
    throw EInvalidCast(String(Class->Name) + " n'est pas une bibliothèque de fonctions"_a);
  }
  r.Items[std::size_t(r.Count++)] = library;
}

void DropFunctionLibrary(TClass Class) {
  auto& r = LibraryRegistry();
  for (int i = 0; i < r.Count; ++i) {
    TzrFunctionLibrary* library = r.Items[std::size_t(i)];
    if (library->ClassName() == Class->Name) {
      // RemoveLibrary asks each description's library for its class name, so the descriptions must
      // go while the library is still alive; the delete comes last.
      zrGlobals().InstalledFunctions()->RemoveLibrary(library);
      r.RemoveAt(i);
      delete library;
      return;
    }
  }
}

int FunctionLibraryCount() { return LibraryRegistry().Count; }

TzrFunctionLibrary* FunctionLibraries(int Index) {
  CheckIndex(Index, FunctionLibraryCount());
  return LibraryRegistry().Items[std::size_t(Index)];
}

void DescribeLibraryFunction(TzrFunctionLibrary* Library, const String& Name, const String& Category,
                             const String& Description) {
  // Add ignores an empty category and a name already described, so the first description of a name
  // stands.
  zrGlobals().InstalledFunctions()->Add(Library, Name, Category, Description);
}

bool CallLibraryFunction(const String& Name, const Variant& p1, const Variant& p2, const Variant& p3, Variant& Val) {
  auto& r = LibraryRegistry();
  for (int i = 0; i < r.Count; ++i)
    if (r.Items[std::size_t(i)]->TryCall(Name, p1, p2, p3, Val)) return true;
  return false;
}

// ---- Engine services

TDataSet* CurrentBandDataSet() {
  TzrEngineHost* host = zrEngine.Host;
  if (host == nullptr) return nullptr;
  TzrDataset* source = host->ReportDataSource();
  int bandType = host->PrintingBandType();
  // Stays -1 for band types not listed below, such as 7, which keep the report's own source.
  int dataBand = -1;
  if ((bandType >= 0 && bandType <= 6) || bandType == 16 || bandType == 17)
    dataBand = btMasterData;
  else if (bandType == 8 || bandType == 9)
    dataBand = btDetailData;
  else if (bandType == 11 || bandType == 12)
    dataBand = btSubDetailData;
  else if (bandType == 19 || bandType == 20)
    dataBand = btCrossData;
  // A page without that data band falls back on the report's own source, as other band types do.
  TzrDataset* bandSource = nullptr;
  // A band found without a source replaces source with null, and the result is then nullptr.
  if (dataBand >= 0 && host->PageDataBandSource(dataBand, bandSource)) source = bandSource;
  auto* dbSource = dynamic_cast<TzrDBDataSet*>(source);
  return dbSource != nullptr ? dbSource->ResolveDataSet() : nullptr;
}

// Uses the stream version current at the call, so zrEngine.StreamVersion must be set before
// reading.
String ReadVersionedString(TStream* Stream) { return ReadVersionedString(Stream, zrEngine.StreamVersion); }

void ReadVersionedLines(TStream* Stream, TStrings* Lines) { ReadVersionedLines(Stream, zrEngine.StreamVersion, Lines); }

void ResolveDataSource(const String& Name, TzrDataset*& DataSource, bool& Created) {
  DataSource = nullptr;
  Created = false;
  // A leading 0 does not count: "25" means 25 rows, while "025" is looked up as a component name,
  // as is an empty name.
  if (!Name.empty() && Name[0] >= '1' && Name[0] <= '9') {
    const int count = StrToInt(Name);
    // Checked before the data set is made, so a refused count leaves nothing to free.
    if (count > zrMaxCountedRows)
      throw EzrLayoutError("Une bande répétée "_a + Name + " fois (au plus " + IntToStr(zrMaxCountedRows) + ")");
    auto* counted = new TzrUserDataset(nullptr);
    counted->RangeEnd = reCount;
    counted->RangeEndCount = count;
    DataSource = counted;
    Created = true;
  } else {
    TComponent* owner = zrEngine.Host ? zrEngine.Host->ReportOwner() : nullptr;
    TComponent* found = FindComponentPath(owner, Name);
    // A name that is not found raises nothing: DataSource stays null, and the caller has to test
    // for it.
    if (found != nullptr) {
      DataSource = dynamic_cast<TzrDataset*>(found);
      if (DataSource == nullptr) throw EInvalidCast("Transtypage de classe incorrect"_a);
    }
  }
  // Both results are already set, so if opening raises, the caller still knows whether it has a
  // data set to free.
  if (DataSource != nullptr) DataSource->OpenSource();
}

void ReportBuildError(const Exception& E) {
  zrEngine.BuildError = true;
  // Replaces any earlier text; class names gathered by CreateReportObject survive only if E's
  // message carries them.
  zrEngine.BuildErrorText = EngineString(55200);
  String objectPart;
  String reportName;
  if (TzrEngineHost* host = zrEngine.Host) {
    String name;
    TStringList memo;
    if (host->CurrentObject(name, &memo)) {
      for (int i = 0; i < memo.Count(); ++i) zrEngine.BuildErrorText += "\r" + memo[i];
      objectPart = EngineString(55202) + " " + name + "\r";
    }
    reportName = host->ReportName();
  }
  // For memo line "[X]", object Memo1, report R and message "bad", the text is string 55200,
  // "\r[X]\r\r", string 55201, " R\r", string 55202, " Memo1\r\rbad".
  zrEngine.BuildErrorText += "\r\r" + EngineString(55201) + " " + reportName + "\r" + objectPart + "\r" + E.Message;
  // Comes last, so the flag and the full text are in place when the host is told to stop.
  if (zrEngine.Host) zrEngine.Host->Terminate();
}

HFONT__* MakeUpwardFont(TFont* Font) {
  LOGFONTA description{};
  if (GetObjectA(Font->Handle(), sizeof(description), &description) != int(sizeof(description)))
    throw EOSError("Police introuvable : "_a + Font->Name());
  // Only the copied description is changed, so Font keeps its own handle. Both angles are set
  // alike, as Windows expects in its compatible graphics mode.
  description.lfEscapement = 900;
  description.lfOrientation = 900;
  HFONT upward = CreateFontIndirectA(&description);
  if (upward == nullptr) throw EOSError("Impossible de créer la police "_a + Font->Name());
  return upward;
}
