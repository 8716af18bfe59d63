// Tests of the modal-question entry: scripted answers, the record of what was asked, and the
// answer given to a question nobody scripted; the real boxes read only the keys typed once they
// show.
#include <gtest/gtest.h>

#include <functional>

#include "Dialogs.h"
#include "DisplayInput.h"
#include "Forms.h"
#include "StdCtrls.h"
#include "UiTestSupport.h"

namespace {

TEST(ModalScript, AnswersInOrderAndRecordsTheQuestions) {
  TModalScript script;
  script.Push(mrYes);
  script.Push(1, "Dupont");
  script.Push(IDNO);
  EXPECT_EQ(MessageDlg("Continuer ?", mtConfirmation, mbYesNoCancel, 0), mrYes);
  String name = "initial";
  EXPECT_TRUE(InputQuery("Personnalisation", "Nom :", name));
  EXPECT_EQ(name, "Dupont");
  EXPECT_EQ(Application->MessageBox("Mot de passe incorrect !", "Erreur", MB_YESNO | MB_ICONERROR), IDNO);
  ASSERT_EQ(script.Asked.size(), 3u);
  EXPECT_EQ(script.Asked[0].Kind, TModalKind::MessageDlg);
  EXPECT_EQ(script.Asked[0].Caption, "Confirmation");
  EXPECT_EQ(script.Asked[0].Text, "Continuer ?");
  EXPECT_EQ(script.Asked[0].Buttons, mbYesNoCancel);
  EXPECT_EQ(script.Asked[0].Flags, unsigned(MB_YESNOCANCEL | MB_ICONQUESTION));
  EXPECT_EQ(script.Asked[1].Kind, TModalKind::InputQuery);
  EXPECT_EQ(script.Asked[1].Text, "Nom :");
  EXPECT_EQ(script.Asked[1].Value, "initial");
  EXPECT_EQ(script.Asked[2].Caption, "Erreur");
  EXPECT_EQ(script.Asked[2].Flags, unsigned(MB_YESNO | MB_ICONERROR));
  EXPECT_TRUE(script.Unexpected.empty());
  EXPECT_EQ(script.Pending(), 0u);
}

struct EscapeCase {
  TModalQuestion Question;
  int Expected;
};

TModalQuestion Box(unsigned Flags) {
  TModalQuestion q;
  q.Kind = TModalKind::MessageBox;
  q.Flags = Flags;
  return q;
}

TModalQuestion Dlg(TMsgDlgButtons Buttons) {
  TModalQuestion q;
  q.Kind = TModalKind::MessageDlg;
  q.Buttons = Buttons;
  return q;
}

TEST(ModalScript, UnscriptedQuestionsGetTheEscapeAnswer) {
  const EscapeCase cases[] = {
      {Box(MB_OK), IDOK},
      {Box(MB_OKCANCEL), IDCANCEL},
      {Box(MB_YESNO), IDNO},
      {Box(MB_YESNOCANCEL), IDCANCEL},
      {Box(MB_ABORTRETRYIGNORE), IDABORT},
      {Dlg({mbYes, mbNo}), mrNo},
      {Dlg(mbOKCancel), mrCancel},
      {Dlg({mbOK}), mrOk},
  };
  TModalScript script;
  for (const EscapeCase& c : cases) EXPECT_EQ(AskModal(c.Question).Result, c.Expected);
  EXPECT_EQ(script.Unexpected.size(), std::size(cases));
  // An input nobody answers keeps its value and reports a cancel.
  String value = "garde";
  EXPECT_FALSE(InputQuery("T", "P", value));
  EXPECT_EQ(value, "garde");
  EXPECT_EQ(InputBox("T", "P", "défaut"_a), "défaut"_a);
}

TEST(ModalScript, ScriptsNestAndRestoreThePreviousResponder) {
  TModalScript outer;
  {
    TModalScript inner;
    inner.Push(IDOK);
    ShowMessage("Terminé"_a);
    ASSERT_EQ(inner.Asked.size(), 1u);
    EXPECT_EQ(inner.Asked[0].Kind, TModalKind::ShowMessage);
    EXPECT_EQ(inner.Asked[0].Caption, Application->Title());
  }
  ShowMessage("Après"_a);
  ASSERT_EQ(outer.Asked.size(), 1u);
  EXPECT_EQ(outer.Asked[0].Text, "Après"_a);
}

TEST(ModalScript, MessageDlgCaptionsFollowTheType) {
  const std::pair<TMsgDlgType, const char*> cases[] = {
      {mtWarning, "Avertissement"}, {mtError, "Erreur"}, {mtInformation, "Information"}, {mtConfirmation, "Confirmation"}};
  TModalScript script;
  for (auto& c : cases) MessageDlg("m", c.first, {mbOK}, 0);
  ASSERT_EQ(script.Asked.size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(script.Asked[i].Caption, cases[i].second);
}

// A real box asked from a window whose edit has the keyboard, keys typed before it shows, before it
// can be read and once it can: what it answers, and the value of the input box.
struct TTypedAheadCase {
  const char* Name;
  std::function<int(String& Value)> Ask;
  int Answer;          // the answer of the keys typed once the box shows
  const char* Value;   // the input box's value then
};

void PrintTo(const TTypedAheadCase& Case, std::ostream* Os) { *Os << Case.Name; }

const TTypedAheadCase kTypedAheadCases[] = {
    {"MessageBox",
     [](String&) { return Application->MessageBox("Les informations saisies seront perdues", "Question", MB_YESNO); },
     IDNO, ""},
    {"MessageDlg", [](String&) { return MessageDlg("Continuer ?", mtConfirmation, mbYesNoCancel, 0); }, mrNo, ""},
    {"InputQuery", [](String& Value) { return InputQuery("Personnalisation", "Nom :", Value) ? 1 : 0; }, 1, "nb"},
};

class BoxTypedAheadTest : public testing::TestWithParam<TTypedAheadCase> {
 protected:
  void SetUp() override {
    Form.reset(CreateForm<TForm>(nullptr));
    Form->SetBounds(120, 120, 320, 120);
    Edit = new TEdit(Form.get());
    Edit->SetParent(Form.get());
    Edit->SetBounds(10, 10, 200, 24);
    Form->Show();
    Activate(Form.get());
    ASSERT_TRUE(Painted(Form.get()));
    ASSERT_TRUE(GiveFocus(Edit));
  }
  void TearDown() override { PumpPending(); }

  // The operator's answer, typed once the box can be read: "n", and for the input box "b" over the
  // value offered, then Return.
  void TypeTheAnswer() {
    PressKey('N');
    if (GetParam().Value[0] != 0) {
      PressKey('B');
      PressKey(VK_RETURN);
    }
  }
  // "x" and Return, stamped as typed at the tick count Typed.
  static void TypeXReturnAt(DWORD Typed) {
    for (WORD Key : {WORD('X'), WORD(VK_RETURN)}) {
      INPUT Inputs[2] = {KeyInput(Key, false), KeyInput(Key, true)};
      Inputs[0].ki.time = Inputs[1].ki.time = Typed;
      SendInput(2, Inputs, sizeof(INPUT));
    }
  }
  // Asks the box: the answer and the input box's value are the typed answer's, and no key reached
  // the edit under the box, then or once it has gone.
  void AskAndCheck() {
    const TTypedAheadCase& Case = GetParam();
    String Value = "valeur";
    EXPECT_EQ(Case.Ask(Value), Case.Answer);
    if (Case.Value[0] != 0) {
      EXPECT_EQ(Value, Case.Value);
    }
    PumpPending();
    EXPECT_EQ(Edit->Text(), "");
  }

  TFormPtr<TForm> Form;
  TEdit* Edit = nullptr;
};

// "x" and Return typed ahead, before the box shows, were meant for the window under it: they do
// not answer the box (Return took its default button, "Oui" or Ok, before it was read), nor go
// into the input box's value, nor come back to the edit once it has gone. The keys typed once it
// shows answer it: "n" (its "Non"), or the value typed over the one offered, and Return.
TEST_P(BoxTypedAheadTest, ReadsOnlyTheKeysTypedOnceItShows) {
  PressKey('X');
  PressKey(VK_RETURN);
  ASSERT_TRUE(AwaitInputQueued(QS_KEY));
  bool TypedOnceShown = false;
  LaterWhen([] { return ReadableDialog() != nullptr; },
            [&] {
              TypedOnceShown = true;
              TypeTheAnswer();
            });
  AskAndCheck();
  EXPECT_TRUE(TypedOnceShown);
}

// The same keys typed before the box showed, that reach the program only once it shows (on their
// way from the display as it opened): Return took the default button unread, "x" went into the
// input box's value. They reach nothing; the keys typed once it shows answer it.
TEST_P(BoxTypedAheadTest, TakesNoKeyTypedBeforeItShowedHoweverLateItComes) {
  const DWORD Typed = GetTickCount() - 10;
  bool TypedOnceShown = false;
  LaterWhen([] { return ReadableDialog() != nullptr; },
            [&] {
              TypedOnceShown = true;
              TypeXReturnAt(Typed);
              TypeTheAnswer();
            });
  AskAndCheck();
  EXPECT_TRUE(TypedOnceShown);
}

// The tick count at which the first dialog box of the thread started to show (0: none yet), while
// the object lives.
class TBoxShowingWatch {
 public:
  TBoxShowingWatch() {
    Current = this;
    Hook = SetWindowsHookExA(WH_CALLWNDPROC, &Watch, nullptr, GetCurrentThreadId());
  }
  ~TBoxShowingWatch() {
    UnhookWindowsHookEx(Hook);
    Current = nullptr;
  }
  TBoxShowingWatch(const TBoxShowingWatch&) = delete;
  TBoxShowingWatch& operator=(const TBoxShowingWatch&) = delete;
  DWORD At = 0;

 private:
  static LRESULT CALLBACK Watch(int Code, WPARAM WParam, LPARAM LParam) {
    const auto* Message = reinterpret_cast<const CWPSTRUCT*>(LParam);
    char Class[16] = "";
    if (Code == HC_ACTION && Current != nullptr && Current->At == 0 && Message->message == WM_WINDOWPOSCHANGING &&
        (reinterpret_cast<const WINDOWPOS*>(Message->lParam)->flags & SWP_SHOWWINDOW) != 0 &&
        GetClassNameA(Message->hwnd, Class, sizeof(Class)) > 0 && lstrcmpA(Class, "#32770") == 0)
      Current->At = GetTickCount();
    return CallNextHookEx(nullptr, Code, WParam, LParam);
  }
  static inline TBoxShowingWatch* Current = nullptr;
  HHOOK Hook = nullptr;
};

// "x" and Return typed once the box has shown and is drawn, 150 ms after it started to show:
// before the operator can have read it (a click and keys in one burst, the box shown between
// them). Return took its default button unread. They reach nothing; the keys typed once it can be
// read answer it.
TEST_P(BoxTypedAheadTest, TakesNoKeyTypedBeforeItCanBeRead) {
  TBoxShowingWatch Showing;
  bool TypedTooSoon = false, TypedOnceRead = false;
  LaterWhen([&] { return Showing.At != 0 && ShownDialog() != nullptr && GetActiveWindow() == ShownDialog(); },
            [&] {
              TypedTooSoon = true;
              TypeXReturnAt(Showing.At + 150);
              LaterWhen([] { return ReadableDialog() != nullptr; },
                        [&] {
                          TypedOnceRead = true;
                          TypeTheAnswer();
                        });
            });
  AskAndCheck();
  EXPECT_TRUE(TypedTooSoon);
  EXPECT_TRUE(TypedOnceRead);
}

INSTANTIATE_TEST_SUITE_P(Boxes, BoxTypedAheadTest, testing::ValuesIn(kTypedAheadCases),
                         [](const testing::TestParamInfo<TTypedAheadCase>& Info) { return std::string(Info.param.Name); });

}  // namespace
