// Tests of the rich-text editor window on a display whose windows a window manager manages, as an
// operator's desktop is: the keys typed at the keyboard go through the display server to the
// window the window manager made active, with the modifier keys as the operator holds them and
// lets them go.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "ScopeGuard.h"

#include "DisplayInput.h"
#include "RichTextTestSupport.h"
#include "qvrich.h"

namespace {

// The key events the thread has taken from its queue, in order (virtual key, released), counted
// by a keyboard hook from the making of the first watch to the end of the last.
class TKeyEventsTaken {
 public:
  TKeyEventsTaken() {
    if (Watches++ > 0) return;
    Events.clear();
    Hook = SetWindowsHookExA(WH_KEYBOARD, &Record, nullptr, GetCurrentThreadId());
  }
  ~TKeyEventsTaken() {
    if (--Watches == 0) UnhookWindowsHookEx(Hook);
  }
  TKeyEventsTaken(const TKeyEventsTaken&) = delete;
  TKeyEventsTaken& operator=(const TKeyEventsTaken&) = delete;
  struct TEvent {
    WPARAM Key;
    bool Released;
  };
  static inline std::vector<TEvent> Events;

 private:
  static LRESULT CALLBACK Record(int Code, WPARAM WParam, LPARAM LParam) {
    if (Code == HC_ACTION) Events.push_back({WParam, (LParam & 0x80000000) != 0});
    return CallNextHookEx(nullptr, Code, WParam, LParam);
  }
  static inline int Watches = 0;
  static inline HHOOK Hook = nullptr;
};

// How the operator types: each key once the one before is handled, or all in one burst.
enum class TRythme { AuPas, EnRafale };

void PrintTo(TRythme Rythme, std::ostream* Os) { *Os << (Rythme == TRythme::AuPas ? "Slowly" : "InABurst"); }

class RichEditorDesktopTest : public RichFormTest, public testing::WithParamInterface<TRythme> {
 protected:
  // The form shown on the display and made active by the window manager, as a click on it does.
  void Afficher() {
    Form->Show();
    ASSERT_TRUE(Painted(Form.get()));
    ASSERT_NE(DisplayWindowOf(Form->Handle()), 0u) << "the windows are in a virtual desktop";
    ASSERT_TRUE(DisplayActivated(Form->Handle()));
  }
  // One key in xdotool's name and what shows it handled.
  struct TFrappe {
    std::string Touche;
    const char* Attendu;
    std::function<bool()> Pris;
  };
  // The keys typed at the operator's pace, each handled before the next, or in one burst, the
  // last one's result then waited for.
  testing::AssertionResult Taper(const std::vector<TFrappe>& Frappes) {
    std::string Rafale;
    for (const TFrappe& F : Frappes) {
      if (GetParam() == TRythme::EnRafale) {
        Rafale += (Rafale.empty() ? "" : " ") + F.Touche;
        continue;
      }
      DisplayKeys(F.Touche);
      testing::AssertionResult Pris = WaitFor(F.Attendu, F.Pris);
      if (!Pris) return Pris;
    }
    if (!Rafale.empty()) DisplayKeys(Rafale);
    return WaitFor(Frappes.back().Attendu, Frappes.back().Pris);
  }
  // Keys pressed and let go one event at a time (xdotool's "keydown ctrl", "keyup z", with the key
  // each concerns), each taken by the program and handled before the next at the operator's pace;
  // in a burst, all sent at once, then all taken and handled.
  struct TEvenement {
    std::string Commande;
    WPARAM Touche;
    bool Relachee;
  };
  testing::AssertionResult Presser(const std::vector<TEvenement>& Evenements) {
    TKeyEventsTaken Prises;
    std::size_t Avant = TKeyEventsTaken::Events.size();
    auto Prise = [&Avant](const TEvenement& E) {
      return WaitFor(E.Commande.c_str(), [&] {
        for (std::size_t i = Avant; i < TKeyEventsTaken::Events.size(); ++i)
          if (TKeyEventsTaken::Events[i].Key == E.Touche && TKeyEventsTaken::Events[i].Released == E.Relachee) {
            Avant = i + 1;
            return true;
          }
        return false;
      });
    };
    std::string Rafale;
    for (const TEvenement& E : Evenements) {
      if (GetParam() == TRythme::EnRafale) {
        Rafale += (Rafale.empty() ? "" : " ") + E.Commande;
        continue;
      }
      DisplayKeyEvents(E.Commande);
      testing::AssertionResult Pris = Prise(E);
      if (!Pris) return Pris;
      PumpPending();
    }
    if (!Rafale.empty()) {
      DisplayKeyEvents(Rafale);
      for (const TEvenement& E : Evenements) {
        testing::AssertionResult Pris = Prise(E);
        if (!Pris) return Pris;
      }
      PumpPending();
    }
    return testing::AssertionSuccess();
  }
};

// Tab and Ctrl+I both give the character 9, as Ctrl+B and Ctrl+U give 2 and 21. Tab types a tab
// into the text (the editor takes Tab, for its tab stops); with Ctrl held the three keys make the
// selection italic, bold and underlined, their buttons down. Tab made the text italic, as a rule
// on the character alone would.
TEST_P(RichEditorDesktopTest, TabTypesATabAndTheCtrlKeysMakeTheStyles) {
  ASSERT_NO_FATAL_FAILURE(Afficher());
  LoadRich(Edit, "{\\rtf1\\ansi mot}");
  String Tape;
  bool ItaliqueApresTab = true, Styles = false;
  Later([&] {
    auto* E = FindForm<TqvRichEditForm>();
    ASSERT_NE(E, nullptr);
    TScopeGuard Fermer([&] { E->SetModalResult(mrOk); });
    ASSERT_TRUE(ManagerActivates(E->Handle()));
    TqvCustomRichEdit* Texte = E->RichEdit();
    ASSERT_TRUE(WaitFor("the editor's rich edit", [&] { return Texte->Focused(); }));
    ASSERT_TRUE(Taper({{"ctrl+End", "the caret at the end", [&] { return Texte->SelStart() == 3; }},
                       {"Tab", "the tab typed", [&] { return WindowText(Texte) == "mot\t"; }},
                       {"b", "the letter typed", [&] { return WindowText(Texte) == "mot\tb"; }}}))
        << WindowText(Texte);
    Tape = WindowText(Texte);
    SelectRange(Texte, 0, 5);
    ItaliqueApresTab = Texte->SelAttributes()->Style().Contains(fsItalic);
    auto Style = [Texte](TFontStyle Un) { return Texte->SelAttributes()->Style().Contains(Un); };
    ASSERT_TRUE(Taper({{"ctrl+i", "italic", [&] { return Style(fsItalic); }},
                       {"ctrl+b", "bold", [&] { return Style(fsItalic) && Style(fsBold); }},
                       {"ctrl+u", "underlined", [&] { return Style(fsItalic) && Style(fsBold) && Style(fsUnderline); }}}));
    Styles = E->ItalicButton->Down() && E->BoldButton->Down() && E->UnderlineButton->Down();
    EXPECT_EQ(WindowText(Texte), "mot\tb") << "the style keys typed nothing";
  });
  EXPECT_TRUE(Edit->ExecuteEditor());
  EXPECT_EQ(Tape, "mot\tb");
  EXPECT_FALSE(ItaliqueApresTab);
  EXPECT_TRUE(Styles) << "the buttons show the styles";
  EXPECT_EQ(WindowText(Edit), "mot\tb");
}

// Ctrl+Z undoes once, at the release of Z, whichever of the two keys is let go first. Right after
// the window opens the Undo item is disabled, nothing undoable yet, and a deletion at the caret
// moves no selection to enable it: Ctrl+Z undoes that deletion all the same. Once the item is
// enabled, its shortcut and the release together would undo twice: the last deletion undone, not
// the letter typed before it too.
TEST_P(RichEditorDesktopTest, CtrlZUndoesOnceAtTheRelease) {
  const WPARAM Z = 'Z';
  const struct TCas {
    const char* Nom;
    std::vector<TEvenement> CtrlZ;
  } Cas[] = {
      {"Z let go first",
       {{"keydown ctrl", VK_CONTROL, false}, {"keydown z", Z, false}, {"keyup z", Z, true}, {"keyup ctrl", VK_CONTROL, true}}},
      {"Ctrl let go first",
       {{"keydown ctrl", VK_CONTROL, false}, {"keydown z", Z, false}, {"keyup ctrl", VK_CONTROL, true}, {"keyup z", Z, true}}},
  };
  ASSERT_NO_FATAL_FAILURE(Afficher());
  for (const TCas& C : Cas) {
    SCOPED_TRACE(C.Nom);
    LoadRich(Edit, "{\\rtf1\\ansi mot}");
    String ApresSuppression, PremiereAnnulation, AvantSeconde, SecondeAnnulation;
    bool AnnulerDesactive = false;
    Later([&] {
      auto* E = FindForm<TqvRichEditForm>();
      ASSERT_NE(E, nullptr);
      TScopeGuard Fermer([&] { E->SetModalResult(mrOk); });
      ASSERT_TRUE(ManagerActivates(E->Handle()));
      TqvCustomRichEdit* Texte = E->RichEdit();
      ASSERT_TRUE(WaitFor("the editor's rich edit", [&] { return Texte->Focused(); }));
      ASSERT_TRUE(Taper({{"ctrl+Home", "the caret at the start", [&] { return Texte->SelStart() == 0; }},
                         {"Delete", "the first letter deleted", [&] { return WindowText(Texte) == "ot"; }}}))
          << WindowText(Texte);
      AnnulerDesactive = !E->Undo1->Enabled();
      ApresSuppression = WindowText(Texte);
      ASSERT_TRUE(Presser(C.CtrlZ));
      PremiereAnnulation = WindowText(Texte);
      ASSERT_TRUE(Taper({{"End", "the caret at the end", [&] { return Texte->SelStart() == int(PremiereAnnulation.size()); }},
                         {"s", "the letter typed", [&] { return WindowText(Texte).back() == 's'; }},
                         {"Home", "the caret at the start", [&] { return Texte->SelStart() == 0; }},
                         {"Delete", "the first letter deleted", [&] { return WindowText(Texte).size() == PremiereAnnulation.size(); }}}))
          << WindowText(Texte);
      AvantSeconde = WindowText(Texte);
      ASSERT_TRUE(Presser(C.CtrlZ));
      SecondeAnnulation = WindowText(Texte);
    });
    EXPECT_TRUE(Edit->ExecuteEditor());
    EXPECT_TRUE(AnnulerDesactive) << "the Undo item enabled by the deletion: no longer the case this test pins";
    EXPECT_EQ(ApresSuppression, "ot");
    EXPECT_EQ(PremiereAnnulation, "mot") << "the deletion undone";
    EXPECT_EQ(AvantSeconde, "ots");
    EXPECT_EQ(SecondeAnnulation, "mots") << "the last deletion undone, and nothing before it";
  }
}

INSTANTIATE_TEST_SUITE_P(Rythmes, RichEditorDesktopTest, testing::Values(TRythme::AuPas, TRythme::EnRafale),
                         [](const testing::TestParamInfo<TRythme>& Info) {
                           return std::string(Info.param == TRythme::AuPas ? "Slowly" : "InABurst");
                         });

}  // namespace
