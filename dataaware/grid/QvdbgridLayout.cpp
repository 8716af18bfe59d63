// This file implements the storage of a TqvDBGrid's column layout (see Qvdbgrid.h): the
// TqvIniAttributes settings and the grid's SaveLayout and RestoreLayout over an ini file or the
// current user's registry.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>

#include "Dialogs.h"
#include "Field.h"
#include "FileUtils.h"
#include "IniFiles.h"
#include "Qvdbgrid.h"
#include "Qvintl.h"
#include "Registry.h"
#include "Strings.h"
#include "qvStrUtils.h"

// Column layouts live in the grid as tab-separated lines (field name, width, title, read-only
// flag, optional group) and in the store as one string per field, with a configurable delimiter
// between the parts. SaveLayout resolves file and section through TqvIniAttributes, collects the
// entries, and only then erases and rewrites the section. RestoreLayout goes the other way: it
// reads the section, puts the lines back in column order, checks them against the dataset and
// hands the result to SetSelected. Both reach the ini file or the registry through TLayoutStore;
// the registry needs one extra entry for the order.
const char* const qvLayoutFileNameRequired = "FileName required when saving to registry";
const char* const qvLayoutDirectoryMissing = "Directory does not exist";
const char* const qvLayoutDelimiterRequired = "Key delimiter required";
const char* const qvLayoutDelimiterNotFound = "Key Delimiter Not Found";

namespace {

// The result has at least one part, so callers read element 0 unchecked: an empty line gives one
// empty part, and A, tab, tab, B gives "A", "" and "B".
std::vector<String> SplitTabs(const String& Line) {
  std::vector<String> Parts;
  std::size_t Start = 0;
  for (;;) {
    std::size_t End = Line.find('\t', Start);
    Parts.push_back(Line.substr(Start, End == String::npos ? String::npos : End - Start));
    if (End == String::npos) return Parts;
    Start = End + 1;
  }
}

String ReplaceAll(String Text, const String& What, const String& With) {
  // An empty search text matches at any position, so the loop below would not end.
  if (What.empty()) return Text;
  // The search goes on behind the inserted text, so a With that contains What is not replaced
  // again.
  for (std::size_t At = Text.find(What); At != String::npos; At = Text.find(What, At + With.size()))
    Text.replace(At, What.size(), With);
  return Text;
}

bool IsWidth(const String& Text) {
  // At most four digits are accepted, which limits widths to 1..9999 and keeps stoi from
  // overflowing; "0" and "0000" fail the last test.
  if (Text.empty() || Text.size() > 4) return false;
  for (char C : Text)
    if (!std::isdigit(static_cast<unsigned char>(C))) return false;
  return std::stoi(Text) > 0;
}

// The registry does not keep its values in the order they were written: the columns' order is
// stored beside them, under a name no field has.
const char* const OrderEntry = "(ColumnOrder)";

void Warn(const char* Text) { MessageDlg(Text, mtWarning, {mbOK}, 0); }

// The ini file or registry key the layout lives in; reads and writes plain strings.
class TLayoutStore {
 public:
  // Exactly one of the two pointers is set here and stays set; the methods below pick the store by
  // testing FRegistry.
  TLayoutStore(const String& FileName, bool Registry) {
    if (Registry) FRegistry = std::make_unique<TRegIniFile>(FileName);
    else FIni = std::make_unique<TIniFile>(FileName);
  }
  void ReadSectionValues(const String& Section, TStrings* Lines) {
    if (FRegistry) FRegistry->ReadSectionValues(Section, Lines);
    else FIni->ReadSectionValues(Section, Lines);
  }
  void EraseSection(const String& Section) {
    if (FRegistry) FRegistry->EraseSection(Section);
    else FIni->EraseSection(Section);
  }
  void WriteString(const String& Section, const String& Key, const String& Value) {
    if (FRegistry) FRegistry->WriteString(Section, Key, Value);
    else FIni->WriteString(Section, Key, Value);
  }

 private:
  std::unique_ptr<TRegIniFile> FRegistry;
  std::unique_ptr<TIniFile> FIni;
};

}  // namespace

// --- Settings ------------------------------------------------------------------------------------

VELBOR_IMPLEMENT_CLASS(TqvIniAttributes)
VELBOR_PUBLISHED(TqvIniAttributes,
  Prop("FileName", &Self::FileName, &Self::SetFileName),
  Prop("SectionName", &Self::SectionName, &Self::SetSectionName),
  Prop("Delimiter", &Self::Delimiter, &Self::SetDelimiter),
  Prop("Enabled", &Self::Enabled).Default(false),
  Prop("SaveToRegistry", &Self::SaveToRegistry).Default(false),
  Prop("CheckNewFields", &Self::CheckNewFields).Default(false))

String TqvIniAttributes::GetFileName() const {
  // The first name that is set wins: the grid's own, then the one shared through qvIntl, then a
  // name made from the program's. An empty result means there is nowhere to store the layout.
  if (!FFileName.empty()) return FFileName;
  if (!qvIntl.Exists() || !qvIntl->Connected()) return String();
  if (!qvIntl->IniFileName.empty()) return qvIntl->IniFileName;
  bool Designing = FOwner != nullptr && FOwner->ComponentState().Contains(csDesigning);
  // The registry gets no made-up name, so SaveLayout and RestoreLayout can warn that one is
  // required.
  if (SaveToRegistry || Designing) return String();
  return qvExtractFileBaseName(ExtractFileName(ParamStr(0))) + ".ini";
}

String TqvIniAttributes::GetSectionName() const {
  if (!FSectionName.empty()) return FSectionName;
  // The default section joins form name and grid name without a separator: "MainForm" and "Grid1"
  // give "MainFormGrid1". An empty result makes saving and restoring return silently.
  if (FOwner == nullptr || FOwner->ComponentState().Contains(csDesigning)) return String();
  return FormName + FOwner->Name();
}

void TqvIniAttributes::Assign(TPersistent* Source) {
  if (auto* Other = dynamic_cast<TqvIniAttributes*>(Source)) {
    // The stored names are copied rather than the resolved ones, and FOwner is left alone, so a
    // copy with empty names derives its defaults from its own grid.
    FFileName = Other->FFileName;
    FSectionName = Other->FSectionName;
    FDelimiter = Other->FDelimiter;
    Enabled = Other->Enabled;
    SaveToRegistry = Other->SaveToRegistry;
    CheckNewFields = Other->CheckNewFields;
    return;
  }
  TPersistent::Assign(Source);
}

// --- Saving and restoring -----------------------------------------------------------------------

void TqvDBGrid::SaveLayout() {
  if (ComponentState().Contains(csDesigning)) return;
  TqvIniAttributes* Ini = FIniAttributes;
  String File = Ini->GetFileName();
  const String& Delimiter = Ini->Delimiter();
  // A missing name is reported for the registry only; for an ini file the check further down just
  // returns. While the grid is being destroyed this message is held back.
  if (Ini->SaveToRegistry && File.empty()) {
    if (!FDestroying) Warn(qvLayoutFileNameRequired);
    return;
  }
  if (!Ini->SaveToRegistry && !File.empty()) {
    String Folder = ExtractFilePath(File);
    // A bare file name has no folder part and passes without the directory check.
    if (!Folder.empty() && !DirectoryExists(Folder)) {
      if (!FDestroying) Warn(qvLayoutDirectoryMissing);
      return;
    }
  }
  if (Delimiter.empty()) {
    Warn(qvLayoutDelimiterRequired);
    return;
  }
  String Section = Ini->GetSectionName();
  if (File.empty() || Section.empty()) return;

  // The entries are complete before the store is opened, so a grid without columns returns before
  // EraseSection and keeps the layout saved earlier.
  std::vector<std::pair<String, String>> Entries;
  if (UseTFields()) {
    for (int i = 0; i < GetFieldCount(); ++i) {
      TField* Field = GetFields(i);
      if (Field == nullptr) continue;
      // The stored flag merges both sources: "T" when either the field or its column is read-only.
      bool ReadOnlyColumn = Field->ReadOnly() || ColumnOfDataIndex(i)->ReadOnly();
      Entries.emplace_back(Field->FieldName(), std::to_string(Field->DisplayWidth()) + Delimiter + Field->DisplayLabel() +
                                                   Delimiter + (ReadOnlyColumn ? "T" : "F"));
    }
  } else {
    for (int i = 0; i < Selected()->Count(); ++i) {
      std::vector<String> Parts = SplitTabs(Selected()->Strings(i));
      // Short lines are padded so that Parts[1] and Parts[2] exist. With ";" as delimiter, the
      // parts Name, 20, Customer are stored under Name as "20;Customer;F"; with T and Address
      // behind them the value becomes "20;Customer;T;Address".
      Parts.resize(std::max<std::size_t>(Parts.size(), 3));
      String Flag = Parts.size() >= 4 ? Parts[3] : String("F");
      String Group = Parts.size() == 5 ? Parts[4] : String();
      String Value = Parts[1] + Delimiter + Parts[2] + Delimiter + Flag;
      if (!Group.empty()) Value += Delimiter + Group;
      Entries.emplace_back(Parts[0], Value);
    }
  }
  if (Entries.empty()) return;
  // A store that cannot be written (no such key, a read-only file) leaves the layout unsaved.
  try {
    TLayoutStore Store(File, Ini->SaveToRegistry);
    // Without the erase, entries of columns since removed would stay in the section and come back
    // on the next restore.
    Store.EraseSection(Section);
    for (const auto& [Key, Value] : Entries) Store.WriteString(Section, Key, Value);
    if (Ini->SaveToRegistry) {
      String Order;
      // The field names are joined with the same delimiter as the values; RestoreLayout splits
      // them with it.
      for (const auto& Entry : Entries) Order += (Order.empty() ? "" : Delimiter) + Entry.first;
      Store.WriteString(Section, OrderEntry, Order);
    }
  } catch (const std::exception&) {
  }
}

void TqvDBGrid::RestoreLayout() {
  if (ComponentState().Contains(csDesigning)) return;
  std::vector<String> Previous;
  for (int i = 0; i < Selected()->Count(); ++i) Previous.push_back(Selected()->Strings(i));
  // The lines are kept before the checks below, so FSavedSelected holds them even when the restore
  // gives up early.
  FSavedSelected = Previous;
  TqvIniAttributes* Ini = FIniAttributes;
  String File = Ini->GetFileName();
  const String& Delimiter = Ini->Delimiter();
  if (Ini->SaveToRegistry && File.empty()) {
    Warn(qvLayoutFileNameRequired);
    return;
  }
  if (Delimiter.empty()) {
    Warn(qvLayoutDelimiterRequired);
    return;
  }
  if (!Ini->SaveToRegistry && !File.empty()) {
    String Folder = ExtractFilePath(File);
    if (!Folder.empty() && !DirectoryExists(Folder)) {
      Warn(qvLayoutDirectoryMissing);
      return;
    }
  }
  String Section = Ini->GetSectionName();
  if (File.empty() || Section.empty()) return;
  TStringList Stored;
  try {
    TLayoutStore Store(File, Ini->SaveToRegistry);
    // The lines arrive as "Key=Value". A store that cannot be read leaves the columns unchanged.
    Store.ReadSectionValues(Section, &Stored);
  } catch (const std::exception&) {
    return;
  }
  // Back in the order the columns had when saved.
  std::vector<String> Entries;
  String Order;
  for (int i = 0; i < Stored.Count(); ++i) {
    String Line = Stored.Strings(i);
    if (Line.compare(0, std::strlen(OrderEntry) + 1, String(OrderEntry) + "=") == 0)
      Order = Line.substr(std::strlen(OrderEntry) + 1);
    else
      Entries.push_back(Line);
  }
  if (!Order.empty()) {
    // Turning the delimiter into tabs lets SplitTabs serve for names and values alike, also with a
    // delimiter of several characters.
    std::vector<String> Names = SplitTabs(ReplaceAll(Order, Delimiter, "\t"));
    auto Rank = [&](const String& Line) {
      String Name = Line.substr(0, Line.find('='));
      auto Found = std::find_if(Names.begin(), Names.end(), [&](const String& N) { return qvSameText(N, Name); });
      // A name missing from the stored order ranks behind the listed ones. With the order "B;A"
      // the lines A, B, C rank 1, 0, 2 and come out as B, A, C.
      return int(Found - Names.begin());
    };
    // The sort must be stable: unlisted lines share one rank and keep the order they were read in.
    std::stable_sort(Entries.begin(), Entries.end(),
                     [&](const String& A, const String& B) { return Rank(A) < Rank(B); });
  }
  if (Entries.empty()) return;

  TDataSet* Set = DataLink()->DataSet();
  auto PreviousLine = [&](const String& Name) -> const String* {
    for (const String& Line : Previous)
      if (qvSameText(SplitTabs(Line)[0], Name)) return &Line;
    return nullptr;
  };
  std::vector<String> Lines;
  std::vector<String> Names;
  for (const String& Line : Entries) {
    std::size_t Equals = Line.find('=');
    String Key = Line.substr(0, Equals);
    String Value = Equals == String::npos ? String() : Line.substr(Equals + 1);
    if (Value.find(Delimiter) == String::npos) {
      // A damaged entry abandons the whole layout: the columns stay as they were (with UseTFields
      // the fields keep their settings and Selected is left empty).
      Warn(qvLayoutDelimiterNotFound);
      if (UseTFields()) Selected()->Clear();
      return;
    }
    // A field the dataset no longer has is left out, as the field map would leave it out.
    if (Key.empty() || (Set != nullptr && Set->Active() && Set->FindField(Key) == nullptr)) continue;
    // Parts holds width, title, flag and perhaps group, without the name: "20;Customer;F" gives
    // three parts.
    std::vector<String> Parts = SplitTabs(ReplaceAll(Value, Delimiter, "\t"));
    // A width that is not a number takes the column's present width, else the field's own.
    if (!IsWidth(Parts[0])) {
      String Width;
      if (const String* Old = PreviousLine(Key)) Width = SplitTabs(*Old).size() > 1 ? SplitTabs(*Old)[1] : String();
      if (!IsWidth(Width) && Set != nullptr)
        if (TField* Field = Set->FindField(Key)) Width = std::to_string(Field->DisplayWidth());
      // With neither a usable present width nor a field to ask, the column becomes 10 wide.
      Parts[0] = IsWidth(Width) ? Width : String("10");
    }
    String Restored = Key;
    // This rebuilds the line format of Selected, with the field name first and tabs between the
    // parts.
    for (const String& Part : Parts) Restored += "\t" + Part;
    Lines.push_back(Restored);
    Names.push_back(Key);
  }
  // Columns present before the restore but absent from the restored names are appended unchanged
  // at the end, so a field added since the last save still shows.
  if (Ini->CheckNewFields) {
    for (const String& Line : Previous) {
      String Name = SplitTabs(Line)[0];
      if (std::none_of(Names.begin(), Names.end(), [&](const String& Known) { return qvSameText(Known, Name); }))
        Lines.push_back(Line);
    }
  }
  // When no stored field survives the checks, the present columns stay instead of being replaced
  // by an empty list.
  if (Lines.empty()) return;
  TStringList Result;
  for (const String& Line : Lines) Result.Add(Line);
  // The setter copies the lines with Assign, so a local list is enough here.
  SetSelected(&Result);
  RefreshSelectedFromDataSet();
}
