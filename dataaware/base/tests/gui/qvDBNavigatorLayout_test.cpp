// Tests of the navigator's button list: sizing and placing the buttons in rows and columns, the
// visible-button set, and the buttons read from and written back to a form description, custom
// buttons with their own click handlers among them.
#include "NavTestSupport.h"

#include "Filer.h"
#include "Qvdatsrc.h"
#include "Resources.h"

namespace {

// Fixture for the layout and streaming tests, which measure real controls parented to the form
// that DataFormTest supplies. A test builds a bar, changes one property and compares the button
// rectangles as a list, in button order and in the bar's own coordinates. The later tests use
// windows of their own and take only the dataset from the base.
class NavigatorLayout : public DataFormTest {
 protected:
  // The style and size are in place before the first button is added, so the buttons join a bar
  // that already knows its layout rule. They all get the same style because only their number
  // matters to the geometry. The form is the bar's owner, so the tests do not delete it.
  TqvDBNavigator* MakeNavigator(int Width, int Height, TqvNavAutoSizeStyle Sizing, int Buttons) {
    auto* Nav = new TqvDBNavigator(Form.get());
    Nav->SetParent(Form.get());
    Nav->SetAutosizeStyle(Sizing);
    Nav->SetBounds(4, 4, Width, Height);
    for (int i = 0; i < Buttons; ++i) Nav->Buttons()->AddButton(nbsFirst);
    return Nav;
  }
  // Hidden buttons are included, so the result has one entry for each button in the list. This
  // member hides the global function of the same name inside the tests, which is why they write
  // ::Bounds to build a rectangle.
  static std::vector<TRect> Bounds(TqvDBNavigator* Nav) {
    std::vector<TRect> Result;
    for (int i = 0; i < Nav->Buttons()->Count(); ++i) Result.push_back(Nav->Buttons()->Buttons(i)->BoundsRect());
    return Result;
  }
};

TEST_F(NavigatorLayout, SizedButtonsShareTheBarTheLeftoverGoingToTheFirst) {
  TqvDBNavigator* Nav = MakeNavigator(250, 18, asSizeNavButtons, 6);
  Nav->Buttons()->Arrange();
  // 250 / 6 is 41 with 4 left over, and the leftover is dealt out one pixel each: four buttons of
  // 42 and two of 41, 168 + 82 = 250.
  EXPECT_EQ(Bounds(Nav), (std::vector<TRect>{::Bounds(0, 0, 42, 18), ::Bounds(42, 0, 42, 18), ::Bounds(84, 0, 42, 18),
                                             ::Bounds(126, 0, 42, 18), ::Bounds(168, 0, 41, 18),
                                             ::Bounds(209, 0, 41, 18)}));
  // The bar keeps its size; a hidden button gives its room to the others.
  Nav->Buttons()->Buttons(5)->SetVisible(false);
  Nav->Buttons()->Arrange();
  EXPECT_EQ(Nav->Width(), 250);
  // Five buttons remain visible, and 250 / 5 leaves nothing over, so button 4 starts at 4 * 50 =
  // 200.
  EXPECT_EQ(Nav->Buttons()->Buttons(0)->Width(), 50);
  EXPECT_EQ(Nav->Buttons()->Buttons(4)->BoundsRect(), ::Bounds(200, 0, 50, 18));
}

TEST_F(NavigatorLayout, ALineBreakOnTheFirstButtonLeavesTheFirstRowEmpty) {
  TqvDBNavigator* Nav = MakeNavigator(90, 40, asSizeNavButtons, 3);
  // The break counts as a second row even with nothing before it: each row gets 40 / 2 = 20 of the
  // height, and the three buttons share 90 on the lower one. No Arrange call follows, so setting
  // the break must lay the bar out by itself.
  Nav->Buttons()->Buttons(0)->SetLineBreak(true);
  EXPECT_EQ(Bounds(Nav), (std::vector<TRect>{::Bounds(0, 20, 30, 20), ::Bounds(30, 20, 30, 20), ::Bounds(60, 20, 30, 20)}));
}

TEST_F(NavigatorLayout, ALineBreakOnTheLastButtonPutsItAloneOnTheNextRow) {
  TqvDBNavigator* Nav = MakeNavigator(90, 40, asSizeNavButtons, 3);
  // Two buttons stand before the break, so the width is 90 / 2 = 45. The last button keeps that 45
  // and does not stretch over its row.
  Nav->Buttons()->Buttons(2)->SetLineBreak(true);
  // Sized with the row before it, then placed on a row of its own.
  EXPECT_EQ(Bounds(Nav), (std::vector<TRect>{::Bounds(0, 0, 45, 20), ::Bounds(45, 0, 45, 20), ::Bounds(0, 20, 45, 20)}));
}

TEST_F(NavigatorLayout, ABarNarrowerThanItsFirstButtonMovesItDown) {
  // With asNone the buttons keep their 25 by 25 size. Neither fits in a width of 10, so each wraps
  // before it is placed, the first one included. The second ends at 75, below the bar's height of
  // 60: wrapping does not stop at the bottom edge.
  TqvDBNavigator* Nav = MakeNavigator(10, 60, asNone, 2);
  EXPECT_EQ(Bounds(Nav), (std::vector<TRect>{::Bounds(0, 25, 25, 25), ::Bounds(0, 50, 25, 25)}));
}

TEST_F(NavigatorLayout, VerticalBarsStackTheirButtonsInColumns) {
  TqvDBNavigator* Nav = MakeNavigator(30, 100, asSizeNavButtons, 4);
  // Turning the bar swaps the roles of the sides: the height is shared, 100 / 4 = 25, and each
  // button takes the full width of 30.
  Nav->SetLayout(nlVertical);
  EXPECT_EQ(Bounds(Nav), (std::vector<TRect>{::Bounds(0, 0, 30, 25), ::Bounds(0, 25, 30, 25), ::Bounds(0, 50, 30, 25),
                                             ::Bounds(0, 75, 30, 25)}));
  // In a vertical bar a line break starts a new column. Two columns halve the width to 15, and the
  // two buttons in each halve the height to 50.
  Nav->Buttons()->Buttons(2)->SetLineBreak(true);
  EXPECT_EQ(Bounds(Nav), (std::vector<TRect>{::Bounds(0, 0, 15, 50), ::Bounds(0, 50, 15, 50), ::Bounds(15, 0, 15, 50),
                                             ::Bounds(15, 50, 15, 50)}));
}

TEST_F(NavigatorLayout, TheBarFitsItsButtonsInsideItsBevels) {
  TqvDBNavigator* Nav = MakeNavigator(300, 27, asSizeNavigator, 0);
  // The bevel is set before the buttons exist, so their positions must start inside it, at 1, 1.
  Nav->SetBevelOuter(bvRaised);
  for (int i = 0; i < 3; ++i) Nav->Buttons()->AddButton(nbsNext);
  Nav->Buttons()->Arrange();
  EXPECT_EQ(Nav->GetBevelCount(), 1);
  EXPECT_EQ(Nav->Buttons()->Buttons(0)->BoundsRect(), ::Bounds(1, 1, 25, 25));
  // The bar shrinks from 300 to its three buttons of 25 plus one pixel of bevel on either side.
  // GetButtonsWidth leaves the bevels out, hence 75 and not 77.
  EXPECT_EQ(Nav->Width(), 1 + 1 + 75);
  EXPECT_EQ(Nav->Height(), 1 + 1 + 25);
  EXPECT_EQ(Nav->GetButtonsWidth(), 75);
}

TEST_F(NavigatorLayout, VisibleButtonsMakeTheDefaultsAndHideTheOthers) {
  TqvDBNavigator* Nav = MakeNavigator(400, 25, asSizeNavigator, 0);
  // The list is empty here, so this call first makes the 14 default buttons and then hides the 12
  // that were not asked for.
  Nav->SetVisibleButtons({nbsFirst, nbsLast});
  ASSERT_EQ(Nav->Buttons()->Count(), 14);
  EXPECT_EQ(Nav->Buttons()->GetVisibleCount(), 2);
  EXPECT_EQ(Nav->Buttons()->GetVisibleButton(0)->Style(), nbsFirst);
  EXPECT_EQ(Nav->Buttons()->GetVisibleButton(1)->Style(), nbsLast);
  // Hidden buttons take no room: nbsLast sits right after the first button, at 25, although other
  // buttons lie between them in the list.
  EXPECT_EQ(Nav->Buttons()->GetVisibleButton(1)->Left(), 25);
  // Every standard style has its button, hidden or not.
  TqvNavButtonStyles All;
  // The loop relies on the styles from nbsFirst to nbsRestoreBookmark having consecutive values.
  for (int Style = nbsFirst; Style <= nbsRestoreBookmark; ++Style) All.Include(TqvNavButtonStyle(Style));
  EXPECT_EQ(Nav->GetVisibleButtons(), All);
  // A style without a button gets one at its place.
  Nav->SetVisibleButtons({nbsFirst, nbsLocateDialog});
  EXPECT_EQ(Nav->Buttons()->Count(), 15);
  EXPECT_EQ(Nav->Buttons()->GetVisibleButton(1)->Style(), nbsLocateDialog);
  // Two numberings meet here: the button is number 1 among the visible ones, but number 14 in the
  // whole list, where hidden buttons count too.
  EXPECT_EQ(Nav->Buttons()->GetVisibleButton(1)->GetIndex(), 14);
}

TEST_F(NavigatorLayout, SettingAnIndexMovesTheButton) {
  TqvDBNavigator* Nav = MakeNavigator(400, 25, asSizeNavigator, 0);
  TqvNavButton* A = Nav->Buttons()->AddButton(nbsFirst);
  TqvNavButton* B = Nav->Buttons()->AddButton(nbsPrior);
  TqvNavButton* C = Nav->Buttons()->AddButton(nbsNext);
  // The others keep their order and move up by one, and the positions follow without a call to
  // Arrange: B, now third, stands at 2 * 25.
  C->SetIndex(0);
  EXPECT_EQ(Nav->Buttons()->Buttons(0), C);
  EXPECT_EQ(Nav->Buttons()->Buttons(1), A);
  EXPECT_EQ(Nav->Buttons()->Buttons(2), B);
  EXPECT_EQ(C->Left(), 0);
  EXPECT_EQ(B->Left(), 50);
}

// A window of the program's kind: a navigator with standard and custom buttons, the custom ones
// bound to the window's handlers by name.
class TNavForm : public TForm {
  // The class information lets a description name this class; the handler and field tables below
  // the class add the names that the reader looks up.
  VELBOR_DECLARE_CLASS(TNavForm, TForm)
 public:
  explicit TNavForm(TComponent* AOwner) : TForm(AOwner) {}
  // Filled by the reader when the description holds a component of this name, and null until then.
  // A window built in code leaves it null unless it is assigned.
  TqvDBNavigator* DBNavigator = nullptr;
  int Plus = 0;
  int Minus = 0;
  void DBNavigatorPlusClick(TObject*) { ++Plus; }
  void DBNavigatorMinusClick(TObject*) { ++Minus; }
};
VELBOR_IMPLEMENT_CLASS(TNavForm)
VELBOR_HANDLERS(TNavForm, VELBOR_HANDLER(DBNavigatorPlusClick), VELBOR_HANDLER(DBNavigatorMinusClick))
VELBOR_FIELDS(TNavForm, VELBOR_FIELD(DBNavigator))

TqvNavButton* AddNamed(TqvDBNavigator* Nav, TqvNavButtonStyle Style, const char* Name) {
  // The name is what identifies the button in the written text and what FindComponent looks for
  // later.
  TqvNavButton* Button = Nav->Buttons()->AddButton(Style);
  Button->SetName(Name);
  return Button;
}

TEST_F(NavigatorLayout, ButtonsAreReadFromAndWrittenBackToAFormDescription) {
  RegisterClass(TNavForm::StaticClass());
  TFormPtr<TNavForm> Original(CreateForm<TNavForm>(nullptr));
  Original->SetName("frmDictionnaire");
  auto* Source = new TqvDataSource(Original.get());
  Source->SetName("dsTable");
  auto* Nav = new TqvDBNavigator(Original.get());
  Nav->SetName("DBNavigator");
  Nav->SetParent(Original.get());
  Nav->SetBounds(8, 120, 300, 26);
  Nav->SetAutosizeStyle(asSizeNavButtons);
  Nav->SetFlat(false);
  Nav->RepeatInterval()->InitialDelay = 5000;
  // Only the link is tested, so the source has no dataset yet. The link is written as the
  // component's name, which the reader must resolve within the new window.
  Nav->SetDataSource(Source);
  AddNamed(Nav, nbsFirst, "DBNavigatorFirst")->Hint = "Aller au premier enregistrement";
  AddNamed(Nav, nbsPrior, "DBNavigatorPrior");
  TqvNavButton* Plus = AddNamed(Nav, nbsCustom, "DBNavigatorPlus");
  Plus->SetCaption("+");
  Plus->SetShowText(true);
  Plus->Font()->SetStyle({fsBold});
  // A negative height gives the size of the characters themselves, without the internal leading of
  // the font's cell.
  Plus->Font()->SetHeight(-24);
  Plus->Hint = "Insérer un nouvel enregistrement"_a;
  // The event holds an object and a method, but the text can only hold the method's name. Reading
  // it back must bind that name to the new window, not to this one.
  Plus->OnClick = TNotifyEvent(Original.get(), &TNavForm::DBNavigatorPlusClick);
  TqvNavButton* Minus = AddNamed(Nav, nbsCustom, "DBNavigatorMinus");
  Minus->SetCaption("-");
  Minus->SetShowText(true);
  Minus->OnClick = TNotifyEvent(Original.get(), &TNavForm::DBNavigatorMinusClick);
  AddNamed(Nav, nbsDelete, "DBNavigatorDelete")->SetLineBreak(true);
  AddNamed(Nav, nbsPost, "DBNavigatorPost");
  String Text = WriteComponentToText(Original.get());
  // Each sample starts and ends with a line break and carries its exact indentation, so it matches
  // a whole line at the right depth: two spaces more per level, with the buttons inside the
  // navigator and their properties inside them.
  for (const char* Line : {"\r\n  object DBNavigator: TqvDBNavigator\r\n", "\r\n    object DBNavigatorFirst: TqvNavButton\r\n",
                           "\r\n    object DBNavigatorPlus: TqvNavButton\r\n", "\r\n      Style = nbsCustom\r\n",
                           "\r\n      OnClick = DBNavigatorPlusClick\r\n", "\r\n      OnClick = DBNavigatorMinusClick\r\n",
                           "\r\n      LineBreak = True\r\n", "\r\n    DataSource = dsTable\r\n",
                           "\r\n    RepeatInterval.InitialDelay = 5000\r\n", "\r\n    AutosizeStyle = asSizeNavButtons\r\n"}) {
    EXPECT_NE(Text.find(Line), String::npos) << Line << Text;
  }
  // The first window goes before the copy is read, so nothing in the copy can depend on its
  // components or handlers.
  Original.reset();

  TFormPtr<TNavForm> Copy(CreateForm<TNavForm>(nullptr));
  ReadComponentFromText(Copy.get(), Text, "frmDictionnaire");
  ASSERT_NE(Copy->DBNavigator, nullptr);
  TqvDBNavigator* Read = Copy->DBNavigator;
  EXPECT_EQ(Read->DataSource(), Copy->FindComponent("dsTable"));
  EXPECT_FALSE(Read->Flat());
  EXPECT_EQ(Read->RepeatInterval()->InitialDelay, 5000);
  // The order in which the buttons were added, which the text must preserve.
  const TqvNavButtonStyle Styles[] = {nbsFirst, nbsPrior, nbsCustom, nbsCustom, nbsDelete, nbsPost};
  ASSERT_EQ(Read->Buttons()->Count(), 6);
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    TqvNavButton* Button = Read->Buttons()->Buttons(i);
    EXPECT_EQ(Button->Style(), Styles[i]);
    EXPECT_EQ(Button->Owner(), Copy.get());
    // Flat was set on the bar, not on the buttons, so this shows that the bar's setting reaches
    // them after reading too.
    EXPECT_FALSE(Button->Flat());
    // Standard buttons take their glyph; custom ones have none.
    EXPECT_EQ(qvIsNavImageList(Button->ImageList()), Styles[i] != nbsCustom);
    EXPECT_EQ(Button->GetImageIndex(), -1);
  }
  auto* ReadPlus = static_cast<TqvNavButton*>(Copy->FindComponent("DBNavigatorPlus"));
  EXPECT_EQ(ReadPlus->Caption(), "+");
  EXPECT_TRUE(ReadPlus->ShowText());
  EXPECT_EQ(ReadPlus->Font()->Height(), -24);
  EXPECT_EQ(ReadPlus->Hint, "Insérer un nouvel enregistrement"_a);
  EXPECT_EQ(Read->Buttons()->Buttons(0)->Hint, "Aller au premier enregistrement");
  EXPECT_TRUE(Read->Buttons()->Buttons(4)->LineBreak());
  // Writing the copy must give the same text again, which also covers the written properties that
  // are not compared one by one above.
  EXPECT_EQ(WriteComponentToText(Copy.get()), Text);

  // The read window works: its custom buttons call its handlers, its standard ones move the data.
  static_cast<TDataSource*>(Copy->FindComponent("dsTable"))->SetDataSet(DataSet.get());
  Copy->SetBounds(100, 100, 420, 200);
  Copy->Show();
  Activate(Copy.get());
  ClickControl(ReadPlus);
  ClickControl(static_cast<TControl*>(Copy->FindComponent("DBNavigatorMinus")));
  // The counters belong to the copy, so each handler was bound to the window that was read, and to
  // the right button.
  EXPECT_EQ(Copy->Plus, 1);
  EXPECT_EQ(Copy->Minus, 1);
  DataSet->Last();
  // Button 1 is nbsPrior, so from the last record, 25, it moves to 24.
  ClickControl(Read->Buttons()->Buttons(1));
  EXPECT_EQ(Code(), 24);
}

// A record window's bar: a standard button and a custom one.
const char* const ZoneDescription =
    "object frmZone: TNavForm\r\n"
    "  object dsZone: TqvDataSource\r\n"
    "  end\r\n"
    "  object DBNavigator: TqvDBNavigator\r\n"
    "    Left = 4\r\n"
    "    Top = 4\r\n"
    "    Width = 100\r\n"
    "    Height = 25\r\n"
    "    DataSource = dsZone\r\n"
    "    AutosizeStyle = asSizeNavButtons\r\n"
    "    object DBNavigatorNext: TqvNavButton\r\n"
    "      Style = nbsNext\r\n"
    "      Hint = 'Aller à l''enregistrement suivant'\r\n"
    "    end\r\n"
    "    object DBNavigatorPlus: TqvNavButton\r\n"
    "      Style = nbsCustom\r\n"
    "      Caption = '+'\r\n"
    "      ShowText = True\r\n"
    "      OnClick = DBNavigatorPlusClick\r\n"
    "    end\r\n"
    "  end\r\n"
    "end\r\n"_a;

TEST_F(NavigatorLayout, AHandWrittenDescriptionGivesItsButtons) {
  RegisterClass(TNavForm::StaticClass());
  TFormPtr<TNavForm> Read(CreateForm<TNavForm>(nullptr));
  ReadComponentFromText(Read.get(), ZoneDescription, "frmZone");
  static_cast<TDataSource*>(Read->FindComponent("dsZone"))->SetDataSet(DataSet.get());
  TqvDBNavigator* Nav = Read->DBNavigator;
  ASSERT_EQ(Nav->Buttons()->Count(), 2);
  TqvNavButton* Next = Nav->Buttons()->Buttons(0);
  // A quote inside a quoted string is doubled in the description and comes back as one.
  EXPECT_EQ(Next->Hint, "Aller à l'enregistrement suivant"_a);
  // The glyph list holds two images per style: 2 * style for the enabled button and the one after
  // it for the disabled button.
  EXPECT_EQ(Next->PaintImageIndex(), 2 * nbsNext);
  // The dataset stands on the first of several records, so there is one to move to; the click
  // below takes it from 1 to 2.
  EXPECT_TRUE(Next->Enabled());
  // Sized to the bar: two buttons of 50.
  EXPECT_EQ(Nav->Buttons()->Buttons(1)->BoundsRect(), ::Bounds(50, 0, 50, 25));
  Read->SetBounds(100, 100, 300, 120);
  Read->Show();
  Activate(Read.get());
  ClickControl(Next);
  EXPECT_EQ(Code(), 2);
  ClickControl(Nav->Buttons()->Buttons(1));
  EXPECT_EQ(Read->Plus, 1);
}

// The shared glyphs are read from the resources when a bar first paints, not while its form is
// read: a bar that never shows costs nothing. Painted then, a button shows its glyph as a list
// filled at once draws it.
TEST_F(NavigatorLayout, TheGlyphsAreReadWhenABarFirstPaints) {
  RegisterClass(TNavForm::StaticClass());
  // This must come before the form is read, because the buttons take their list then. Without it,
  // a bar painted by an earlier test would have filled the shared list, and the check for deferred
  // images would fail.
  delete qvNavImageList();  // a new list, as when the program starts
  TFormPtr<TNavForm> Read(CreateForm<TNavForm>(nullptr));
  ReadComponentFromText(Read.get(), ZoneDescription, "frmZone");
  static_cast<TDataSource*>(Read->FindComponent("dsZone"))->SetDataSet(DataSet.get());
  TqvDBNavigator* Nav = Read->DBNavigator;
  TqvNavButton* Next = Nav->Buttons()->Buttons(0);
  ASSERT_TRUE(qvIsNavImageList(Next->ImageList()));
  // The button already has its list although no image was loaded, so having a list does not mean
  // that its pictures are there.
  EXPECT_TRUE(Next->ImageList()->ImagesDeferred());
  Read->SetBounds(100, 100, 300, 120);
  Read->Show();
  ASSERT_TRUE(Painted(Read.get()));
  EXPECT_FALSE(Next->ImageList()->ImagesDeferred());

  // The reference picture does not use the shared list: the glyph is loaded straight from its
  // resource and masked by its own transparent colour.
  TImageList Filled(nullptr, 18, 18);
  TBitmap Glyph;
  Glyph.LoadFromResourceName(MainInstance(), "QV_DBN_NEXT_ENABLED");
  ASSERT_EQ(Filled.AddMasked(&Glyph, Glyph.TransparentColor()), 0);
  TBitmap Expected;
  Expected.SetPixelFormat(pf24bit);
  Expected.SetSize(18, 18);
  // The masked pixels let the background through, so it must have the bar's colour, as the
  // button's face does, for the comparison to match.
  Expected.Canvas()->Brush()->SetColor(Nav->Color());
  Expected.Canvas()->FillRect(::Rect(0, 0, 18, 18));
  Filled.Draw(Expected.Canvas(), 0, 0, 0, true);
  TPixelArea Want = CapturePicture(Expected.Canvas()->Handle(), ::Rect(0, 0, 18, 18));
  // Somewhere on the button's face, the glyph whole.
  TPixelArea Face = CaptureArea(Read.get(), ::Bounds(Nav->Left() + Next->Left(), Nav->Top() + Next->Top(),
                                                      Next->Width(), Next->Height()));
  // An 18 by 18 window slides over the face until every pixel matches, so the test does not depend
  // on the exact offset of the glyph. On a face of 50 by 25 that is at most 33 * 8 = 264 places.
  bool Found = false;
  for (int Y = 0; Y + 18 <= Face.Height && !Found; ++Y)
    for (int X = 0; X + 18 <= Face.Width && !Found; ++X) {
      Found = true;
      // The index i runs through the glyph row by row: i = 40 is column 4 of row 2. The first
      // difference ends the try at this place.
      for (int i = 0; i < 18 * 18 && Found; ++i) Found = Face.At(X + i % 18, Y + i / 18) == Want.Pixels[std::size_t(i)];
    }
  EXPECT_TRUE(Found) << "the glyph is not on the button";
}

}  // namespace
