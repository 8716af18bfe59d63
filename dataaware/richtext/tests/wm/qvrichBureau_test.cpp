// Tests of the rich-text editor window on a display whose windows a window manager manages, as an
// operator's desktop is: the keys typed at the keyboard go through the display server to the
// window the window manager made active, with the modifier keys as the operator holds them.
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

INSTANTIATE_TEST_SUITE_P(Rythmes, RichEditorDesktopTest, testing::Values(TRythme::AuPas, TRythme::EnRafale),
                         [](const testing::TestParamInfo<TRythme>& Info) {
                           return std::string(Info.param == TRythme::AuPas ? "Slowly" : "InABurst");
                         });

}  // namespace
