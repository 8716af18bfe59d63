// This file implements the reading of a report template (".zrf") into a plain description: the
// version, the flags and printer, the page headers, every object's record with its page, the data
// dictionary and the report information. Every count, length, offset and measure is checked against
// the file and the bounds of a page as it is read, and a damaged file raises EReadError naming what
// is wrong. It needs no window system: the report builds its pages and objects from the description
// (TzrReport::ReadTemplateFrom).
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "AnsiString.h"
#include "DateTime.h"
#include "Exceptions.h"
#include "ZR_ObjectRecord.h"

class TStream;

// A version newer than this engine writes: the file is not read at all.
VELBOR_EXCEPTION(EzrTemplateTooNew, EReadError)

// Record tags of the list; tags 0 to 10 are objects of that kind.
inline constexpr int zrTagPage = 255;
inline constexpr int zrTagDictionary = 254;
inline constexpr int zrTagExtension = 253;  // a data-manager extension this system has none of
inline constexpr int zrTagEnd = 252;

// Page indexes are one byte.
inline constexpr int zrMaxTemplatePages = 256;

struct TzrMarginRecord {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
};

// The window of a dialog page (format 24 and later).
struct TzrDialogPageRecord {
  bool IsDialog = false;
  String Name;
  int BorderStyle = 3;  // 2 sizeable, 3 dialog border
  String Caption;
  std::uint32_t Color = 0;
  int FormLeft = 0;
  int FormTop = 0;
  int FormWidth = 0;
  int FormHeight = 0;
  int Position = 0;  // 0 as designed, 4 screen centre
};

struct TzrPageHeaderRecord {
  int PaperSize = 0;
  int Width = 0;
  int Height = 0;
  TzrMarginRecord Margins;
  int Orientation = 0;
  int Bin = -1;  // -1: the printer's default source
  bool PrintToPrevPage = false;
  bool UseMargins = false;
  int Columns = 0;
  int ColumnGap = 0;
  std::optional<TzrDialogPageRecord> Dialog;  // absent before format 24: the page takes a default name
  std::optional<std::vector<String>> Script;
};

// Name and value (as text) of each entry, in the file's order.
using TzrDictionaryEntries = std::vector<std::pair<String, String>>;

struct TzrDictionaryRecord {
  // -2 now, -1 in older files of the same layout (whose empty aliases and sources are dropped once
  // the data sources are known), 0 for the legacy layout.
  int Marker = -2;
  TzrDictionaryEntries Variables;  // category names begin with a blank
  TzrDictionaryEntries FieldAliases;
  TzrDictionaryEntries BandDataSources;
};

struct TzrReportInfo {
  String Comment, Name, Author, VMajor, VMinor, VRelease, VBuild;
  TDateTime Created = 0;
  TDateTime Changed = 0;
  String Password;
  int Protected = 0;
  int GeneratorVersion = 88;
};

struct TzrTemplateObject {
  int Page = 0;
  int Kind = 0;
  String ClassName;  // of an add-in (kind 10)
  TzrObjectRecord Record;
};

struct TzrTemplateContent {
  int Version = 0;
  int PrintToDefault = 0;
  int DoublePass = 0;
  String PrinterName;  // "\001" stands for the engine's virtual printer
  std::vector<TzrPageHeaderRecord> Pages;
  // A deque: each record (some kilobyte) is read where it stays, and a template of hundreds of
  // objects takes no block of its whole size, moved again at each growth.
  std::deque<TzrTemplateObject> Objects;
  std::optional<TzrDictionaryRecord> Dictionary;
  // The add-in classes the program does not have, each followed by "\r"; their objects were
  // skipped.
  String MissingClasses;
  std::optional<TzrReportInfo> Info;
};

// Whether the program has the add-in class of that name (the engine's add-in registry).
using TzrAddInFilter = std::function<bool(const String& ClassName)>;

// Reads a whole template from the stream's position (which must not be at its end); the objects of
// add-in classes the program does not have are skipped and named in MissingClasses. Raises
// EzrTemplateTooNew for a newer format, EReadError for a damaged file.
TzrTemplateContent ReadTemplateContent(TStream* Stream, const TzrAddInFilter& IsAddInClass);
// One page header record (after its tag) and one dictionary record, in the given format version.
TzrPageHeaderRecord ReadPageHeaderRecord(TStream* Stream, int Version);
TzrDictionaryRecord ReadDictionaryRecord(TStream* Stream, int Version);
