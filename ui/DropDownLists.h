// This file implements what the library's drop-down lists share with the questions asked over
// them: IDropDownList, which every control whose list drops down over the screen implements (the
// combo boxes and lookup combos of every library), and TTypingSetAside, which keeps where the
// operator types, and the list open there, as they are while a question is asked.
#pragma once

#include <memory>

#include "WinApi.h"

class TWinControl;
struct TMessage;

// A control whose list drops down over the screen. Its open list is written from only by the
// operator's own choice in it (Return, Tab, a click on a row) or by the keyboard leaving the
// control; anything else that happens over it sets it aside: hidden, choosing nothing, what was
// typed and highlighted in it waiting.
//
// - A press elsewhere that leaves the control the keyboard (a label, the menu bar, a side bar, a
//   close box) sets the list aside until the next key or press in the control shows it again as
//   it was; the keyboard leaving the control then does what it does to an open list.
// - A question asked over the control sets the list aside for the question (SetListAside): the
//   keyboard the question takes writes nothing; the answer gives the list back (ResumeList) or
//   closes it (DiscardList).
class IDropDownList {
 public:
  // Whether the list is open: shown, or set aside.
  virtual bool DropDownOpen() = 0;
  // Sets the open list aside for a question asked over it (nothing when no list is open): until
  // it is given back or discarded, nothing that takes the keyboard from the control writes or
  // closes it.
  virtual void SetListAside() = 0;
  // Shows the list set aside again as it was, the text typed and the row highlighted, once the
  // control has the keyboard back; a control without it (hidden, or the keyboard elsewhere)
  // closes the list choosing nothing.
  virtual void ResumeList() = 0;
  // Closes the list set aside, choosing nothing.
  virtual void DiscardList() = 0;

 protected:
  ~IDropDownList() = default;
};

// What a message to a control whose list a press elsewhere set aside does to that list: a key
// (other than Shift, Ctrl or Alt alone), a character or the wheel shows it again and goes on to
// the control; a press in the control shows it again and ends there; anything else leaves it.
enum class TListAsideInput { Leaves, ResumesList, ResumesListAndEnds };
TListAsideInput ListAsideInput(const TMessage& Message);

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
  bool FAnswered = false;
};
