// This file implements what the tests of the record window on an operator's desktop share.
#include "OperatorDesktopFixture.h"

#include "DisplayInput.h"
#include "OxLookOut.h"
#include "pFrmMain.h"
#include "pFrmZoneHumide.h"
#include "pVelbor.h"
#include "pfrmAttention.h"
#include "qvdblook.h"

namespace AppTest {

// Shared between the object and the callback waiting in Later, which can still run once the object
// is gone. Answering is the box whose key was sent and which has not yet been seen to close.
struct TBoxesAnswered::TState {
  bool Stop = false;
  HWND Answering = nullptr;
  std::vector<String> Texts;
};

TBoxesAnswered::TBoxesAnswered() : FState(std::make_shared<TState>()) { Watch(FState); }

// Cancels nothing: the callback still pending finds Stop set and does not arm another.
TBoxesAnswered::~TBoxesAnswered() { FState->Stop = true; }

const std::vector<String>& TBoxesAnswered::Texts() const { return FState->Texts; }

// Count is the total since construction: after Await(2), a third box needs Await(3). The number of
// texts is not enough, as a text is stored before its key is typed, while the box is still open.
testing::AssertionResult TBoxesAnswered::Await(std::size_t Count) {
  auto State = FState;
  return WaitFor("the message boxes answered",
                 [State, Count] { return State->Texts.size() >= Count && State->Answering == nullptr; });
}

// Each look arms the next one 20 ms later, so the watch also runs inside the modal loop of a
// message box.
void TBoxesAnswered::Watch(std::shared_ptr<TState> State) {
  Later(
      [State] {
        if (State->Stop) return;
        HWND Box = ShownDialog();
        // Done before the test below, so that a second box which replaced the first between two
        // looks is answered in this same look.
        if (State->Answering != nullptr && Box != State->Answering) State->Answering = nullptr;
        // The key goes to whatever window has the keyboard, so it waits until the window manager
        // names the box active. A box already answered is skipped while it closes.
        if (Box != nullptr && Box != State->Answering && DisplayWindowOf(Box) != 0 &&
            ManagerActiveWindow() == DisplayWindowOf(Box)) {
          char Text[1024] = "";
          GetDlgItemTextA(Box, 0xFFFF, Text, sizeof(Text));
          State->Texts.push_back(Text);
          // Marks the box as answered, so the next look does not type a second Return, which could
          // reach the window behind it.
          State->Answering = Box;
          DisplayKeys("Return");
        }
        Watch(State);
      },
      20);
}

// Recording starts here, so frmAttention must already exist and an earlier showing is not seen.
TNoticeWatch::TNoticeWatch() : FShows(frmAttention, {WM_SHOWWINDOW}) {}

int TNoticeWatch::Shows() const {
  int Count = 0;
  for (UINT Message : FShows.Seen) Count += Message == WM_SHOWWINDOW;
  return Count;
}

testing::AssertionResult TNoticeWatch::Shown() {
  return WaitFor("the notice active for the window manager", [] {
    return frmAttention->Visible() && ManagerActiveWindow() == DisplayWindowOf(frmAttention->Handle());
  });
}

// Return is typed without checking who has the keyboard, so Shown must have succeeded first.
testing::AssertionResult TNoticeWatch::Closed() {
  DisplayKeys("Return");
  return WaitFor("the notice closed", [] { return !frmAttention->Visible(); });
}

void OperatorDesktopTest::Demarrer() {
  Prolonger(240);
  DemarrerVelbor();
  F = Fiche();
  ASSERT_NE(F, nullptr);
  ASSERT_TRUE(Painted(F));
  ASSERT_NE(DisplayWindowOf(frmMainForm->Handle()), 0u) << "the windows are in a virtual desktop";
  ASSERT_TRUE(DisplayActivated(frmMainForm->Handle()));
}

// Both conditions are needed, since the window manager can name the window active before the
// display gives it the keyboard.
testing::AssertionResult OperatorDesktopTest::ClavierSurLaFenetre() {
  unsigned long Own = DisplayWindowOf(frmMainForm->Handle());
  return WaitFor("the main window active for the window manager, with the keyboard",
                 [Own] { return ManagerActiveWindow() == Own && DisplayFocusWindow() == Own; });
}

TComponent* OperatorDesktopTest::ComposantDeLaFiche(const String& Name) const { return F->FindComponent(Name); }

// The code is typed only once the row is in insertion and its list shows; otherwise the keys would
// land elsewhere. If the list never opens, that failure is returned and nothing is typed.
testing::AssertionResult OperatorDesktopTest::CodeTapeSurNouvelleLigne(const char* Plus, TqvDBLookupCombo* Combo,
                                                                       TDataSet* Table, const char* Code) {
  ClickControl(Controle<TControl>(Plus));
  testing::AssertionResult Ouverte =
      WaitFor("the new row, the code's list open", [&] { return Table->State() == dsInsert && Combo->ListVisible(); });
  if (!Ouverte) return Ouverte;
  DisplayType(Code);
  return WaitFor("the code typed", [&] { return Combo->Text() == Code; }) << " (" << Combo->Text() << ")";
}

// Suffixe names both ends: for X, the button oxeBtnX is clicked and the page tsX awaited.
void OperatorDesktopTest::Page(const String& Suffixe) {
  auto* Bouton = Controle<TOxCustomLookOutButton>("oxeBtn" + Suffixe);
  ASSERT_NE(Bouton, nullptr);
  auto* Groupe = dynamic_cast<TOxLookOutPage*>(Bouton->Parent());
  // Clicked only when another group is open, near the top edge of the group. The button's centre
  // is taken after the wait, once the group shows it.
  if (F->OxLookOut->GetActivePage() != Groupe) ClickAt(OnScreen(Groupe, Groupe->Width() / 2, 9));
  ASSERT_TRUE(WaitFor("the group opened", [&] { return F->OxLookOut->GetActivePage() == Groupe; }));
  ClickAt(CentreOf(Bouton));
  ASSERT_TRUE(WaitFor("the page shown", [&] { return F->OxPageControl->ActivePage()->Name() == "ts" + Suffixe; }));
  ASSERT_TRUE(Painted(F));
}

bool OperatorDesktopTest::SurLaListe() const { return F->OxPageControl->ActivePage() == F->tsListe; }

}  // namespace AppTest
