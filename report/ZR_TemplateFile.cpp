// This file implements the reading of a report template into its plain description.
#include "ZR_TemplateFile.h"

#include <map>

#include "StrUtils.h"
#include "Streams.h"
#include "Strings.h"
#include "TextOrder.h"
#include "Variant.h"
#include "ZR_Limits.h"
#include "ZR_Pars.h"
#include "ZR_StreamCodes.h"

namespace {

[[noreturn]] void DamagedTemplate(const String& What) { throw EReadError(What); }

String ReadU16Text(TStream* Stream) {
  int length = ReadU16(Stream);
  if (length > BytesLeft(Stream)) DamagedTemplate("texte plus long que le fichier");
  String s(std::size_t(length), '\0');
  if (length > 0) Stream->ReadBuffer(s.data(), length);
  return s;
}

TzrReportInfo ReadReportInfo(TStream* Stream) {
  TzrReportInfo info;
  info.Comment = ReadU16Text(Stream);
  info.Name = ReadU16Text(Stream);
  info.Author = ReadU16Text(Stream);
  info.VMajor = ReadU16Text(Stream);
  info.VMinor = ReadU16Text(Stream);
  info.VRelease = ReadU16Text(Stream);
  info.VBuild = ReadU16Text(Stream);
  info.Password = HexDecode(ReadU16Text(Stream));
  info.GeneratorVersion = ReadU8(Stream);
  info.Protected = ReadU8(Stream);
  info.Created = ReadDouble(Stream);
  info.Changed = ReadDouble(Stream);
  return info;
}

// ---- The dictionary

const char* const kLegacyNames[] = {"DATE",        "TIME",         "LINE#",      "LINETHROUGH#", "COLUMN#",  "CURRENT#",
                                    "TOTALPAGES",  "REPORTCOMMENT", "REPORTNAME", "REPORTAUTOR",  "VMAJOR",   "VMINOR",
                                    "VRELEASE",    "VBUILD",        "REPORTDATE", "REPORTLASTCHANGE"};

String ReadShortString(TStream* Stream) {
  int length = ReadU8(Stream);
  if (length > BytesLeft(Stream)) throw EReadError("Dictionnaire de l'état endommagé"_a);
  String s(std::size_t(length), '\0');
  if (length > 0) Stream->ReadBuffer(s.data(), length);
  return s;
}

// The entries as the dictionary holds them: a name given twice keeps its last value, in the place
// of its first.
TzrDictionaryEntries EntriesOf(const TzrVariables& Variables) {
  TzrDictionaryEntries entries;
  for (int i = 0; i < Variables.Count(); ++i) entries.emplace_back(Variables.NameAt(i), VarToStr(Variables.GetByIndex(i)));
  return entries;
}

// An entry count the rest of the stream can hold, each entry taking at least Smallest bytes.
std::int32_t ReadEntryCount(TStream* Stream, int Smallest) {
  std::int32_t count = ReadI32(Stream);
  if (count < 0 || count > BytesLeft(Stream) / Smallest)
    throw EReadError("Dictionnaire de l'état endommagé (nombre d'entrées "_a + IntToStr(count) + ")");
  return count;
}

TzrDictionaryEntries ReadEntries(TStream* Stream) {
  // Each entry takes at least two empty counted strings: six bytes.
  std::int32_t count = ReadEntryCount(Stream, 6);
  TzrVariables entries;
  for (int i = 0; i < count; ++i) {
    String name = ReadCountedString(Stream);
    String value = ReadCountedString(Stream);
    entries.SetByName(name, Variant(value));
  }
  return EntriesOf(entries);
}

// The layout before the marker: aliases made from field references and built-in names, then the
// variable lines, each naming a category or an alias.
TzrDictionaryEntries ReadLegacyVariables(TStream* Stream, int Version) {
  // An entry takes at least its kind, index and three empty short strings: eight bytes.
  std::int32_t count = ReadEntryCount(Stream, 8);
  TzrVariables aliases;
  for (int i = 0; i < count; ++i) {
    int kind = ReadU8(Stream);
    int index = ReadI32(Stream);
    String first = ReadShortString(Stream);
    String second = ReadShortString(Stream);
    String third = ReadShortString(Stream);
    String value;
    if (kind == 1)
      value = first + ".\"" + second + "\"";
    else if (kind == 2 && index == 1)
      value = second;
    else if (kind == 2 && index >= 2 && index - 2 < int(std::size(kLegacyNames)))
      value = kLegacyNames[index - 2];
    aliases.SetByName(" " + third, Variant(value));
  }
  TStringList lines;
  ReadVersionedLines(Stream, Version, &lines);
  TzrVariables variables;
  for (int i = 0; i < lines.Count(); ++i) {
    String line = lines[i];
    if (line.empty()) continue;
    if (line[0] != ' ')
      variables.SetByName(line, Variant(String()));
    else
      variables.SetByName(line, aliases.GetByName(line));
  }
  return EntriesOf(variables);
}

// ---- Objects

// The record of one object, after its tag, read in its place at the end of the list; nothing is
// added when the program has not its add-in class (the class is noted instead). False when the
// list cannot go on after it.
bool ReadObject(TStream* Stream, int Tag, const TzrAddInFilter& IsAddInClass, TzrTemplateContent& Content) {
  const int version = Content.Version;
  TzrTemplateObject& object = Content.Objects.emplace_back();
  object.Kind = Tag;
  bool framed = false;
  if (Tag == zrKindAddIn) {
    object.ClassName = ReadVersionedString(Stream, version);
    String upper = AnsiUpperCase(object.ClassName);
    if (upper == "TZRBDELOOKUPCONTROL" || upper == "TZRIBXLOOKUPCONTROL") object.ClassName = "TzrDBLookupControl";
    if (upper == "TZRFRAMEDMEMOVIEW") {
      object.Kind = zrKindMemo;
      object.ClassName.clear();
      framed = true;
    }
  }
  object.Page = ReadU8(Stream);
  if (object.Page >= int(Content.Pages.size()))
    DamagedTemplate("objet d'une page inexistante ("_a + IntToStr(object.Page + 1) + ")");
  std::int64_t end = 0;
  auto readEnd = [&]() {
    end = ReadU32(Stream);
    // An end offset must lie ahead, inside the file: one that points back would read the same
    // records for ever.
    if (end != 0 && (end <= Stream->Position() || end > Stream->Size()))
      DamagedTemplate("fin d'objet hors du fichier ("_a + IntToStr(end) + ")");
  };
  TzrRecordLayout layout = RecordLayoutOf(object.Kind, object.ClassName);
  if (layout == TzrRecordLayout::Unknown) DamagedTemplate("objet de type inconnu ("_a + IntToStr(object.Kind) + ")");
  if (object.Kind == zrKindAddIn && !IsAddInClass(object.ClassName)) {
    Content.MissingClasses += object.ClassName + "\r";
    Content.Objects.pop_back();
    // Without an end offset the records that follow cannot be found again.
    if (version < 24) return false;
    readEnd();
    if (end == 0) return false;
    Stream->SetPosition(end);
    return true;
  }
  if (version >= 24) readEnd();
  object.Record = ReadObjectRecord(Stream, layout, version, false);
  if (framed) {
    if (BytesLeft(Stream) < 8) DamagedTemplate("objet tronqué"_a);
    Stream->Seek(8, soCurrent);
  }
  if (end != 0) {
    if (Stream->Position() > end) DamagedTemplate("objet plus long que son enregistrement");
    Stream->SetPosition(end);
  }
  return true;
}

// The bands that the making of a page prints, with the words that name them.
const char* PageBandWords(int Kind) {
  switch (Kind) {
    case btPageHeader:
      return "un en-tête de page"_a;
    case btPageFooter:
      return "un pied de page";
    case btOverlay:
      return "un fond de page";
    case btColumnHeader:
      return "un en-tête de colonne"_a;
    case btColumnFooter:
      return "un pied de colonne";
    default:
      return nullptr;
  }
}

// A band that the making of a page prints, or a band that follows it as its child, may not begin
// a page itself: each new page would print it again, and begin another page, until the program's
// stack runs out. No designer offers it; one damaged bit of a flag asks it. Nor may child bands
// follow one another in a loop, which prints them for ever. The bands of a page are found by name
// as the page finds them: without regard to case, by kind, then in the file's order.
void CheckBandChains(const TzrTemplateContent& Content) {
  struct TNameOrder {
    bool operator()(const String& A, const String& B) const { return AnsiCompareText(A, B) < 0; }
  };
  for (std::size_t page = 0; page < Content.Pages.size(); ++page) {
    std::vector<const TzrObjectRecord*> bands;
    for (int kind = 0; kind < btNoneKind; ++kind) {
      if (kind >= btCrossHeader && kind <= btCrossFooterKind) continue;
      for (const TzrTemplateObject& object : Content.Objects)
        if (object.Page == int(page) && object.Kind == zrKindBand && object.Record.FrameTyp == kind)
          bands.push_back(&object.Record);
    }
    std::map<String, std::size_t, TNameOrder> byName;
    for (std::size_t i = 0; i < bands.size(); ++i) byName.emplace(bands[i]->Name.value_or(String()), i);
    std::vector<int> child(bands.size(), -1);
    for (std::size_t i = 0; i < bands.size(); ++i) {
      const String name = bands[i]->Band ? bands[i]->Band->ChildBand : String();
      if (name.empty()) continue;
      auto found = byName.find(name);
      if (found != byName.end()) child[i] = int(found->second);
    }
    std::vector<int> walked(bands.size(), -1);  // the band whose chain reached it first
    for (std::size_t start = 0; start < bands.size(); ++start) {
      const char* words = PageBandWords(bands[start]->FrameTyp);
      for (int i = int(start); i >= 0; i = child[std::size_t(i)]) {
        const TzrObjectRecord& band = *bands[std::size_t(i)];
        const String name = "Bande "_a + band.Name.value_or(String()) + " : ";
        if (words != nullptr && (band.Flags & zrbfFormNewPage))
          DamagedTemplate(name + (i == int(start) ? String() : String("la bande fille d'")) + words +
                          " ne peut commencer une nouvelle page"_a);
        if (walked[std::size_t(i)] == int(start)) DamagedTemplate(name + "ses bandes filles se suivent en boucle");
        // A chain already walked from an earlier band holds no loop past here, but a page band's
        // chain is checked to its end for its flags.
        if (walked[std::size_t(i)] >= 0 && words == nullptr) break;
        walked[std::size_t(i)] = int(start);
      }
    }
  }
}

}  // namespace

TzrPageHeaderRecord ReadPageHeaderRecord(TStream* Stream, int Version) {
  const int v = Version;
  TzrPageHeaderRecord page;
  int marker = ReadI32(Stream);
  bool hasScript = marker == -1;
  page.PaperSize = hasScript ? ReadI32(Stream) : marker;
  page.Width = ReadI32(Stream);
  page.Height = ReadI32(Stream);
  page.Margins.Left = ReadI32(Stream);
  page.Margins.Top = ReadI32(Stream);
  page.Margins.Right = ReadI32(Stream);
  page.Margins.Bottom = ReadI32(Stream);
  page.Orientation = ReadU8(Stream);
  if (v < 23) {
    for (int i = 0; i < 6; ++i) ReadU8(Stream);
  }
  page.Bin = v >= 24 ? ReadI32(Stream) : -1;
  page.PrintToPrevPage = ReadI16(Stream) != 0;
  page.UseMargins = ReadI16(Stream) != 0;
  page.Columns = ReadI32(Stream);
  page.ColumnGap = ReadI32(Stream);
  if (v >= 24) {
    TzrDialogPageRecord dialog;
    dialog.IsDialog = ReadU8(Stream) == 1;
    dialog.Name = ReadCountedString(Stream);
    int border = ReadU8(Stream);
    dialog.BorderStyle = border == 1 || border == 2 ? 2 : 3;
    dialog.Caption = ReadCountedString(Stream);
    dialog.Color = ReadU32(Stream);
    dialog.FormLeft = ReadI32(Stream);
    dialog.FormTop = ReadI32(Stream);
    dialog.FormWidth = ReadI32(Stream);
    dialog.FormHeight = ReadI32(Stream);
    dialog.Position = ReadU8(Stream) == 0 ? 0 : 4;
    page.Dialog = dialog;
    if (hasScript) page.Script = ReadVersionedLineList(Stream, v);
  }
  const String name = "Page "_a + (page.Dialog ? page.Dialog->Name : String()) + " : ";
  CheckReadBound(name + "largeur du papier", page.Width, 0, zrMaxPaper);
  CheckReadBound(name + "hauteur du papier", page.Height, 0, zrMaxPaper);
  CheckReadBound(name + "nombre de colonnes", page.Columns, 0, zrMaxColumns);
  CheckReadExtent(name + "écart entre colonnes"_a, page.ColumnGap);
  for (int margin : {page.Margins.Left, page.Margins.Top, page.Margins.Right, page.Margins.Bottom})
    CheckReadBound(name + "marge", margin, 0, zrMaxExtent);
  return page;
}

TzrDictionaryRecord ReadDictionaryRecord(TStream* Stream, int Version) {
  TzrDictionaryRecord dictionary;
  std::int64_t start = Stream->Position();
  int marker = ReadI16(Stream);
  if (marker == -2 || marker == -1) {
    dictionary.Marker = marker;
    dictionary.Variables = ReadEntries(Stream);
    dictionary.FieldAliases = ReadEntries(Stream);
    dictionary.BandDataSources = ReadEntries(Stream);
  } else {
    dictionary.Marker = 0;
    Stream->SetPosition(start);
    dictionary.Variables = ReadLegacyVariables(Stream, Version);
  }
  // The older convention marks variables with a leading blank, this one categories.
  TzrDictionaryEntries& variables = dictionary.Variables;
  if (!variables.empty() && !variables[0].first.empty() && variables[0].first[0] != ' ')
    for (auto& [name, value] : variables) name = !name.empty() && name[0] == ' ' ? name.substr(1) : " " + name;
  return dictionary;
}

TzrTemplateContent ReadTemplateContent(TStream* Stream, const TzrAddInFilter& IsAddInClass) {
  TzrTemplateContent content;
  int version = ReadU8(Stream);
  if (version <= 20) {
    version = 21;
    Stream->Seek(-1, soCurrent);
  }
  if (version > zrCurrentVersion) throw EzrTemplateTooNew("Version "_a + IntToStr(version));
  content.Version = version;
  content.PrintToDefault = ReadI16(Stream);
  content.DoublePass = ReadI16(Stream);
  content.PrinterName = ReadVersionedString(Stream, version);
  bool more = true;
  while (more && Stream->Position() < Stream->Size()) {
    int tag = ReadU8(Stream);
    switch (tag) {
      case zrTagPage:
        if (int(content.Pages.size()) >= zrMaxTemplatePages) DamagedTemplate("plus de 256 pages");
        content.Pages.push_back(ReadPageHeaderRecord(Stream, version));
        break;
      case zrTagDictionary:
        content.Dictionary = ReadDictionaryRecord(Stream, version);
        break;
      case zrTagExtension:
        ReadU8(Stream);
        more = false;
        break;
      case zrTagEnd:
        more = false;
        break;
      default:
        if (tag > zrKindAddIn) DamagedTemplate(String());
        more = ReadObject(Stream, tag, IsAddInClass, content);
        break;
    }
  }
  if (Stream->Position() < Stream->Size()) content.Info = ReadReportInfo(Stream);
  CheckBandChains(content);
  return content;
}
