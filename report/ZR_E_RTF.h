// This file implements TzrRTFExport, the export filter that writes the prepared pages as an RTF
// document, each line of the character grid a paragraph with tab stops or a table row, with the
// pictures of the pages when asked; and TzrRTFExportForm, its options dialog.
#pragma once

#include <memory>
#include <vector>

#include "ZR_E_TXT.h"

class TMemoryStream;

class TzrRTFExport : public TzrTextExport {
  VELBOR_DECLARE_CLASS(TzrRTFExport, TzrTextExport)
 public:
  explicit TzrRTFExport(TComponent* AOwner);
  ~TzrRTFExport() override;

  // Published.
  bool ExportBitmaps = false;
  bool ConvertToTable = false;

  int ShowOptionsDialog() override;
  void StartExport() override;
  void FinishExport() override;
  void FinishPage() override;
  void ExportObject(int X, int Y, TzrView* View) override;
  void AbandonExport() override;

 private:
  void WritePictures();
  void WriteLines();
  void WriteRow(const std::vector<const TzrTextRec*>& Row, int HeightTwips);
  // A place across the report's page, in report pixels from the paper's edge, as twips from the
  // document's left margin (none left of it).
  int Place(int X) const;
  bool FPageWritten = false;
  bool FEnrolled = false;
  int FLeftMargin = 0;  // the document's left margin, in twips
  std::unique_ptr<TStringList> FFonts;
  std::unique_ptr<TStringList> FColors;
  std::vector<std::unique_ptr<TMemoryStream>> FPictures;
  std::unique_ptr<TMemoryStream> FBody;
};

// Text of a report as RTF text: "\", "{" and "}" escaped, characters above 127 as \'hh.
String RtfEscape(const String& Text);
