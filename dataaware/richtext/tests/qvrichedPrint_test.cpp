// Tests of the rich-text control's printing: a text of two pages printed to the PDF printer of the
// spooler and read back from the PDF (every line once, in order, on the page it belongs to, the
// header of each page with its number), and its fonts read back from the PDF (pdffonts).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "PrintedPdfs.h"
#include "Printers.h"
#include "RichTextTestSupport.h"

namespace {

// Gives each page's header its number in the middle.
struct THeaderNumbers : TObject {
  std::vector<int> Pages;
  void Header(TqvCustomRichEdit*, TRect, int PageNumber, String&, String& CenterText, String&, bool&) {
    Pages.push_back(PageNumber);
    CenterText = "Feuille " + std::to_string(PageNumber);
  }
};

class RichPrintTest : public RichFormTest {
 protected:
  void SetUp() override {
    RichFormTest::SetUp();
    Saved = SetPrinter(new TPrinter());
    int Index = Printer()->Printers()->IndexOf("PDF");
    ASSERT_GE(Index, 0) << "no printer named PDF: scripts/printer-env.sh installs it";
    Printer()->SetPrinterIndex(Index);
  }
  void TearDown() override {
    delete SetPrinter(Saved);
    RichFormTest::TearDown();
  }
  TPrinter* Saved = nullptr;
};

// 70 paragraphs of 12 points with an inch of margin all round take two letter or A4 pages.
TEST_F(RichPrintTest, ATextOfTwoPagesPrintsEveryLineOnceInOrder) {
  std::string Rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 ";
  for (int i = 1; i <= 70; ++i) Rtf += "Ligne " + std::to_string(i) + (i % 2 ? " \\'e9t\\'e9" : " {\\b gras}") + "\\par ";
  Rtf += "}";
  ShowForm();
  LoadRich(Edit, Rtf);
  THeaderNumbers Numbers;
  Edit->OnPrintHeader = TqvRTFDrawHeaderFooter(&Numbers, &THeaderNumbers::Header);
  std::string Title = UniqueTitle("richtext");
  Edit->Print(Title);
  EXPECT_EQ(Edit->PrintedPageCount(), 2);
  EXPECT_EQ(Numbers.Pages, (std::vector<int>{1, 2}));

  std::vector<std::string> Pdfs = WaitForPdfs(Title, 1);
  ASSERT_FALSE(Pdfs.empty()) << "no whole PDF named after " << Title << " in " << PdfFolder();
  std::vector<std::string> Pages = PdfPages(Pdfs.front());
  std::remove(Pdfs.front().c_str());
  ASSERT_EQ(Pages.size(), 2u);
  EXPECT_NE(Pages[0].find("Feuille 1"), std::string::npos) << Pages[0];
  EXPECT_NE(Pages[1].find("Feuille 2"), std::string::npos) << Pages[1];
  // Every line once, in order, each on one page; the page break between two lines.
  int BreakAfter = 0;
  for (int Page = 0; Page < 2; ++Page) {
    std::size_t At = 0;
    for (int i = 1; i <= 70; ++i) {
      std::string Line = "Ligne " + std::to_string(i) + (i % 2 ? " été" : " gras");
      std::size_t Found = Pages[Page].find(Line + "\n");
      if (Found == std::string::npos) continue;
      EXPECT_GE(Found, At) << Line << " out of order on page " << Page + 1;
      At = Found;
      if (Page == 0) BreakAfter = i;
      else EXPECT_GT(i, BreakAfter) << Line << " on both pages";
    }
  }
  EXPECT_GT(BreakAfter, 30) << "the first page holds most of a page of lines";
  EXPECT_LT(BreakAfter, 70) << "the second page holds the rest";
  int Printed = 0;
  for (int i = 1; i <= 70; ++i) {
    std::string Line = "Ligne " + std::to_string(i) + (i % 2 ? " été" : " gras") + "\n";
    int Times = 0;
    for (const std::string& P : Pages)
      for (std::size_t F = P.find(Line); F != std::string::npos; F = P.find(Line, F + 1)) ++Times;
    EXPECT_EQ(Times, 1) << Line;
    Printed += Times;
  }
  EXPECT_EQ(Printed, 70);
}

// The fonts of the PDF (pdffonts): their names, one a line.
std::vector<std::string> PdfFonts(const std::string& Path) {
  std::vector<std::string> Names;
  std::string Listing = HostCommand("pdffonts '" + Path + "'");
  std::size_t Line = Listing.find('\n', Listing.find("----"));
  while (Line != std::string::npos && Line + 1 < Listing.size()) {
    std::size_t End = Listing.find('\n', Line + 1);
    std::string Row = Listing.substr(Line + 1, End == std::string::npos ? std::string::npos : End - Line - 1);
    if (!Row.empty()) Names.push_back(Row.substr(0, Row.find(' ')));
    Line = End;
  }
  return Names;
}

bool Bold(const std::string& FontName) { return FontName.find("Bold") != std::string::npos; }

// Plain text prints in the plain face the text gives, bold text in the bold one, each word whole:
// the page's layout starts from what the control holds, not from the layout window's own font.
TEST_F(RichPrintTest, TheTextKeepsItsFontsAndItsWordsWhole) {
  const struct {
    const char* Name;
    const char* Face;
  } Cases[] = {{"a TrueType face", "Arial"}, {"the forms' bitmap face", "MS Sans Serif"}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    std::string Rtf = std::string("{\\rtf1\\ansi{\\fonttbl{\\f0 ") + C.Face +
                      ";}}\\f0\\fs20 Zone humide tourbeuse\\par {\\b Marais salant}\\par}";
    ShowForm();
    LoadRich(Edit, Rtf);
    std::string Title = UniqueTitle("richfonts");
    Edit->Print(Title);
    std::vector<std::string> Pdfs = WaitForPdfs(Title, 1);
    ASSERT_FALSE(Pdfs.empty()) << "no whole PDF named after " << Title << " in " << PdfFolder();
    std::string Text = PdfText(Pdfs.front());
    std::vector<std::string> Fonts = PdfFonts(Pdfs.front());
    std::remove(Pdfs.front().c_str());
    EXPECT_NE(Text.find("Zone humide tourbeuse\n"), std::string::npos) << Text;
    EXPECT_NE(Text.find("Marais salant\n"), std::string::npos) << Text;
    std::string Listed;
    for (const std::string& F : Fonts) Listed += F + " ";
    EXPECT_EQ(std::count_if(Fonts.begin(), Fonts.end(), Bold), 1) << "one bold face, for the bold line: " << Listed;
    EXPECT_EQ(std::count_if(Fonts.begin(), Fonts.end(), [](const std::string& F) { return !Bold(F); }), 1)
        << "one plain face: " << Listed;
  }
}

}  // namespace

namespace {

// A word of a PDF page and its box (pdftotext -bbox), in points.
struct TPdfWord {
  std::string Text;
  double Left, Top, Right;
};

double Attribute(const std::string& Tag, const char* Name) {
  std::size_t At = Tag.find(std::string(Name) + "=\"");
  return At == std::string::npos ? 0 : std::atof(Tag.c_str() + At + std::strlen(Name) + 2);
}

// The words of the first page, in reading order, and the page's width.
std::vector<TPdfWord> PdfWords(const std::string& Path, double& PageWidth) {
  std::string Boxes = HostCommand("pdftotext -bbox -f 1 -l 1 '" + Path + "' -");
  std::size_t Page = Boxes.find("<page ");
  PageWidth = Page == std::string::npos ? 0 : Attribute(Boxes.substr(Page, Boxes.find('>', Page) - Page), "width");
  std::vector<TPdfWord> Words;
  for (std::size_t At = Boxes.find("<word "); At != std::string::npos; At = Boxes.find("<word ", At + 1)) {
    std::size_t Close = Boxes.find('>', At);
    std::size_t End = Boxes.find("</word>", Close);
    std::string Tag = Boxes.substr(At, Close - At);
    Words.push_back({Boxes.substr(Close + 1, End - Close - 1), Attribute(Tag, "xMin"), Attribute(Tag, "yMin"),
                     Attribute(Tag, "xMax")});
  }
  return Words;
}

// A paragraph far wider than its 200-pixel window prints at the page's width, whether the control
// lays its lines out at the window's width or at the printed page's: every line but the last is
// full (the word that starts the next line would not have fitted), none passes the right margin,
// and the words come once, in order.
TEST_F(RichPrintTest, AParagraphWiderThanTheWindowWrapsAtThePagesWidth) {
  const struct {
    const char* Name;
    TqvRichEditWidth Width;
  } Cases[] = {{"window width", rewWindowSize}, {"printer width", rewPrinterSize}};
  std::string Rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 ";
  const int kWords = 90;
  for (int i = 1; i <= kWords; ++i) Rtf += (i % 7 == 0 ? "tourbeuses" : "marais") + std::to_string(i) + " ";
  Rtf += "\\par}";
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    Edit->SetBounds(10, 10, 200, 260);
    Edit->SetEditWidth(C.Width);
    ShowForm();
    LoadRich(Edit, Rtf);
    std::string Title = UniqueTitle("richwidth");
    Edit->Print(Title);
    std::vector<std::string> Pdfs = WaitForPdfs(Title, 1);
    ASSERT_FALSE(Pdfs.empty()) << "no whole PDF named after " << Title << " in " << PdfFolder();
    double PageWidth = 0;
    std::vector<TPdfWord> Words = PdfWords(Pdfs.front(), PageWidth);
    std::remove(Pdfs.front().c_str());
    ASSERT_EQ(Words.size(), std::size_t(kWords));
    for (int i = 0; i < kWords; ++i)
      EXPECT_EQ(Words[std::size_t(i)].Text, (i % 7 == 6 ? "tourbeuses" : "marais") + std::to_string(i + 1));
    // One inch of margin each side (the control's default margins).
    const double Left = Words.front().Left;
    EXPECT_NEAR(Left, 72, 2);
    const double Right = PageWidth - Left;
    int Lines = 1;
    for (std::size_t i = 1; i < Words.size(); ++i) {
      const TPdfWord& Before = Words[i - 1];
      const TPdfWord& Word = Words[i];
      EXPECT_LE(Before.Right, Right + 1) << Before.Text << " passes the right margin";
      if (Word.Top <= Before.Top + 1) continue;
      ++Lines;
      EXPECT_NEAR(Word.Left, Left, 1) << Word.Text << " starts its line";
      EXPECT_GT(Before.Right + (Word.Right - Word.Left), Right - 8)
          << Word.Text << " would have fitted after " << Before.Text << ": the line wraps short of the page's width";
    }
    EXPECT_LE(Lines, kWords / 6) << "lines of the page's width, not the window's";
  }
}

// At the printer's width the window wraps its lines where the printed page does, wider than the
// window itself (which keeps its formatting rectangle within its client area whatever it is asked),
// and at its own width again once set back.
TEST_F(RichPrintTest, AtThePrintersWidthTheWindowWrapsAtThePagesWidth) {
  std::string Rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 ";
  const int kWords = 90;
  for (int i = 1; i <= kWords; ++i) Rtf += "marais" + std::to_string(i) + " ";
  Rtf += "\\par}";
  Edit->SetBounds(10, 10, 200, 260);
  ShowForm();
  LoadRich(Edit, Rtf);
  auto lineCount = [&] { return int(SendMessageA(Edit->Handle(), EM_GETLINECOUNT, 0, 0)); };
  // The right edge of the first line's last character, in the window.
  auto firstLineRight = [&] {
    LRESULT next = SendMessageA(Edit->Handle(), EM_LINEINDEX, 1, 0);
    POINTL at{};
    SendMessageA(Edit->Handle(), EM_POSFROMCHAR, WPARAM(&at), LPARAM(next - 2));
    return int(at.x);
  };
  const int windowLines = lineCount();
  ASSERT_GE(windowLines, 25) << "wrapped at the window's 200 pixels";
  EXPECT_LT(firstLineRight(), Edit->ClientWidth());

  Edit->SetEditWidth(rewPrinterSize);
  ASSERT_TRUE(Edit->UsesPrinterWidth());
  // The page's width less the control's margins (an inch each side by default), on the screen.
  HDC Dc = Printer()->Handle();
  POINT Page{};
  Escape(Dc, GETPHYSPAGESIZE, 0, nullptr, &Page);
  const double Inches = double(Page.x) / GetDeviceCaps(Dc, LOGPIXELSX) - 2.0;
  const int PageWidth = int(Inches * Edit->ScreenPixelsPerInch());
  EXPECT_LE(lineCount(), kWords / 6) << "lines of the page's width, not the window's";
  EXPECT_GT(firstLineRight(), PageWidth - 80) << "the first line fills the page's width";
  EXPECT_LT(firstLineRight(), PageWidth);

  Edit->SetEditWidth(rewWindowSize);
  EXPECT_EQ(lineCount(), windowLines);
}

}  // namespace
