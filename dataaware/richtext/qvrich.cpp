// This file implements the rich-text editor window (TqvRichEditForm), the control's operation that
// opens it (ExecuteEditor), the copy of content between two rich edits and the page-setup dialog.
#include "qvrich.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "FileUtils.h"
#include "FloatFormat.h"
#include "StrUtils.h"
#include "Format.h"
#include "ScopeGuard.h"

#include "Colors.h"
#include "Dialogs.h"
#include "Printers.h"

#include "Qvintl.h"
#include "qvRichServices.h"
#include "qvRuler.h"
#include "qvTrackIcon.h"
#include "qvriched.h"

// ExecuteEditor builds a modal window around a second rich edit of the control's own class, and
// the window's handlers act on that copy, so the control keeps its content until the user
// confirms. FormShow brings the content in with CopyRichContent, trims the menus and bars to the
// editor's options and lays them out. The commands change the copy, and UpdateControls then reads
// the selection back into the buttons and combos. FormCloseQuery settles the modal result, and on
// mrOk ExecuteEditor writes a modified text back to the field or the control. Attach must come
// before ShowModal, because the handlers reach the control, the copy and the ruler through the
// pointers it sets.
VELBOR_IMPLEMENT_CLASS(TqvRichEditForm)
VELBOR_HANDLERS(TqvRichEditForm, VELBOR_HANDLER(FormCreate), VELBOR_HANDLER(FormDestroy), VELBOR_HANDLER(FormShow),
                VELBOR_HANDLER(FormClose), VELBOR_HANDLER(FormCloseQuery), VELBOR_HANDLER(FormResize),
                VELBOR_HANDLER(FormKeyPress), VELBOR_HANDLER(FormKeyUp), VELBOR_HANDLER(RichEdit1SelectionChange),
                VELBOR_HANDLER(FontNameComboDropDown), VELBOR_HANDLER(FontNameComboCloseUp),
                VELBOR_HANDLER(FontSizeComboCloseUp), VELBOR_HANDLER(BoldButtonMouseDown),
                VELBOR_HANDLER(BoldButtonClick), VELBOR_HANDLER(ItalicButtonClick),
                VELBOR_HANDLER(UnderlineButtonClick), VELBOR_HANDLER(AlignButtonClick),
                VELBOR_HANDLER(JustifyButtonClick), VELBOR_HANDLER(BulletButtonClick),
                VELBOR_HANDLER(BulletStyle1Click), VELBOR_HANDLER(HighlightButtonClick),
                VELBOR_HANDLER(ColorButtonClick), VELBOR_HANDLER(UndoClick), VELBOR_HANDLER(RedoClick),
                VELBOR_HANDLER(CutClick), VELBOR_HANDLER(CopyClick), VELBOR_HANDLER(PasteClick),
                VELBOR_HANDLER(ClearClick), VELBOR_HANDLER(SelectAllClick), VELBOR_HANDLER(FindClick),
                VELBOR_HANDLER(FindNextClick), VELBOR_HANDLER(ReplaceClick), VELBOR_HANDLER(FontClick),
                VELBOR_HANDLER(ParagraphClick), VELBOR_HANDLER(TabsClick), VELBOR_HANDLER(InsertObjectClick),
                VELBOR_HANDLER(SpellCheckClick), VELBOR_HANDLER(NewClick), VELBOR_HANDLER(LoadClick),
                VELBOR_HANDLER(SaveAsClick), VELBOR_HANDLER(SaveExitClick), VELBOR_HANDLER(PrintClick),
                VELBOR_HANDLER(PageSetupClick), VELBOR_HANDLER(ExitClick), VELBOR_HANDLER(ToolbarClick),
                VELBOR_HANDLER(FormatBarClick), VELBOR_HANDLER(StatusBarClick), VELBOR_HANDLER(RulerClick))
VELBOR_FIELDS(TqvRichEditForm, VELBOR_FIELD(ToolBarBevel), VELBOR_FIELD(FormatBarBevel), VELBOR_FIELD(RulerBevel),
              VELBOR_FIELD(StatusBar), VELBOR_FIELD(Toolbar), VELBOR_FIELD(NewButton), VELBOR_FIELD(LoadButton1),
              VELBOR_FIELD(SaveAsButton), VELBOR_FIELD(PrintButton), VELBOR_FIELD(FindButton),
              VELBOR_FIELD(SpellButton), VELBOR_FIELD(CutButton), VELBOR_FIELD(CopyButton), VELBOR_FIELD(PasteButton),
              VELBOR_FIELD(UndoButton), VELBOR_FIELD(RedoButton), VELBOR_FIELD(Bevel1), VELBOR_FIELD(ToolbarBevel1),
              VELBOR_FIELD(Bevel2), VELBOR_FIELD(UserButtonBevel), VELBOR_FIELD(FormatBar),
              VELBOR_FIELD(FontNameCombo), VELBOR_FIELD(FontSizeCombo), VELBOR_FIELD(BoldButton),
              VELBOR_FIELD(ItalicButton), VELBOR_FIELD(UnderlineButton), VELBOR_FIELD(ColorButton),
              VELBOR_FIELD(LeftButton), VELBOR_FIELD(CenterButton), VELBOR_FIELD(RightButton),
              VELBOR_FIELD(JustifyButton), VELBOR_FIELD(BulletButton), VELBOR_FIELD(HighlightButton),
              VELBOR_FIELD(Bevel3), VELBOR_FIELD(Bevel4), VELBOR_FIELD(MainMenu1), VELBOR_FIELD(File1),
              VELBOR_FIELD(Load1), VELBOR_FIELD(SaveAs1), VELBOR_FIELD(SaveExit1), VELBOR_FIELD(FileSep1),
              VELBOR_FIELD(Print1), VELBOR_FIELD(PageSetup1), VELBOR_FIELD(FileSep2), VELBOR_FIELD(Exit1),
              VELBOR_FIELD(Edit1), VELBOR_FIELD(Undo1), VELBOR_FIELD(Redo1), VELBOR_FIELD(EditSep1),
              VELBOR_FIELD(Cut1), VELBOR_FIELD(Copy1), VELBOR_FIELD(Paste1), VELBOR_FIELD(Clear1),
              VELBOR_FIELD(SelectAll1), VELBOR_FIELD(EditSep2), VELBOR_FIELD(Find1), VELBOR_FIELD(FindNext1),
              VELBOR_FIELD(Replace1), VELBOR_FIELD(View1), VELBOR_FIELD(Toolbar1), VELBOR_FIELD(FormatBar1),
              VELBOR_FIELD(StatusBar1), VELBOR_FIELD(Ruler1), VELBOR_FIELD(OptionsSep), VELBOR_FIELD(Options1),
              VELBOR_FIELD(Insert1), VELBOR_FIELD(DateandTime1), VELBOR_FIELD(InsertObject1), VELBOR_FIELD(Format1),
              VELBOR_FIELD(Font1), VELBOR_FIELD(BulletStyle1), VELBOR_FIELD(Paragraph1), VELBOR_FIELD(Tabs1),
              VELBOR_FIELD(Help1), VELBOR_FIELD(Tools1), VELBOR_FIELD(Spelling1), VELBOR_FIELD(PopupMenu1),
              VELBOR_FIELD(PrintDialog1), VELBOR_FIELD(OpenDialog1), VELBOR_FIELD(SaveDialog1),
              VELBOR_FIELD(ImageList1))

VELBOR_IMPLEMENT_CLASS(TqvPageSetupDialog)

namespace {

// The description makes its components by class name.
struct TEditorClassRegistration {
  // Runs during static initialisation, through the object declared with the type, so the classes
  // are registered before ExecuteEditor can create the window. A component class newly used in the
  // window's description has to be registered too, here or elsewhere.
  TEditorClassRegistration() {
    for (TClass Class : {TBevel::StaticClass(), TPanel::StaticClass(), TSpeedButton::StaticClass(),
                         TComboBox::StaticClass(), TStatusBar::StaticClass(), TMainMenu::StaticClass(),
                         TMenuItem::StaticClass(), TPopupMenu::StaticClass(), TPrintDialog::StaticClass(),
                         TOpenDialog::StaticClass(), TSaveDialog::StaticClass(), TImageList::StaticClass()})
      RegisterClass(Class);
  }
} EditorClassRegistration;

// Twips of a font size in points, and back (half points kept: 10.5 points is 210 twips).
int PointsToTwips(double Points) { return int(std::lround(Points * 20)); }
// Whole points print without decimals: 240 twips give "12". Otherwise the value is rounded to the
// nearest half point: 210 gives 21 / 2 = 10.5, and 205 gives 20.5, rounded to 21, so 10.5 as well.
// UpdateControls looks this text up among the size combo's items, so its form has to match theirs.
String TwipsToPoints(int Twips) {
  if (Twips % 20 == 0) return IntToStr(Twips / 20);
  return FloatToStr(std::round(Twips / 10.0) / 2);
}

// A menu caption without its "&" marks ("&&" is one "&").
String WithoutAccelerators(const String& Caption) {
  String Text;
  for (std::size_t i = 0; i < Caption.size(); ++i) {
    // Skipping the mark and copying the next character handles both cases: "&Red" gives "Red" and
    // "A && B" gives "A & B". A lone "&" at the very end has nothing after it and is kept.
    if (Caption[i] == '&' && i + 1 < Caption.size()) ++i;
    Text += Caption[i];
  }
  return Text;
}

// Reads the right edge of Before as it stands now, so a row has to be placed from left to right:
// moving a control later does not move those placed after it.
void PlaceAfter(TControl* Control, const TControl* Before, int Gap) { Control->SetLeft(Before->Left() + Before->Width() + Gap); }

}  // namespace

// --- Content copy -----------------------------------------------------------------------------

void CopyRichContent(TqvCustomRichEdit* Source, TqvCustomRichEdit* Target) {
  // The cursor and the source's loading flag are both put back by the guard, on the early returns
  // below and on an exception too. The flag goes back to its former value rather than to false, so
  // a copy started during a load does not end that load's mark.
  TCursor SavedCursor = Screen->Cursor();
  Screen->SetCursor(crHourGlass);
  bool SavedLoading = Source->FLoading;
  Source->FLoading = true;
  TScopeGuard Restore([&] {
    Source->FLoading = SavedLoading;
    Screen->SetCursor(SavedCursor);
  });
  // A source bound to a field may not have read it yet. A data-aware target then reads the field
  // directly and the copy is done; for another target the source is loaded first and copied below
  // like an unbound one.
  if (Source->GetField() != nullptr && !Source->IsDataLoaded()) {
    if (auto* DBTarget = dynamic_cast<TqvDBRichEdit*>(Target)) {
      DBTarget->LoadFromField(Source->GetField());
      return;
    }
    Source->LoadFromDataField();
  }
  // With CopyThroughFile at 1 the content goes through a temporary file instead of memory. If no
  // file name can be made, the user is told and the target stays as it was.
  if (Source->CopyThroughFile == 1) {
    String TempFile;
    if (!Source->CreateTempFileName(TempFile)) {
      MessageDlg("Fail to create temporary file.", mtError, {mbOK}, 0);
      return;
    }
    // Declared once the name exists and before the file is written, so the file is removed after
    // the load and also when saving or loading throws.
    TScopeGuard Delete([&] { DeleteFileA(TempFile.c_str()); });
    Source->GetRichLines()->SaveToFile(TempFile);
    Target->GetRichLines()->LoadFromFile(TempFile);
    return;
  }
  TqvRichMemoryStream Content;
  Source->GetRichLines()->SaveToStream(&Content);
  // Saving leaves the stream at its end; without going back to the start the target would find
  // nothing to read.
  Content.SetPosition(0);
  int TargetMax = Target->MaxLength();
  // When the source has a length limit, the target gets one character more for the time of the
  // load: a target limited to 100 takes 101. The guard then restores the limit the target had,
  // whether or not it was raised.
  if (Source->MaxLength() > 0) Target->SetMaxLength(TargetMax + 1);
  TScopeGuard RestoreMax([&] { Target->SetMaxLength(TargetMax); });
  Target->LoadContent(&Content);
}

// --- Opening the editor -----------------------------------------------------------------------

bool TqvCustomRichEdit::ExecuteEditor() {
  // Guards run in reverse order of declaration, and the clean-up relies on it: FreeRuler, declared
  // later, detaches the window and deletes the ruler and markers first, then Done clears the
  // editor and frees the window. The editor is created with the window as owner, while the ruler
  // and markers have this control as owner and are deleted by hand.
  TqvRichEditForm* Form = CreateForm<TqvRichEditForm>(Application);
  FEditorForm = Form;
  TCursor SavedCursor = Screen->Cursor();
  TqvCustomRichEdit* Editor = nullptr;
  TScopeGuard Done([&] {
    FEditorRichEdit = nullptr;
    FEditorForm = nullptr;
    Screen->SetCursor(SavedCursor);
    // The handle is tested first so that clearing the text does not touch an editor that has no
    // window of its own, as on the early return below.
    if (Editor && Editor->HandleAllocated()) Editor->GetRichLines()->Clear();
    Form->Free();
  });
  Screen->SetCursor(crHourGlass);
  LoadFromDataField();

  // The ruler and its markers.
  auto* Ruler = new TqvRulerPanel(this);
  Ruler->SetParent(Form);
  Ruler->SetTop(Form->FormatBar->Top() + Form->FormatBar->Height() + 10);
  Ruler->SetHeight(Form->PixelsPerInch < 97 ? 25 : 27);
  Ruler->SetAlign(alTop);
  Ruler->SetAlign(alNone);
  Ruler->SetBevelOuter(bvNone);
  Ruler->SetCaption(String());
  Ruler->UpdateRulerRect();
  auto* LeftMarker = new TqvTrackIcon(this);
  auto* RightMarker = new TqvTrackIcon(this);
  auto* FirstLineMarker = new TqvTrackIcon(this);
  TScopeGuard FreeRuler([&] {
    // The window forgets the ruler and the editor before they go: freeing the window realigns
    // and resizes what is left of it.
    Form->Attach(nullptr, nullptr, nullptr);
    if (Editor) Editor->OnSelectionChange = nullptr;
    delete LeftMarker;
    delete RightMarker;
    delete FirstLineMarker;
    delete Ruler;
  });
  for (TqvTrackIcon* Marker : {LeftMarker, RightMarker, FirstLineMarker}) Marker->SetParent(Ruler);
  // The bitmaps come before the placing further down, because a marker takes its size from its
  // bitmap and the positions are reckoned from that size.
  LeftMarker->SetBitmapName("qvRulerUp");
  RightMarker->SetBitmapName("qvRulerUp");
  FirstLineMarker->SetBitmapName("qvRulerDown");
  Ruler->SetMarkers(LeftMarker, RightMarker, FirstLineMarker);

  // The editor's rich edit: of the control's own class.
  Editor = dynamic_cast<TqvCustomRichEdit*>(ClassType()->Create(Form));
  // If the control's class yields no rich edit, the window is not shown. Both guards allow for a
  // null Editor, so the ruler, the markers and the window are still freed.
  if (Editor == nullptr) return false;
  FEditorRichEdit = Editor;
  Ruler->SetRichEdit(Editor);
  if (UsesPrinterWidth()) Ruler->SetPrinterWidth(this);
  else Ruler->SetWidth(Form->Width());
  Ruler->UpdateRulerRect();
  TRect Strip = Ruler->RulerRect();
  // Half a marker's width, taken off so that the middle of the marker, not its left edge, stands
  // on the strip's edge. With a strip from 10 to 500 and a marker 9 wide, W is 4 and Left runs
  // from 6 to 496.
  int W = LeftMarker->Width() / 2;
  LeftMarker->SetBounds(Strip.Left - W, Strip.Bottom - LeftMarker->Height() + 4, LeftMarker->Width(), LeftMarker->Height());
  RightMarker->SetBounds(Strip.Right - W, Strip.Bottom - RightMarker->Height() + 4, RightMarker->Width(), RightMarker->Height());
  FirstLineMarker->SetBounds(Strip.Left - W + 10, Strip.Top - 2, FirstLineMarker->Width(), FirstLineMarker->Height());
  for (TqvTrackIcon* Marker : {LeftMarker, RightMarker, FirstLineMarker}) {
    Marker->MinValue = Strip.Left - W;
    Marker->MaxValue = Strip.Right - W;
    Marker->OnEndDrag = TNotifyEvent(Ruler, &TqvRulerPanel::MarkerDragged);
  }

  // The copy takes over the control's settings, handlers and print set-up so that text wraps,
  // prints and reacts in the window as it does in the control. A new property of the control that
  // affects editing has to be carried over here as well.
  Editor->SetOleOptions(OleOptions());
  Editor->SetWordWrap(WordWrap());
  Editor->SetFont(Font());
  Editor->SetParent(Form);
  Editor->DefAttributes()->Assign(Font());
  Editor->SetPrintHeader(PrintHeader());
  Editor->SetPrintFooter(PrintFooter());
  Editor->OnPrintHeader = OnPrintHeader;
  Editor->OnPrintFooter = OnPrintFooter;
  Editor->MeasurementUnits = MeasurementUnits;
  Editor->OnInitDialog = OnInitDialog;
  Editor->SetPrintMargins(PrintMargins());
  Editor->SetEditWidth(EditWidth());
  Editor->SetPrintPageSize(PrintPageSize());
  Editor->HighlightColor = HighlightColor;
  Editor->SetMaxLength(MaxLength());
  Editor->SetAutoURLDetect(AutoURLDetect());
  Editor->OnURLOpen = OnURLOpen;
  Editor->SetScrollBars(ssVertical);
  Editor->SetBounds(0, Ruler->Height() + 62, 595, 330);
  Editor->SetHideSelection(false);
  Editor->SetTabOrder(3);
  Editor->WantTabs = true;
  Editor->WantReturns = true;
  // Connected before Attach below, so a selection change may reach the window while it has no
  // editor yet; UpdateControls returns at once in that case.
  Editor->OnSelectionChange = TNotifyEvent(Form, &TqvRichEditForm::RichEdit1SelectionChange);
  Editor->PopupOptions = TqvRichEditPopupOptions::FromBits(910);
  Editor->SetCaption("Edit Rich Text");
  Editor->SetName("RichEdit1");
  if (EditorOptions.Contains(reoUseBackColor)) Editor->SetColor(Color());
  if (Editor->UsesPrinterWidth() && Editor->FontDialogComponent())
    Editor->FontDialogComponent()->Options.Include(fdWysiwyg);
  // At design time the window offers its options whatever the control has chosen, and the text can
  // be edited even if the control is read-only. This is why ReadOnly asks the copy and not the
  // control.
  if (qvrich::IsDesigning(this)) {
    Editor->EditorOptions = TqvRichEditOptions::FromBits(0xFFFF);
    Editor->TCustomRichEdit::SetReadOnly(false);
  } else {
    Editor->EditorOptions = EditorOptions;
    Editor->TCustomRichEdit::SetReadOnly(GetReadOnly());
  }
  Editor->SetSelStart(SelStart());

  Form->SetActiveControl(Editor);
  Form->SetCaption(EditorCaption);
  // From here on the handlers have their objects. It comes before the size changes below, which
  // can raise FormResize, and before ShowModal, which raises FormShow.
  Form->Attach(this, Editor, Ruler);

  // A width or height of 0 keeps the designed size, and a left or top of 0 or less centres the
  // window in the work area. FormShow will enlarge the window for the screen's resolution, so
  // centring reckons with the enlarged size: 600 wide at 120 pixels per inch becomes 750, which in
  // a work area 1920 wide gives an offset of 585.
  if (FEditorPosition->Width > 0) Form->SetWidth(FEditorPosition->Width);
  if (FEditorPosition->Height > 0) Form->SetHeight(FEditorPosition->Height);
  TRect Work;
  qvrich::GetWorkArea(Work);
  int Ppi = Screen->PixelsPerInch();
  int Left = FEditorPosition->Left > 0 ? FEditorPosition->Left : Work.Left + (Work.Width() - Form->Width() * Ppi / 96) / 2;
  int Top = FEditorPosition->Top > 0 ? FEditorPosition->Top : Work.Top + (Work.Height() - Form->Height() * Ppi / 96) / 2;
  Form->SetBounds(Left, Top, Form->Width(), Form->Height());

  DoCreateDialog(Form);
  bool Confirmed = Form->ShowModal() == mrOk;
  if (Confirmed) {
    // FormShow clears the modified flag after loading, so it stands for changes made in the
    // window. Without changes nothing is written and the control is not marked as modified.
    if (Editor->Modified()) {
      EditModified();
      // A blob field takes the formatted content through a stream, rewound before it is read.
      // Another kind of field takes plain text, and then only if the data link is in edit mode
      // once EditModified has run. With no field the content is copied into the control itself.
      if (auto* Blob = dynamic_cast<TBlobField*>(GetField())) {
        TqvRichMemoryStream Content;
        Editor->SaveContent(&Content);
        Content.SetPosition(0);
        Blob->LoadFromStream(&Content);
      } else if (TField* Field = GetField()) {
        // Any other field takes the text: what the window showed as text is what it stores.
        auto* DB = dynamic_cast<TqvDBRichEdit*>(this);
        if (DB && DB->DataLink()->Editing()) Field->SetAsString(Editor->Text());
      } else {
        CopyRichContent(Editor, this);
      }
      DoCloseDialog(Form);
      SetModified(true);
    } else {
      DoCloseDialog(Form);
    }
    // Margins and page size are no part of the text and do not set its modified flag, so they are
    // taken over on each confirmed exit, even when the text is unchanged. On a cancel they are not
    // taken over.
    SetPrintMargins(Editor->PrintMargins());
    SetPrintPageSize(Editor->PrintPageSize());
  } else {
    DoCloseDialog(Form);
  }
  return Confirmed;
}

// --- The window -------------------------------------------------------------------------------

void TqvRichEditForm::Attach(TqvCustomRichEdit* Control, TqvCustomRichEdit* RichEdit, TqvRulerPanel* Ruler) {
  // Keeps plain pointers and owns none of the three. ExecuteEditor calls it with nulls before it
  // deletes the ruler; FormResize and UpdateControls test for that, while the command handlers
  // expect the pointers to be set.
  FEditedControl = Control;
  FRichEdit = RichEdit;
  FRuler = Ruler;
}

bool TqvRichEditForm::ReadOnly() { return FRichEdit->GetReadOnly(); }

void TqvRichEditForm::LoadGlyphs() {
  // One row per toolbar button with its bitmap resource; Item is the menu entry for the same
  // command, or null where the menu has none.
  struct TGlyph {
    TSpeedButton* Button;
    const char* Name;
    TMenuItem* Item;
  };
  const TGlyph Glyphs[] = {
      {NewButton, "QVRE_NEW", nullptr},          {LoadButton1, "QVRE_LOAD", Load1},
      {SaveAsButton, "QVRE_SAVEAS", SaveAs1},    {PrintButton, "QVRE_PRINT", Print1},
      {FindButton, "QVRE_FIND", Find1},          {SpellButton, "QVRE_SPELL", Spelling1},
      {CutButton, "QVRE_CUT", Cut1},             {CopyButton, "QVRE_COPY", Copy1},
      {PasteButton, "QVRE_PASTE", Paste1},       {UndoButton, "QVRE_UNDO", Undo1},
      {RedoButton, "QVRE_REDO", Redo1},          {BoldButton, "QVRE_BOLD", nullptr},
      {ItalicButton, "QVRE_ITALIC", nullptr},    {UnderlineButton, "QVRE_UNDERLINE", nullptr},
      {ColorButton, "QVRE_COLOR", nullptr},      {LeftButton, "QVRE_LEFT", nullptr},
      {CenterButton, "QVRE_CENTER", nullptr},    {RightButton, "QVRE_RIGHT", nullptr},
      {JustifyButton, "QVRE_JUSTIFY", nullptr},  {BulletButton, "QVRE_BULLET", BulletStyle1},
      {HighlightButton, "QVRE_HIGHLIGHT", nullptr}};
  HINSTANCE Module = GetModuleHandleA(nullptr);
  ImageList1->SetWidth(16);
  ImageList1->SetHeight(16);
  for (const TGlyph& G : Glyphs) {
    TBitmap Picture;
    Picture.LoadFromResourceName(Module, G.Name);
    G.Button->SetGlyph(&Picture);
    // The pixel at the bottom left of the 16 by 16 picture gives the colour to be drawn as
    // transparent. The index AddMasked returns ties the menu item to its image, which appears only
    // once FormShow gives the list to the main menu.
    if (G.Item) G.Item->SetImageIndex(ImageList1->AddMasked(&Picture, Picture.Canvas()->Pixels(0, 15)));
  }
}

void TqvRichEditForm::FormCreate(TObject*) {
  FCanvas = new TCanvas;
  LoadGlyphs();
}

void TqvRichEditForm::FormDestroy(TObject*) {
  delete FCanvas;
  FCanvas = nullptr;
}

// Stands in for the application's hint handler while the window is open. GetLongHint takes the
// part after the bar, so "Redo | Reverses the last undo action" shows its second half in the
// status bar.
void TqvRichEditForm::ShowHint(TObject*) { StatusBar->Panels()->Items(0)->SetText(GetLongHint(Application->Hint())); }

void TqvRichEditForm::UpdateLockIndicators() {
  TqvDBRichEditIntl* Texts = qvIntl->RichEdit();
  // The low bit of GetKeyState tells whether the lock is on, unlike the high bit, which tells
  // whether the key is held. FormShow fills the two panels at the start and FormKeyUp refreshes
  // them at each key release.
  StatusBar->Panels()->Items(2)->SetText((GetKeyState(VK_NUMLOCK) & 1) ? Texts->NUMLockCaption : String());
  StatusBar->Panels()->Items(1)->SetText((GetKeyState(VK_CAPITAL) & 1) ? Texts->CAPLockCaption : String());
}

void TqvRichEditForm::LayoutToolbar() {
  // Without the print button the first bevel moves left by its width, and the groups after it
  // follow, since they are placed from that bevel. The shift is relative, so a second call would
  // move them again; FormShow makes the one call.
  if (!PrintButton->Visible()) Bevel1->SetLeft(Bevel1->Left() - PrintButton->Width());
  FindButton->SetLeft(Bevel1->Left() + 5);
  PlaceAfter(SpellButton, FindButton, 0);
  PlaceAfter(ToolbarBevel1, SpellButton->Visible() ? SpellButton : FindButton, 3);
  CutButton->SetLeft(ToolbarBevel1->Left() + 5);
  PlaceAfter(CopyButton, CutButton, 0);
  PlaceAfter(PasteButton, CopyButton, 0);
  PlaceAfter(Bevel2, PasteButton, 3);
  UndoButton->SetLeft(Bevel2->Left() + 5);
  PlaceAfter(RedoButton, UndoButton, 0);
  PlaceAfter(UserButtonBevel, RedoButton->Visible() ? RedoButton : UndoButton, 3);
  int Ppi = Screen->PixelsPerInch();
  // The description puts the justify button at 481: without it the bevel takes its place.
  if (!JustifyButton->Visible()) Bevel4->SetLeft(485 * Ppi / 96);
  BulletButton->SetLeft(Bevel4->Left() + 5);
  // Distances are in pixels at 96 per inch: 24 becomes 30 at 120.
  HighlightButton->SetLeft(BulletButton->Left() + 24 * Ppi / 96);
}

void TqvRichEditForm::FormShow(TObject*) {
  // The colour menu draws its swatches.
  PopupMenu1->SetOwnerDraw(true);
  // Click, measuring and drawing all take an item's colour from its Tag, so an entry added to the
  // menu needs no code here as long as its Tag is set. The last item is the exception: its Tag is
  // filled in below.
  for (int i = 0; i < PopupMenu1->Items()->Count(); ++i) {
    TMenuItem* Item = PopupMenu1->Items()->Items(i);
    Item->OnClick = TNotifyEvent(this, &TqvRichEditForm::ColorItemClick);
    Item->OnMeasureItem = TMenuMeasureItemEvent(this, &TqvRichEditForm::ColorItemMeasure);
    Item->OnDrawItem = TMenuDrawItemEvent(this, &TqvRichEditForm::ColorItemDraw);
  }
  TMenuItem* Automatic = PopupMenu1->Items()->Items(PopupMenu1->Items()->Count() - 1);
  // The last item stands for the text's own colour. ColorToRGB turns a system colour into its
  // actual value.
  Automatic->Tag = ColorToRGB(FRichEdit->Font()->Color());

  // FormClose puts this handler back; without that the application would go on calling a window
  // that has been freed.
  FSavedOnHint = Application->OnHint;
  Application->OnHint = TNotifyEvent(this, &TqvRichEditForm::ShowHint);

  // Copying may make the control load itself from its field, so its modified flag is kept aside
  // and restored: opening the window must not count as a change.
  bool ControlModified = FEditedControl->Modified();
  CopyRichContent(FEditedControl, FRichEdit);
  FEditedControl->SetModified(ControlModified);
  // Ends the hourglass ExecuteEditor set. It has to follow the copy, which restores the cursor it
  // found, the hourglass again.
  Screen->SetCursor(crDefault);
  FRichEdit->SetGutterWidth(6);

  TStrings* Fonts = Screen->Fonts();
  FontNameCombo->Items()->Clear();
  TStrings* PrinterFonts = FRichEdit->UsesPrinterWidth() ? Printer()->Fonts() : nullptr;
  for (int i = 0; i < Fonts->Count(); ++i) {
    // An editor laid out to the printer's width offers just the screen fonts the printer has too,
    // so that line breaks on the screen can match the printed ones.
    if (PrinterFonts && PrinterFonts->IndexOf(Fonts->Strings(i)) < 0) continue;
    FontNameCombo->Items()->Add(Fonts->Strings(i));
  }
  UpdateLockIndicators();
  UpdateControls();
  // Loading and setting up may have marked the text as modified. Cleared here, the flag tells
  // FormCloseQuery whether to ask and ExecuteEditor whether to store.
  FRichEdit->SetModified(false);

  // A reference, so the exclusions below change the editor's own set. ApplyInterfaceTexts and
  // FormKeyPress read that set later, while the control's options stay as they were.
  TqvRichEditOptions& Options = FRichEdit->EditorOptions;
  bool RO = ReadOnly();
  // Read-only takes away the commands that load, save or check and the bars that serve editing.
  // Printing and page setup are left to the control's options.
  if (RO) {
    for (TqvRichEditOption O : {reoShowLoad, reoShowSaveAs, reoShowSaveExit, reoShowFormatBar, reoShowToolBar,
                                reoShowStatusBar, reoShowRuler, reoShowSpellCheck})
      Options.Exclude(O);
  }
  if (!qvrich::ClassInheritsFrom(FRichEdit->ClassType(), "TqvDBRichEditMSWord")) Options.Exclude(reoShowSpellCheck);
  Load1->SetVisible(Options.Contains(reoShowLoad));
  LoadButton1->SetVisible(Options.Contains(reoShowLoad));
  SaveAs1->SetVisible(Options.Contains(reoShowSaveAs));
  SaveAsButton->SetVisible(Options.Contains(reoShowSaveAs));
  Print1->SetVisible(Options.Contains(reoShowPrint));
  PrintButton->SetVisible(Options.Contains(reoShowPrint));
  bool Spell = Options.Contains(reoShowSpellCheck) && !RO;
  Tools1->SetVisible(Spell);
  Spelling1->SetVisible(Spell);
  SpellButton->SetVisible(Spell);
  JustifyButton->SetVisible(Options.Contains(reoShowJustifyButton) && !RO);
  bool Insert = Options.Contains(reoShowInsertObject) && !FRichEdit->OleOptions().Contains(reoDisableOLE) && !RO;
  Insert1->SetVisible(Insert);
  InsertObject1->SetVisible(Insert);
  FileSep2->SetVisible(Options.Contains(reoShowPrint) || Options.Contains(reoShowPageSetup));
  PageSetup1->SetVisible(Options.Contains(reoShowPageSetup));
  SaveExit1->SetVisible(Options.Contains(reoShowSaveExit));
  FileSep1->SetVisible(Options.Contains(reoShowLoad) || Options.Contains(reoShowSaveExit));
  // Comes after the visibility settings above, because it closes the gaps left by hidden buttons,
  // and before the lent buttons below, which are placed from the undo button.
  LayoutToolbar();

  StatusBar->SetVisible(Options.Contains(reoShowStatusBar));
  FormatBar->SetVisible(Options.Contains(reoShowFormatBar));
  FormatBarBevel->SetVisible(Options.Contains(reoShowFormatBar));
  Toolbar->SetVisible(Options.Contains(reoShowToolBar));
  ToolBarBevel->SetVisible(Options.Contains(reoShowToolBar));
  FRuler->SetVisible(Options.Contains(reoShowRuler));
  RulerBevel->SetVisible(Options.Contains(reoShowRuler));
  if (RO) {
    Format1->SetVisible(false);
    View1->SetVisible(false);
    NewButton->SetVisible(false);
  }
  Toolbar1->SetChecked(Toolbar->Visible());
  FormatBar1->SetChecked(FormatBar->Visible());
  StatusBar1->SetChecked(StatusBar->Visible());
  Ruler1->SetChecked(FRuler->Visible());

  // Buttons the control lends to the toolbar, after the undo group.
  int Next = UndoButton->Left() + UndoButton->Width() + 32;
  // The button belongs to the edited control and is moved into this toolbar for as long as the
  // window is open. Its parent is remembered so that FormClose can give it back before the window
  // is destroyed.
  if (TSpeedButton* B = FEditedControl->UserSpeedButton1()) {
    UserButtonBevel->SetVisible(true);
    FUserButtonParent1 = B->Parent();
    B->SetParent(Toolbar);
    B->SetBounds(Next, UndoButton->Top(), B->Width(), UndoButton->Height());
    B->SetFlat(Options.Contains(reoFlatButtons));
    B->SetVisible(true);
    Next = B->Left() + B->Width();
  }
  // Next has moved past the first lent button if there was one; otherwise this one takes the first
  // place.
  if (TSpeedButton* B = FEditedControl->UserSpeedButton2()) {
    UserButtonBevel->SetVisible(true);
    FUserButtonParent2 = B->Parent();
    B->SetParent(Toolbar);
    B->SetBounds(Next, UndoButton->Top(), B->Width(), UndoButton->Height());
    B->SetFlat(Options.Contains(reoFlatButtons));
    B->SetVisible(true);
  }

  // Raised buttons need more room than flat ones: the toolbar grows by 4 with its buttons 2 lower,
  // the format bar by 2 with its buttons 1 lower, which keeps them centred. Bevels are hidden, as
  // the button edges already divide the groups.
  if (!Options.Contains(reoFlatButtons)) {
    Toolbar->SetHeight(Toolbar->Height() + 4);
    FormatBar->SetHeight(FormatBar->Height() + 2);
    for (TPanel* Bar : {Toolbar, FormatBar}) {
      int Down = Bar == Toolbar ? 2 : 1;
      for (int i = 0; i < Bar->ControlCount(); ++i) {
        TControl* C = Bar->Controls(i);
        if (auto* Button = dynamic_cast<TSpeedButton*>(C)) {
          Button->SetTop(Button->Top() + Down);
          // A margin of -1 means that the glyph is centred, so the reduction stops there: 3
          // becomes 2, 0 becomes -1 and -1 stays.
          Button->SetMargin(std::max(Button->Margin() - 1, -1));
          Button->SetFlat(false);
        } else if (auto* Bevel = dynamic_cast<TBevel*>(C)) {
          Bevel->SetVisible(false);
        }
      }
    }
  }
  int Ppi = Screen->PixelsPerInch();
  if (Ppi != 96) {
    // The whole window grows, frame and menu bar with it: its place was reckoned from that size.
    SetWidth(Width() * Ppi / 96);
    SetHeight(Height() * Ppi / 96);
    // The first panel is left out because FormResize reckons its width from the window's.
    for (int i = 1; i <= 3; ++i) {
      TStatusPanel* Panel = StatusBar->Panels()->Items(i);
      Panel->SetWidth(Panel->Width() * Ppi / 96);
    }
  }
  ApplyInterfaceTexts();
  // Runs after the captions and hints are set, so what it changes in the window is not overwritten
  // by them. FormResize follows, so that the layout takes in such changes too.
  FRichEdit->DoInitDialog(this);
  FormResize(this);
  if (Options.Contains(reoShowMainMenuIcons)) MainMenu1->SetImages(ImageList1);
}

void TqvRichEditForm::ApplyInterfaceTexts() {
  TqvDBRichEditIntl* T = qvIntl->RichEdit();
  TqvRichEditMenuLabels* M = T->MenuLabels();
  if (FRichEdit->EditorOptions.Contains(reoShowHints)) {
    struct THinted {
      TControl* Control;
      String Hint;
      TMenuItem* Item;
    };
    // An interface text set without a redo hint gets an English one; the other hints are taken as
    // they are, empty or not.
    String Redo = T->RedoButtonHint.empty() ? String("Redo | Reverses the last undo action") : T->RedoButtonHint;
    const THinted Hinted[] = {
        {FontNameCombo, T->FontNameComboHint, nullptr}, {FontSizeCombo, T->FontSizeComboHint, nullptr},
        {NewButton, T->NewButtonHint, nullptr},          {LoadButton1, T->LoadButtonHint, Load1},
        {SaveAsButton, T->SaveAsButtonHint, SaveAs1},    {PrintButton, T->PrintButtonHint, Print1},
        {FindButton, T->FindButtonHint, Find1},          {CutButton, T->CutButtonHint, Cut1},
        {CopyButton, T->CopyButtonHint, Copy1},          {UndoButton, T->UndoButtonHint, Undo1},
        {RedoButton, Redo, Redo1},                       {PasteButton, T->PasteButtonHint, Paste1},
        {BoldButton, T->BoldButtonHint, nullptr},        {ColorButton, T->ColorButtonHint, nullptr},
        {UnderlineButton, T->UnderlineButtonHint, nullptr}, {ItalicButton, T->ItalicButtonHint, nullptr},
        {LeftButton, T->LeftButtonHint, nullptr},        {CenterButton, T->CenterButtonHint, nullptr},
        {RightButton, T->RightButtonHint, nullptr},      {JustifyButton, T->JustifyButtonHint, nullptr},
        {BulletButton, T->BulletButtonHint, BulletStyle1}, {HighlightButton, T->HighlightButtonHint, nullptr},
        {SpellButton, T->SpellCheckHint, Spelling1}};
    for (const THinted& H : Hinted) {
      H.Control->Hint = H.Hint;
      H.Control->SetShowHint(true);
      if (H.Item) H.Item->Hint = H.Hint;
    }
    // These commands have no row in the table above, so their menu items get their hints one by
    // one.
    SaveExit1->Hint = T->SaveExitHint;
    PageSetup1->Hint = T->PageSetupHint;
    Exit1->Hint = T->ExitHint;
    Clear1->Hint = T->ClearHint;
    SelectAll1->Hint = T->SelectAllHint;
    FindNext1->Hint = T->FindNextHint;
    Replace1->Hint = T->ReplaceHint;
    InsertObject1->Hint = T->InsertObjectHint;
    Toolbar1->Hint = T->ToolbarHint;
    FormatBar1->Hint = T->FormatBarHint;
    StatusBar1->Hint = T->ViewStatusBarHint;
    Options1->Hint = T->OptionsHint;
    Font1->Hint = T->FontHint;
    Paragraph1->Hint = T->ParagraphHint;
    Tabs1->Hint = T->TabsHint;
  } else {
    // With hints switched off the status bar must not show them either, so the handler FormShow
    // installed is taken out. FormClose still restores the one saved before it.
    Application->OnHint = TNotifyEvent();
  }
  // Gives an English caption where the interface texts have none. It is used for Redo, Insert and
  // Ruler; the other captions are set even when empty.
  auto Or = [](const String& Text, const char* Fallback) { return Text.empty() ? String(Fallback) : Text; };
  File1->SetCaption(M->FileCaption);
  Load1->SetCaption(M->LoadCaption);
  SaveAs1->SetCaption(M->SaveAsCaption);
  SaveExit1->SetCaption(M->SaveExitCaption);
  Print1->SetCaption(M->PrintCaption);
  PageSetup1->SetCaption(M->PageSetupCaption);
  Exit1->SetCaption(M->ExitCaption);
  Edit1->SetCaption(M->EditCaption);
  Undo1->SetCaption(M->UndoCaption);
  Redo1->SetCaption(Or(M->RedoCaption, "&Redo"));
  Cut1->SetCaption(M->CutCaption);
  Copy1->SetCaption(M->CopyCaption);
  Paste1->SetCaption(M->PasteCaption);
  Clear1->SetCaption(M->ClearCaption);
  SelectAll1->SetCaption(M->SelectallCaption);
  Find1->SetCaption(M->FindCaption);
  FindNext1->SetCaption(M->FindNextCaption);
  Replace1->SetCaption(M->ReplaceCaption);
  Insert1->SetCaption(Or(M->InsertCaption, "&Insert"));
  InsertObject1->SetCaption(M->InsertObjectCaption);
  Spelling1->SetCaption(M->SpellCheckCaption);
  Ruler1->SetCaption(Or(M->RulerCaption, "&Ruler"));
  View1->SetCaption(M->ViewCaption);
  Toolbar1->SetCaption(M->ToolbarCaption);
  FormatBar1->SetCaption(M->FormatBarCaption);
  StatusBar1->SetCaption(M->ViewStatusBarCaption);
  Options1->SetCaption(M->OptionsCaption);
  Format1->SetCaption(M->FormatCaption);
  Tools1->SetCaption(M->ToolCaption);
  Font1->SetCaption(M->FontCaption);
  BulletStyle1->SetCaption(M->BulletStyleCaption);
  Paragraph1->SetCaption(M->ParagraphCaption);
  Tabs1->SetCaption(M->TabsCaption);
  Help1->SetCaption(M->HelpCaption);
}

void TqvRichEditForm::FormResize(TObject*) {
  // Resizing can happen before Attach has set the pointers and again while ExecuteEditor takes the
  // window down, after they are cleared.
  if (FRichEdit == nullptr || FRuler == nullptr) return;
  // Marks the editor as being resized while the steps below change its bounds several times. The
  // guard clears the mark if something other than a platform Exception leaves the method.
  FRichEdit->FInResize = true;
  TScopeGuard Done([&] { FRichEdit->FInResize = false; });
  try {
    int Ppi = Screen->PixelsPerInch();
    // The form's width less its frame.
    int Width = this->Width() - 8;
    if (!FRichEdit->UsesPrinterWidth()) {
      FRuler->SetWidth(Width);
      FRuler->UpdateRulerRect();
    }
    // Leaves 90 pixels at 96 per inch for the panels to the right, 112 at 120, and does not go
    // below zero in a very narrow window.
    StatusBar->Panels()->Items(0)->SetWidth(std::max(this->Width() - 90 * Ppi / 96, 0));
    // Y is the top of the next visible strip; a hidden one takes no room. With a toolbar 28 high,
    // a format bar 30 and a ruler 25, Y goes 30, 62, 89: the ruler's bevel is at 62, the ruler at
    // 64 and the editor starts at 89.
    int Y = 0;
    if (Toolbar->Visible()) Y += Toolbar->Height() + 2;
    if (FormatBar->Visible()) Y += FormatBar->Height() + 2;
    if (FRuler->Visible()) {
      // The bevel moves down to the ruler's top; its place across and its length stay designed.
      RulerBevel->SetTop(Y);
      FRuler->SetTop(Y + 2);
      Y += FRuler->Height() + 2;
    }
    int StatusHeight = StatusBar->Visible() ? StatusBar->Height() : 0;
    FRichEdit->SetBounds(0, Y, Width, std::max(ClientHeight() - Y - StatusHeight, 0));
    // The strip may have a new right edge, so the right marker's limit moves with it, again by
    // half a marker so that its middle stops on the edge. This comes before FollowParagraph, so
    // the markers are updated against the new measures.
    if (TqvTrackIcon* Right = FRuler->RightMarker())
      Right->MaxValue = FRuler->RulerRect().Right - Right->Width() / 2;
    FRuler->FollowParagraph();
    if (StatusBar->Visible()) StatusBar->SetBounds(0, FRichEdit->Top() + FRichEdit->Height(), Width, StatusHeight);
    if (FRichEdit->UsesPrinterWidth()) {
      // One pixel wider and back ends at the same width but gives the editor two real size
      // changes, so it is sized anew even when the bounds set above equal the old ones.
      FRichEdit->SetWidth(FRichEdit->Width() + 1);
      FRichEdit->SetWidth(FRichEdit->Width() - 1);
    }
    FRichEdit->SetEditRect();
  } catch (const Exception&) {
    // An error is shown and not passed on, so a failed layout does not break the window; execution
    // goes on below and the mark is still cleared.
    MessageDlg("Error in resize", mtError, {mbOK}, 0);
  }
  // The guard is disarmed and the mark cleared by hand so that it is already off when the editor
  // is told to repaint.
  Done.Dismiss();
  FRichEdit->FInResize = false;
  FRichEdit->Invalidate();
}

void TqvRichEditForm::UpdateControls() {
  // Nothing is read from an editor that is hidden or has no handle yet; sending it a message could
  // create its window too early.
  if (FRichEdit == nullptr || !FRichEdit->HandleAllocated() || !FRichEdit->Visible()) return;
  CHARFORMAT2A Format = FRichEdit->GetSelCharFormat();
  BoldButton->SetDown((Format.dwEffects & CFE_BOLD) != 0);
  ItalicButton->SetDown((Format.dwEffects & CFE_ITALIC) != 0);
  UnderlineButton->SetDown((Format.dwEffects & CFE_UNDERLINE) != 0);
  String Face = Format.szFaceName;
  int FaceIndex = FontNameCombo->Items()->IndexOf(Face);
  // A face missing from the list, such as one not installed here, is shown in red as plain text.
  // With the printer's width in use, fonts the printer lacks show red as well.
  if (FaceIndex >= 0) {
    FontNameCombo->SetItemIndex(FaceIndex);
    FontNameCombo->Font()->SetColor(clWindowText);
  } else {
    FontNameCombo->SetText(Face);
    FontNameCombo->Font()->SetColor(clRed);
  }
  // A selection with several sizes comes back without CFM_SIZE, and the height then means nothing,
  // so the combo is left blank.
  String Size = (Format.dwMask & CFM_SIZE) ? TwipsToPoints(int(Format.yHeight)) : String();
  int SizeIndex = FontSizeCombo->Items()->IndexOf(Size);
  if (SizeIndex >= 0) FontSizeCombo->SetItemIndex(SizeIndex);
  else FontSizeCombo->SetText(Size);
  bool Bullet = FRichEdit->Paragraph()->Numbering() != nsNone;
  BulletButton->SetDown(Bullet);
  BulletStyle1->SetChecked(Bullet);
  // Both sides are turned into actual colour values, so a system colour and a fixed one that look
  // the same compare as equal.
  HighlightButton->SetDown(ColorToRGB(FRichEdit->GetSelBackColor()) == ColorToRGB(FRichEdit->HighlightColor));
  // The matching button is pressed and no other is released here, so the buttons have to release
  // one another as members of one group.
  switch (FRichEdit->GetParaAlignment()) {
    case qpaLeft: LeftButton->SetDown(true); break;
    case qpaCenter: CenterButton->SetDown(true); break;
    case qpaRight: RightButton->SetDown(true); break;
    case qpaJustify: JustifyButton->SetDown(true); break;
  }
  // Read-only disables what would change the text (paste, cut, clear, replace), while copying,
  // selecting and finding stay available.
  bool RO = ReadOnly();
  bool Paste = FRichEdit->CanPaste() && !RO;
  Paste1->SetEnabled(Paste);
  PasteButton->SetEnabled(Paste);
  Undo1->SetEnabled(FRichEdit->CanUndo());
  UndoButton->SetEnabled(FRichEdit->CanUndo());
  Redo1->SetEnabled(FRichEdit->CanRedo());
  RedoButton->SetEnabled(FRichEdit->CanRedo());
  bool Selected = FRichEdit->HasSelection();
  Cut1->SetEnabled(Selected && !RO);
  CutButton->SetEnabled(Selected && !RO);
  Clear1->SetEnabled(Selected && !RO);
  Copy1->SetEnabled(Selected);
  CopyButton->SetEnabled(Selected);
  bool HasText = FRichEdit->TextLength() > 0;
  SelectAll1->SetEnabled(HasText);
  Find1->SetEnabled(HasText);
  FindButton->SetEnabled(HasText);
  FindNext1->SetEnabled(FRichEdit->CanFindNext());
  Replace1->SetEnabled(HasText && !RO);
  if (FRuler) FRuler->FollowParagraph();
}

void TqvRichEditForm::RichEdit1SelectionChange(TObject*) { UpdateControls(); }

// --- Commands ---------------------------------------------------------------------------------

void TqvRichEditForm::BoldButtonMouseDown(TObject* Sender, TMouseButton, TShiftState, int, int) {
  // A speed button may have changed its Down state by the time its click arrives, so the state is
  // noted at the press. The click handlers then ask for the opposite of it.
  if (auto* Button = dynamic_cast<TSpeedButton*>(Sender)) FButtonWasDown = Button->Down();
}

// The way in for the keyboard, where no mouse press has noted the state: the caller passes whether
// the style was on, and the usual click handler does the rest.
void TqvRichEditForm::RunStyleButton(TSpeedButton* Button, bool WasDown) {
  FButtonWasDown = WasDown;
  if (Button == BoldButton) BoldButtonClick(Button);
  else if (Button == ItalicButton) ItalicButtonClick(Button);
  else if (Button == UnderlineButton) UnderlineButtonClick(Button);
}

void TqvRichEditForm::BoldButtonClick(TObject*) {
  // The first argument picks the effect: 0 here, 1 for italic and 2 for underline in the next two
  // handlers. UpdateControls afterwards sets the buttons from the text itself, so they show what
  // was really applied.
  FRichEdit->ToggleSelEffect(0, !FButtonWasDown);
  UpdateControls();
}

void TqvRichEditForm::ItalicButtonClick(TObject*) {
  FRichEdit->ToggleSelEffect(1, !FButtonWasDown);
  UpdateControls();
}

void TqvRichEditForm::UnderlineButtonClick(TObject*) {
  FRichEdit->ToggleSelEffect(2, !FButtonWasDown);
  UpdateControls();
}

void TqvRichEditForm::AlignButtonClick(TObject* Sender) {
  // A sender that is neither the centre nor the right button means left.
  FRichEdit->Paragraph()->SetAlignment(Sender == CenterButton  ? taCenter
                                       : Sender == RightButton ? taRightJustify
                                                               : taLeftJustify);
  UpdateControls();
}

void TqvRichEditForm::JustifyButtonClick(TObject*) {
  // TAlignment has no value for justified text, so this goes through the paragraph format call
  // instead, which takes the alignment by its translated name, the one the paragraph dialog uses.
  FRichEdit->SetParaFormat(1, qvIntl->RichEdit()->ParagraphDialog()->AlignJustify, false, 0, 0, 0, 0, nullptr, 0, 0, 0, 0);
  UpdateControls();
}

void TqvRichEditForm::BulletButtonClick(TObject*) {
  FRichEdit->SetBullet(!FButtonWasDown);
  UpdateControls();
}

void TqvRichEditForm::BulletStyle1Click(TObject*) {
  // The menu item has no mouse press to note the state, so it is taken from the paragraph: a
  // numbered one gives true and the shared handler then takes the bullet off.
  FButtonWasDown = FRichEdit->Paragraph()->Numbering() != nsNone;
  BulletButtonClick(BulletStyle1);
}

void TqvRichEditForm::HighlightButtonClick(TObject*) {
  // Unlike the style buttons, this reads the button after it has changed: down applies the
  // highlight colour, up passes -1 in place of a colour.
  if (HighlightButton->Down()) FRichEdit->SetSelBackColor(FRichEdit->HighlightColor);
  else FRichEdit->SetSelBackColor(TColor(-1));
  UpdateControls();
}

void TqvRichEditForm::ColorButtonClick(TObject*) {
  TPoint At = ColorButton->ClientToScreen(TPoint(-1, ColorButton->Height()));
  PopupMenu1->Popup(At.X, At.Y);
}

void TqvRichEditForm::ColorItemClick(TObject* Sender) {
  if (auto* Item = dynamic_cast<TMenuItem*>(Sender)) FRichEdit->SelAttributes()->SetColor(TColor(Item->Tag));
  UpdateControls();
}

void TqvRichEditForm::ColorItemMeasure(TObject* Sender, TCanvas*, int& Width, int& Height) {
  auto* Item = dynamic_cast<TMenuItem*>(Sender);
  if (Item == nullptr) return;
  NONCLIENTMETRICSA Metrics{};
  Metrics.cbSize = sizeof(Metrics);
  // Measures in the menu font of the current Windows settings. If these can't be read, no font is
  // made and the stock system font is used.
  TOwnedFont MenuFont(SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof(Metrics), &Metrics, 0)
                          ? CreateFontIndirectA(&Metrics.lfMenuFont)
                          : nullptr);
  TWindowDC Screen;
  TSelectedObject Selected(Screen, MenuFont ? HGDIOBJ(MenuFont.Get()) : GetStockObject(SYSTEM_FONT));
  String Caption = WithoutAccelerators(Item->Caption());
  SIZE Extent{};
  GetTextExtentPoint32A(Screen, Caption.c_str(), int(Caption.size()), &Extent);
  Height = Extent.cy + 2;
  // The 45 extra pixels make room for the swatch, which ColorItemDraw paints from 3 to 43. A
  // caption 60 wide and 13 high gives an item 105 by 15.
  Width = Extent.cx + 45;
}

void TqvRichEditForm::ColorItemDraw(TObject* Sender, TCanvas* ACanvas, TRect ARect, bool Selected) {
  auto* Item = dynamic_cast<TMenuItem*>(Sender);
  if (Item == nullptr) return;
  ACanvas->Brush()->SetColor(Selected ? clHighlight : clBtnFace);
  ACanvas->Font()->SetColor(Selected ? clHighlightText : clWindowText);
  // The whole item is filled before the swatch and the text go on top, so a change of selection
  // leaves nothing of the former state.
  ACanvas->FillRect(ARect);
  TRect Swatch(ARect.Left + 3, ARect.Top + 2, ARect.Left + 43, ARect.Bottom - 2);
  ACanvas->Brush()->SetColor(TColor(Item->Tag));
  ACanvas->FillRect(Swatch);
  ACanvas->Brush()->SetStyle(bsClear);
  TRect Text(Swatch.Right + 3, ARect.Top, ARect.Right, ARect.Bottom);
  // The marks are taken out here as in the measuring, so both work with the same text. DT_NOPREFIX
  // then keeps DrawText from reading an "&" that stands for itself as a new mark.
  String Caption = WithoutAccelerators(Item->Caption());
  RECT R{Text.Left, Text.Top, Text.Right, Text.Bottom};
  DrawTextA(ACanvas->Handle(), Caption.c_str(), int(Caption.size()), &R, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
}

void TqvRichEditForm::UndoClick(TObject*) {
  FRichEdit->SendRich(EM_UNDO);
  UpdateControls();
}

void TqvRichEditForm::RedoClick(TObject*) {
  FRichEdit->SendRich(EM_REDO);
  UpdateControls();
}

// None of these eight handlers calls UpdateControls itself; the buttons follow when the editor
// reports a selection change.
void TqvRichEditForm::CutClick(TObject*) { FRichEdit->CutToClipboard(); }
void TqvRichEditForm::CopyClick(TObject*) { FRichEdit->CopyToClipboard(); }
void TqvRichEditForm::PasteClick(TObject*) { FRichEdit->PasteFromClipboard(); }
void TqvRichEditForm::ClearClick(TObject*) { FRichEdit->ClearSelection(); }
void TqvRichEditForm::SelectAllClick(TObject*) { FRichEdit->SelectAll(); }
void TqvRichEditForm::FindClick(TObject*) { FRichEdit->ShowFindDialog(); }
void TqvRichEditForm::FindNextClick(TObject*) { FRichEdit->FindNext(); }
void TqvRichEditForm::ReplaceClick(TObject*) { FRichEdit->ShowReplaceDialog(); }

void TqvRichEditForm::FontClick(TObject*) {
  FRichEdit->ShowFontDialog();
  UpdateControls();
}

void TqvRichEditForm::ParagraphClick(TObject*) {
  if (FRichEdit->ShowParagraphDialog()) FRuler->FollowParagraph();
}

void TqvRichEditForm::TabsClick(TObject*) { FRichEdit->ShowTabsDialog(); }
void TqvRichEditForm::InsertObjectClick(TObject*) { FRichEdit->InsertObjectDialog(); }
void TqvRichEditForm::SpellCheckClick(TObject*) { FRichEdit->SpellCheck(); }

void TqvRichEditForm::NewClick(TObject*) {
  if (MessageDlg(qvIntl->UserMessages()->RichEditClearWarning, mtConfirmation, mbOKCancel, 0) != mrOk) return;
  FRichEdit->Clear();
  // Emptying the text has to count as a change: without the flag ExecuteEditor would take the text
  // as untouched and leave the old content in place.
  FRichEdit->SetModified(true);
}

void TqvRichEditForm::LoadClick(TObject*) {
  bool DoDefault = true;
  // The handler may do the loading itself and clear DoDefault, and then no file dialog appears.
  // Save as, save and exit, and print offer the same choice.
  if (FRichEdit->OnMenuLoadClick) FRichEdit->OnMenuLoadClick(this, FRichEdit, DoDefault);
  if (!DoDefault || !OpenDialog1->Execute()) return;
  FRichEdit->Lines()->LoadFromFile(OpenDialog1->FileName);
  FRichEdit->SetFocus();
}

void TqvRichEditForm::SaveAsClick(TObject*) {
  bool DoDefault = true;
  if (FRichEdit->OnMenuSaveAsClick) FRichEdit->OnMenuSaveAsClick(this, FRichEdit, DoDefault);
  if (!DoDefault || !SaveDialog1->Execute()) return;
  String Name = SaveDialog1->FileName;
  // Both No and Cancel give up the save; the file dialog is not shown again.
  if (FileExists(Name) &&
      MessageDlg(Format("OK to overwrite %s", {Name}), mtConfirmation, mbYesNoCancel, 0) != mrYes)
    return;
  // Filter indexes count from 1, so 2 is the second entry of the dialog's filter. PlainText is
  // switched on for this one save and the guard turns it off even if writing fails; left on, it
  // could affect later saves of the same editor.
  bool Text = SaveDialog1->FilterIndex == 2;
  FRichEdit->PlainText = Text;
  TScopeGuard Back([&] { FRichEdit->PlainText = false; });
  FRichEdit->Lines()->SaveToFile(Name);
}

void TqvRichEditForm::SaveExitClick(TObject*) {
  bool DoDefault = true;
  if (FRichEdit->OnMenuSaveAndExitClick) FRichEdit->OnMenuSaveAndExitClick(this, FRichEdit, DoDefault);
  // This just closes the window with mrOk; the storing is done by ExecuteEditor once ShowModal
  // returns.
  if (DoDefault) SetModalResult(mrOk);
}

void TqvRichEditForm::PrintClick(TObject*) {
  bool DoDefault = true;
  if (FRichEdit->OnMenuPrintClick) FRichEdit->OnMenuPrintClick(this, FRichEdit, DoDefault);
  if (!DoDefault) return;
  PrintDialog1->Collate = true;
  // Prints the text as it stands in the window, stored or not, under the control's job name.
  if (PrintDialog1->Execute()) FRichEdit->Print(FEditedControl->PrintJobName);
}

void TqvRichEditForm::PageSetupClick(TObject*) {
  TqvPageSetupDialog Dialog(nullptr);
  Dialog.RichEdit = FRichEdit;
  if (!Dialog.Execute()) return;
  // With the printer's width in use, a new paper size or margin changes the line width, so the
  // ruler is measured again and its markers follow. Otherwise the editor's text rectangle is
  // enough.
  if (FRichEdit->UsesPrinterWidth()) {
    FRuler->SetPrinterWidth(FRichEdit);
    FRuler->FollowParagraph();
    FRuler->Invalidate();
  } else {
    FRichEdit->SetEditRect();
  }
}

// Asks to leave without saving, but FormCloseQuery still has its say and may turn this into mrOk
// or keep the window open.
void TqvRichEditForm::ExitClick(TObject*) { SetModalResult(mrCancel); }

// The four View commands share one pattern: turn the visibility over, make the menu tick agree,
// and call FormResize so that the editor takes up or gives back the room.
void TqvRichEditForm::ToolbarClick(TObject*) {
  bool Show = !Toolbar->Visible();
  ToolBarBevel->SetVisible(Show);
  Toolbar->SetVisible(Show);
  if (FormatBar->Visible()) {
    // The toolbar stays above the format bar.
    FormatBarBevel->SetTop(Toolbar->Top() + Toolbar->Height());
    FormatBar->SetTop(FormatBarBevel->Top() + FormatBarBevel->Height());
  }
  Toolbar1->SetChecked(Show);
  FormResize(this);
}

void TqvRichEditForm::FormatBarClick(TObject*) {
  bool Show = !FormatBar->Visible();
  FormatBarBevel->SetVisible(Show);
  FormatBar->SetVisible(Show);
  FormatBar1->SetChecked(Show);
  FormResize(this);
}

void TqvRichEditForm::StatusBarClick(TObject*) {
  StatusBar->SetVisible(!StatusBar->Visible());
  StatusBar1->SetChecked(StatusBar->Visible());
  FormResize(this);
}

void TqvRichEditForm::RulerClick(TObject*) {
  FRuler->SetVisible(!FRuler->Visible());
  RulerBevel->SetVisible(FRuler->Visible());
  Ruler1->SetChecked(FRuler->Visible());
  FormResize(this);
}

// UpdateControls may have left the combo red for a missing font; the list that opens should not be
// drawn in that colour.
void TqvRichEditForm::FontNameComboDropDown(TObject*) { FontNameCombo->Font()->SetColor(clWindowText); }

void TqvRichEditForm::FontNameComboCloseUp(TObject*, bool Select) {
  int Index = FontNameCombo->ItemIndex();
  // A list closed without a choice changes nothing in the text; the focus goes back to the editor
  // and UpdateControls puts the actual face back in the combo.
  if (Select && Index >= 0) {
    String Name = FontNameCombo->Items()->Strings(Index);
    CHARFORMAT2A Current = FRichEdit->GetSelCharFormat();
    // Choosing the face the text already has is no change, so the text is not marked as modified.
    if (Name != Current.szFaceName) {
      CHARFORMAT2A Format{};
      Format.cbSize = sizeof(Format);
      // The character set goes with the face: keeping the old one could make Windows pick a
      // substitute for a font that lacks it. The name is cut to 31 characters and its terminator,
      // the room the structure has.
      Format.dwMask = CFM_FACE | CFM_CHARSET;
      lstrcpynA(Format.szFaceName, Name.c_str(), LF_FACESIZE);
      Format.bCharSet = BYTE(FRichEdit->GetFontCharset(Name));
      FRichEdit->EditModified();
      FRichEdit->SendRich(EM_SETCHARFORMAT, SCF_SELECTION, LPARAM(&Format));
    }
  }
  if (FRichEdit->CanFocus()) FRichEdit->SetFocus();
  UpdateControls();
}

// A size in half points ("10,5"), the unit the text's format stores: a size typed between two is
// taken to the nearer, so that the size shown, drawn and stored are one (the window would draw
// 10,3 points and store 10). A text that is no number raises the conversion error of the platform;
// a number no font can take (under 1 point, or over the 1638 points the text's format holds) is
// refused the same way, rather than handed on to overflow the twips.
void TqvRichEditForm::FontSizeComboCloseUp(TObject*, bool Select) {
  int Index = FontSizeCombo->ItemIndex();
  // A list item wins over the edit text, which is used when a size was typed that is not in the
  // list.
  String Text = Index >= 0 ? FontSizeCombo->Items()->Strings(Index) : FontSizeCombo->Text();
  if (Select && !Text.empty()) {
    // Doubling, rounding and halving gives the nearer half point: 10.3 becomes 20.6, then 21, then
    // 10.5, which is stored as 210 twips.
    const double Points = std::round(StrToFloat(Text) * 2) / 2;
    // Written as a negated range so that a value that is not a number is refused too. The upper
    // end gives 32760 twips. The exception leaves before the text is touched.
    if (!(Points >= 1 && Points <= 1638))
      throw EConvertError("'" + Text + "' n'est pas une taille de police correcte (de 1 à 1638 points)"_a);
    CHARFORMAT2A Format{};
    Format.cbSize = sizeof(Format);
    Format.dwMask = CFM_SIZE;
    Format.yHeight = PointsToTwips(Points);
    FRichEdit->EditModified();
    FRichEdit->SendRich(EM_SETCHARFORMAT, SCF_SELECTION, LPARAM(&Format));
  }
  if (FRichEdit->CanFocus()) FRichEdit->SetFocus();
  UpdateControls();
}

// --- Keys and closing -------------------------------------------------------------------------

void TqvRichEditForm::FormKeyPress(TObject*, char& Key) {
  // In a read-only window Escape closes it whatever reoCloseOnEscape says, and the style keys
  // below are not handled.
  if (ReadOnly()) {
    if (Key == 27) {
      Key = 0;
      SetModalResult(mrCancel);
    }
    return;
  }
  if (Key == 27) {
    Key = 0;
    if (FRichEdit->EditorOptions.Contains(reoCloseOnEscape)) SetModalResult(mrCancel);
    else FRichEdit->SendRich(EM_UNDO);
    return;
  }
  // Ctrl+I and Tab give the same character: only with Ctrl held is it italic.
  bool Ctrl = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
  TSpeedButton* Button = nullptr;
  if (Key == 2 && Ctrl) Button = BoldButton;
  else if (Key == 21 && Ctrl) Button = UnderlineButton;
  else if (Key == 9 && Ctrl) Button = ItalicButton;
  if (Button == nullptr) return;
  // The state comes from the text rather than from the button, so the toggle is right even if the
  // button has not been refreshed since the last change.
  CHARFORMAT2A Format = FRichEdit->GetSelCharFormat();
  DWORD Effect = Button == BoldButton ? CFE_BOLD : Button == UnderlineButton ? CFE_UNDERLINE : CFE_ITALIC;
  RunStyleButton(Button, (Format.dwEffects & Effect) != 0);
  // Swallows the key, so that the editor does not act on it as well, for instance by inserting a
  // tab for Ctrl+I.
  Key = 0;
}

// Ctrl+Z undoes once, at the release of Z, whether Ctrl is still held or was let go first. Its
// press goes no further than the window: run as the Undo item's shortcut as well, it would undo a
// second time, and the item, disabled until a selection change refreshes it (a deletion at the
// caret moves none), would swallow the key and undo nothing. Every other key pressed, and a Z
// whose press went to another window, undoes nothing at its release.
bool TqvRichEditForm::IsShortCut(TMessage& Message) {
  TShortCut Pressed = ShortCutFromKeyMessage(Message);
  if (Pressed == ShortCut('Z', {ssCtrl})) {
    FUndoKeyDown = true;
    // True reports the key as handled, which keeps it from the menu's shortcuts. The undo itself
    // waits for FormKeyUp.
    return true;
  }
  // Pressing Ctrl, Shift or Alt while Z is still down leaves the pending undo in place; another
  // key cancels it.
  if (Message.WParam != VK_CONTROL && Message.WParam != VK_SHIFT && Message.WParam != VK_MENU) FUndoKeyDown = false;
  return TForm::IsShortCut(Message);
}

void TqvRichEditForm::FormKeyUp(TObject*, WORD& Key, TShiftState) {
  if (Key == 'Z' && FUndoKeyDown) {
    // Cleared before the undo runs, so one press of Z gives one undo.
    FUndoKeyDown = false;
    UndoClick(this);
  }
  UpdateLockIndicators();
}

void TqvRichEditForm::FormCloseQuery(TObject*, bool& CanClose) {
  // Save and exit has already decided, so nothing is asked.
  if (ModalResult() == mrOk) return;
  // Without confirmation any way of closing counts as saving, Exit and Escape included. The option
  // is read from the edited control, so it holds at design time too, when the editor has a set of
  // its own.
  if (FEditedControl->EditorOptions.Contains(reoNoConfirmation)) {
    SetModalResult(mrOk);
    return;
  }
  if (FRichEdit->Modified() && !ReadOnly()) {
    int Answer = MessageDlg(qvIntl->UserMessages()->RichEditExitWarning, mtConfirmation, mbYesNoCancel, 0);
    // Yes stores the text, No drops the changes, and Cancel keeps the window open with the text as
    // it is.
    if (Answer == mrYes) SetModalResult(mrOk);
    else if (Answer == mrNo) SetModalResult(mrCancel);
    else CanClose = false;
    return;
  }
  SetModalResult(mrCancel);
}

void TqvRichEditForm::FormClose(TObject*, TCloseAction&) {
  // Undoes what FormShow borrowed: the hint handler and the lent buttons. It needs the edited
  // control, so it has to run before ExecuteEditor detaches the window. The buttons go back
  // hidden.
  Application->OnHint = FSavedOnHint;
  if (TSpeedButton* B = FEditedControl->UserSpeedButton1()) {
    B->SetParent(FUserButtonParent1);
    B->SetVisible(false);
  }
  if (TSpeedButton* B = FEditedControl->UserSpeedButton2()) {
    B->SetParent(FUserButtonParent2);
    B->SetVisible(false);
  }
}

// --- Page setup -------------------------------------------------------------------------------

namespace {

// Centres the dialog across the screen and a third of the way down, as it initialises.
UINT CALLBACK PageSetupHook(HWND Dialog, UINT Message, WPARAM, LPARAM) {
  // Returning 0 lets the dialog handle the message itself. On a screen of 1920 by 1080 a dialog of
  // 620 by 480 goes to 650, 200.
  if (Message != WM_INITDIALOG) return 0;
  RECT R{};
  GetWindowRect(Dialog, &R);
  int X = (GetSystemMetrics(SM_CXSCREEN) - (R.right - R.left)) / 2;
  int Y = (GetSystemMetrics(SM_CYSCREEN) - (R.bottom - R.top)) / 3;
  SetWindowPos(Dialog, nullptr, X, Y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  return 0;
}

// The device-names block of the current printer: driver, device and port after the offsets.
HGLOBAL DeviceNames(const String& Device, const String& Driver, const String& Port) {
  // The 11 bytes are the structure's four 16-bit words, 8 in all, and a terminator for each of the
  // three strings. With driver "winspool", device "P1" and port "LPT1:" the offsets are 8, 17 and
  // 20 and the size is 26. The caller owns the block.
  SIZE_T Size = Device.size() + Driver.size() + Port.size() + 11;
  HGLOBAL Block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, Size);
  if (Block == nullptr) return nullptr;
  auto* Names = static_cast<DEVNAMES*>(GlobalLock(Block));
  char* Text = reinterpret_cast<char*>(Names);
  WORD At = 8;
  Names->wDriverOffset = At;
  lstrcpyA(Text + At, Driver.c_str());
  At = WORD(At + Driver.size() + 1);
  Names->wDeviceOffset = At;
  lstrcpyA(Text + At, Device.c_str());
  At = WORD(At + Device.size() + 1);
  Names->wOutputOffset = At;
  lstrcpyA(Text + At, Port.c_str());
  GlobalUnlock(Block);
  return Block;
}

// The page-setup dialog may change or replace the block it is given, so it gets a copy and the
// printer's own settings stay as they are if the user cancels. A null source, as with no printer,
// gives null.
HGLOBAL CopyBlock(HGLOBAL Source) {
  if (Source == nullptr) return nullptr;
  SIZE_T Size = GlobalSize(Source);
  HGLOBAL Copy = GlobalAlloc(GMEM_MOVEABLE, Size);
  if (Copy == nullptr) return nullptr;
  void* From = GlobalLock(Source);
  void* To = GlobalLock(Copy);
  memcpy(To, From, Size);
  GlobalUnlock(Copy);
  GlobalUnlock(Source);
  return Copy;
}

}  // namespace

bool TqvPageSetupDialog::Execute() {
  if (RichEdit == nullptr) return false;
  TqvPrintMargins* Margins = RichEdit->PrintMargins();
  bool Centimetres = RichEdit->MeasurementUnits == muCentimeters;
  // One factor serves both units: 2.5 centimetres are 2500 hundredths of a millimetre, and 1.25
  // inches are 1250 thousandths. Digits beyond the third are cut off, not rounded.
  auto Thousandths = [](double Value) { return int(std::trunc(Value * 1000)); };
  TPrinter* P = Printer();
  String Device, Driver, Port;
  HGLOBAL Mode = nullptr;
  // With no printer installed the names stay empty and Mode stays null; the code below tests Mode
  // before using it.
  if (P->Printers()->Count() > 0) P->GetPrinter(Device, Driver, Port, Mode);
  int PaperSize = RichEdit->PrintPageSize();
  bool Landscape = false;
  int Left, Top, Right, Bottom;

  TModalQuestion Question;
  Question.Name = "qvPageSetupDialog";
  Question.Value = Device;
  Question.Fields["MarginLeft"] = IntToStr(Thousandths(Margins->Left));
  Question.Fields["MarginTop"] = IntToStr(Thousandths(Margins->Top));
  Question.Fields["MarginRight"] = IntToStr(Thousandths(Margins->Right));
  Question.Fields["MarginBottom"] = IntToStr(Thousandths(Margins->Bottom));
  Question.Fields["Units"] = Centimetres ? "1" : "2";
  Question.Fields["PaperSize"] = IntToStr(PaperSize);
  Question.Fields["Orientation"] = Mode && P->Orientation() == poLandscape ? "1" : "0";
  TModalAnswer Answer;
  // A script may answer in place of the user, and then the Windows dialog is not opened. The
  // question carries the current values in the dialog's units, so both ways end in the same
  // conversion below.
  if (AskScript(Question, Answer)) {
    if (Answer.Result == 0) return false;
    auto Field = [&](const char* Name) {
      auto It = Answer.Fields.find(Name);
      // A field the answer leaves out keeps the value the question was sent with.
      return It == Answer.Fields.end() ? StrToInt(Question.Fields[Name]) : StrToInt(It->second);
    };
    Left = Field("MarginLeft");
    Top = Field("MarginTop");
    Right = Field("MarginRight");
    Bottom = Field("MarginBottom");
    PaperSize = Field("PaperSize");
    Landscape = Field("Orientation") == 1;
  } else {
    PAGESETUPDLGA Request{};
    Request.lStructSize = sizeof(Request);
    Request.hwndOwner = Application->Handle();
    Request.hInstance = GetModuleHandleA(nullptr);
    Request.hDevNames = Mode ? DeviceNames(Device, Driver, Port) : nullptr;
    Request.hDevMode = CopyBlock(Mode);
    Request.lpfnPageSetupHook = &PageSetupHook;
    Request.Flags = PSD_MARGINS | PSD_ENABLEPAGESETUPHOOK |
                    (Centimetres ? PSD_INHUNDREDTHSOFMILLIMETERS : PSD_INTHOUSANDTHSOFINCHES);
    if (!RichEdit->UsesPrinterWidth()) Request.Flags |= PSD_DISABLEPRINTER;
    Request.rtMargin = RECT{Thousandths(Margins->Left), Thousandths(Margins->Top), Thousandths(Margins->Right),
                            Thousandths(Margins->Bottom)};
    // Starts the dialog on the rich edit's page size instead of the printer's. The bit in dmFields
    // is needed, since it tells that the size in the structure is to be used.
    if (RichEdit->UsesPrinterWidth() && Request.hDevMode) {
      auto* DevMode = static_cast<DEVMODEA*>(GlobalLock(Request.hDevMode));
      DevMode->dmFields |= DM_PAPERSIZE;
      DevMode->dmPaperSize = short(PaperSize);
      GlobalUnlock(Request.hDevMode);
    }
    // The call returns zero for a cancel and for an error alike. Nothing has been stored yet, so
    // it is enough to free the two blocks.
    if (!PageSetupDlgA(&Request)) {
      if (Request.hDevMode) GlobalFree(Request.hDevMode);
      if (Request.hDevNames) GlobalFree(Request.hDevNames);
      return false;
    }
    Left = Request.rtMargin.left;
    Top = Request.rtMargin.top;
    Right = Request.rtMargin.right;
    Bottom = Request.rtMargin.bottom;
    // The handles are read again from the request, because the dialog may have put others in their
    // place. Without a settings block the paper size stays as it was and the orientation counts as
    // portrait.
    if (Request.hDevMode) {
      auto* DevMode = static_cast<DEVMODEA*>(GlobalLock(Request.hDevMode));
      PaperSize = DevMode->dmPaperSize;
      Landscape = DevMode->dmOrientation == DMORIENT_LANDSCAPE;
      GlobalUnlock(Request.hDevMode);
    }
    if (Request.hDevNames) {
      auto* Names = static_cast<DEVNAMES*>(GlobalLock(Request.hDevNames));
      const char* Text = reinterpret_cast<const char*>(Names);
      // The strings are copied out before the block is unlocked and freed.
      Device = Text + Names->wDeviceOffset;
      Driver = Text + Names->wDriverOffset;
      Port = Text + Names->wOutputOffset;
      GlobalUnlock(Request.hDevNames);
      GlobalFree(Request.hDevNames);
    }
    // The settings block is handed to the printer and not freed here, unlike the block with the
    // names.
    if (Request.hDevMode) P->SetPrinter(Device, Driver, Port, Request.hDevMode);
  }
  // The reverse of Thousandths: 2500 becomes 2.5 again, in the unit the rich edit measures in.
  Margins->Left = Left / 1000.0;
  Margins->Top = Top / 1000.0;
  Margins->Right = Right / 1000.0;
  Margins->Bottom = Bottom / 1000.0;
  // Comes after SetPrinter, so the orientation is set on the printer just chosen, and is left out
  // when no printer is installed.
  if (P->Printers()->Count() > 0) P->SetOrientation(Landscape ? poLandscape : poPortrait);
  RichEdit->SetPrintPageSize(PaperSize);
  RichEdit->ApplyPrintPageSize();
  return true;
}
