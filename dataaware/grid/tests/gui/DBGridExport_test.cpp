// Tests of the published grid's export: the dictionary windows' CSV file read back, the
// multi-selected records only, the grid's record kept, the clipboard, the columns an event leaves
// out, and a grid without a dataset that touches no file.
#include "DBGridTestSupport.h"

#include <algorithm>
#include <cstdint>
#include <random>

#include "Clipbrd.h"
#include "Field.h"
#include "OsPort.h"
#include "Qvdbcomb.h"
#include "qvExportMessagePump.h"
#include "qvExportOptions.h"
#include "../qvReadDelimited.h"

namespace {

class DBGridExport : public DBGridFormTest {
 protected:
  void SetUp() override {
    DBGridFormTest::SetUp();
    Path = OsPort::TempFolder() + "velbor-grid-" + std::to_string(std::random_device()()) + ".csv";
    // Values a spreadsheet must read back whole: the delimiter, quotes, a line break, accents.
    ASSERT_TRUE(Data->Locate("CODE", 2, {}));
    Data->Edit();
    Data->FieldByName("NOM")->SetAsString("Lac \"bleu\"; nord");
    Data->Post();
    ASSERT_TRUE(Data->Locate("CODE", 5, {}));
    Data->Edit();
    Data->FieldByName("NOM")->SetAsString("Étang\r\nsalé"_a);
    Data->Post();
    ASSERT_TRUE(Data->Locate("CODE", 1, {}));
  }
  void TearDown() override {
    OsPort::DeleteFile(Path);
    DBGridFormTest::TearDown();
  }
  // A combo box with stored values over CODE (2: "Prairie", 7: "Lande"), the grid shown.
  TqvDBComboBox* ShowComboOverCode() {
    auto* Combo = new TqvDBComboBox(Form.get());
    Combo->SetName("Milieux");
    Combo->SetParent(Form.get());
    Combo->SetBounds(8, 330, 120, 22);
    Combo->SetMapList(true);
    Combo->Items()->Add("Prairie\t2");
    Combo->Items()->Add("Lande\t7");
    Data->ControlType()->Add("CODE;CustomEdit;Milieux");
    Reload(12);
    ShowGrid();
    return Combo;
  }
  String Read() {
    OsPort::FileHandle File = OsPort::OpenFile(Path, OsPort::fmOpenRead);
    if (File == OsPort::InvalidHandle) return "<missing>";
    String Text;
    char Chunk[65536];
    for (std::int64_t Count; (Count = OsPort::ReadFile(File, Chunk, sizeof Chunk)) > 0;)
      Text.append(Chunk, std::size_t(Count));
    OsPort::CloseFile(File);
    return Text;
  }

 public:
  void Exclude(TObject*, TField* Field, bool& Accept) {
    if (Field->FieldName() == "NOTE" || Field->FieldName() == "COMMUNE") Accept = false;
  }
  void SurfaceFormat(TObject*, TField* Field, String& Format) {
    if (Field->FieldName() == "SURFACE") Format = "0.000";
  }

 protected:
  String Path;
};

const std::vector<String> Titles = {"NOM", "CODE", "DATE_OBS", "SURFACE", "ACTIF", "NOTE", "COM", "COMMUNE"};

TEST_F(DBGridExport, TheDictionaryCsvReadsBackRecordByRecord) {
  ShowGrid();
  TqvExportOptions* Export = DB->ExportOptions();
  Export->SetDelimiter(";");
  Export->SetFileName(Path);
  Export->Save();
  String Text = Read();
  // Every title and value between quotes, separated by semicolons, each line ended by CRLF.
  EXPECT_EQ(Text.substr(0, Text.find("\r\n") + 2),
            "\"NOM\";\"CODE\";\"DATE_OBS\";\"SURFACE\";\"ACTIF\";\"NOTE\";\"COM\";\"COMMUNE\"\r\n");
  std::optional<TRecords> Records = ReadDelimited(Text, ';');
  ASSERT_TRUE(Records.has_value()) << Text;
  ASSERT_EQ(Records->size(), 13u);
  EXPECT_EQ((*Records)[0], Titles);
  EXPECT_EQ((*Records)[1], (std::vector<String>{"Nom 1", "1", "02/01/2020", "1,5", "Faux", "(Memo)", "01002",
                                                "L'Abergement-de-Varey"}));
  EXPECT_EQ((*Records)[2][0], "Lac \"bleu\"; nord");
  EXPECT_EQ((*Records)[5][0], "Étang\r\nsalé"_a);
  EXPECT_EQ((*Records)[12][1], "12");
}

TEST_F(DBGridExport, SelectedRecordsOnlyInDatasetOrderAndTheRecordKept) {
  TqvDBGridOptions Options = DB->Options();
  Options.Include(dgMultiSelect);
  DB->SetOptions(Options);
  ShowGrid();
  ClickRecord(9, VK_CONTROL);
  ClickRecord(2, VK_CONTROL);
  ClickRecord(5, VK_CONTROL);
  ClickRecord(7);
  int Row = DB->Row();
  TqvExportOptions* Export = DB->ExportOptions();
  Export->SetDelimiter(";");
  Export->SetFileName(Path);
  Export->Options.Include(esoSaveSelectedOnly);
  Export->Save();
  std::optional<TRecords> Records = ReadDelimited(Read(), ';');
  ASSERT_TRUE(Records.has_value()) << Read();
  ASSERT_EQ(Records->size(), 4u);
  EXPECT_EQ((*Records)[1][1], "2");
  EXPECT_EQ((*Records)[1][0], "Lac \"bleu\"; nord");
  EXPECT_EQ((*Records)[2][1], "5");
  EXPECT_EQ((*Records)[2][0], "Étang\r\nsalé"_a);
  EXPECT_EQ((*Records)[3][1], "9");
  // The grid stands where it stood.
  PumpPending();
  EXPECT_EQ(Code(), 7);
  EXPECT_EQ(DB->Row(), Row);
  EXPECT_EQ(SelectedCodes(), (std::set<int>{2, 5, 9}));
}

TEST_F(DBGridExport, TheClipboardGetsTheColumnsTheEventLeaves) {
  ShowGrid();
  DB->OnExportField = TqvExportFieldEvent(static_cast<DBGridExport*>(this), &DBGridExport::Exclude);
  TqvExportOptions* Export = DB->ExportOptions();
  Export->SetFileName(Path);
  Export->Options.Include(esoClipboard);
  Export->Options.Exclude(esoDblQuoteFields);
  Clipboard()->SetAsText("avant");
  Export->Save();
  EXPECT_FALSE(OsPort::FileExists(Path));
  std::optional<TRecords> Records = ReadDelimited(Clipboard()->AsText(), ',');
  ASSERT_TRUE(Records.has_value()) << Clipboard()->AsText();
  ASSERT_EQ(Records->size(), 13u);
  EXPECT_EQ((*Records)[0], (std::vector<String>{"NOM", "CODE", "DATE_OBS", "SURFACE", "ACTIF", "COM"}));
  // Quoted only where the value needs it.
  EXPECT_EQ((*Records)[4], (std::vector<String>{"Nom 4", "4", "05/01/2020", "6", "Vrai", "01002"}));
}

// On the clipboard an HTML export is the "HTML Format" description (seven lines of byte offsets)
// before the document, the table marked as the fragment and as the selection; the plain text is
// the same. With esoBestColFit a memo column the grid shows keeps its width; a right-to-left grid
// writes a right-to-left table.
TEST_F(DBGridExport, TheClipboardHoldsTheHtmlFormatDescriptionAndDocument) {
  DB->SetMemoAttributes(DB->MemoAttributes() << mGridShow);
  DB->SetBiDiMode(bdRightToLeft);
  ShowGrid();
  TqvExportOptions* Export = DB->ExportOptions();
  Export->ExportType = qvgetHTML;
  Export->Options.Include(esoClipboard);
  Export->Options.Include(esoBestColFit);
  Export->Save();
  String Format = Clipboard()->GetBuffer(CF_HTML());
  ASSERT_FALSE(Format.empty());
  Format = Format.substr(0, Format.find('\0'));
  EXPECT_EQ(Clipboard()->AsText(), Format);
  auto Offset = [&](const String& Name) {
    std::size_t At = Format.find("\r\n" + Name + ":");
    EXPECT_NE(At, String::npos) << Name;
    if (At == String::npos) return std::size_t(0);
    String Digits = Format.substr(At + Name.size() + 3, 10);
    EXPECT_EQ(Format.substr(At + Name.size() + 13, 2), "\r\n") << Name << " has ten digits";
    return std::size_t(std::stoul(Digits));
  };
  std::size_t StartHtml = Offset("StartHTML"), EndHtml = Offset("EndHTML");
  std::size_t StartFragment = Offset("StartFragment"), EndFragment = Offset("EndFragment");
  EXPECT_EQ(Format.rfind("Version:0.9\r\n", 0), 0u);
  EXPECT_EQ(Offset("StartSelection"), StartFragment);
  EXPECT_EQ(Offset("EndSelection"), EndFragment);
  // The description is the seven lines before the document.
  EXPECT_EQ(std::count(Format.begin(), Format.begin() + std::ptrdiff_t(StartHtml), '\n'), 7);
  EXPECT_EQ(Format.compare(StartHtml, 6, "<HTML>"), 0) << Format;
  EXPECT_EQ(EndHtml, Format.size());
  EXPECT_EQ(Format.compare(StartFragment - 20, 22, "<!--StartFragment-->\r\n"), 0) << Format;
  EXPECT_EQ(Format.compare(StartFragment + 2, 6, "<TABLE"), 0) << Format;
  EXPECT_EQ(Format.compare(EndFragment - 8, 26, "</TABLE><!--EndFragment-->"), 0) << Format;
  EXPECT_NE(Format.find("dir=\"RTL\""), String::npos);
  // The memo column (NOTE, shown) keeps the grid's width, the others leave it to the reader.
  const String NoteWidth = " WIDTH=\"" + std::to_string(DB->ColWidths(ColOfField("NOTE"))) + "\" SCOPE=\"row\">";
  auto Count = [&](const String& What) {
    int N = 0;
    for (std::size_t At = Format.find(What); At != String::npos; At = Format.find(What, At + 1)) ++N;
    return N;
  };
  EXPECT_EQ(Count(NoteWidth), 12) << Format;
  EXPECT_EQ(Count(" WIDTH=\"0*\" SCOPE=\"row\">"), 12 * 7) << Format;
}

// Nothing to export is an error, said in the library's language, and the file stays as it was.
TEST_F(DBGridExport, AGridWithoutADatasetTouchesNoFile) {
  ShowGrid();
  String Error;
  ASSERT_TRUE(qvWriteFileReplacing(Path, "kept\r\n", Error)) << Error;
  TqvExportOptions* Export = DB->ExportOptions();
  Export->SetFileName(Path);
  auto Refusal = [&] {
    try {
      Export->Save();
    } catch (const EInvalidOperation& E) {
      return E.Message;
    }
    return String("no error");
  };
  Data->Close();
  EXPECT_EQ(Refusal(), "La grille n'a aucun ensemble de données ouvert à exporter"_a);
  EXPECT_EQ(Read(), "kept\r\n");
  // Nor does the format that has no writer.
  Data->Open();
  Export->ExportType = qvgetXML;
  EXPECT_EQ(Refusal(), "Le format d'export XML n'est pas pris en charge");
  EXPECT_EQ(Read(), "kept\r\n");
}

// The export lets the program's messages run while it writes, and keeps the dataset to itself:
// keys and clicks meant for the grid wait for the end of the export, and work that moves the
// dataset meanwhile does not change what is written.
TEST_F(DBGridExport, MessagesRunDuringALongExportWithoutDisturbingIt) {
  Reload(3000);
  ShowGrid();
  ASSERT_EQ(Code(), 1);
  TqvExportOptions* Export = DB->ExportOptions();
  Export->SetDelimiter(";");
  Export->SetFileName(Path);
  bool Exporting = false, HandledWhileExporting = false;
  Later([&] {
    HandledWhileExporting = Exporting;
    Data->Next();
    Data->Next();
  });
  // Down three times, a letter typed into the current cell, a click on the fourth record.
  for (int i = 0; i < 3; ++i) PostMessageA(DB->Handle(), WM_KEYDOWN, VK_DOWN, 0);
  PostMessageA(DB->Handle(), WM_CHAR, 'Z', 0);
  TRect Cell;
  DB->GetCellBounds(ColOfField("NOM"), RowOfCode(4), Cell);
  LPARAM At = MAKELPARAM((Cell.Left + Cell.Right) / 2, (Cell.Top + Cell.Bottom) / 2);
  PostMessageA(DB->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, At);
  PostMessageA(DB->Handle(), WM_LBUTTONUP, 0, At);
  Exporting = true;
  Export->Save();
  Exporting = false;
  EXPECT_TRUE(HandledWhileExporting);
  std::optional<TRecords> Records = ReadDelimited(Read(), ';');
  ASSERT_TRUE(Records.has_value());
  ASSERT_EQ(Records->size(), 3001u);
  for (int i = 1; i <= 3000; ++i) ASSERT_EQ((*Records)[std::size_t(i)][1], std::to_string(i)) << "line " << i;
  // Nothing of the input reached the grid during the export; it runs once the export has ended.
  EXPECT_EQ(Code(), 1);
  EXPECT_EQ(Data->State(), dsBrowse);
  EXPECT_EQ(Text("NOM"), "Nom 1");
  EXPECT_TRUE(DB->InplaceEditor() == nullptr || !DB->InplaceEditor()->Visible());
  PumpPending();
  EXPECT_EQ(Code(), 4);
}

// A form asked to close while its grid exports (the close button, the system menu) closes once the
// export has ended: the grid it would free with it is writing the records.
TEST_F(DBGridExport, AFormClosedDuringTheExportClosesWhenItEnds) {
  Reload(3000);
  ShowGrid();
  struct TWatch : TComponent {
    using TComponent::TComponent;
    int Closes = 0;
    bool Freed = false;
    void Close(TObject*, TCloseAction& Action) {
      ++Closes;
      Action = caFree;
    }

   protected:
    void Notification(TComponent* AComponent, TOperation Operation) override {
      TComponent::Notification(AComponent, Operation);
      if (Operation == opRemove) Freed = true;
    }
  } Watch(nullptr);
  Form->FreeNotification(&Watch);
  Form->OnClose = TCloseEvent(&Watch, &TWatch::Close);
  TqvExportOptions* Export = DB->ExportOptions();
  Export->SetDelimiter(";");
  Export->SetFileName(Path);
  bool Exporting = false, AskedWhileExporting = false;
  HWND Window = Form->Handle();
  Later([&] {
    AskedWhileExporting = Exporting;
    PostMessageA(Window, WM_CLOSE, 0, 0);
    PostMessageA(Window, WM_SYSCOMMAND, SC_CLOSE, 0);
  });
  Exporting = true;
  Export->Save();
  Exporting = false;
  EXPECT_TRUE(AskedWhileExporting);
  EXPECT_EQ(Watch.Closes, 0);
  EXPECT_FALSE(Watch.Freed);
  std::optional<TRecords> Records = ReadDelimited(Read(), ';');
  ASSERT_TRUE(Records.has_value());
  EXPECT_EQ(Records->size(), 3001u);
  // The close asked meanwhile comes afterwards.
  EXPECT_TRUE(WaitFor("the form freed", [&] { return Watch.Freed; }));
  EXPECT_GE(Watch.Closes, 1);
  if (Watch.Freed) (void)Form.release();
  DB = nullptr;
}

// A dataset closed while the export runs ends it with an error, and so does one closed and opened
// again: its records may have moved or gone, its default fields are new objects. The file stays as
// it was. The dataset of these cases has default fields, made at each opening.
TEST_F(DBGridExport, ADatasetClosedOrReopenedDuringTheExportEndsIt) {
  struct TCase {
    const char* Name;
    TqvGridExportType Type;
    bool Reopen;
  };
  const TCase Cases[] = {{"text, closed", qvgetTxt, false},
                         {"text, reopened", qvgetTxt, true},
                         {"HTML, reopened", qvgetHTML, true},
                         {"SYLK, reopened", qvgetSYLK, true}};
  TSettingsDataSet Query(GridColumns());
  for (int i = 1; i <= 500; ++i) Query.AddRow({Variant("Site " + std::to_string(i)), Variant(i)});
  Query.Open();
  ASSERT_TRUE(Query.DefaultFields());
  Source->SetDataSet(&Query);
  ShowGrid();
  TqvExportOptions* Export = DB->ExportOptions();
  Export->SetFileName(Path);
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    String Error;
    ASSERT_TRUE(qvWriteFileReplacing(Path, "kept\r\n", Error)) << Error;
    Export->ExportType = Case.Type;
    bool Ran = false;
    Later([&] {
      Ran = true;
      Query.Close();
      if (Case.Reopen) Query.Open();
    });
    try {
      Export->Save();
      ADD_FAILURE() << "the export ended without an error";
    } catch (const EInvalidOperation& E) {
      EXPECT_EQ(E.Message, qvExportDataSetClosed);
    }
    EXPECT_TRUE(Ran);
    EXPECT_TRUE(Read() == "kept\r\n") << "the file was replaced";
    if (!Query.Active()) Query.Open();
    PumpPending();
  }
  Source->SetDataSet(Data.get());
}

TEST_F(DBGridExport, TheSpreadsheetFormatTakesTheEventsNumberFormat) {
  ShowGrid();
  DB->OnExportSYLKFormat = TqvExportSYLKFormatEvent(static_cast<DBGridExport*>(this), &DBGridExport::SurfaceFormat);
  TqvExportOptions* Export = DB->ExportOptions();
  Export->SetFileName(Path);
  Export->ExportType = qvgetSYLK;
  Export->Save();
  String Text = Read();
  EXPECT_NE(Text.find("P;P0.000\r\n"), String::npos) << Text;
  EXPECT_EQ(Text.substr(Text.size() - 1), "E");
}

TEST_F(DBGridExport, AnHtmlPageWithCheckBoxesOrSayingNoRecordIsSelected) {
  Data->ControlType()->Add("ACTIF;CheckBox;VRAI;FAUX");
  Reload(12);
  ShowGrid();
  TqvExportOptions* Export = DB->ExportOptions();
  Export->SetFileName(Path);
  Export->ExportType = qvgetHTML;
  Export->Options.Include(esoAddControls);
  Export->Save();
  String Html = Read();
  // The even records are ticked (Vrai), the odd ones not.
  auto Count = [&](const String& What) {
    int N = 0;
    for (std::size_t At = Html.find(What); At != String::npos; At = Html.find(What, At + 1)) ++N;
    return N;
  };
  EXPECT_EQ(Count("type=\"checkbox\" checked"), 6) << Html;
  EXPECT_EQ(Count("TYPE=\"checkbox\" >"), 6) << Html;
  EXPECT_EQ(Count("No Records Selected"), 0);
  Export->Options.Include(esoSaveSelectedOnly);
  Export->Save();
  Html = Read();
  EXPECT_EQ(Count("No Records Selected"), 1) << Html;
  EXPECT_EQ(Count("checkbox"), 0) << Html;
}

// The HTML page takes the grid's group headers, its link cells as links (esoEmbedURL) and the
// colours its events give titles and cells (esoDynamicColors).
TEST_F(DBGridExport, AnHtmlPageTakesTheGroupsLinksAndColoursOfTheGrid) {
  struct TColours : TObject {
    void Cell(TObject*, TField* Field, TGridDrawState, bool, TFont*, TBrush* Brush) {
      if (Field->FieldName() == "CODE" && Field->AsInteger() == 4) Brush->SetColor(clYellow);
    }
    void Title(TObject*, const String& Name, TFont*, TBrush* Brush, TAlignment&) {
      if (Name == "SURFACE") Brush->SetColor(clAqua);
    }
  } Colours;
  Data->ControlType()->Add("NOM;URL-Link");
  Reload(12);
  DB->SetUseTFields(false);
  auto Lines = std::make_unique<TStringList>();
  Lines->Add("NOM\t12\tNom\tF");
  Lines->Add("CODE\t5\tCode\tF\tMesures");
  Lines->Add("SURFACE\t8\tSurface\tF\tMesures");
  DB->SetSelected(Lines.get());
  DB->OnCalcCellColors = TqvCalcCellColorsEvent(&Colours, &TColours::Cell);
  DB->OnCalcTitleAttributes = TqvCalcTitleAttributesEvent(&Colours, &TColours::Title);
  ShowGrid();
  ASSERT_TRUE(Data->Locate("CODE", 3, {}));
  Data->Edit();
  Data->FieldByName("NOM")->SetAsString("Lac#http://z.fr/a&b");
  Data->Post();
  TqvExportOptions* Export = DB->ExportOptions();
  Export->SetFileName(Path);
  Export->ExportType = qvgetHTML;
  Export->Options.Include(esoDynamicColors);
  Export->Options.Include(esoEmbedURL);
  Export->Save();
  String Html = Read();
  auto Count = [&](const String& What) {
    int N = 0;
    for (std::size_t At = Html.find(What); At != String::npos; At = Html.find(What, At + 1)) ++N;
    return N;
  };
  // The group over CODE and SURFACE, their titles under it; SURFACE's title in the event's colour.
  EXPECT_EQ(Count("ALIGN=CENTER ColSpan=\"2\">"), 1) << Html;
  EXPECT_EQ(Count("Mesures</"), 1) << Html;
  EXPECT_EQ(Count("bgcolor=#00FFFF >"), 1) << Html;
  EXPECT_EQ(Count("RowSpan=\"2\">"), 1) << Html;  // NOM alone spans both header rows
  // Record 4's CODE cell in the event's colour, no other cell.
  EXPECT_EQ(Count("BGCOLOR=#FFFF00"), 1) << Html;
  EXPECT_NE(Html.find("BGCOLOR=#FFFF00 WIDTH=\""), String::npos) << Html;
  // Every cell of the link column is a link: record 3's to its address, the others (no "#") to
  // their text.
  EXPECT_EQ(Count("<A href="), 12) << Html;
  EXPECT_NE(Html.find("<A href=\"http://z.fr/a&amp;b\">Lac</A>"), String::npos) << Html;
  EXPECT_NE(Html.find("<A href=\"Nom 4\">Nom 4</A>"), String::npos) << Html;
  // Without the options: none of it but the group.
  Export->Options.Exclude(esoDynamicColors);
  Export->Options.Exclude(esoEmbedURL);
  Export->Save();
  Html = Read();
  EXPECT_EQ(Count("BGCOLOR=#FFFF00"), 0) << Html;
  EXPECT_EQ(Count("#00FFFF"), 0) << Html;
  EXPECT_EQ(Count("<A href="), 0) << Html;
  EXPECT_EQ(Count("ALIGN=CENTER ColSpan=\"2\">"), 1) << Html;
}

// A combo box with stored values over CODE: the cells show the text of their value, SYLK writes
// that text with esoAddControls and the stored number without, HTML lists the choices.
TEST_F(DBGridExport, ComboColumnsShowAndExportTheirChoices) {
  ShowComboOverCode();
  const int Code = ColOfField("CODE") - DB->IndicatorOffset();
  ASSERT_TRUE(Data->Locate("CODE", 7, {}));
  EXPECT_EQ(DB->GetFieldDisplayText(Code), "Lande");
  ASSERT_TRUE(Data->Locate("CODE", 3, {}));
  EXPECT_EQ(DB->GetFieldDisplayText(Code), "3");  // no choice stores 3
  TqvExportOptions* Export = DB->ExportOptions();
  Export->SetFileName(Path);
  Export->ExportType = qvgetSYLK;
  auto Code7 = [&](const String& Sylk) {
    // The CODE cell of record 7 (row 8 under the title row, column 2).
    std::size_t At = Sylk.find(";Y8;X2\r\n");
    return At == String::npos ? String("<none>") : Sylk.substr(At + 8, Sylk.find("\r\n", At + 8) - At - 8);
  };
  Export->Save();
  EXPECT_EQ(Code7(Read()), "C;K7");
  Export->Options.Include(esoAddControls);
  Export->Save();
  String Sylk = Read();
  EXPECT_EQ(Code7(Sylk), "C;K\"Lande\"") << Sylk;
  EXPECT_NE(Sylk.find(";Y3;X2\r\nC;K\"Prairie\"\r\n"), String::npos) << Sylk;
  Export->ExportType = qvgetHTML;
  Export->Save();
  String Html = Read();
  EXPECT_NE(Html.find("<Select Name=\"qvCombo7\">\r\n<Option Value=\"2\">Prairie\r\n<Option Value=\"7\" selected>Lande\r\n"),
            String::npos)
      << Html;
}

// The export reads a combo's choices once for all its records, and again at the next export: a
// choice changed between two exports shows in the second, and in the cells afterwards.
TEST_F(DBGridExport, AComboColumnsTextFollowsItsChoicesFromOneExportToTheNext) {
  TqvDBComboBox* Combo = ShowComboOverCode();
  const int Code = ColOfField("CODE") - DB->IndicatorOffset();
  TqvExportOptions* Export = DB->ExportOptions();
  Export->SetDelimiter(";");
  Export->SetFileName(Path);
  auto Codes = [&] {
    Export->Save();
    std::vector<String> Column;
    if (std::optional<TRecords> Records = ReadDelimited(Read(), ';'))
      for (const std::vector<String>& Record : *Records) Column.push_back(Record.at(std::size_t(Code)));
    return Column;
  };
  EXPECT_EQ(Codes(), (std::vector<String>{"CODE", "1", "Prairie", "3", "4", "5", "6", "Lande", "8", "9", "10", "11",
                                          "12"}));
  Combo->Items()->Put(1, "Lande sèche\t7"_a);
  Combo->Items()->Put(0, "Prairie\t3");
  EXPECT_EQ(Codes(), (std::vector<String>{"CODE", "1", "2", "Prairie", "4", "5", "6", "Lande sèche"_a, "8", "9", "10",
                                          "11", "12"}));
  Combo->Items()->Put(1, "Friche\t7");
  ASSERT_TRUE(Data->Locate("CODE", 7, {}));
  EXPECT_EQ(DB->GetFieldDisplayText(Code), "Friche");
}

}  // namespace
