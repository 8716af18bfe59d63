// Tests of the rich-text control's content: the chunks a window is handed while it reads (line
// ends made CR LF in text and RTF, "\bin" data untouched, the chunk limit), RTF round trips, Lines, content kept
// when the window is made again, the temporary-file names, form streaming and the memory stream.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "Filer.h"
#include "FileUtils.h"

#include "RichTextTestSupport.h"
#include "qvrich.h"

namespace {

// What a converter hands the window, chunk by chunk, for chunks of Size bytes.
std::vector<std::string> Chunks(const std::string& Source, int Limit, int Size, bool Rtf = true) {
  TStringStream Stream(Source);
  TqvStreamInConverter Converter(&Stream, Limit, Rtf);
  std::vector<std::string> Out;
  std::vector<char> Buffer(static_cast<std::size_t>(Size));
  for (int n; (n = Converter.NextChunk(Buffer.data(), Size)) > 0;) Out.emplace_back(Buffer.data(), std::size_t(n));
  return Out;
}

std::string Joined(const std::vector<std::string>& Parts) {
  std::string All;
  for (const std::string& P : Parts) All += P;
  return All;
}

struct TConversionCase {
  const char* Name;
  std::string Source;
  bool Rtf;
  int Size;
  std::string Expected;
};

// Half of each chunk's room is read, and every line end becomes CR LF, in text and in RTF alike.
TEST(StreamInConverter, LineEndsBecomeCrLfInEveryChunk) {
  const TConversionCase Cases[] = {
      {"bare LF", "a\nb\n", false, 64, "a\r\nb\r\n"},
      {"CR LF kept once", "a\r\nb", false, 64, "a\r\nb"},
      {"lone CR", "a\rb", false, 64, "a\r\nb"},
      // Chunks of 4 bytes read 2 bytes at a time: the CR ends one chunk, the LF starts the next.
      {"CR LF split between chunks", "ab\r\ncd", false, 4, "ab\r\ncd"},
      {"lone CR at the end of a chunk", "ab\rcd", false, 4, "ab\r\ncd"},
      {"lone CR at the very end", "ab\r", false, 4, "ab\r\n"},
      {"RTF", "{\\rtf1 a\rb\nc\r\n\\par}", true, 64, "{\\rtf1 a\r\nb\r\nc\r\n\\par}"},
  };
  for (const TConversionCase& C : Cases)
    EXPECT_EQ(Joined(Chunks(C.Source, 0, C.Size, C.Rtf)), C.Expected) << C.Name;
  // Each chunk holds at most half its room of the source.
  for (const std::string& Chunk : Chunks("abcdefghij", 0, 4)) EXPECT_EQ(Chunk.size(), 2u) << Chunk;
}

// The N bytes after "\binN" are data, not text: a CR, an LF or a CR LF among them passes as it is,
// in one chunk or across several, and the line ends around them are still made CR LF.
TEST(StreamInConverter, BinaryDataPassesUntouched) {
  // Six bytes of data: CR, "A", LF, "B", CR LF; an LF of the text after them.
  const std::string Data = "\rA\nB\r\n";
  const std::string Group = "{\\rtf1 a{\\*\\pict\\bin6 " + Data + "}";
  const TConversionCase Cases[] = {
      {"in one chunk", Group + "\nb}", true, 64, Group + "\r\nb}"},
      {"across chunks of two bytes", Group + "\nb}", true, 4, Group + "\r\nb}"},
      {"the keyword split between chunks", "{\\bin3 \n\r\n}\r", true, 4, "{\\bin3 \n\r\n}\r\n"},
      {"data that begins at a delimiter other than a space", "{\\bin2\r\n}\n", true, 64,
       "{\\bin2\r\n}\r\n"},
      {"a CR of data before an LF of text", "{\\bin1 \r\n}", true, 64, "{\\bin1 \r\r\n}"},
      {"data after other control words and symbols", "\\b\\{\\'e9\\bin1 \n\\par\n", true, 64,
       "\\b\\{\\'e9\\bin1 \n\\par\r\n"},
      // Not data: an escaped backslash, an empty or negative count, another word, or plain text.
      {"an escaped backslash", "\\\\bin2 \r\n\r", true, 64, "\\\\bin2 \r\n\r\n"},
      {"a count of 0", "\\bin0 \n", true, 64, "\\bin0 \r\n"},
      {"a negative count", "\\bin-2 \n\n", true, 64, "\\bin-2 \r\n\r\n"},
      {"a longer word", "\\binx2 \n", true, 64, "\\binx2 \r\n"},
      {"plain text", "\\bin1 \n", false, 64, "\\bin1 \r\n"},
  };
  for (const TConversionCase& C : Cases)
    EXPECT_EQ(Joined(Chunks(C.Source, 0, C.Size, C.Rtf)), C.Expected) << C.Name;
}

TEST(StreamInConverter, AChunkLimitReadsTheFirstChunkOnly) {
  std::string Rtf = "{\\rtf1\\ansi\\pard one {\\b two}\\par three\\par}";
  // Limit 2: exactly one chunk, whole (half its room of the source).
  std::vector<std::string> Two = Chunks(Rtf, 2, 16);
  ASSERT_EQ(Two.size(), 1u);
  EXPECT_EQ(Two[0], Rtf.substr(0, 8));
  // Limit 1: one chunk, its first group after its first paragraph mark become the end of the text
  // with a NUL after it; the window is handed the whole chunk.
  std::vector<std::string> One = Chunks(Rtf, 1, 60);
  ASSERT_EQ(One.size(), 1u);
  EXPECT_EQ(One[0], std::string("{\\rtf1\\ansi\\pard one }\0b two}\\", 30));
  // A chunk without "\pard" goes uncut.
  std::vector<std::string> Plain = Chunks("no paragraph {here}", 1, 60);
  ASSERT_EQ(Plain.size(), 1u);
  EXPECT_EQ(Plain[0], "no paragraph {here}");
  // No limit: everything.
  EXPECT_EQ(Joined(Chunks(Rtf, 0, 16)), Rtf);
}

// --- RTF round trips --------------------------------------------------------------------------

struct TRoundTrip {
  const char* Name;
  String Rtf;
  String Text;  // what the window holds (its paragraphs end with CR, the last one without)
};

class RichContentTest : public RichFormTest {};

TEST_F(RichContentTest, RtfRoundTripsAreByteStableAfterOnePass) {
  ShowForm();
  const TRoundTrip Samples[] = {
      {"accented letters", "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0 Arial;}}\\f0 \\'e9t\\'e9 \\'e0 c\\'f4t\\'e9 ; "
                           "\\'c9l\\'e9vation\\par}",
       "été à côté ; Élévation"_a},
      {"bold, italic, underline", "{\\rtf1\\ansi {\\b gras} {\\i italique} {\\ul soulign\\'e9}\\par}",
       "gras italique souligné"_a},
      {"colours", "{\\rtf1\\ansi{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}\\cf1 rouge \\cf2 bleu\\par}",
       "rouge bleu"},
      {"paragraphs", "{\\rtf1\\ansi premier\\par second\\par\\pard\\qc centr\\'e9\\par}", "premier\rsecond\rcentré"_a},
      {"tabs", "{\\rtf1\\ansi\\pard\\tx720\\tx2880 a\\tab b\\tab c\\par}", "a\tb\tc"},
      {"a \\bin group", "{\\rtf1\\ansi avant{\\*\\donnees \\bin3 xyz} apr\\'e8s\\par}", "avant après"_a},
  };
  for (const TRoundTrip& S : Samples) {
    LoadRich(Edit, S.Rtf);
    EXPECT_EQ(WindowText(Edit), S.Text) << S.Name;
    String Once = SaveRich(Edit);
    LoadRich(Edit, Once);
    String Twice = SaveRich(Edit);
    EXPECT_EQ(Twice, Once) << S.Name;
    EXPECT_EQ(WindowText(Edit), S.Text) << S.Name << " after the round trip";
  }
}

TEST_F(RichContentTest, FormattingSurvivesTheRoundTrip) {
  ShowForm();
  LoadRich(Edit, "{\\rtf1\\ansi{\\colortbl;\\red255\\green0\\blue0;}normal {\\b gras} {\\cf1 rouge}\\par}");
  LoadRich(Edit, SaveRich(Edit));
  SelectRange(Edit, 7, 4);
  EXPECT_TRUE(Edit->SelAttributes()->Style().Contains(fsBold));
  SelectRange(Edit, 12, 5);
  EXPECT_EQ(Edit->SelAttributes()->Color(), TColor(RGB(255, 0, 0)));
  SelectRange(Edit, 0, 6);
  EXPECT_FALSE(Edit->SelAttributes()->Style().Contains(fsBold));
}

// --- Lines ------------------------------------------------------------------------------------

// A line is read into a buffer of 4096 characters: a longer one comes cut there, and a line that
// fills the buffer with its paragraph mark loses the mark only.
TEST_F(RichContentTest, LinesAreReadUpTo4096Characters) {
  Edit->SetWordWrap(false);
  ShowForm();
  String Long(5000, 'x');
  Long[4095] = 'y';
  Long[4096] = 'z';
  const String Full(4095, 'w');
  Edit->Lines()->SetText(Long + "\r\n" + Full + "\r\nfin\r\n");
  ASSERT_EQ(Edit->Lines()->Count(), 3) << "the empty line after the last break is not a line";
  EXPECT_EQ(Edit->Lines()->Strings(0), Long.substr(0, 4096));
  EXPECT_EQ(Edit->Lines()->Strings(1), Full);
  EXPECT_EQ(Edit->Lines()->Strings(2), "fin");
}

TEST_F(RichContentTest, LinesInsertPutAndDelete) {
  ShowForm();
  Edit->Lines()->SetText("un\r\ntrois");
  Edit->Lines()->Insert(1, "deux");
  Edit->Lines()->Add("quatre");
  EXPECT_EQ(WindowText(Edit), "un\rdeux\rtrois\rquatre");
  Edit->Lines()->Put(2, "TROIS");
  Edit->Lines()->Delete(0);
  EXPECT_EQ(Edit->Lines()->Count(), 3);
  EXPECT_EQ(Edit->Lines()->Strings(0), "deux");
  EXPECT_EQ(Edit->Lines()->Strings(1), "TROIS");
  Edit->Lines()->Put(-1, "rien");
  Edit->Lines()->Put(9, "rien");
  EXPECT_EQ(Edit->Lines()->Count(), 3);
}

// --- A new window -----------------------------------------------------------------------------

TEST_F(RichContentTest, ContentSurvivesANewWindow) {
  ShowForm();
  LoadRich(Edit, "{\\rtf1\\ansi normal {\\b gras}\\par}");
  HWND First = Edit->Handle();
  struct TChange {
    const char* Name;
    void (*Apply)(TqvDBRichEdit*, TForm*);
  };
  const TChange Changes[] = {
      {"new OLE options", [](TqvDBRichEdit* E, TForm*) { E->SetOleOptions(TqvRichEditOleOptions{reoDisableOLE}); }},
      {"new parent", [](TqvDBRichEdit* E, TForm* F) {
         E->SetParent(nullptr);
         E->SetParent(F);
       }},
  };
  for (const TChange& C : Changes) {
    C.Apply(Edit, Form.get());
    EXPECT_EQ(WindowText(Edit), "normal gras") << C.Name;
    SelectRange(Edit, 7, 4);
    EXPECT_TRUE(Edit->SelAttributes()->Style().Contains(fsBold)) << C.Name;
  }
  EXPECT_NE(Edit->Handle(), First);
}

// --- Temporary files --------------------------------------------------------------------------

TEST_F(RichContentTest, ATemporaryFileNameIsAskedForAndCanFail) {
  String Name;
  ASSERT_TRUE(Edit->CreateTempFileName(Name));
  EXPECT_NE(Name.find("_QV"), String::npos);
  EXPECT_TRUE(FileExists(Name));
  DeleteFileA(Name.c_str());

  char Saved[MAX_PATH] = "";
  GetEnvironmentVariableA("TMP", Saved, sizeof(Saved));
  char SavedTemp[MAX_PATH] = "";
  GetEnvironmentVariableA("TEMP", SavedTemp, sizeof(SavedTemp));
  SetEnvironmentVariableA("TMP", "C:\\velbor-no-such-folder\\deeper");
  SetEnvironmentVariableA("TEMP", "C:\\velbor-no-such-folder\\deeper");
  String Missing;
  bool Made = Edit->CreateTempFileName(Missing);
  // Copying through a file then says why nothing was copied.
  ShowForm();
  LoadRich(Edit, "{\\rtf1\\ansi source\\par}");
  auto* Target = new TqvDBRichEdit(Form.get());
  Target->SetParent(Form.get());
  Edit->CopyThroughFile = 1;
  CopyRichContent(Edit, Target);
  SetEnvironmentVariableA("TMP", Saved);
  SetEnvironmentVariableA("TEMP", SavedTemp);
  EXPECT_FALSE(Made);
  ASSERT_EQ(Script.Unexpected.size(), 1u);
  EXPECT_EQ(Script.Unexpected[0].Text, "Fail to create temporary file.");
  Script.Unexpected.clear();
  EXPECT_EQ(Target->TextLength(), 0);
}

TEST_F(RichContentTest, ContentCopiesThroughATemporaryFile) {
  ShowForm();
  LoadRich(Edit, "{\\rtf1\\ansi par fichier {\\i temporaire}\\par}");
  auto* Target = new TqvDBRichEdit(Form.get());
  Target->SetParent(Form.get());
  Edit->CopyThroughFile = 1;
  CopyRichContent(Edit, Target);
  EXPECT_EQ(WindowText(Target), "par fichier temporaire");
  SelectRange(Target, 12, 10);
  EXPECT_TRUE(Target->SelAttributes()->Style().Contains(fsItalic));
}

// --- Form streaming ---------------------------------------------------------------------------

class TRichHolder : public TForm {
  VELBOR_DECLARE_CLASS(TRichHolder, TForm)
 public:
  explicit TRichHolder(TComponent* AOwner) : TForm(AOwner, true) {}
};
VELBOR_IMPLEMENT_CLASS(TRichHolder)

TEST_F(RichContentTest, AFormDescriptionKeepsTheFormattedContent) {
  TFormPtr<TRichHolder> Holder(new TRichHolder(nullptr));
  auto* Source = new TqvDBRichEdit(Holder.get());
  Source->SetName("Notes");
  Source->SetParent(Holder.get());
  LoadRich(Source, "{\\rtf1\\ansi une {\\b remarque}\\par}");
  String Text = WriteComponentToText(Holder.get());
  EXPECT_NE(Text.find("RichEditVersion = 2"), String::npos) << Text;
  EXPECT_NE(Text.find("Data = {"), String::npos) << Text;


  TFormPtr<TRichHolder> Copy(new TRichHolder(nullptr));
  ReadComponentFromText(Copy.get(), Text, "copie");
  auto* Read = dynamic_cast<TqvDBRichEdit*>(Copy->FindComponent("Notes"));
  ASSERT_NE(Read, nullptr);
  EXPECT_EQ(Read->RichEditVersion(), 2);
  EXPECT_EQ(WindowText(Read), "une remarque");
  SelectRange(Read, 4, 8);
  EXPECT_TRUE(Read->SelAttributes()->Style().Contains(fsBold));
}

TEST_F(RichContentTest, RtfTypedIntoLinesBecomesFormattedTextAndAnOldDescriptionKeepsVersionOne) {
  String Text =
      "object Holder: TRichHolder\n"
      "  object Notes: TqvDBRichEdit\n"
      "    Lines = (\n"
      "      '{\\rtf1\\ansi tap\\''e9 {\\b en gras}\\par}')\n"
      "  end\n"
      "end\n";
  TFormPtr<TRichHolder> Holder(new TRichHolder(nullptr));
  ReadComponentFromText(Holder.get(), Text, "ancien");
  auto* Read = dynamic_cast<TqvDBRichEdit*>(Holder->FindComponent("Notes"));
  ASSERT_NE(Read, nullptr);
  EXPECT_EQ(Read->RichEditVersion(), 1);
  EXPECT_EQ(WindowText(Read), "tapé en gras"_a);
  SelectRange(Read, 5, 7);
  EXPECT_TRUE(Read->SelAttributes()->Style().Contains(fsBold));
}

// --- The memory stream ------------------------------------------------------------------------

TEST(RichMemoryStream, GrowsBySteps128KiBOnTheGlobalHeap) {
  TqvRichMemoryStream Stream;
  char Byte = 'x';
  Stream.WriteBuffer(&Byte, 1);
  EXPECT_EQ(Stream.Capacity(), 0x20000);
  EXPECT_NE(GlobalHandle(Stream.Memory()), nullptr);
  Stream.SetSize(0x20001);
  EXPECT_EQ(Stream.Capacity(), 0x40000);
  EXPECT_EQ(static_cast<const char*>(Stream.Memory())[0], 'x');
  Stream.Clear();
  EXPECT_EQ(Stream.Capacity(), 0);
  EXPECT_EQ(Stream.Memory(), nullptr);
}

}  // namespace
