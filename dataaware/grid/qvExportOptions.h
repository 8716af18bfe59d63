// This file implements TqvExportOptions, the export settings every TqvDBGrid owns (its
// ExportOptions): Save walks the grid's dataset (every record, or the multi-selected ones), takes
// the grid's columns with their titles, widths and display texts, and writes them as delimited or
// fixed-width text, HTML or SYLK to a file or to the clipboard, through the writers of qvexport.h.
#pragma once

#include <functional>
#include <vector>

#include "qvexport.h"

class TField;
class TqvDBGrid;

// The error Save raises for a grid without an open dataset.
extern const char* const qvExportNoDataSet;

class TqvExportOptions : public TPersistent {
  VELBOR_DECLARE_CLASS(TqvExportOptions, TPersistent)
 public:
  explicit TqvExportOptions(TqvDBGrid* Grid = nullptr);

  // Empty at run time reads as the program's name up to its first "." with ".txt".
  String FileName() const;
  void SetFileName(const String& Value) { FFileName = Value; }
  TqvGridExportType ExportType = qvgetTxt;
  // Text export: the separator; empty gives fixed-width columns.
  const String& Delimiter() const { return FDelimiter; }
  void SetDelimiter(const String& Value) { FDelimiter = Value; }
  bool IsDelimiterStored() const { return FDelimiter != ","; }
  TqvExportSaveOptions Options = qvDefaultExportSaveOptions;
  String TitleName;
  int OutputWidthinTwips = 0;
  int HTMLBorderWidth = 1;
  TqvDBGrid* Owner() const { return FGrid; }

  // A value as the text export writes it (qvQuoteExportField).
  virtual String QuoteField(const String& Text);
  // Exports the grid. A grid without an open dataset raises qvExportNoDataSet, the XML format
  // qvExportNoXmlWriter, before any file or the clipboard is touched; the target file is replaced
  // only once the whole export is written (an error leaves it as it was and is raised). The
  // grid's current record and its row are kept.
  virtual void Save();
  // The table Save writes: the columns of the grid (OnExportField deciding which are exported)
  // and the display texts of the records it exports. The program's messages are handled while the
  // records are read, the user's input left queued for after (TqvExportMessagePump).
  TqvExportTable BuildTable();
  // The whole export as text, as Save writes it to a file.
  String ExportText();
  void Assign(TPersistent* Source) override;

 private:
  bool HasOpenDataSet() const;
  // The grid's columns as the export sees them, and the field of each (null for a column
  // without one) in Fields; none without an open dataset.
  std::vector<TqvExportColumn> BuildColumns(std::vector<TField*>& Fields);
  // Goes to each record the export writes (all, or the selected ones in dataset order) and hands
  // Visit the display texts of its columns; the program's messages are handled between records,
  // the user's input left queued for after (TqvExportMessagePump).
  void ForEachRecord(const std::function<void(const std::vector<String>&)>& Visit);
  // The text format, each record's line made as the record is read.
  String WriteText();
  TqvExportFormat MakeFormat();
  void CopyToClipboard(const String& Text);

  String FFileName;
  String FDelimiter = ",";
  TqvDBGrid* FGrid;
};
