// This file implements the one rule of every list that drops down over the screen, whatever its
// control (the class library's combo box, the data-aware library's combo box and lookup combo, the
// utility library's lookup combo, in a grid's cell or not): IDropDownList, what each of those
// controls does to its list when asked, DropDownLists, which decides when to ask and is told of
// every message of the library's windows, and TTypingSetAside, which keeps where the operator types,
// and the list open there, as they are while a question is asked.
#pragma once

#include <memory>

#include "WinApi.h"

class TControl;
class TWinControl;
struct TMessage;

// A control whose list drops down over the screen: what it does to its list when the rule
// (DropDownLists) asks. It tells the rule when its list shows (DropDownLists::Opened) and when it
// closes, whatever closed it (DropDownLists::Closed); its own keys and clicks in the list (Return,
// Tab, Escape, a click on a row, its button) close it as they always have.
class IDropDownList {
 public:
  // The list's window (nullptr: none yet): a press in it or in the control is no press elsewhere.
  virtual HWND DropDownWindow() = 0;
  // Whether a control pressed is the drop-down's own (its button, its list).
  virtual bool IsPartOfDropDown(TControl* Control) = 0;
  // Hides the open list and nothing else: the text typed, the row highlighted and a search waiting
  // for its timer stay. The control shows the value it held before its list opened; the rule keeps
  // its record from taking anything of it while the list is hidden (WritesNothing).
  virtual void HideDropDown() = 0;
  // Shows the hidden list again as it was.
  virtual void ShowDropDownAgain() = 0;
  // The operator's choice, shown or hidden: the highlighted row written (a search still waiting for
  // its timer runs first), the list closed.
  virtual void ChooseFromDropDown() = 0;
  // Closes the list, shown or hidden, choosing nothing: the control shows its value as it was
  // before the list opened.
  virtual void CloseDropDownUnchosen() = 0;

 protected:
  ~IDropDownList() = default;
};

// The rule. A list's row is written by the operator's choice alone: Return, Tab, a click on a row,
// and the keys a window declares choosing (ChooseWhereTyping). Whatever else takes the keyboard or
// the mouse sets the list aside, hidden and writing nothing, and the list shows again as it was,
// its text and its row, when the keyboard is back in its control:
// - a press outside the list and its control (a label, the menu bar, a scroll bar, a side bar, a
//   close box, another field): the control's next key, character, wheel turn or press shows it
//   again, the key going on to it; when the press took the keyboard elsewhere (another field, a
//   window), its coming back does;
// - the keyboard leaving for any other reason than Tab or Return (a window or a dialog that opens,
//   another field clicked, the control hidden with its page or its cell): its coming back does;
// - a menu loop (Alt alone, a menu of the menu bar): its end does, the keyboard still there;
// - a question (TTypingSetAside): its answer gives the list back or closes it.
// It closes choosing nothing by Escape, by a question answered to drop the edits, or when its
// control's record moves to another row than the one it was set aside on (RecordShown).
// Set aside, it has chosen nothing: the control's record takes nothing from it, whatever its field
// holds (a code of the list, one it lacks, nothing), until the operator's choice (WritesNothing).
// At most one list is open in the program: a list opens under its control's keyboard focus.
namespace DropDownLists {

// Told by the controls: their list shown (a list of another control still open closes choosing
// nothing), and closed, whatever closed it.
void Opened(TWinControl* Control, IDropDownList* List);
void Closed(TWinControl* Control);
// Whether Control's list is open (shown or set aside), and whether it is set aside.
bool IsOpen(const TWinControl* Control);
bool IsAside(const TWinControl* Control);
// Whether the open list is that of Container or of a control inside it (a grid's cell control).
bool IsOpenIn(const TWinControl* Container);
// Shows Control's list set aside again, the keyboard given to the control first (its button
// pressed); nothing when the control cannot have it.
void ShowAgain(TWinControl* Control);
// Closes Control's list, shown or set aside, choosing nothing.
void CloseUnchosen(TWinControl* Control);

// What the rule keeps of a control bound to a record (the data link it answers CM_GETDATALINK
// with), told by the links of the library's data-aware controls:
// - whether Control writes nothing into its field now: its list is set aside;
bool WritesNothing(const TWinControl* Control);
// - Control's record shown (its link told of a change): a list set aside on another row than the
//   one shown now, or with its dataset closed, closes choosing nothing; on its own row it stays;
void RecordShown(TWinControl* Control);
// - Control's list closed choosing nothing after the keys selected the rows they moved through
//   (the native list selects as it goes): the field edited is shown again and marked unchanged.
void ChoiceUndone(TWinControl* Control);
// Whether a window is the open list's own (the native combo box's list holds the mouse while it
// shows: a mouse held so is no drag, and the keys go on as without it).
bool IsListWindow(HWND Window);

// A key of a window's own that chooses as Tab does (the record window's F8, which then saves):
// the list open where the operator types writes its highlighted row. Nothing when no list is open
// there, or when it is set aside for the keyboard gone elsewhere.
void ChooseWhereTyping();

// The class library's window procedure tells the rule of every message of its windows, before the
// control handles it: true when the message ends there (a press that only shows a list set aside
// again).
bool BeforeMessage(TWinControl* Control, TMessage& Message);
// The key a message of the library's windows handles, noted for as long as it is handled: Tab and
// Return choose when the keyboard leaves on them (the grid's Tab, the form's tab order).
class TKeyInHand {
 public:
  explicit TKeyInHand(const TMessage& Message);
  ~TKeyInHand();
  TKeyInHand(const TKeyInHand&) = delete;
  TKeyInHand& operator=(const TKeyInHand&) = delete;

 private:
  bool FKey = false;
  WORD FPrevious = 0;
};
// A control of the program pressed (the class library's cancel mode, sent to the active control).
void CancelMode(TWinControl* Control, TControl* Sender);
// A control shown or hidden with its parent.
void ShowingChanged(TWinControl* Control);

}  // namespace DropDownLists

// Where the operator types while a question is asked over it: the window that has the keyboard
// when the question is asked, and the list open in its control, set aside for the question's
// lifetime. Answered "keep", everything is given back as it was; answered "drop", the list closes
// choosing nothing (the caller drops the edits).
class TTypingSetAside {
 public:
  TTypingSetAside();
  // Neither answer given (the question failed): everything is given back.
  ~TTypingSetAside();
  TTypingSetAside(const TTypingSetAside&) = delete;
  TTypingSetAside& operator=(const TTypingSetAside&) = delete;

  // The keyboard back in the control typed in, and its list shown again as it was. A control
  // freed meanwhile (a window freed by a message the question let run) is left alone.
  void GiveBack();
  // The list closed, choosing nothing.
  void Drop();

 private:
  // The control typed in, followed by a free notification (it is not ours): its window may be
  // made again while the question shows, and then only the object says where it is.
  class TWatch;
  std::unique_ptr<TWatch> FWatch;
  bool FHolds = false;
  bool FAnswered = false;
};
