// This file implements what the tests of the record window on an operator's desktop share: the
// message boxes answered at the keyboard through the display server, the notice watched and closed
// there, and the fixture that starts the program on the display under its window manager and moves
// through the record's pages as the operator does.
#pragma once

#include <gtest/gtest.h>

#include "WinApi.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "DisplayInput.h"
#include "DisplayServer.h"
#include "KeysTypedAhead.h"
#include "MainWindowFixture.h"
#include "OxLookOut.h"
#include "Timer.h"
#include "UiTestSupport.h"
#include "pFrmMain.h"
#include "pFrmZoneHumide.h"
#include "pVelbor.h"
#include "pfrmAttention.h"
#include "qvdblook.h"

// The message boxes the program shows, answered at the keyboard once the window manager has made
// each the active window and the operator can have read it (ReadableDialog), the first with the first of Keys, the next with the next (the last
// answers the rest): Return takes the default button ("Oui" of a question), "n" its "Non";
// their texts, in order. Watched from inside the loops that show them, for as long as the object
// lives; the account of the program tells what was answered and the box answered last.
class TBoxesAnswered {
 public:
  explicit TBoxesAnswered(std::vector<std::string> Keys = {"Return"}) : TBoxesAnswered(nullptr, std::move(Keys)) {}
  // Only the boxes whose text Answers accepts; the others are left to the test.
  explicit TBoxesAnswered(std::function<bool(const String&)> Answers, std::vector<std::string> Keys = {"Return"})
      : FState(std::make_shared<TState>()), FReport([State = FState] { return Account(*State); }) {
    FState->Answers = std::move(Answers);
    FState->Keys = std::move(Keys);
    Watch(FState);
  }
  ~TBoxesAnswered() { FState->Stop = true; }
  const std::vector<String>& Texts() const { return FState->Texts; }
  // Waits until Count boxes were answered and closed, and the window they came over has the
  // keyboard again: a key the operator types once the box has gone reaches the program, where one
  // sent while the window manager has not yet given the keyboard back (a loaded machine) is lost.
  testing::AssertionResult Await(std::size_t Count) {
    auto State = FState;
    return WaitFor("the message boxes answered, the keyboard back", [State, Count] {
      return State->Texts.size() >= Count && State->Answering == nullptr && ClavierRendu();
    });
  }

 private:
  struct TState {
    bool Stop = false;
    HWND Answering = nullptr;
    DWORD AnsweredAt = 0;
    std::vector<String> Texts;
    std::function<bool(const String&)> Answers;
    std::vector<std::string> Keys;
  };
  static std::string Account(const TState& State) {
    std::string Text = "  boxes answered at the keyboard: " + std::to_string(State.Texts.size());
    for (String Answered : State.Texts) {
      Answered = Answered.substr(0, 40);
      std::replace_if(Answered.begin(), Answered.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
      Text += " \"" + AnsiToUtf8(Answered) + "\"";
    }
    if (State.Answering != nullptr) {
      char Last[96];
      std::snprintf(Last, sizeof(Last), "; the last one (0x%lx) still shown %lu s after its key",
                    reinterpret_cast<unsigned long>(State.Answering),
                    static_cast<unsigned long>((GetTickCount() - State.AnsweredAt) / 1000));
      Text += Last;
    }
    return Text + "\n";
  }
  // The program's active window is the one the window manager names active, with the keyboard.
  static bool ClavierRendu() {
    HWND Active = GetActiveWindow();
    const unsigned long Affichee = Active != nullptr ? DisplayWindowOf(Active) : 0;
    return Affichee != 0 && ManagerActiveWindow() == Affichee && DisplayFocusWindow() == Affichee;
  }
  static void Watch(std::shared_ptr<TState> State) {
    Later(
        [State] {
          if (State->Stop) return;
          HWND Box = ShownDialog();
          if (State->Answering != nullptr && Box != State->Answering) State->Answering = nullptr;
          if (Box != nullptr && Box != State->Answering && DisplayWindowOf(Box) != 0 && ReadableDialog() == Box) {
            char Text[1024] = "";
            GetDlgItemTextA(Box, 0xFFFF, Text, sizeof(Text));
            if (!State->Answers || State->Answers(Text)) {
              State->Texts.push_back(Text);
              State->Answering = Box;
              State->AnsweredAt = GetTickCount();
              DisplayKeys(State->Keys[std::min(State->Texts.size(), State->Keys.size()) - 1]);
            }
          }
          Watch(State);
        },
        20);
  }
  std::shared_ptr<TState> FState;
  TStateReport FReport;
};

// How the operator types: one key at a time, reading the screen between two (each key taken and
// what it started done before the next), or the whole burst typed ahead of a busy program (it
// takes none of them before the last is typed).
enum class TAllure { AuPas, DAvance };

// How many keys the program has taken from its queue (their release, modifiers left out), in
// whatever window of the thread they went to, counted from the outermost watch made while it lives.
class TTouchesPrises {
 public:
  TTouchesPrises() {
    if (Veilles++ > 0) return;
    Prises = 0;
    Crochet = SetWindowsHookExA(WH_KEYBOARD, &Compter, nullptr, GetCurrentThreadId());
  }
  ~TTouchesPrises() {
    if (--Veilles == 0) UnhookWindowsHookEx(Crochet);
  }
  TTouchesPrises(const TTouchesPrises&) = delete;
  TTouchesPrises& operator=(const TTouchesPrises&) = delete;
  static inline int Prises = 0;

 private:
  static LRESULT CALLBACK Compter(int Code, WPARAM WParam, LPARAM LParam) {
    bool Modificateur = WParam == VK_SHIFT || WParam == VK_CONTROL || WParam == VK_MENU;
    if (Code == HC_ACTION && (LParam & 0x80000000) != 0 && !Modificateur) ++Prises;
    return CallNextHookEx(nullptr, Code, WParam, LParam);
  }
  static inline int Veilles = 0;
  static inline HHOOK Crochet = nullptr;
};

// How long after the display showed a window a key the tests type "as soon as it shows" comes, at
// the least, in the display's time: well beyond the 2 ms within which the program counts a key as
// typed while the window manager showed the window (ManagerShowing.h).
inline constexpr long kClocksPartInTests = 10;

// The question watched from inside the loop that shows it: once the window manager has made it the
// active window, the operator can have read it (ReadableDialog) and the program has taken from its
// queue every key typed before it (Burst keys, their releases counted by a TTouchesPrises), it is
// still there, and Key typed then answers it; or (Aussitot) Key typed as soon as the operator can
// have read the box the display shows, without waiting for the window manager to make it active:
// once the display's time has gone past the moment the test first saw it mapped by the reading time
// and kClocksPartInTests. One
// still there at the deadline is closed with its "Non" through its window, for the test to fail on
// what it saw, not hang.
class TQuestionLue {
 public:
  TQuestionLue(int Burst, std::string Key, bool Aussitot = false) : FState(std::make_shared<TState>()) {
    FState->Burst = Burst;
    FState->Key = std::move(Key);
    FState->Aussitot = Aussitot;
    FState->Start = GetTickCount();
    Watch(FState);
  }
  ~TQuestionLue() { FState->Stop = true; }
  // Whether the question was still showing once the keys typed before it were taken, and answered
  // then with Key.
  bool Answered() const { return FState->Answered; }
  const String& Text() const { return FState->Text; }
  // The box's control that had the keyboard when it was read (0: not read).
  int Focus() const { return FState->Focus; }

 private:
  struct TState {
    bool Stop = false;
    bool Answered = false;
    int Focus = 0;
    bool Aussitot = false;
    int Burst = 0;
    std::string Key;
    DWORD Start = 0;
    unsigned long SeenAt = 0;  // the display's time the box was first seen mapped
    String Text;
  };
  // Shown by the display long enough for a key typed now to be typed after it showed, on any clock.
  static bool ShownSince(TState& State, HWND Box) {
    if (!DisplayServer::Viewable(DisplayWindowOf(Box))) return false;
    const unsigned long Now = DisplayServer::Now();
    if (State.SeenAt == 0) State.SeenAt = Now;
    return long(Now - State.SeenAt) > long(kBoxReadingTime) + kClocksPartInTests;
  }
  static void Watch(std::shared_ptr<TState> State) {
    Later(
        [State] {
          if (State->Stop || State->Answered) return;
          HWND Box = ShownDialog();
          bool Lue = Box != nullptr && (State->Aussitot ? ShownSince(*State, Box)
                                                         : DisplayWindowOf(Box) != 0 &&
                                                               ManagerActiveWindow() == DisplayWindowOf(Box) &&
                                                               TTouchesPrises::Prises >= State->Burst &&
                                                               HIWORD(GetQueueStatus(QS_KEY)) == 0 &&
                                                               ReadableDialog() == Box);
          if (Lue) {
            char Text[1024] = "";
            GetDlgItemTextA(Box, 0xFFFF, Text, sizeof(Text));
            State->Text = Text;
            State->Focus = GetDlgCtrlID(GetFocus());
            State->Answered = true;
            DisplayKeys(State->Key);
            return;
          }
          if (Box != nullptr && GetTickCount() - State->Start > DWORD(kWaitLimit)) {
            PostMessageA(Box, WM_COMMAND, IDNO, 0);
            return;
          }
          Watch(State);
        },
        20);
  }
  std::shared_ptr<TState> FState;
};

// A timer of the program that runs, among Owner's components and theirs: work the program has
// still to do of its own once its messages are handled (a lookup combo's search waiting for its
// delay after a typed key, the record window's pages laid out while it waits).
inline const TTimer* MinuterieEnCours(const TComponent* Owner) {
  for (int i = 0; i < Owner->ComponentCount(); ++i) {
    const TComponent* Composant = Owner->Components(i);
    if (auto* Minuterie = dynamic_cast<const TTimer*>(Composant);
        Minuterie != nullptr && Minuterie->Enabled() && Minuterie->Interval() != 0 && Minuterie->OnTimer())
      return Minuterie;
    if (const TTimer* Dedans = MinuterieEnCours(Composant)) return Dedans;
  }
  return nullptr;
}

// The program at rest, as an operator who reads the screen finds it: no message waiting, none of
// its timers running, and its active window the one the window manager names active, with the
// display's keyboard (a window closed or shown by the last key has been dealt with).
inline testing::AssertionResult AuRepos() {
  const TTimer* Minuterie = nullptr;
  testing::AssertionResult Repos = WaitFor("the program at rest", [&] {
    PumpPending();
    if ((Minuterie = MinuterieEnCours(Application)) != nullptr) return false;
    HWND Active = GetActiveWindow();
    const unsigned long Affichee = Active != nullptr ? DisplayWindowOf(Active) : 0;
    return Affichee != 0 && ManagerActiveWindow() == Affichee && DisplayFocusWindow() == Affichee;
  });
  if (Repos || Minuterie == nullptr) return Repos;
  return Repos << " (a timer of " << (Minuterie->Owner() != nullptr ? Minuterie->Owner()->Name() : String("none")) << " runs)";
}

// One key pressed (xdotool's name: "Tab", "shift+Home") or, with Texte, one character typed, as
// an operator reading the screen between two keys types it: the key taken by the program, and the
// program at rest again before the next.
inline testing::AssertionResult ToucheAuPas(const std::string& Touche, bool Texte = false) {
  TTouchesPrises Prises;
  const int Avant = TTouchesPrises::Prises;
  if (Texte) DisplayType(Touche);
  else DisplayKeys(Touche);
  testing::AssertionResult Prise = WaitFor("the key taken", [Avant] { return TTouchesPrises::Prises > Avant; });
  if (!Prise) return Prise << " ('" << Touche << "')";
  return AuRepos() << " after '" << Touche << "'";
}

// A case of a table of kinds (of list, of window) each typed at both paces; the kinds have a Nom.
template <class TGenre>
struct TGenreAllure {
  const TGenre* Genre;
  TAllure Allure;
};
template <class TGenre>
void PrintTo(const TGenreAllure<TGenre>& Cas, std::ostream* Os) {
  *Os << Cas.Genre->Nom << (Cas.Allure == TAllure::AuPas ? " slowly" : " typed ahead");
}
template <class TGenre, std::size_t N>
std::vector<TGenreAllure<TGenre>> AuxDeuxAllures(const TGenre (&Genres)[N]) {
  std::vector<TGenreAllure<TGenre>> Tous;
  for (const TGenre& Genre : Genres)
    for (TAllure Allure : {TAllure::AuPas, TAllure::DAvance}) Tous.push_back({&Genre, Allure});
  return Tous;
}
// The name of such a case in the test's name: the kind's, then "_Slowly" or "_TypedAhead".
template <class TGenre>
std::string NomDuCas(const testing::TestParamInfo<TGenreAllure<TGenre>>& Info) {
  return std::string(Info.param.Genre->Nom) + (Info.param.Allure == TAllure::AuPas ? "_Slowly" : "_TypedAhead");
}

inline const char* NomAllure(TAllure Allure) {
  return Allure == TAllure::AuPas ? "at the operator's pace" : "typed ahead";
}
inline void PrintTo(TAllure Allure, std::ostream* Os) { *Os << (Allure == TAllure::AuPas ? "Slowly" : "TypedAhead"); }

class OperatorDesktopTest : public AppTest::MainWindowFixture {
 protected:
  void Demarrer() {
    Prolonger(240);
    RelacherLesTouches();
    DemarrerVelbor();
    F = Fiche();
    ASSERT_NE(F, nullptr);
    ASSERT_TRUE(Painted(F));
    ASSERT_NE(DisplayWindowOf(frmMainForm->Handle()), 0u) << "the windows are in a virtual desktop";
    ASSERT_TRUE(DisplayActivated(frmMainForm->Handle()));
  }
  // Every test starts with no key held for the program. A key combination the window manager
  // takes (Alt+F4 under openbox) leaves the thread believing Alt held: the window manager keeps
  // the keyboard until Alt is released, so the release never reaches the program, and every later
  // key would read as Alt+key.
  static void RelacherLesTouches() {
    BYTE Etat[256];
    if (!GetKeyboardState(Etat)) return;
    for (int Touche : {VK_MENU, VK_LMENU, VK_RMENU, VK_SHIFT, VK_LSHIFT, VK_RSHIFT, VK_CONTROL, VK_LCONTROL, VK_RCONTROL})
      Etat[Touche] &= BYTE(~0x80);
    SetKeyboardState(Etat);
  }
  // The window manager names the main window active and the display gives it the keyboard.
  testing::AssertionResult ClavierSurLaFenetre() {
    unsigned long Own = DisplayWindowOf(frmMainForm->Handle());
    return WaitFor("the main window active for the window manager, with the keyboard",
                   [Own] { return ManagerActiveWindow() == Own && DisplayFocusWindow() == Own; });
  }
  template <class T>
  T* Controle(const String& Name) const {
    auto* Control = dynamic_cast<T*>(F->FindComponent(Name));
    EXPECT_NE(Control, nullptr) << Name;
    return Control;
  }
  // A grid's "+" clicked, its new row's code list dropped down, and a code typed in that list.
  testing::AssertionResult CodeTapeSurNouvelleLigne(const char* Plus, TqvDBLookupCombo* Combo, TDataSet* Table,
                                                    const char* Code) {
    ClickControl(Controle<TControl>(Plus));
    testing::AssertionResult Ouverte = WaitFor("the new row, the code's list open", [&] {
      return Table->State() == dsInsert && Combo->ListVisible();
    });
    if (!Ouverte) return Ouverte;
    DisplayType(Code);
    return WaitFor("the code typed", [&] { return Combo->Text() == Code; }) << " (" << Combo->Text() << ")";
  }
  // A record page shown by its side-bar button, its group opened first, as the operator does.
  void Page(const String& Suffixe) {
    auto* Bouton = Controle<TOxCustomLookOutButton>("oxeBtn" + Suffixe);
    ASSERT_NE(Bouton, nullptr);
    auto* Groupe = dynamic_cast<TOxLookOutPage*>(Bouton->Parent());
    if (F->OxLookOut->GetActivePage() != Groupe) ClickAt(OnScreen(Groupe, Groupe->Width() / 2, 9));
    ASSERT_TRUE(WaitFor("the group opened", [&] { return F->OxLookOut->GetActivePage() == Groupe; }));
    ClickAt(CentreOf(Bouton));
    ASSERT_TRUE(WaitFor("the page shown", [&] { return F->OxPageControl->ActivePage()->Name() == "ts" + Suffixe; }));
    ASSERT_TRUE(Painted(F));
  }
  bool SurLaListe() const { return F->OxPageControl->ActivePage() == F->tsListe; }

  TfrmZoneHumide* F = nullptr;
};

// The notice, shown once: how many times the window was shown, and closed with its Ok at the
// keyboard once the window manager made it the active window.
class TNoticeWatch {
 public:
  TNoticeWatch() : FShows(frmAttention, {WM_SHOWWINDOW}) {}
  int Shows() const {
    int Count = 0;
    for (UINT Message : FShows.Seen) Count += Message == WM_SHOWWINDOW;
    return Count;
  }
  testing::AssertionResult Shown() {
    return WaitFor("the notice active for the window manager", [] {
      return frmAttention->Visible() && ManagerActiveWindow() == DisplayWindowOf(frmAttention->Handle());
    });
  }
  testing::AssertionResult Closed() {
    DisplayKeys("Return");
    return WaitFor("the notice closed", [] { return !frmAttention->Visible(); });
  }

 private:
  TMessageRecorder FShows;
};
