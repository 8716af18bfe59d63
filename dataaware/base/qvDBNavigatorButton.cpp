// This file implements TqvNavButton, the navigator's button: its glyph and hint by style, what a
// click does, the enable rule, the repeat of held buttons and the dialogs of the dialog buttons
// (see qvDBNavigator.h).
#include "qvDBNavigator.h"

#include <cstdlib>

#include "DataSet.h"
#include "Dialogs.h"
#include "Forms.h"
#include "Qvintl.h"
#include "ScopeGuard.h"
#include "StrUtils.h"
#include "Timer.h"
#include "qvControlUtils.h"

// Gives each button one style, which settles its glyph, hint, enable rule and click action on the
// dataset of the navigator it stands in. The parent is the main link: dataset, options and images
// are reached through it. News of changes arrives through UpdateButtonState, where the program's
// handlers come before the rule by style. Pressing a moving style starts a timer whose ticks call
// Click until release, leaving the button or an error stops it. Dialog styles find or create their
// dialog on a click and keep it in FDialog, which SetDialog and Notification also maintain.
VELBOR_IMPLEMENT_CLASS(TqvNavButton)
VELBOR_PUBLISHED(TqvNavButton,
  Prop("LineBreak", &Self::LineBreak, &Self::SetLineBreak).Default(false),
  Prop("Dialog", &Self::Dialog, &Self::SetDialog),
  Prop("Style", &Self::Style, &Self::SetStyle).Default(nbsFirst),
  Prop("Index", &Self::GetIndex, &Self::SetIndex),
  Prop("OnRowChanged", &Self::OnRowChanged),
  Prop("OnUpdateState", &Self::OnUpdateState),
  Prop("OnAfterCreateDialog", &Self::OnAfterCreateDialog))

TqvNavButton::TqvNavButton(TComponent* AOwner) : TqvSpeedButton(AOwner) {}

// Destroying marks the button first, so that Notification, seeing csDestroying, does not update
// the state of a button that is half gone.
TqvNavButton::~TqvNavButton() { Destroying(); }

// --- The list and the navigator -----------------------------------------------------------------

TqvNavButtons* TqvNavButton::GetButtons() {
  // AddButton sets FButtons before the parent, so its buttons are answered here without a look at
  // the parent.
  if (FButtons != nullptr) return FButtons;
  if (Parent() == nullptr) {
    // The exception is thrown and caught at once so that HandleException has a current one to
    // report; Abort then ends the caller's work without a second message.
    try {
      throw EInvalidOperation("Parent propety of TqvNavButton not defined");
    } catch (Exception&) {
      Application->HandleException(this);
    }
    Abort();
  }
  // The unchecked cast rests on SetParent, which admits no parent but a navigator.
  return static_cast<TqvDBNavigator*>(Parent())->Buttons();
}

TqvDBNavigator* TqvNavButton::GetNavigator() { return GetButtons()->GetNavigator(); }

namespace {
// The navigator of a button, without complaint when there is none yet.
TqvDBNavigator* NavigatorOf(TqvNavButton* Button) { return dynamic_cast<TqvDBNavigator*>(Button->Parent()); }
}  // namespace

// A null parent passes, so a button can be taken out. For a wrong parent, Abort leaves before the
// inherited call and the old parent stays.
void TqvNavButton::SetParent(TWinControl* AParent) {
  // Checked first: a button never stands in another control.
  if (AParent != nullptr && dynamic_cast<TqvDBNavigator*>(AParent) == nullptr) {
    MessageDlg("Parent of TqvNavButton must be TqvDBNavigator", mtError, TMsgDlgButtons{mbOK}, 0);
    Abort();
  }
  TqvSpeedButton::SetParent(AParent);
}

// The index is the place among the navigator's child controls, hidden ones included. A button
// without a navigator has none, and the call throws.
int TqvNavButton::GetIndex() {
  TqvDBNavigator* Navigator = NavigatorOf(this);
  if (Navigator != nullptr) {
    for (int i = 0; i < Navigator->ControlCount(); ++i)
      if (Navigator->Controls(i) == this) return i;
  }
  throw EInvalidOperation("Button parameter of RetrieveIndex not in Buttons list");
}

void TqvNavButton::SetIndex(int Value) {
  TqvDBNavigator* Navigator = NavigatorOf(this);
  // The order of the tests matters: without a navigator the line returns before GetIndex, which
  // would throw.
  if (Navigator == nullptr || Navigator->ComponentState().Contains(csLoading) || Value == GetIndex()) return;
  SetZOrderPosition(Value);
  Navigator->Buttons()->Arrange();
}

void TqvNavButton::SetLineBreak(bool Value) {
  if (FLineBreak == Value) return;
  FLineBreak = Value;
  TqvDBNavigator* Navigator = NavigatorOf(this);
  if (Navigator != nullptr && !ComponentState().Contains(csLoading)) Navigator->Buttons()->Arrange();
}

bool TqvNavButton::IsInsideNavigator() {
  TqvDBNavigator* Navigator = NavigatorOf(this);
  // Both comparisons are strict, so a button that just touches the far edge counts as outside: top
  // 0 and height 25 in a bar of height 25 gives false.
  return Navigator != nullptr && Top() + Height() < Navigator->Height() && Left() + Width() < Navigator->Width();
}

void TqvNavButton::AssignDefaultName() {
  TqvDBNavigator* Navigator = NavigatorOf(this);
  // Names are given only at design time, and a button that already has one keeps it.
  if (Navigator == nullptr || !Navigator->ComponentState().Contains(csDesigning) || Navigator->Owner() == nullptr ||
      Navigator->Name().empty() || !Name().empty())
    return;
  String Base = Navigator->Name() + (FStyle == nbsCustom ? String("Button") : qvNavStyleName(FStyle));
  // The first try is the plain name, then the name with 1, 2 and so on; a name that SetName
  // refuses with EComponentError leads to the next number.
  for (int Suffix = 0;; ++Suffix) {
    try {
      SetName(Suffix == 0 ? Base : Base + IntToStr(Suffix));
      return;
    } catch (EComponentError&) {
    }
  }
}

// --- Style, glyph and hint ----------------------------------------------------------------------

void TqvNavButton::SetStyle(TqvNavButtonStyle Value) {
  FStyle = Value;
  // An index of -1 covers both no image and the standard glyph, so the glyph follows the style
  // while an image chosen by the program stays.
  if (GetImageIndex() == -1) SetDefaultGlyph();
  Hint = GetHintText();
  UpdateButtonState(usOther);
}

int TqvNavButton::GetImageIndex() const {
  // The standard glyph reads as no index of the button's own.
  if (qvIsNavImageList(ImageList())) return -1;
  return TqvSpeedButton::GetImageIndex();
}

void TqvNavButton::SetImageIndex(int Value) {
  // Here -1 asks for the standard glyph. Any other index counts in the navigator's own image list,
  // so the list is switched together with the index.
  if (Value == -1) {
    SetDefaultGlyph();
    return;
  }
  TqvDBNavigator* Navigator = NavigatorOf(this);
  SetImageList(Navigator ? Navigator->ImageList() : nullptr);
  TqvSpeedButton::SetImageIndex(Value);
}

void TqvNavButton::SetDefaultGlyph() {
  // During loading nothing is set, as a stored index may still follow; Loaded asks again
  // afterwards.
  if (FStyle == nbsCustom || ComponentState().Contains(csLoading)) return;
  // Each style owns two neighbouring images, so a style of value 3 starts at image 6. The
  // inherited setter is used because the button's own would switch to the navigator's list.
  TqvSpeedButton::SetImageIndex(2 * int(FStyle));
  SetNumGlyphs(2);
  SetImageList(qvNavImageList());
}

String TqvNavButton::GetHintText() {
  TqvDBNavigator* Navigator = NavigatorOf(this);
  bool International = Navigator && Navigator->Options().Contains(noUseInternationalText);
  // A hint already set wins, unless noUseInternationalText is on; then the text from qvIntl
  // replaces it for all styles but nbsCustom.
  if (!Hint.empty() && !International) return Hint;
  if (FStyle == nbsCustom) return Hint;
  TPersistent* Hints = qvIntl->Navigator()->Hints();
  String Text;
  // The text is looked up by property name, built from the style name plus "Hint". A style without
  // such a string property gets an empty text.
  if (const TPropInfo* Prop = GetPropInfo(Hints, qvNavStyleName(FStyle) + "Hint"))
    if (Prop->Kind == tkLString) Text = GetStrProp(Hints, Prop);
  // The page hints take in the number of records moved, with 10 standing in while there is no
  // navigator.
  if (FStyle == nbsPriorPage || FStyle == nbsNextPage) Text = qvFormatPageHint(Text, Navigator ? Navigator->MoveBy() : 10);
  return Text;
}

void TqvNavButton::Loaded() {
  // The inherited call must come first: it ends the loading state, in which SetDefaultGlyph would
  // do nothing.
  TqvSpeedButton::Loaded();
  // A button stored without an index of its own takes its standard glyph now.
  SetImageIndex(GetImageIndex());
  TqvDBNavigator* Navigator = NavigatorOf(this);
  if (Navigator && Navigator->Options().Contains(noUseInternationalText)) Hint = GetHintText();
}

// --- Enable rule --------------------------------------------------------------------------------

void TqvNavButton::UpdateButtonState(TqvUpdateCause Cause) {
  // Kept to learn below whether a handler decided. Only a change of Enabled counts as a decision;
  // a handler that sets the value it already had leaves the rule by style in force.
  bool Was = Enabled();
  TqvDBNavigator* Navigator = NavigatorOf(this);
  if (OnUpdateState) {
    try {
      OnUpdateState(Navigator, this, Cause);
    } catch (...) {
      // A handler that fails leaves the button as it is.
      return;
    }
  }
  // Unlike OnUpdateState, this handler runs outside the try block, so its exceptions reach the
  // caller.
  if (Cause == usDataChanged && OnRowChanged) OnRowChanged(this);
  // A handler decided, or the button is the program's own.
  if (Enabled() != Was || FStyle == nbsCustom) return;
  // The argument false asks quietly, as an update may well come before a dataset is connected;
  // Click passes true.
  TDataSet* DataSet = Navigator ? Navigator->GetDataSet(false) : nullptr;
  if (DataSet == nullptr) {
    SetEnabled(false);
    return;
  }
  bool A = Navigator->FDataLink->Active() && Navigator->Enabled();
  bool Editing = Navigator->FDataLink->Editing();
  bool Enable = false;
  switch (FStyle) {
    case nbsFirst:
    case nbsPrior:
    case nbsPriorPage:
      Enable = A && !DataSet->Bof();
      break;
    case nbsNext:
    case nbsLast:
    case nbsNextPage:
      Enable = A && !DataSet->Eof();
      break;
    case nbsInsert:
    case nbsRefresh:
      Enable = A && DataSet->CanModify();
      break;
    case nbsDelete:
      // Bof and Eof together mean an empty dataset, where there is no record to delete.
      Enable = A && DataSet->CanModify() && !(DataSet->Bof() && DataSet->Eof());
      break;
    case nbsEdit:
      Enable = A && DataSet->CanModify() && !Editing;
      break;
    case nbsPost:
    case nbsCancel:
      Enable = A && DataSet->CanModify() && Editing;
      break;
    case nbsSaveBookmark:
      Enable = A;
      break;
    case nbsRestoreBookmark: {
      // Starting or ending an edit does not change which bookmark is kept, so the button stays as
      // it is and the search is spared.
      if (Cause == usEditingChanged) return;
      // The bookmark found is one the dataset accepts.
      Enable = A && !Navigator->SaveOrFindBookmark(DataSet, false).empty();
      break;
    }
    case nbsFilterDialog:
    case nbsRecordViewDialog:
    case nbsLocateDialog:
    case nbsSearchDialog:
      // Without a dialog the button is still enabled, because the click finds or creates one. A
      // dialog already there must have a dataset to work on.
      Enable = A && (FDialog == nullptr || FDialog->GetPrimaryDataSet() != nullptr);
      break;
    case nbsCustom:
      return;
  }
  SetEnabled(Enable);
}

// --- Click --------------------------------------------------------------------------------------

void TqvNavButton::Click() {
  TqvSpeedButton::Click();
  // Every button, the program's own too, works on the navigator's dataset: its OnClick has run,
  // and a navigator without one says so.
  try {
    // GetNavigator aborts for a button without a parent. That happens inside the try block, so the
    // timer is stopped in this case too.
    TqvDBNavigator* Navigator = GetNavigator();
    TDataSet* DataSet = Navigator->GetDataSet(true);
    switch (FStyle) {
      case nbsFirst: DataSet->First(); break;
      case nbsPrior: DataSet->Prior(); break;
      case nbsNext: DataSet->Next(); break;
      case nbsLast: DataSet->Last(); break;
      case nbsInsert: DataSet->Insert(); break;
      case nbsDelete:
        if (Navigator->Options().Contains(noConfirmDelete) &&
            MessageDlg(qvIntl->Navigator()->ConfirmDeleteMessage, mtConfirmation, mbOKCancel, 0) != mrOk)
          break;
        DataSet->Delete();
        break;
      case nbsEdit: DataSet->Edit(); break;
      case nbsPost: DataSet->Post(); break;
      case nbsCancel: DataSet->Cancel(); break;
      case nbsRefresh: DataSet->Refresh(); break;
      // The absolute value makes the direction depend on the style alone: with MoveBy at -10, this
      // still goes back 10 records and nbsNextPage goes forward 10.
      case nbsPriorPage: DataSet->MoveBy(-std::abs(Navigator->MoveBy())); break;
      case nbsNextPage: DataSet->MoveBy(std::abs(Navigator->MoveBy())); break;
      case nbsSaveBookmark: Navigator->SaveOrFindBookmark(DataSet, true); break;
      case nbsRestoreBookmark:
        try {
          DataSet->GotoBookmark(Navigator->SaveOrFindBookmark(DataSet, false));
        } catch (...) {
          // The record is gone: so is the bookmark, silently.
          Navigator->ForgetBookmark(DataSet);
        }
        break;
      case nbsFilterDialog:
      case nbsRecordViewDialog:
      case nbsLocateDialog:
      case nbsSearchDialog:
        // FindDialog may return null, at design time or when the dialog class is not registered;
        // the click then does nothing.
        if (TqvCustomDialog* Dialog = FindDialog(DataSet)) Dialog->Execute();
        break;
      case nbsCustom: break;
    }
  } catch (...) {
    // Without this a held button would repeat the failing action, and its error message, at each
    // tick.
    StopRepeatTimer();
    throw;
  }
}

// --- Repeat -------------------------------------------------------------------------------------

bool TqvNavButton::Repeats() const {
  switch (FStyle) {
    case nbsFirst:
    case nbsPrior:
    case nbsNext:
    case nbsLast:
    case nbsPriorPage:
    case nbsNextPage:
      return true;
    default:
      return false;
  }
}

void TqvNavButton::StartRepeatTimer() {
  TqvDBNavigator* Navigator = NavigatorOf(this);
  if (Navigator == nullptr) return;
  if (FRepeatTimer == nullptr) {
    // The timer put aside by the last stop is taken up again, so repeated presses do not pile up
    // timers owned by the button.
    FRepeatTimer = FSpareTimer != nullptr ? FSpareTimer : new TTimer(this);
    FSpareTimer = nullptr;
  }
  // Switching off and on again starts the count anew, so each start waits the full initial delay,
  // also when the pointer comes back to a held button.
  FRepeatTimer->SetEnabled(false);
  FRepeatTimer->SetInterval(unsigned(Navigator->RepeatInterval()->InitialDelay));
  FRepeatTimer->SetOnTimer(TNotifyEvent(this, &TqvNavButton::RepeatTimerTick));
  FRepeatTimer->SetEnabled(true);
}

void TqvNavButton::StopRepeatTimer() {
  if (FRepeatTimer == nullptr) return;
  // Stopped, not freed: this may run inside the timer's own tick. The stopped timer waits for the
  // next press (the button owns it).
  FRepeatTimer->SetEnabled(false);
  delete FSpareTimer;
  FSpareTimer = FRepeatTimer;
  FRepeatTimer = nullptr;
}

void TqvNavButton::RepeatTimerTick(TObject*) {
  // The button may have been released without StopRepeatTimer being called. The stop sets
  // FRepeatTimer to null, and the next line then leaves without a click.
  if (!ControlState.Contains(csLButtonDown)) StopRepeatTimer();
  if (FRepeatTimer == nullptr) return;
  // From the first tick on, the repeat interval replaces the longer or shorter initial delay set
  // at the start.
  if (TqvDBNavigator* Navigator = NavigatorOf(this))
    FRepeatTimer->SetInterval(unsigned(Navigator->RepeatInterval()->Interval));
  Click();
}

// --- Dialogs ------------------------------------------------------------------------------------

TClass TqvNavButton::ClassOfStyle(TqvNavButtonStyle Style) {
  if (!qvIsDialogStyle(Style)) return nullptr;
  // The class is found by name at run time, so this unit need not link the dialogs; the result is
  // null for a class that is not registered.
  return GetClass("Tqv" + qvNavStyleName(Style));
}

bool TqvNavButton::StyleOfClass(const String& ClassName, TqvNavButtonStyle& Style) {
  if (ClassName.size() <= 3) return false;
  // The class name without its first three characters becomes a style name: "TqvFilterDialog"
  // gives "nbsFilterDialog". The length test above keeps the cut inside the string.
  int Found = EnumTypeInfo(static_cast<TqvNavButtonStyle*>(nullptr)).IndexOf("nbs" + ClassName.substr(3));
  if (Found < 0 || !qvIsDialogStyle(TqvNavButtonStyle(Found))) return false;
  Style = TqvNavButtonStyle(Found);
  return true;
}

void TqvNavButton::SetDialog(TqvCustomDialog* Value) {
  if (FDialog == Value) return;
  if (FDialog != nullptr) {
    // Only a dialog owned by the button is freed here. One owned by a form, the dataset or the
    // navigator lives on, and just the notification is given up.
    if (FDialog->Owner() == this) delete FDialog;
    else FDialog->RemoveFreeNotification(this);
  }
  FDialog = Value;
  if (Value != nullptr) {
    Value->FreeNotification(this);
    // A dialog of a class that names no dialog style leaves the style as it is.
    TqvNavButtonStyle Style;
    // The field is set directly, not through SetStyle, so glyph and hint are not worked out again
    // here.
    if (StyleOfClass(Value->ClassName(), Style)) FStyle = Style;
  }
  UpdateButtonState(usOther);
}

void TqvNavButton::BindDialogData(TqvCustomDialog* Dialog, TDataSet* DataSet) {
  TqvDBNavigator* Navigator = NavigatorOf(this);
  bool Search = Dialog->InheritsFrom("TqvSearchDialog");
  const char* Name = Search ? "SearchTable" : "DataSource";
  // Data is bound through published properties found by name. A dialog without the property, or
  // with one that is read-only or holds no object, is left unbound.
  const TPropInfo* Prop = GetPropInfo(Dialog, Name);
  if (Prop == nullptr || Prop->Kind != tkClass || !Prop->IsWritable()) return;
  TObject* Value = Search ? static_cast<TObject*>(DataSet) : static_cast<TObject*>(Navigator->DataSource());
  SetObjectProp(Dialog, Prop, Value);
}

void TqvNavButton::DoAfterCreateDialog(TqvCustomDialog* Dialog) {
  if (OnAfterCreateDialog) OnAfterCreateDialog(Dialog);
}

TqvCustomDialog* TqvNavButton::FindDialog(TDataSet* DataSet) {
  if (!qvIsDialogStyle(FStyle)) return nullptr;
  if (FDialog != nullptr) return FDialog;
  if (ComponentState().Contains(csDesigning)) return nullptr;
  TClass Class = ClassOfStyle(FStyle);
  // A filter dialog belongs to the dataset, so buttons of several navigators on that dataset find
  // the same one; the others belong to the navigator.
  TComponent* Owner = FStyle == nbsFilterDialog ? static_cast<TComponent*>(DataSet) : GetNavigator();
  for (int i = 0; i < Owner->ComponentCount(); ++i) {
    auto* Candidate = dynamic_cast<TqvCustomDialog*>(Owner->Components(i));
    if (Candidate == nullptr || Candidate->GetPrimaryDataSet() != DataSet) continue;
    if (Class != nullptr && !Candidate->InheritsFrom(Class)) continue;
    // With no registered class to compare, the candidate is judged by the name of its class or an
    // ancestor.
    if (Class == nullptr && !Candidate->InheritsFrom("Tqv" + qvNavStyleName(FStyle))) continue;
    FDialog = Candidate;
    Candidate->FreeNotification(this);
    return Candidate;
  }
  // The dialogs of other libraries register their classes; one not linked shows nothing.
  if (Class == nullptr || Class->Factory == nullptr) return nullptr;
  // The owner frees the new dialog, not the button; FreeNotification below tells the button when
  // that happens.
  auto* Made = dynamic_cast<TqvCustomDialog*>(Class->Create(Owner));
  if (Made == nullptr) return nullptr;
  FDialog = Made;
  Made->FreeNotification(this);
  // Data is bound before the event, so the program's handler sees a connected dialog and can still
  // change it.
  BindDialogData(Made, DataSet);
  DoAfterCreateDialog(Made);
  return Made;
}

// --- Component life and messages ----------------------------------------------------------------

void TqvNavButton::Notification(TComponent* AComponent, TOperation Operation) {
  TqvSpeedButton::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FDialog) {
    // The dialog is going: it is not freed a second time.
    FDialog = nullptr;
    if (!ComponentState().Contains(csDestroying)) UpdateButtonState(usOther);
  }
}

bool TqvNavButton::NavigatorTransparent() {
  TqvDBNavigator* Navigator = NavigatorOf(this);
  return Navigator != nullptr && Navigator->IsTransparent();
}

void TqvNavButton::InvalidateThroughParents() {
  TqvDBNavigator* Navigator = NavigatorOf(this);
  if (Navigator == nullptr || !Navigator->IsTransparent() || !Navigator->HandleAllocated()) return;
  qvInvalidateTransparentParents(this, Navigator->TransparentClearsBackground);
}

void TqvNavButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TqvSpeedButton::MouseDown(Button, Shift, X, Y);
  if (Button == mbLeft && Repeats()) StartRepeatTimer();
  if (NavigatorTransparent()) InvalidateThroughParents();
}

void TqvNavButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // The click of the release came first, while the timer was still there.
  StopRepeatTimer();
  TqvSpeedButton::MouseUp(Button, Shift, X, Y);
  if (NavigatorTransparent()) InvalidateThroughParents();
}

void TqvNavButton::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_MOUSEENTER: CMMouseEnter(Message); break;
    case CM_MOUSELEAVE: CMMouseLeave(Message); break;
    case CM_ENABLEDCHANGED: CMEnabledChanged(Message); break;
    default: TqvSpeedButton::Dispatch(Message); break;
  }
}

void TqvNavButton::CMMouseEnter(TMessage& Message) {
  TqvSpeedButton::Dispatch(Message);
  // The flag outlives a leave: CMMouseLeave stops the timer but keeps csLButtonDown, which is how
  // a press still under way is recognised here.
  if (!ControlState.Contains(csLButtonDown)) return;
  // Back over the button while it is held: the repeat goes on; released meanwhile: no press.
  if (GetKeyState(VK_LBUTTON) < 0) {
    if (Repeats()) StartRepeatTimer();
  } else {
    // Otherwise the flag would stay set after a release outside, and the next entry would look
    // like a press again.
    ControlState.Exclude(csLButtonDown);
  }
}

void TqvNavButton::CMMouseLeave(TMessage& Message) {
  TqvSpeedButton::Dispatch(Message);
  if (ControlState.Contains(csLButtonDown)) StopRepeatTimer();
  if (NavigatorTransparent() && Enabled()) InvalidateThroughParents();
}

void TqvNavButton::CMEnabledChanged(TMessage& Message) {
  TqvSpeedButton::Dispatch(Message);
  if (NavigatorTransparent()) InvalidateThroughParents();
}
