// Tests of the rich-text editor window, driven by the keyboard and the mouse: opened from a
// record's memo and closed with OK or Cancel (with the question about changes), on a text field,
// on a control without field, read-only, the style keys (Ctrl+I is no Tab), undo, font sizes and
// faces in the format bar's data-aware combos, the window's size at another resolution, the colour
// menu's swatches, the format bar's buttons with and without the justify button, and the ruler's
// markers dragged to change the paragraph's indents.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "ScopeGuard.h"

#include "Colors.h"
#include "Qvintl.h"
#include "RichTextTestSupport.h"
#include "ScreenshotFiles.h"
#include "qvRichServices.h"
#include "qvRuler.h"
#include "qvTrackIcon.h"
#include "qvrich.h"

namespace {

class RichEditorTest : public RichDataTest {
 protected:
  // Runs Work in the editor window once it shows; an editor Work left open is cancelled so that
  // the test fails instead of waiting.
  template <class F>
  void InEditor(F Work) {
    Later([this, Work] {
      TqvRichEditForm* Editor = FindForm<TqvRichEditForm>();
      ASSERT_NE(Editor, nullptr);
      Activate(Editor);
      ASSERT_TRUE(WaitFor("the editor's rich edit", [&] { return Editor->RichEdit()->Focused(); }));
      Work(Editor);
      if (Editor->Visible() && Editor->ModalResult() == mrNone) {
        LeftOpen = true;
        Editor->SetModalResult(mrCancel);
      }
    });
  }
  // A rich edit without field on the shown form, holding Rtf.
  TqvDBRichEdit* ShownWithoutField(const char* Rtf) {
    auto* Free = new TqvDBRichEdit(Form.get());
    Free->SetParent(Form.get());
    ShowForm();
    LoadRich(Free, Rtf);
    return Free;
  }
  int RuleIndent(TqvCustomRichEdit* R, int Which) {
    int Indents[3];
    R->GetParaIndents(Indents[0], Indents[1], Indents[2]);
    return Indents[Which];
  }
  bool LeftOpen = false;
};

TEST_F(RichEditorTest, AMemoIsEditedAndSavedWithOK) {
  TqvDBRichEdit* Notes = AddBound("NOTES");
  ShowForm();
  String Copied;
  InEditor([&](TqvRichEditForm* E) {
    Copied = WindowText(E->RichEdit());
    PressCombo(VK_CONTROL, VK_END);
    TypeText(" et inondable");
    ASSERT_TRUE(Painted(E));
    SaveScreenshot(E->Handle(), "editor");
    PressCombo(VK_CONTROL, 'S');  // Save and Exit
  });
  EXPECT_TRUE(Notes->ExecuteEditor());
  EXPECT_FALSE(LeftOpen);
  EXPECT_EQ(Copied, "Zone humide tourbeuse");
  EXPECT_EQ(Notes->EditorForm(), nullptr);
  EXPECT_EQ(Query->State(), dsEdit);
  String Stored = Query->FieldByName("NOTES")->AsString();
  // Typed at the end of the bold word, the words are bold too.
  EXPECT_NE(Stored.find("\\b tourbeuse et inondable\\b0"), String::npos) << Stored;
  ASSERT_FALSE(Stored.empty());
  EXPECT_EQ(Stored.back(), '}') << "the field holds the RTF and nothing after it";
  EXPECT_EQ(WindowText(Notes), "Zone humide tourbeuse et inondable") << "the control reloads the field";
  Query->Post();
  EXPECT_EQ(FileValue("SELECT NOTES FROM T WHERE ID = 1"), Stored);
}

TEST_F(RichEditorTest, CancelAsksAboutTheChangesAndKeepsTheRecord) {
  TqvDBRichEdit* Notes = AddBound("NOTES");
  ShowForm();
  bool StayedAfterCancel = false;
  InEditor([&](TqvRichEditForm* E) {
    TypeText("perdu ");
    Script.Push(mrCancel);
    E->Exit1->Click();
    // The window's loop asks on its way to closing; once it stayed, the second Exit answers No.
    Later([&, E] {
      StayedAfterCancel = E->Visible() && E->ModalResult() == mrNone && Script.Asked.size() == 1;
      Script.Push(mrNo);
      E->Exit1->Click();
    });
  });
  EXPECT_FALSE(Notes->ExecuteEditor());
  EXPECT_TRUE(StayedAfterCancel);
  ASSERT_EQ(Script.Asked.size(), 2u);
  EXPECT_EQ(Script.Asked[0].Text, qvIntl->UserMessages()->RichEditExitWarning);
  EXPECT_EQ(Query->State(), dsBrowse);
  EXPECT_EQ(WindowText(Notes), "Zone humide tourbeuse");
  EXPECT_EQ(Query->FieldByName("NOTES")->AsString(), RichDataTest::Notes);
}

TEST_F(RichEditorTest, WithoutConfirmationEveryCloseSaves) {
  TqvDBRichEdit* Notes = AddBound("NOTES");
  Notes->EditorOptions.Include(reoNoConfirmation);
  ShowForm();
  InEditor([&](TqvRichEditForm* E) {
    TypeText("Grande ");
    E->Exit1->Click();
  });
  EXPECT_TRUE(Notes->ExecuteEditor());
  EXPECT_TRUE(Script.Asked.empty());
  EXPECT_EQ(WindowText(Notes), "Grande Zone humide tourbeuse");
}

// A text field takes the editor's text: OK never loses the edits.
TEST_F(RichEditorTest, ATextFieldTakesTheEditorsText) {
  TqvDBRichEdit* Name = AddBound("NOM");
  ShowForm();
  InEditor([&](TqvRichEditForm*) {
    PressCombo(VK_CONTROL, VK_END);
    TypeText(" salant");
    PressCombo(VK_CONTROL, 'S');
  });
  EXPECT_TRUE(Name->ExecuteEditor());
  EXPECT_EQ(Query->FieldByName("NOM")->AsString(), "Marais salant");
  EXPECT_EQ(WindowText(Name), "Marais salant");
}

TEST_F(RichEditorTest, AControlWithoutFieldGetsTheContentBack) {
  auto* Free = new TqvDBRichEdit(Form.get());
  Free->SetParent(Form.get());
  Free->SetBounds(10, 10, 300, 100);
  ShowForm();
  LoadRich(Free, "{\\rtf1\\ansi libre\\par}");
  InEditor([&](TqvRichEditForm*) {
    PressCombo(VK_CONTROL, VK_END);
    TypeText(" et {");
    PressCombo(VK_CONTROL, 'S');
  });
  EXPECT_TRUE(Free->ExecuteEditor());
  EXPECT_EQ(WindowText(Free), "libre et {");
  EXPECT_TRUE(Free->Modified());
}

TEST_F(RichEditorTest, AReadOnlyControlOpensAViewer) {
  TqvDBRichEdit* Notes = AddBound("NOTES");
  Notes->SetReadOnly(true);
  ShowForm();
  bool FormatMenu = true, ViewMenu = true, NewButton = true, ReadOnly = false;
  InEditor([&](TqvRichEditForm* E) {
    FormatMenu = E->Format1->Visible();
    ViewMenu = E->View1->Visible();
    NewButton = E->NewButton->Visible();
    ReadOnly = E->RichEdit()->GetReadOnly();
    TypeText("x");
    Press(VK_ESCAPE);
  });
  EXPECT_FALSE(Notes->ExecuteEditor());
  EXPECT_FALSE(FormatMenu);
  EXPECT_FALSE(ViewMenu);
  EXPECT_FALSE(NewButton);
  EXPECT_TRUE(ReadOnly);
  EXPECT_TRUE(Script.Asked.empty()) << "closing a viewer never asks";
}

// Ctrl+I and Tab both give the character 9: the Tab key types a tab, Ctrl+I makes italic.
TEST_F(RichEditorTest, CtrlIIsItalicAndTabIsATab) {
  TqvDBRichEdit* Notes = AddBound("NOTES");
  Query->Next();
  ShowForm();
  String Typed;
  bool ItalicAfterTab = true, ItalicAfterCtrlI = false;
  InEditor([&](TqvRichEditForm* E) {
    PressCombo(VK_CONTROL, VK_END);
    Press(VK_TAB);
    TypeText("b");
    Typed = WindowText(E->RichEdit());
    SelectRange(E->RichEdit(), 0, 6);
    ItalicAfterTab = E->RichEdit()->SelAttributes()->Style().Contains(fsItalic);
    PressCombo(VK_CONTROL, 'I');
    SelectRange(E->RichEdit(), 0, 6);
    ItalicAfterCtrlI = E->RichEdit()->SelAttributes()->Style().Contains(fsItalic) && E->ItalicButton->Down();
    E->SetModalResult(mrOk);
  });
  Notes->ExecuteEditor();
  EXPECT_EQ(Typed, "simple texte\tb");
  EXPECT_FALSE(ItalicAfterTab);
  EXPECT_TRUE(ItalicAfterCtrlI);
}

// Ctrl+Z undoes one thing: the bold that came last, not the typing before it.
TEST_F(RichEditorTest, UndoTakesBackOneStep) {
  TqvDBRichEdit* Notes = AddBound("NOTES");
  Query->Next();
  Query->Next();
  ShowForm();
  String AfterUndo;
  bool BoldAfterUndo = true;
  InEditor([&](TqvRichEditForm* E) {
    TypeText("abc");
    PressCombo(VK_CONTROL, 'A');
    PressCombo(VK_CONTROL, 'B');
    SelectRange(E->RichEdit(), 0, 3);
    EXPECT_TRUE(E->RichEdit()->SelAttributes()->Style().Contains(fsBold));
    PressCombo(VK_CONTROL, 'Z');
    AfterUndo = WindowText(E->RichEdit());
    SelectRange(E->RichEdit(), 0, 3);
    BoldAfterUndo = E->RichEdit()->SelAttributes()->Style().Contains(fsBold);
    E->SetModalResult(mrCancel);
  });
  Script.Push(mrNo);
  Notes->ExecuteEditor();
  EXPECT_EQ(AfterUndo, "abc");
  EXPECT_FALSE(BoldAfterUndo);
}

// Sizes are half points, the unit the text's format stores. A selection of 11.5 points shows as
// "11,5"; the list dropped and left with Tab (which takes the highlighted entry, here none) leaves
// it at 11.5; a size chosen in the list is the selection's; a size typed in the list goes to the
// nearest half point, so that the size shown, drawn and stored are one; a text that is no number,
// or a size no font takes, is refused with the conversion error and changes nothing.
TEST_F(RichEditorTest, FontSizesAreShownAndSetInHalfPoints) {
  TqvDBRichEdit* Free = ShownWithoutField("{\\rtf1\\ansi\\fs23 onze et demi\\par}");
  String Shown, ShownAfterTyping, Stored;
  int Kept = 0, Chosen = 0, Typed = 0, AfterNoNumber = 0;
  std::vector<int> AfterOutOfRange;
  InEditor([&](TqvRichEditForm* E) {
    TqvDBComboBox* Sizes = E->FontSizeCombo;
    auto DropDown = [&] {
      EXPECT_TRUE(GiveFocus(Sizes));
      Press(VK_F4);
      EXPECT_TRUE(WaitFor("the list", [&] { return Sizes->ListVisible(); }));
    };
    auto Closed = [&] { return WaitFor("the list closed", [&] { return !Sizes->ListVisible(); }); };
    auto FirstWordSize = [&] {
      SelectRange(E->RichEdit(), 0, 4);
      return E->RichEdit()->GetSelSizeTwips();
    };
    SelectRange(E->RichEdit(), 0, 4);
    Shown = Sizes->Text();
    DropDown();
    Press(VK_TAB);
    ASSERT_TRUE(Closed());
    Kept = FirstWordSize();
    DropDown();
    Sizes->ListBox()->SetItemIndex(Sizes->Items()->IndexOf("14"));
    Press(VK_RETURN);
    ASSERT_TRUE(Closed());
    Chosen = FirstWordSize();
    DropDown();
    TypeText("10,3");
    Press(VK_RETURN);
    ASSERT_TRUE(Closed());
    Typed = FirstWordSize();
    ShownAfterTyping = Sizes->Text();
    Stored = SaveRich(E->RichEdit());
    DropDown();
    TypeText("dix");
    Press(VK_RETURN);
    ASSERT_TRUE(Closed());
    AfterNoNumber = FirstWordSize();
    for (const char* OutOfRange : {"1e30", "0", "-4", "1638,5"}) {
      DropDown();
      TypeText(OutOfRange);
      Press(VK_RETURN);
      ASSERT_TRUE(Closed());
      AfterOutOfRange.push_back(FirstWordSize());
    }
    // Closed without the question about the changes, whatever was asked before.
    E->RichEdit()->SetModified(false);
    E->SetModalResult(mrCancel);
  });
  for (int Error = 0; Error < 5; ++Error) Script.Push(mrOk);  // the conversion errors
  Free->ExecuteEditor();
  EXPECT_EQ(Shown, "11,5");
  EXPECT_EQ(Kept, 230) << "nothing chosen";
  EXPECT_EQ(Chosen, 280);
  EXPECT_EQ(Typed, 210) << "10,3 typed";
  EXPECT_EQ(ShownAfterTyping, "10,5");
  EXPECT_NE(Stored.find("\\fs21"), String::npos) << Stored;
  ASSERT_EQ(Script.Asked.size(), 5u) << "one conversion error for each text refused";
  EXPECT_NE(Script.Asked[0].Text.find("dix"), String::npos) << Script.Asked[0].Text;
  EXPECT_EQ(AfterNoNumber, 210);
  for (size_t i = 1; i < Script.Asked.size(); ++i)
    EXPECT_NE(Script.Asked[i].Text.find("1 à 1638 points"_a), String::npos) << Script.Asked[i].Text;
  EXPECT_EQ(AfterOutOfRange, std::vector<int>(4, 210)) << "a size no font takes changes nothing";
}

// The font-name combo, a data-aware combo box of the library as the size's is, lists the screen's
// faces sorted: the selection's face is shown and chosen in it; a face the list lacks shows as text
// in red, black again once the list drops down; a face chosen from the list with the keys goes to
// the selection. A list closed with Escape changes nothing.
TEST_F(RichEditorTest, TheFontNameComboShowsAndSetsTheSelectionsFace) {
  TqvDBRichEdit* Free =
      ShownWithoutField("{\\rtf1\\ansi{\\fonttbl{\\f0 Tahoma;}{\\f1 Police absente;}}\\f0 connu \\f1 absent\\par}");
  struct TSeen {
    String Text;
    TColor Color = clNone;
  } Known, Missing, Dropped;
  bool Sorted = false, DataAware = false;
  int FaceCount = 0;
  String AfterEscape, AfterChoice;
  InEditor([&](TqvRichEditForm* E) {
    TqvDBComboBox* Names = E->FontNameCombo;
    DataAware = dynamic_cast<TqvDBComboBox*>(E->FindComponent("FontNameCombo")) != nullptr &&
                dynamic_cast<TqvDBComboBox*>(E->FindComponent("FontSizeCombo")) != nullptr;
    Sorted = Names->Sorted();
    FaceCount = Names->Items()->Count();
    SelectRange(E->RichEdit(), 0, 5);
    Known = {Names->Text(), Names->Font()->Color()};
    SelectRange(E->RichEdit(), 6, 12);
    Missing = {Names->Text(), Names->Font()->Color()};
    // Tahoma chosen in the dropped list, which Key closes; the face of the second word then.
    auto Choose = [&](WORD Key, TSeen* WhileDropped) {
      EXPECT_TRUE(GiveFocus(Names));
      Press(VK_F4);
      EXPECT_TRUE(WaitFor("the list", [&] { return Names->ListVisible(); }));
      if (WhileDropped != nullptr) *WhileDropped = {Names->Text(), Names->Font()->Color()};
      Names->ListBox()->SetItemIndex(Names->Items()->IndexOf("Tahoma"));
      Press(Key);
      EXPECT_TRUE(WaitFor("the list closed", [&] { return !Names->ListVisible(); }));
      EXPECT_TRUE(WaitFor("the rich edit's focus", [&] { return E->RichEdit()->Focused(); }));
      SelectRange(E->RichEdit(), 6, 12);
      return E->RichEdit()->SelAttributes()->Name();
    };
    AfterEscape = Choose(VK_ESCAPE, &Dropped);
    AfterChoice = Choose(VK_RETURN, nullptr);
    E->SetModalResult(mrCancel);
  });
  Script.Push(mrNo);
  Free->ExecuteEditor();
  EXPECT_TRUE(DataAware);
  EXPECT_TRUE(Sorted);
  EXPECT_EQ(FaceCount, Screen->Fonts()->Count());
  EXPECT_EQ(Known.Text, "Tahoma");
  EXPECT_EQ(ColorToRGB(Known.Color), ColorToRGB(clWindowText));
  EXPECT_EQ(Missing.Text, "Police absente");
  EXPECT_EQ(ColorToRGB(Missing.Color), ColorToRGB(clRed));
  EXPECT_EQ(ColorToRGB(Dropped.Color), ColorToRGB(clWindowText));
  EXPECT_EQ(AfterEscape, "Police absente");
  EXPECT_EQ(AfterChoice, "Tahoma");
}

// At 120 pixels per inch the window's size, from EditorPosition here, grows by 120 / 96, frame and
// menu bar with it, and so do the status bar's lock panels; the window stands centred in the work
// area, its place reckoned from the size so scaled.
TEST_F(RichEditorTest, AtAnotherResolutionTheWindowGrowsByItAndStaysCentred) {
  TqvDBRichEdit* Free = ShownWithoutField("{\\rtf1\\ansi agrandi\\par}");
  Free->EditorPosition()->Width = 600;
  Free->EditorPosition()->Height = 450;
  const int Ppi = Screen->PixelsPerInch();
  Screen->SetPixelsPerInch(120);
  TScopeGuard Back([&] { Screen->SetPixelsPerInch(Ppi); });
  TRect Shown, Work;
  std::vector<int> Panels;
  InEditor([&](TqvRichEditForm* E) {
    ASSERT_TRUE(Painted(E));
    SaveScreenshot(E->Handle(), "editor-120-dpi");
    Shown = TRect(E->Left(), E->Top(), E->Left() + E->Width(), E->Top() + E->Height());
    for (int i = 1; i <= 3; ++i) Panels.push_back(E->StatusBar->Panels()->Items(i)->Width());
    E->SetModalResult(mrCancel);
  });
  Free->ExecuteEditor();
  ASSERT_TRUE(qvrich::GetWorkArea(Work));
  EXPECT_EQ(Shown.Width(), 750);
  EXPECT_EQ(Shown.Height(), 562);
  EXPECT_EQ(Shown.Left, Work.Left + (Work.Width() - 750) / 2);
  EXPECT_EQ(Shown.Top, Work.Top + (Work.Height() - 562) / 2);
  EXPECT_EQ(Panels, (std::vector<int>{40, 40, 22})) << "32, 32 and 18 at 96 pixels per inch";
}

// The pixels a colour item's first 46 pixels across show, as the item's colours draw them: the
// menu's face, and the swatch filled with the item's colour from 3 to 43 pixels across and 2
// pixels inside its top and bottom. Its caption starts after that.
std::vector<COLORREF> DrawnColourItem(int Height, TColor Colour) {
  const int Width = 46;
  TWindowDC Display;
  TOwnedBitmap Bitmap(CreateCompatibleBitmap(Display, Width, Height));
  TBitmapDC Drawn(Bitmap, Display);
  RECT Whole{0, 0, Width, Height}, Swatch{3, 2, 43, Height - 2};
  TOwnedBrush Face(CreateSolidBrush(ColorToRGB(clBtnFace)));
  TOwnedBrush Fill(CreateSolidBrush(ColorToRGB(Colour)));
  FillRect(Drawn, &Whole, Face);
  FillRect(Drawn, &Swatch, Fill);
  return PixelsOf(Drawn, 0, 0, Width, Height);
}

// The menu window the thread shows, or nullptr.
HWND ShownMenu() {
  HWND Menu = nullptr;
  while ((Menu = FindWindowExA(nullptr, Menu, "#32768", nullptr)) != nullptr)
    if (IsWindowVisible(Menu)) return Menu;
  return nullptr;
}

// Where two pictures of the same width first differ, for a failure's message.
std::string FirstDifference(const std::vector<COLORREF>& Shown, const std::vector<COLORREF>& Drawn, int Width) {
  for (std::size_t i = 0; i < std::min(Shown.size(), Drawn.size()); ++i) {
    if (Shown[i] == Drawn[i]) continue;
    char Text[96];
    snprintf(Text, sizeof(Text), "at (%d, %d): shown %06lX, drawn %06lX", int(i) % Width, int(i) / Width,
             static_cast<unsigned long>(Shown[i]), static_cast<unsigned long>(Drawn[i]));
    return Text;
  }
  return Shown.size() == Drawn.size() ? "none" : "sizes differ";
}

// The colour button opens the colour menu, each item showing its colour in a swatch as its colours
// draw it, with no frame.
TEST_F(RichEditorTest, TheColourMenuShowsEachColourInItsSwatch) {
  TqvDBRichEdit* Free = ShownWithoutField("{\\rtf1\\ansi couleurs\\par}");
  struct TItem {
    String Caption;
    std::vector<COLORREF> Shown, Drawn;
  };
  std::vector<TItem> Items;
  int Highlighted = 0;
  InEditor([&](TqvRichEditForm* E) {
    ASSERT_TRUE(Painted(E));
    LaterInMenu([&] {
      if (HWND Menu = ShownMenu()) {
        // Read from the menu window itself, painted now: what the screen shows of it may lag.
        UpdateWindow(Menu);
        HMENU Colours = E->PopupMenu1->Handle();
        TWindowDC MenuDC(Menu);
        RECT Around{};
        GetWindowRect(E->Handle(), &Around);
        for (int i = 0; i < E->PopupMenu1->Items()->Count(); ++i) {
          RECT R{};
          if (!GetMenuItemRect(Menu, Colours, UINT(i), &R)) continue;
          UnionRect(&Around, &Around, &R);
          if (GetMenuState(Colours, UINT(i), MF_BYPOSITION) & MF_HILITE) {
            ++Highlighted;
            continue;
          }
          MapWindowPoints(nullptr, Menu, reinterpret_cast<POINT*>(&R), 2);
          const int Height = R.bottom - R.top;
          TMenuItem* Item = E->PopupMenu1->Items()->Items(i);
          Items.push_back({Item->Caption(), PixelsOf(MenuDC, R.left, R.top, 46, Height),
                           DrawnColourItem(Height, TColor(Item->Tag))});
        }
        TWindowDC Display;
        SaveScreenshotOf(Display, Around.left, Around.top, Around.right - Around.left, Around.bottom - Around.top,
                         "editor-colour-menu");
      }
      PressKey(VK_ESCAPE);
    });
    ClickControl(E->ColorButton);
    EXPECT_TRUE(WaitFor("the colour menu closed", [] { return ShownMenu() == nullptr; }));
    E->SetModalResult(mrCancel);
  });
  Free->ExecuteEditor();
  EXPECT_EQ(Items.size() + std::size_t(Highlighted), 17u) << "the sixteen colours and Automatic";
  EXPECT_LE(Highlighted, 1);
  for (const TItem& Item : Items)
    EXPECT_TRUE(Item.Shown == Item.Drawn) << Item.Caption << ": first difference " << FirstDifference(Item.Shown, Item.Drawn, 46);
}

// --- The ruler --------------------------------------------------------------------------------

TEST_F(RichEditorTest, RulerMarkersDraggedSetTheIndents) {
  auto* Free = new TqvDBRichEdit(Form.get());
  Free->SetParent(Form.get());
  ShowForm();
  LoadRich(Free, "{\\rtf1\\ansi Un paragraphe assez long pour tenir sur plusieurs lignes quand on le d\\'e9cale.\\par}");
  struct TResult {
    int Offset, Right, Start;
  } AfterLeft{}, AfterFirst{}, AfterRight{};
  int RightBefore = 0;
  InEditor([&](TqvRichEditForm* E) {
    TqvRulerPanel* Ruler = E->Ruler();
    TqvCustomRichEdit* R = E->RichEdit();
    auto Drag = [&](TqvTrackIcon* Marker, int By) {
      TPoint From = OnScreen(Marker, Marker->Width() / 2, Marker->Height() / 2);
      DragMouse(From, TPoint(From.X + By, From.Y));
    };
    ASSERT_TRUE(Painted(E));
    Drag(Ruler->LeftMarker(), 48);
    R->GetParaIndents(AfterLeft.Offset, AfterLeft.Right, AfterLeft.Start);
    Drag(Ruler->FirstLineMarker(), 96);
    R->GetParaIndents(AfterFirst.Offset, AfterFirst.Right, AfterFirst.Start);
    RightBefore = AfterFirst.Right;
    Drag(Ruler->RightMarker(), -96);
    R->GetParaIndents(AfterRight.Offset, AfterRight.Right, AfterRight.Start);
    ASSERT_TRUE(Painted(E));
    SaveScreenshot(E->Handle(), "editor-ruler");
    E->SetModalResult(mrCancel);
  });
  Script.Push(mrNo);
  Free->ExecuteEditor();
  // Half an inch for the left marker: the paragraph's other lines go there, its first line stays.
  EXPECT_EQ(AfterLeft.Start, 0);
  EXPECT_EQ(AfterLeft.Offset, 720);
  // The first line one inch in: the others stay at half an inch.
  EXPECT_EQ(AfterFirst.Start, 1440);
  EXPECT_EQ(AfterFirst.Start + AfterFirst.Offset, 720);
  // The right marker an inch to the left.
  EXPECT_NEAR(AfterRight.Right - RightBefore, 1440, 180);
  EXPECT_EQ(AfterRight.Start, 1440) << "the right marker leaves the left indents alone";
}

TEST_F(RichEditorTest, AClickOnAMarkerChangesNothing) {
  auto* Free = new TqvDBRichEdit(Form.get());
  Free->SetParent(Form.get());
  ShowForm();
  LoadRich(Free, "{\\rtf1\\ansi texte\\par}");
  int Left = -1, Offset = -1, Start = -1, Right = -1;
  InEditor([&](TqvRichEditForm* E) {
    TqvTrackIcon* Marker = E->Ruler()->LeftMarker();
    ASSERT_TRUE(Painted(E));
    ClickControl(Marker);
    Left = Marker->Left();
    E->RichEdit()->GetParaIndents(Offset, Right, Start);
    E->SetModalResult(mrCancel);
  });
  Free->ExecuteEditor();
  EXPECT_EQ(Offset, 0);
  EXPECT_EQ(Start, 0);
  EXPECT_EQ(Left, 1) << "the strip's left edge less half the marker";
}

// Without the justify button the format bar's last bevel takes the button's place, 485 pixels at
// 96 pixels per inch, just after the right-alignment button; the bullet and highlight buttons
// follow it. With the justify button the bevel stays after it.
TEST_F(RichEditorTest, TheFormatBarsLastBevelTakesTheJustifyButtonsPlaceWithoutIt) {
  auto* Free = new TqvDBRichEdit(Form.get());
  Free->SetParent(Form.get());
  ShowForm();
  LoadRich(Free, "{\\rtf1\\ansi texte\\par}");
  const int Ppi = Screen->PixelsPerInch();
  for (bool Justify : {false, true}) {
    SCOPED_TRACE(Justify ? "with the justify button" : "without the justify button");
    if (Justify) Free->EditorOptions.Include(reoShowJustifyButton);
    else Free->EditorOptions.Exclude(reoShowJustifyButton);
    struct TPlaces {
      bool JustifyShown = false;
      int Right = 0, Justify = 0, Bevel = 0, Bullet = 0, Highlight = 0;
    } P;
    InEditor([&](TqvRichEditForm* E) {
      ASSERT_TRUE(Painted(E));
      SaveScreenshot(E->Handle(), Justify ? "editor-format-bar-justify" : "editor-format-bar");
      P = {E->JustifyButton->Visible(), E->RightButton->Left() + E->RightButton->Width(),
           E->JustifyButton->Left() + E->JustifyButton->Width(), E->Bevel4->Left(), E->BulletButton->Left(),
           E->HighlightButton->Left()};
      E->SetModalResult(mrCancel);
    });
    Free->ExecuteEditor();
    EXPECT_EQ(P.JustifyShown, Justify);
    if (Justify) {
      EXPECT_EQ(P.Bevel, P.Justify + 5);
    } else {
      EXPECT_EQ(P.Bevel, 485 * Ppi / 96);
      EXPECT_EQ(P.Bevel, P.Right + 4) << "in the justify button's place";
    }
    EXPECT_EQ(P.Bullet, P.Bevel + 5);
    EXPECT_EQ(P.Highlight, P.Bullet + 24 * Ppi / 96);
  }
}

// The ruler is made as wide as the window (its strip 6 pixels inside each end): the left and
// first-line markers may go as far as the strip's right end, less half a marker.
TEST_F(RichEditorTest, TheMarkersReachTheEndOfARulerAsWideAsTheWindow) {
  auto* Free = new TqvDBRichEdit(Form.get());
  Free->SetParent(Form.get());
  ShowForm();
  LoadRich(Free, "{\\rtf1\\ansi texte\\par}");
  int FormWidth = 0, LeftMax = 0, FirstLineMax = 0, Half = 0;
  InEditor([&](TqvRichEditForm* E) {
    FormWidth = E->Width();
    LeftMax = E->Ruler()->LeftMarker()->MaxValue;
    FirstLineMax = E->Ruler()->FirstLineMarker()->MaxValue;
    Half = E->Ruler()->LeftMarker()->Width() / 2;
    E->SetModalResult(mrCancel);
  });
  Free->ExecuteEditor();
  EXPECT_EQ(LeftMax, FormWidth - 6 - Half);
  EXPECT_EQ(FirstLineMax, FormWidth - 6 - Half);
}

// The window lays itself out at each resize: the ruler's bevel goes to the top of the ruler, below
// the bars that show, keeping its designed place across and length; the ruler and the rich edit
// take the form's width less its frame.
TEST_F(RichEditorTest, TheRulersBevelGoesAboveTheRuler) {
  auto* Free = new TqvDBRichEdit(Form.get());
  Free->SetParent(Form.get());
  ShowForm();
  LoadRich(Free, "{\\rtf1\\ansi texte\\par}");
  struct TPlace {
    int BevelLeft, BevelTop, BevelWidth, RulerTop, RulerHeight, RulerWidth, EditTop, EditWidth;
  };
  std::vector<TPlace> Places;
  int Designed = 0, FormWidth = 0;
  InEditor([&](TqvRichEditForm* E) {
    Designed = E->RulerBevel->Width();
    auto Take = [&] {
      Places.push_back({E->RulerBevel->Left(), E->RulerBevel->Top(), E->RulerBevel->Width(), E->Ruler()->Top(),
                        E->Ruler()->Height(), E->Ruler()->Width(), E->RichEdit()->Top(), E->RichEdit()->Width()});
    };
    E->SetWidth(E->Width() + 200);
    FormWidth = E->Width();
    Take();
    E->Toolbar1->Click();  // the tool bar hides
    Take();
    E->SetModalResult(mrCancel);
  });
  Free->ExecuteEditor();
  ASSERT_EQ(Places.size(), 2u);
  for (const TPlace& P : Places) {
    EXPECT_EQ(P.BevelLeft, 0);
    EXPECT_EQ(P.BevelWidth, Designed);
    EXPECT_EQ(P.RulerTop, P.BevelTop + 2);
    EXPECT_EQ(P.EditTop, P.RulerTop + P.RulerHeight);
    EXPECT_EQ(P.RulerWidth, FormWidth - 8);
    EXPECT_EQ(P.EditWidth, FormWidth - 8);
  }
  EXPECT_EQ(Places[0].BevelTop - Places[1].BevelTop, 24 + 2) << "up by the tool bar's height";
}

}  // namespace
