// This file implements the reading of a report template into its plain description.
#include "ZR_TemplateFile.h"

#include <algorithm>
#include <functional>

#include "StrUtils.h"
#include "Streams.h"
#include "Strings.h"
#include "TextOrder.h"
#include "Variant.h"
#include "ZR_BandOrder.h"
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

// What the build of the pages would do for ever, or print nothing of, is refused as the file is
// read: no designer writes it, one damaged byte does. Bands are found and ordered as the build
// finds and orders them (ZR_BandOrder.h), and their flags count as the build reads them.
class TPageChecks {
 public:
  explicit TPageChecks(const TzrTemplateContent& Content) : FContent(Content), FObjects(Content.Pages.size()) {
    for (const TzrTemplateObject& object : Content.Objects) FObjects[std::size_t(object.Page)].push_back(&object);
  }

  void Run() {
    CheckSubReports();
    for (std::size_t page = 0; page < FObjects.size(); ++page)
      if (!IsDialog(page)) CheckBands(page);
    CheckSomePagePrints();
  }

 private:
  bool IsDialog(std::size_t Page) const {
    const auto& dialog = FContent.Pages[Page].Dialog;
    return dialog && dialog->IsDialog;
  }

  static String NameOf(const TzrObjectRecord& Record) { return Record.Name.value_or(String()); }

  // A page printed through a sub-report is not built on its own. A sub-report that prints its own
  // page, or a page whose sub-reports lead back to the page that holds it, leaves these pages
  // printed nowhere: the report would come out empty, or without them, and say nothing. The report
  // pages are made ready in their order, each marking the pages its sub-reports print; a page
  // marked before its own turn has its bands' "new page" flags taken off, one marked after it keeps
  // them.
  void CheckSubReports() {
    const std::size_t count = FObjects.size();
    std::vector<std::vector<const TzrTemplateObject*>> subReports(count);
    FSubReportPage.assign(count, false);
    FPrintedInside.assign(count, false);
    for (std::size_t page = 0; page < count; ++page) {
      if (IsDialog(page)) continue;
      for (const TzrTemplateObject* object : FObjects[page]) {
        const int printed = object->Record.SubPage;
        if (object->Kind != zrKindSubReport || printed < 0 || std::size_t(printed) >= count) continue;
        subReports[page].push_back(object);
        FPrintedInside[std::size_t(printed)] = true;
        if (std::size_t(printed) >= page) FSubReportPage[std::size_t(printed)] = true;
      }
    }
    enum { kNotSeen, kOnPath, kDone };
    std::vector<int> state(count, kNotSeen);
    // Depth first from each page, the pages on the path marked: a sub-report that leads to one of
    // them closes a loop.
    std::function<void(std::size_t)> visit = [&](std::size_t page) {
      state[page] = kOnPath;
      for (const TzrTemplateObject* object : subReports[page]) {
        const std::size_t printed = std::size_t(object->Record.SubPage);
        if (state[printed] == kOnPath) {
          const String name = "Sous-état "_a + NameOf(object->Record) + " : ";
          if (printed == page)
            DamagedTemplate(name + "il imprime sa propre page (page " + IntToStr(int(page) + 1) +
                            "), qui ne s'imprime alors nulle part");
          DamagedTemplate(name + "il imprime la page " + IntToStr(int(printed) + 1) +
                          ", dont les sous-états impriment à leur tour la page qui le porte (page "_a +
                          IntToStr(int(page) + 1) + ") : ces pages ne s'impriment alors nulle part");
        }
        if (state[printed] == kNotSeen) visit(printed);
      }
      state[page] = kDone;
    };
    for (std::size_t page = 0; page < count; ++page)
      if (state[page] == kNotSeen) visit(page);
  }

  // The build makes the report pages that no sub-report prints: a template whose pages are all
  // dialog pages (one byte of a report page's header makes it one) builds no page, and the report
  // would show nothing and say nothing. A template without any page is what a report holds before
  // one is loaded, and what it writes then: it builds no page, as expected of it.
  void CheckSomePagePrints() const {
    if (FObjects.empty()) return;
    for (std::size_t page = 0; page < FObjects.size(); ++page)
      if (!IsDialog(page) && !FPrintedInside[page]) return;
    DamagedTemplate(FObjects.size() == 1
                        ? "Aucune page ne s'imprime : la page de l'état est une page de dialogue"_a
                        : "Aucune page ne s'imprime : les "_a + IntToStr(int(FObjects.size())) +
                              " pages de l'état sont des pages de dialogue"_a);
  }

  // The bands that the making of a page prints (the first of each of these kinds), with the words
  // that name them.
  static const char* PageBandWords(int Kind) {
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

  // The bands of the record loop: the headers, data and footers of the three levels, and the
  // groups' headers and footers. A page prints every one of them it has.
  static bool IsRecordLoopKind(int Kind) {
    return (Kind >= btMasterHeader && Kind <= btSubDetailFooter) || Kind == btGroupHeader || Kind == btGroupFooter;
  }

  // A band prints its child when it is visible, or when it asks it to print anyway; a visible band
  // other than a data band or a group header begins the new page its flags ask after it prints,
  // unless the page is printed through a sub-report of a page made ready before it.
  void CheckBands(std::size_t Page) {
    std::vector<const TzrObjectRecord*> bands;
    std::vector<TzrBandEntry> entries;
    for (const TzrTemplateObject* object : FObjects[Page])
      if (object->Kind == zrKindBand) {
        bands.push_back(&object->Record);
        entries.push_back({object->Record.FrameTyp, object->Record.Top, NameOf(object->Record)});
      }
    const std::vector<std::size_t> order = zrPageBandOrder(entries);
    auto visible = [&](std::size_t i) { return bands[i]->Visible.value_or(true); };
    std::vector<int> child(bands.size(), -1);
    for (std::size_t i : order) {
      const TzrObjectRecord& band = *bands[i];
      if (!band.Band || band.Band->ChildBand.empty()) continue;
      if (!visible(i) && !(band.Flags & zrbfPrintChildIfInvisible)) continue;
      child[i] = zrFindBand(entries, order, band.Band->ChildBand);
    }
    auto beginsPage = [&](std::size_t i) {
      const int kind = bands[i]->FrameTyp;
      const bool ownFlag = kind != btMasterDataKind && kind != btDetailDataKind && kind != btSubDetailDataKind &&
                           kind != btGroupHeader;
      return ownFlag && visible(i) && (bands[i]->Flags & zrbfFormNewPage) && !FSubReportPage[Page];
    };

    // The bands the build prints of its own accord: every band of the record loop, and the first of
    // each kind that a page prints once (title, summary, page and column headers and footers,
    // overlay). A band of those kinds after the first, a child band that none of these leads to and
    // a cross-tab band are printed only by a script (SHOWBAND), which the build itself bounds.
    std::vector<std::size_t> roots;
    std::vector<bool> kindSeen(std::size_t(btNoneKind), false);
    for (std::size_t i : order) {
      const int kind = bands[i]->FrameTyp;
      if (IsRecordLoopKind(kind)) {
        roots.push_back(i);
      } else if (kind != btChild && !(kind >= btCrossHeader && kind <= btCrossFooterKind) && !kindSeen[std::size_t(kind)]) {
        kindSeen[std::size_t(kind)] = true;
        roots.push_back(i);
      }
    }

    // Child bands that follow one another in a loop print for ever.
    enum { kNotSeen, kOnPath, kDone };
    std::vector<int> state(bands.size(), kNotSeen);
    for (std::size_t start : roots) {
      std::vector<std::size_t> path;
      for (int i = int(start); i >= 0 && state[std::size_t(i)] != kDone; i = child[std::size_t(i)]) {
        if (state[std::size_t(i)] == kOnPath)
          DamagedTemplate("Bande "_a + NameOf(*bands[std::size_t(i)]) + " : ses bandes filles se suivent en boucle");
        state[std::size_t(i)] = kOnPath;
        path.push_back(std::size_t(i));
      }
      for (std::size_t i : path) state[i] = kDone;
    }

    // A page printed only inside a later page's sub-report makes a page (and prints its page bands)
    // only when a band that its records print, or a child of one, begins a page after it prints.
    if (FPrintedInside[Page] && !FSubReportPage[Page]) {
      bool begins = false;
      for (std::size_t start : order) {
        if (!IsRecordLoopKind(bands[start]->FrameTyp)) continue;
        for (int i = int(start); i >= 0 && !begins; i = child[std::size_t(i)]) begins = beginsPage(std::size_t(i));
      }
      if (!begins) return;
    }

    // A band that the making of a page prints, or that it prints as a child, may not begin a page:
    // each new page would print it again, and begin another, until the program's stack ran out.
    for (int kind : {btPageHeader, btPageFooter, btOverlay, btColumnHeader, btColumnFooter}) {
      auto first = std::find_if(order.begin(), order.end(), [&](std::size_t i) { return bands[i]->FrameTyp == kind; });
      if (first == order.end()) continue;
      for (int i = int(*first); i >= 0; i = child[std::size_t(i)])
        if (beginsPage(std::size_t(i)))
          DamagedTemplate("Bande "_a + NameOf(*bands[std::size_t(i)]) + " : " +
                          (i == int(*first) ? String() : String("la bande fille d'")) + PageBandWords(kind) +
                          " ne peut commencer une nouvelle page"_a);
    }
  }

  const TzrTemplateContent& FContent;
  std::vector<std::vector<const TzrTemplateObject*>> FObjects;  // by page, in the file's order
  std::vector<bool> FSubReportPage;  // printed through a sub-report of a page made ready before it
  std::vector<bool> FPrintedInside;  // printed through a sub-report of any page
};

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
  // The list ends at its end tag (or the extension's), never at the end of the file: a file that
  // ends before it was cut short, and would read as a template without what followed the cut.
  bool more = true;
  bool records = false;
  while (more) {
    if (Stream->Position() >= Stream->Size())
      DamagedTemplate("le fichier s'arrête avant la fin de la liste de l'état : il a été tronqué"_a);
    int tag = ReadU8(Stream);
    records = records || (tag != zrTagEnd && tag != zrTagExtension);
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
  // Every template written holds its dictionary, even an empty one: a list without any record is
  // what is left of a template cut after its first bytes.
  if (!records) DamagedTemplate("la liste de l'état ne contient ni page ni dictionnaire : il a été tronqué"_a);
  if (Stream->Position() < Stream->Size()) content.Info = ReadReportInfo(Stream);
  TPageChecks(content).Run();
  return content;
}
