// This file implements the modal-question entry and its real windows: message boxes through the
// API (owned by the active form, the program's other windows disabled meanwhile) and the input
// dialog built from an in-memory template.
#include "Dialogs.h"

#include "WinApi.h"

#include <cstring>

#include "Forms.h"
#include "KeysTypedAhead.h"

namespace {
// Turns the modal functions' arguments into a TModalQuestion and has AskModal answer it, through
// the installed responder if there is one, else with a real window. Both kinds of window follow
// the same order: drop the keys typed ahead, begin a TModalRun, disable the task's windows, show
// the box, then enable them and reactivate the owner. TModalScript is a responder that puts itself
// in Responder and restores the previous one when destroyed, so nested scripts must end in reverse
// order. Responder is borrowed, not owned.
IModalResponder* Responder = nullptr;

int ShowMessageBox(const String& Text, const String& Caption, UINT Flags) {
  // Its answer is read from the keys typed once it shows: a Return typed ahead, meant for the window
  // under it, took its default button ("Oui" of a question) before it was read.
  DropKeysTypedAhead();
  TModalRun run;
  HWND owner = Application->ActiveFormHandle();
  std::vector<HWND> disabled = DisableTaskWindows(nullptr);
  // Nor a key typed too soon after it showed to have been typed for it.
  TBoxShowing box;
  int result = ::MessageBoxA(owner, Text.c_str(), Caption.c_str(), Flags);
  run.Ending();
  EnableTaskWindows(disabled);
  // Comes after the windows are enabled again; IsWindow covers an owner destroyed while the box
  // was up.
  if (owner && IsWindow(owner)) SetActiveWindow(owner);
  return result;
}

// Picks the system button set nearest to the one asked, so the box may offer more or fewer
// buttons: mbRetry alone gives Retry and Cancel, and mbYes without mbNo gives OK only. The order
// of the tests matters: Abort, Retry, Ignore must be caught before the test for mbRetry.
UINT MessageDlgFlags(TMsgDlgType Type, TMsgDlgButtons Buttons) {
  UINT flags = MB_OK;
  if (Buttons.Contains(mbYes) && Buttons.Contains(mbNo)) flags = Buttons.Contains(mbCancel) ? MB_YESNOCANCEL : MB_YESNO;
  else if (Buttons.Contains(mbAbort) || Buttons.Contains(mbIgnore)) flags = MB_ABORTRETRYIGNORE;
  else if (Buttons.Contains(mbRetry)) flags = MB_RETRYCANCEL;
  else if (Buttons.Contains(mbCancel)) flags = MB_OKCANCEL;
  switch (Type) {
    case mtWarning: flags |= MB_ICONWARNING; break;
    case mtError: flags |= MB_ICONERROR; break;
    case mtInformation: flags |= MB_ICONINFORMATION; break;
    case mtConfirmation: flags |= MB_ICONQUESTION; break;
    case mtCustom: break;
  }
  return flags;
}

String MessageDlgCaption(TMsgDlgType Type) {
  switch (Type) {
    case mtWarning: return "Avertissement";
    case mtError: return "Erreur";
    case mtInformation: return "Information";
    case mtConfirmation: return "Confirmation";
    case mtCustom: break;
  }
  return Application->Title();
}

// --- The input dialog, from a template built in memory -----------------------------------------

enum { IdPrompt = 100, IdEdit = 101 };

// Caption and Prompt point into the question, which outlives the modal call; Value goes in as the
// text offered and comes out as the text entered.
struct TInputData {
  const String* Caption;
  const String* Prompt;
  String Value;
};

// Builds a dialog template as a growing run of bytes, low byte first: Word(0x0082) appends 82 then
// 00. The calls must follow the order of the template's fields, since nothing here checks it.
class TTemplate {
 public:
  void Word(WORD W) {
    FBytes.push_back(BYTE(W & 0xFF));
    FBytes.push_back(BYTE(W >> 8));
  }
  void DWord(DWORD D) {
    Word(WORD(D & 0xFFFF));
    Word(WORD(D >> 16));
  }
  void Text(const char* S) {
    // Widens each byte to one UTF-16 unit, which is right for ASCII text such as the font name.
    for (; *S; ++S) Word(WORD(static_cast<unsigned char>(*S)));
    Word(0);
  }
  void Align() {
    while (FBytes.size() % 4) FBytes.push_back(0);
  }
  void Item(DWORD Style, short X, short Y, short CX, short CY, WORD Id, WORD ClassAtom) {
    // The system expects each item to start on a 4-byte boundary: after 50 bytes, two zeros are
    // added.
    Align();
    DWord(Style | WS_CHILD | WS_VISIBLE);
    DWord(0);
    Word(WORD(X));
    Word(WORD(Y));
    Word(WORD(CX));
    Word(WORD(CY));
    Word(Id);
    // Announces that the class is given as an atom in the next word, not as a name.
    Word(0xFFFF);
    Word(ClassAtom);
    Word(0);  // title: set at initialisation, in 1252 (the template would take UTF-16)
    Word(0);  // no creation data
  }
  // Points into the vector, so it holds only until more is appended.
  const DLGTEMPLATE* Data() const { return reinterpret_cast<const DLGTEMPLATE*>(FBytes.data()); }

 private:
  std::vector<BYTE> FBytes;
};

INT_PTR CALLBACK InputDialogProc(HWND Dialog, UINT Msg, WPARAM WParam, LPARAM LParam) {
  try {
    switch (Msg) {
      case WM_INITDIALOG: {
        auto* data = reinterpret_cast<TInputData*>(LParam);
        // Only WM_INITDIALOG brings this pointer in LParam; it is stored so that WM_COMMAND can
        // find the data again.
        SetWindowLongPtrA(Dialog, DWLP_USER, LParam);
        SetWindowTextA(Dialog, data->Caption->c_str());
        SetDlgItemTextA(Dialog, IdPrompt, data->Prompt->c_str());
        SetDlgItemTextA(Dialog, IdEdit, data->Value.c_str());
        SendDlgItemMessageA(Dialog, IdEdit, EM_SETSEL, 0, -1);
        SetDlgItemTextA(Dialog, IDOK, "OK");
        SetDlgItemTextA(Dialog, IDCANCEL, "Annuler");
        // TRUE lets the system focus the first tab stop, which is the edit, as the prompt has no
        // WS_TABSTOP.
        return TRUE;
      }
      case WM_COMMAND:
        if (LOWORD(WParam) == IDOK) {
          auto* data = reinterpret_cast<TInputData*>(GetWindowLongPtrA(Dialog, DWLP_USER));
          int length = GetWindowTextLengthA(GetDlgItem(Dialog, IdEdit));
          String text(std::size_t(length), '\0');
          // The count includes the terminator: for "abc" the length is 3, the call is given 4 and
          // returns 3. Empty text skips the call and stays empty.
          if (length > 0) text.resize(std::size_t(GetDlgItemTextA(Dialog, IdEdit, text.data(), length + 1)));
          data->Value = text;
          EndDialog(Dialog, IDOK);
          return TRUE;
        }
        if (LOWORD(WParam) == IDCANCEL) {
          EndDialog(Dialog, IDCANCEL);
          return TRUE;
        }
        break;
      default:
        break;
    }
  } catch (...) {
    // No exception may pass through the system's dialog code, so a failure closes the box as
    // Cancel does.
    EndDialog(Dialog, IDCANCEL);
  }
  return FALSE;
}

TModalAnswer ShowInputDialog(const TModalQuestion& Q) {
  TTemplate t;
  t.DWord(DS_MODALFRAME | DS_SETFONT | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU);
  t.DWord(0);
  // Must equal the number of Item calls below.
  t.Word(4);  // items
  t.Word(0);
  t.Word(0);
  t.Word(180);
  t.Word(63);
  t.Word(0);  // no menu
  t.Word(0);  // default class
  t.Word(0);  // title: set at initialisation
  // The point size and face name are read because the style has DS_SETFONT; the two go together.
  t.Word(8);
  t.Text("MS Sans Serif");
  t.Item(SS_LEFT | SS_NOPREFIX, 8, 8, 164, 10, IdPrompt, 0x0082);
  t.Item(ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 8, 20, 164, 12, IdEdit, 0x0081);
  t.Item(BS_DEFPUSHBUTTON | WS_TABSTOP, 38, 41, 50, 14, IDOK, 0x0080);
  t.Item(BS_PUSHBUTTON | WS_TABSTOP, 92, 41, 50, 14, IDCANCEL, 0x0080);
  TInputData data{&Q.Caption, &Q.Text, Q.Value};
  // Its value and its answer, as a message box's, come from the keys typed once it shows.
  DropKeysTypedAhead();
  TModalRun run;
  HWND owner = Application->ActiveFormHandle();
  std::vector<HWND> disabled = DisableTaskWindows(nullptr);
  TBoxShowing box;
  INT_PTR r = DialogBoxIndirectParamA(GetModuleHandleA(nullptr), t.Data(), owner, &InputDialogProc, LPARAM(&data));
  run.Ending();
  EnableTaskWindows(disabled);
  if (owner && IsWindow(owner)) SetActiveWindow(owner);
  TModalAnswer a;
  // Anything but IDOK counts as refusal, including the -1 of a dialog that couldn't be created,
  // and the value offered is then handed back unchanged.
  a.Result = r == IDOK ? 1 : 0;
  a.Value = r == IDOK ? data.Value : Q.Value;
  return a;
}
}  // namespace

IModalResponder* SetModalResponder(IModalResponder* Value) {
  IModalResponder* previous = Responder;
  Responder = Value;
  return previous;
}

TModalAnswer AskModal(const TModalQuestion& Question) {
  if (Responder) return Responder->Answer(Question);
  TModalAnswer a;
  switch (Question.Kind) {
    case TModalKind::MessageBox:
    case TModalKind::ShowMessage:
      a.Result = ShowMessageBox(Question.Text, Question.Caption, Question.Flags);
      break;
    case TModalKind::MessageDlg:
      a.Result = ShowMessageBox(Question.Text, Question.Caption, MessageDlgFlags(Question.DlgType, Question.Buttons));
      break;
    case TModalKind::InputQuery:
      a = ShowInputDialog(Question);
      break;
    case TModalKind::Other:
      // Dialogs of other libraries show themselves; only a responder answers them here.
      a.Result = -1;
      break;
  }
  return a;
}

int EscapeAnswer(const TModalQuestion& Q) {
  switch (Q.Kind) {
    case TModalKind::MessageBox:
    case TModalKind::ShowMessage:
      // The mask strips the icon and other bits: MB_YESNO with MB_ICONQUESTION is 0x24, which
      // leaves 4, MB_YESNO.
      switch (Q.Flags & MB_TYPEMASK) {
        case MB_OKCANCEL:
        case MB_YESNOCANCEL:
        case MB_RETRYCANCEL: return IDCANCEL;
        case MB_YESNO: return IDNO;
        case MB_ABORTRETRYIGNORE: return IDABORT;
        default: return IDOK;
      }
    case TModalKind::MessageDlg:
      if (Q.Buttons.Contains(mbCancel)) return IDCANCEL;
      if (Q.Buttons.Contains(mbNo)) return IDNO;
      if (Q.Buttons.Contains(mbAbort)) return IDABORT;
      return IDOK;
    case TModalKind::InputQuery:
    case TModalKind::Other:
      return 0;
  }
  return 0;
}

TModalScript::TModalScript() { FPrevious = SetModalResponder(this); }

TModalScript::~TModalScript() { SetModalResponder(FPrevious); }

void TModalScript::Push(int Result, const String& Value) { FAnswers.push_back(TModalAnswer{Result, Value, {}}); }

TModalAnswer TModalScript::Answer(const TModalQuestion& Question) {
  Asked.push_back(Question);
  // A question that finds the queue empty is listed in both Asked and Unexpected, and gets its own
  // Value back.
  if (FAnswers.empty()) {
    Unexpected.push_back(Question);
    return TModalAnswer{EscapeAnswer(Question), Question.Value, {}};
  }
  TModalAnswer a = FAnswers.front();
  FAnswers.pop_front();
  return a;
}

int MessageBox(const String& Text, const String& Caption, unsigned Flags) {
  return Application->MessageBox(Text, Caption, Flags);
}

int MessageDlg(const String& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int) {
  TModalQuestion q;
  q.Kind = TModalKind::MessageDlg;
  q.Caption = MessageDlgCaption(DlgType);
  q.Text = Msg;
  q.DlgType = DlgType;
  q.Buttons = Buttons;
  // For a responder that reads them: AskModal works the flags out again from the type and buttons
  // before showing a box.
  q.Flags = MessageDlgFlags(DlgType, Buttons);
  return AskModal(q).Result;
}

void ShowMessage(const String& Msg) {
  TModalQuestion q;
  q.Kind = TModalKind::ShowMessage;
  q.Caption = Application->Title();
  q.Text = Msg;
  q.Flags = MB_OK;
  AskModal(q);
}

bool InputQuery(const String& Caption, const String& Prompt, String& Value) {
  TModalQuestion q;
  q.Kind = TModalKind::InputQuery;
  q.Caption = Caption;
  q.Text = Prompt;
  q.Value = Value;
  TModalAnswer a = AskModal(q);
  // Only 0 refuses, and leaves Value untouched. A scripted answer must therefore push 0 to cancel,
  // since IDCANCEL is 2 and would be accepted.
  if (a.Result == 0) return false;
  Value = a.Value;
  return true;
}

String InputBox(const String& Caption, const String& Prompt, const String& Default) {
  String value = Default;
  // The result can be ignored: on refusal value still holds Default.
  InputQuery(Caption, Prompt, value);
  return value;
}
