// This file implements the print dialog, the display-format editor, the progress window and the
// password prompt of the report engine.
#include "ZR_Dialogs.h"

#include "ScopeGuard.h"
#include "StrUtils.h"
#include "ZR_ClassMemo.h"
#include "ZR_ClassReport.h"
#include "ZR_Prntr.h"
#include "ZR_Utils.h"
#include "Printers.h"

// Four modal windows take their texts from the engine's string table and hand their results back
// through fields or the modal result. The print dialog applies a printer choice to the engine
// printer at once and undoes it unless closed with OK. The format editor fills its lists and
// fields from a format code and rebuilds the code when closed with OK. The progress window runs
// its work from a message posted to itself, so that the work happens inside the modal loop.
VELBOR_IMPLEMENT_CLASS(TzrPrintForm)
VELBOR_HANDLERS(TzrPrintForm, VELBOR_HANDLER(FormCreate), VELBOR_HANDLER(FormDeactivate), VELBOR_HANDLER(CB1DrawItem),
                VELBOR_HANDLER(CB1Click), VELBOR_HANDLER(PropButtonClick), VELBOR_HANDLER(RB3Click),
                VELBOR_HANDLER(E2Click), VELBOR_HANDLER(zrSpeedButton1Click), VELBOR_HANDLER(zrSpeedButton2Click),
                VELBOR_HANDLER(Label3Click), VELBOR_HANDLER(CollateCBClick), VELBOR_HANDLER(PB1Paint))
VELBOR_FIELDS(TzrPrintForm, VELBOR_FIELD(GroupBox1), VELBOR_FIELD(Label4), VELBOR_FIELD(CB1),
              VELBOR_FIELD(PropButton), VELBOR_FIELD(GroupBox2), VELBOR_FIELD(RB1), VELBOR_FIELD(RB2),
              VELBOR_FIELD(RB3), VELBOR_FIELD(E2), VELBOR_FIELD(Label2), VELBOR_FIELD(GroupBox3),
              VELBOR_FIELD(Label1), VELBOR_FIELD(E1), VELBOR_FIELD(Panel1), VELBOR_FIELD(zrSpeedButton1),
              VELBOR_FIELD(zrSpeedButton2), VELBOR_FIELD(CollateCB), VELBOR_FIELD(Label3), VELBOR_FIELD(PB1),
              VELBOR_FIELD(Label5), VELBOR_FIELD(CB2), VELBOR_FIELD(Button1), VELBOR_FIELD(Button2))

VELBOR_IMPLEMENT_CLASS(TzrFmtForm)
VELBOR_HANDLERS(TzrFmtForm, VELBOR_HANDLER(FormCreate), VELBOR_HANDLER(FormActivate), VELBOR_HANDLER(CatLBClick),
                VELBOR_HANDLER(TypeLBClick), VELBOR_HANDLER(SplEditEnter))
VELBOR_FIELDS(TzrFmtForm, VELBOR_FIELD(GroupBox2), VELBOR_FIELD(CatLB), VELBOR_FIELD(TypeLB), VELBOR_FIELD(Label1),
              VELBOR_FIELD(DecEdit), VELBOR_FIELD(Label2), VELBOR_FIELD(SplEdit), VELBOR_FIELD(Label3),
              VELBOR_FIELD(FormatEdit), VELBOR_FIELD(Button1), VELBOR_FIELD(Button2))

VELBOR_IMPLEMENT_CLASS(TzrProgressForm)
VELBOR_HANDLERS(TzrProgressForm, VELBOR_HANDLER(Button1Click))
VELBOR_FIELDS(TzrProgressForm, VELBOR_FIELD(Label1), VELBOR_FIELD(Label2), VELBOR_FIELD(Button1))

VELBOR_IMPLEMENT_CLASS(TzrPasswForm)
VELBOR_HANDLERS(TzrPasswForm, VELBOR_HANDLER(FormCreate), VELBOR_HANDLER(FormShow))
VELBOR_FIELDS(TzrPasswForm, VELBOR_FIELD(L1), VELBOR_FIELD(L2), VELBOR_FIELD(E1), VELBOR_FIELD(OK),
              VELBOR_FIELD(Cancel))

// ---- Print dialog

TzrPrintForm::TzrPrintForm(TComponent* AOwner)
    : TForm(AOwner), FPrinterBitmap(new TBitmap()), FCollateImg(new TBitmap()), FNonCollateImg(new TBitmap()) {
  // The pictures are drawn once here, so the paint handlers have just to copy them.
  DrawGlyph(zgPrinter, FPrinterBitmap);
  DrawCollatePicture(true, FCollateImg);
  DrawCollatePicture(false, FNonCollateImg);
}

TzrPrintForm::~TzrPrintForm() {
  // This covers a dialog destroyed without Deactivate having put the printer back;
  // FPrinterRestored keeps it from happening twice. Errors are caught because an exception must
  // not leave a destructor.
  if (ModalResult() != mrOk && !FPrinterRestored) {
    FPrinterRestored = true;
    try {
      zrPrinter()->SelectPrinter(OldIndex);
    } catch (...) {
      // The printer list changed meanwhile: the engine printer keeps the one it has.
    }
  }
  delete FPrinterBitmap;
  delete FCollateImg;
  delete FNonCollateImg;
}

void TzrPrintForm::FormCreate(TObject*) {
  TPrinter* printer = Printer();
  CB1->Items()->Assign(printer->Printers());
  int index = 0;
  // Asking for the index can fail, for example without a default printer; the list then starts at
  // its first entry.
  try {
    index = printer->PrinterIndex();
  } catch (const Exception&) {
    index = 0;
  }
  CB1->SetItemIndex(index);
  // OldIndex comes from the engine printer, the one CB1Click changes, and not from the class
  // library's printer used to fill the list.
  OldIndex = zrPrinter()->PrinterIndex();
  SetCaption(EngineString(53040));
  GroupBox1->SetCaption(EngineString(53041));
  PropButton->SetCaption(EngineString(53042));
  GroupBox3->SetCaption(EngineString(53043));
  GroupBox2->SetCaption(EngineString(53044));
  RB1->SetCaption(EngineString(53045));
  RB2->SetCaption(EngineString(53046));
  RB3->SetCaption(EngineString(53047));
  Label2->SetCaption(EngineString(53048));
  Label4->SetCaption(EngineString(53049));
  Label1->SetCaption(EngineString(53050));
  Label3->SetCaption(EngineString(53051));
  Label5->SetCaption(EngineString(53052));
  Button1->SetCaption(EngineString(55000));
  Button2->SetCaption(EngineString(55001));
  CB2->Items()->Clear();
  for (int id : {53053, 53054, 53055}) CB2->Items()->Add(EngineString(id));
  CB2->SetItemIndex(0);
  // The combo is placed once the label has its text, because the label's width may follow its
  // caption.
  CB2->SetLeft(Label5->Left() + Label5->Width() + 11);
  TBitmap up, down;
  DrawGlyph(zgSpinUp, &up);
  DrawGlyph(zgSpinDown, &down);
  zrSpeedButton1->SetGlyph(&up);
  zrSpeedButton2->SetGlyph(&down);
  PB1->Invalidate();
}

// The owner-drawn item is painted in full: background, printer picture, then name. The picture is
// copied at its own size of 18 x 16 with olive left out, and the name starts at 24, clear of the
// picture's right edge at 2 + 18 = 20.
void TzrPrintForm::CB1DrawItem(TWinControl*, int Index, TRect Rect, TOwnerDrawState State) {
  TCanvas* c = CB1->Canvas();
  c->Brush()->SetColor(State.Contains(odSelected) ? clHighlight : clWindow);
  c->FillRect(Rect);
  HDC dc = c->Handle();
  HDC source = FPrinterBitmap->Canvas()->Handle();
  GdiTransparentBlt(dc, Rect.Left + 2, Rect.Top, 18, 16, source, 0, 0, 18, 16, COLORREF(zrGlyphTransparent));
  c->Font()->SetColor(State.Contains(odSelected) ? clHighlightText : clWindowText);
  c->Brush()->SetStyle(bsClear);
  // Index can be -1 when nothing is selected, so it is checked before the list is read.
  if (Index >= 0 && Index < CB1->Items()->Count()) c->TextOut(Rect.Left + 24, Rect.Top + 1, CB1->Items()->Strings(Index));
  // The canvas is used again for the next item, whose background fill needs a solid brush.
  c->Brush()->SetStyle(bsSolid);
}

// The engine printer changes at once, so that PropButtonClick shows the properties of the printer
// just chosen. OldIndex brings the former one back on cancel.
void TzrPrintForm::CB1Click(TObject*) {
  if (CB1->ItemIndex() >= 0) zrPrinter()->SelectPrinter(CB1->ItemIndex());
}

void TzrPrintForm::PropButtonClick(TObject*) { zrPrinter()->ShowDeviceProperties(); }

void TzrPrintForm::RB3Click(TObject*) {
  if (E2->CanFocus()) E2->SetFocus();
}

// The counterpart of RB3Click: choosing the option moves the focus to its edit, and clicking in
// the edit chooses the option.
void TzrPrintForm::E2Click(TObject*) { RB3->SetChecked(true); }

// Text that is not a number counts as 0, so the first click gives 1.
void TzrPrintForm::zrSpeedButton1Click(TObject*) { E1->SetText(IntToStr(StrToIntDef(E1->Text(), 0) + 1)); }

void TzrPrintForm::zrSpeedButton2Click(TObject*) {
  int n = StrToIntDef(E1->Text(), 0);
  // The count does not go below 1: 3 becomes 2, while 1, 0 or unreadable text becomes 1.
  E1->SetText(IntToStr(n >= 2 ? n - 1 : 1));
}

// The label stands in for the check box's caption, so a click on it toggles the box.
void TzrPrintForm::Label3Click(TObject*) { CollateCB->SetChecked(!CollateCB->Checked()); }

void TzrPrintForm::CollateCBClick(TObject*) { PB1->Invalidate(); }

void TzrPrintForm::PB1Paint(TObject*) {
  TCanvas* c = PB1->Canvas();
  c->Brush()->SetColor(clBtnFace);
  c->FillRect(TRect(0, 0, PB1->Width(), PB1->Height()));
  HDC dc = c->Handle();
  TBitmap* picture = CollateCB->Checked() ? FCollateImg : FNonCollateImg;
  // Both rectangles have the size of their picture, 74 x 53 and 92 x 40, so nothing is stretched;
  // the offsets of 8 set each one's place in the paint box.
  TRect target = CollateCB->Checked() ? TRect(8, 0, 82, 53) : TRect(0, 8, 92, 48);
  GdiTransparentBlt(dc, target.Left, target.Top, target.Width(), target.Height(), picture->Canvas()->Handle(), 0, 0,
                    picture->Width(), picture->Height(), RGB(192, 192, 192));
}

void TzrPrintForm::FormDeactivate(TObject*) {}

void TzrPrintForm::Deactivate() {
  TForm::Deactivate();
  // A printer chosen and then cancelled is not kept.
  if (ModalResult() != mrNone && ModalResult() != mrOk && !FPrinterRestored) {
    FPrinterRestored = true;
    zrPrinter()->SelectPrinter(OldIndex);
  }
}

// ---- Display-format editor

TzrFmtForm::TzrFmtForm(TComponent* AOwner) : TForm(AOwner) {}

void TzrFmtForm::FormCreate(TObject*) {
  SetCaption(EngineString(53420));
  Label1->SetCaption(EngineString(53422));
  Label2->SetCaption(EngineString(53423));
  Label3->SetCaption(EngineString(53424));
  Button1->SetCaption(EngineString(55000));
  Button2->SetCaption(EngineString(55001));
}

void TzrFmtForm::FormActivate(TObject*) {
  CatLB->Items()->Clear();
  for (int i = 0; i < 5; ++i) CatLB->Items()->Add(EngineString(55130 + i));
  // A category the list does not have falls back to the first.
  CatLB->SetItemIndex(FormatCategory(Format) < 5 ? FormatCategory(Format) : 0);
  // The type list depends on the category, so it must be filled before the format's type can be
  // selected. CatLBClick selects type 0, which is why the fields are updated again afterwards.
  CatLBClick(nullptr);
  if (FormatIndex(Format) < TypeLB->Items()->Count()) TypeLB->SetItemIndex(FormatIndex(Format));
  UpdateFields();
}

void TzrFmtForm::CatLBClick(TObject*) {
  TypeLB->Items()->Clear();
  int category = CatLB->ItemIndex() < 0 ? 0 : CatLB->ItemIndex();
  for (int i = 0; i < 5; ++i) {
    // Each category owns five consecutive string numbers: category 2 reads 55160 to 55164. Blank
    // names are skipped, and the position in the list serves as the type index, so blanks must
    // come after the names of their group.
    String name = EngineString(55150 + 5 * category + i);
    if (!name.empty()) TypeLB->Items()->Add(name);
  }
  TypeLB->SetItemIndex(0);
  UpdateFields();
}

void TzrFmtForm::TypeLBClick(TObject*) { UpdateFields(); }

// Values come from Format and FormatStr, which this form writes only in TakeFormat. Each click in
// a list therefore reloads the edits and replaces what was typed in them.
void TzrFmtForm::UpdateFields() {
  bool number = CatLB->ItemIndex() == zrfcNumber;
  EnableControls({Label1, Label2, DecEdit, SplEdit}, number);
  if (number) {
    DecEdit->SetText(IntToStr(FormatDecimals(Format)));
    char separator = FormatSeparator(Format);
    // A separator of 0 means none is set and shows as an empty edit.
    SplEdit->SetText(separator != 0 ? String(1, separator) : String());
  } else {
    DecEdit->SetText(String());
    SplEdit->SetText(String());
  }
  bool custom = TypeLB->ItemIndex() == zrfiCustom;
  EnableControls({Label3, FormatEdit}, custom);
  FormatEdit->SetText(custom ? FormatStr : String());
}

void TzrFmtForm::SplEditEnter(TObject*) { SplEdit->SelectAll(); }

// A list without selection counts as index 0, unreadable decimals as 0, and an empty separator as
// a comma; just the first character of a longer text is used. FormatStr keeps its former text
// unless the custom type has enabled its edit.
void TzrFmtForm::TakeFormat() {
  String separator = SplEdit->Text();
  Format = MakeFormatCode(std::max(CatLB->ItemIndex(), 0), std::max(TypeLB->ItemIndex(), 0),
                          StrToIntDef(DecEdit->Text(), 0), separator.empty() ? ',' : separator[0]);
  if (FormatEdit->Enabled()) FormatStr = FormatEdit->Text();
}

void TzrFmtForm::DoClose(TCloseAction& Action) {
  if (ModalResult() == mrOk) TakeFormat();
  TForm::DoClose(Action);
}

// ---- Progress window

TzrProgressForm::TzrProgressForm(TComponent* AOwner) : TForm(AOwner) {}

// The start message is posted before ShowModal and waits in the queue until the modal loop fetches
// it, so the step runs with the window on screen. The modal result is cleared first, so that one
// left from an earlier run does not count.
int TzrProgressForm::Run(TzrReport* Report) {
  Button1->SetCaption(EngineString(55001));
  FReport = Report;
  Label2->SetCaption(String());
  TForm::SetModalResult(mrNone);
  ::PostMessageA(Handle(), kStartMessage, 0, 0);
  FShowing = true;
  // The guard clears both fields on an exception too, so no report pointer outlives the run.
  TScopeGuard shown([this] {
    FShowing = false;
    FReport = nullptr;
  });
  return ShowModal();
}

void TzrProgressForm::Dispatch(TMessage& Message) {
  if (Message.Msg == kStartMessage) {
    // The build, print or export runs with the window as its cancel: a click on Annuler stops it,
    // and so do Escape and, when it has the keyboard, Space or Return; the other keys typed
    // meanwhile do nothing, and a window the step opens reads only the keys typed once it shows.
    TWorkRun Run(this, Button1);
    // The step runs to its end within this message; without a step the message does nothing.
    if (FStep) FStep(this);
    return;
  }
  TForm::Dispatch(Message);
}

// Terminated tells the report that it is to stop, while the modal result lets ShowModal return
// mrCancel. Outside Run there is no report to mark.
void TzrProgressForm::Button1Click(TObject*) {
  if (FReport != nullptr) FReport->Terminated = true;
  TForm::SetModalResult(mrCancel);
}

// ---- Password prompt

TzrPasswForm::TzrPasswForm(TComponent* AOwner) : TForm(AOwner) {}

void TzrPasswForm::FormCreate(TObject*) {
  SetCaption(EngineString(55653));
  L1->SetCaption(EngineString(55654));
  L2->SetCaption(EngineString(55655));
  OK->SetCaption(EngineString(55000));
  Cancel->SetCaption(EngineString(55001));
}

void TzrPasswForm::FormShow(TObject*) {
  if (E1->CanFocus()) E1->SetFocus();
}

// Password is written only after OK, so on cancel the caller's value stays as it was. The form has
// no owner; the guard frees it on either return and on an exception, after the text has been read
// from its edit.
bool AskTemplatePassword(String& Password) {
  auto* form = CreateForm<TzrPasswForm>(nullptr);
  TScopeGuard free([form] { form->Free(); });
  if (form->ShowModal() != mrOk) return false;
  Password = form->E1->Text();
  return true;
}
