// Tests of the strings-and-options component: defaults, the copy into the global instance (by
// Connected, by loading, and what is not copied), the settings file name, the grid styles, the
// mask error and its handler (also after the handler's window is freed), the controller's list,
// and the small shared types.
#include <gtest/gtest.h>

#include <memory>

#include "Filer.h"
#include "Qvdatsrc.h"
#include "Forms.h"
#include "Qvintl.h"
#include "Qvtypes.h"
#include "qvDialog.h"
#include "qvPropAccess.h"

namespace {

// Each test starts from a fresh global instance.
class IntlTest : public ::testing::Test {
 protected:
  // Freed before and after: before, so that nothing an earlier test changed counts as a default
  // here; after, so that no changed text reaches tests outside this fixture. The next use of
  // qvIntl makes a new instance.
  void SetUp() override { qvFreeGlobalIntl(); }
  void TearDown() override { qvFreeGlobalIntl(); }
};

// Options are read from the component itself, texts by dotted path, so the table also proves that
// each path resolves through the nested groups, as in RichEdit, then MenuLabels, then RedoCaption.
TEST_F(IntlTest, DefaultsOfOptionsAndOfEachTextGroup) {
  TqvIntl Intl(nullptr);
  EXPECT_TRUE(Intl.OKCancelBitmapped);
  EXPECT_TRUE(Intl.DialogFontStyle.Empty());
  EXPECT_FALSE(Intl.Connected());
  EXPECT_TRUE(Intl.CancelRangeByReopen);
  EXPECT_TRUE(Intl.UseLocateMethodForSearch);
  EXPECT_EQ(Intl.DefaultEpochYear, 1950);
  EXPECT_EQ(Intl.FilterMemoSize, 65536);
  EXPECT_EQ(Intl.CheckBoxInGridStyle(), cbStyleAuto);
  EXPECT_EQ(Intl.GridPaintStyle(), gpsDynamicDeviceContext);
  EXPECT_TRUE(Intl.ADO()->UseLocateWhenFindingValue);
  EXPECT_FALSE(Intl.OnValidationErrorUsingMask().Assigned());
  // Texts read by published path, as the controls and form descriptions reach them.
  struct {
    const char* Path;
    const char* Text;
  } Texts[] = {
      {"BtnOKCaption", "&OK"},
      {"BtnCancelCaption", "Cancel"},
      {"VersionVerinta", "4000.0.4"},
      {"IniFileName", ""},
      {"Navigator.ConfirmDeleteMessage", "Delete record?"},
      {"Navigator.Hints.PriorPageHint", "Move backward %d records"},
      {"Navigator.Hints.SearchDialogHint", "Search the dataset"},
      {"UserMessages.PictureValidateError", "Invalid characters. Field : "},
      {"UserMessages.RecordViewExitWarning", "Changes have been made!  Do you wish to save your changes?"},
      {"LocateDialog.MatchAnyLabel", "Partial Match &Anywhere"},
      {"FilterDialog.MatchAnyLabel", "Partial Match Any&where"},
      {"FilterDialog.SummaryCaption", ""},
      {"SearchDialog.StatusRecLabel", "Rec #"},
      {"MonthCalendar.EnterYearPrompt", "Enter Valid Year"},
      {"RichEdit.UnderlineButtonHint", "Underline | Formats the selection with a continuous underline (toggle)"},
      {"RichEdit.CAPLockCaption", "CAP"},
      {"RichEdit.MenuLabels.SelectallCaption", "Select A&ll"},
      {"RichEdit.MenuLabels.RedoCaption", ""},
      {"RichEdit.PopupMenuLabels.ObjectPropertiesCaption", "Object P&roperties"},
      {"RichEdit.ParagraphDialog.WithinParagraphCaption", "Li&ne Spacing"},
      {"RichEdit.TabDialog.ClearAllButtonHint", "Clear all the tabs"},
  };
  // One loop covers all the rows, so the path is added to the message; without it a failure would
  // not tell which property differs.
  for (const auto& T : Texts) EXPECT_EQ(GetStrProp(&Intl, T.Path), T.Text) << T.Path;
  EXPECT_EQ(GetOrdProp(&Intl, "RichEdit.ParagraphDialog.HelpContext"), 0);
}

// SetStrProp must also return without raising for the test to reach the comparison: the assignment
// is accepted and dropped.
TEST_F(IntlTest, VersionIgnoresAssignments) {
  TqvIntl Intl(nullptr);
  SetStrProp(&Intl, "VersionVerinta", "1.0");
  EXPECT_EQ(Intl.VersionVerinta(), "4000.0.4");
}

// A placed component with a changed value in every group and option.
void Frenchify(TqvIntl& Intl) {
  // Every value here differs from its default, so a group left out of the copy shows up as a
  // default text or number. ConnectingCopiesEveryGroupAndOption repeats the same literals; a
  // property added here needs its check there.
  Intl.Navigator()->ConfirmDeleteMessage = "Supprimer l'enregistrement ?";
  Intl.Navigator()->Hints()->FirstHint = "Premier";
  Intl.UserMessages()->LocateNoMatches = "Aucune correspondance";
  Intl.LocateDialog()->BtnFirst = "Pre&mier";
  Intl.FilterDialog()->SummaryCaption = "Résumé"_a;
  Intl.SearchDialog()->StatusOfLabel = "sur";
  Intl.MonthCalendar()->PopupYearLabel = "Éditer l'année"_a;
  Intl.RichEdit()->CAPLockCaption = "MAJ";
  Intl.RichEdit()->MenuLabels()->FileCaption = "&Fichier";
  Intl.RichEdit()->PopupMenuLabels()->BoldCaption = "&Gras";
  Intl.RichEdit()->ParagraphDialog()->AlignLeft = "Gauche";
  // The two help contexts differ, 12 here and 13 for the tab dialog, so that a copy mixing up the
  // two dialogs would be noticed.
  Intl.RichEdit()->ParagraphDialog()->HelpContext = 12;
  Intl.RichEdit()->TabDialog()->TabDlgCaption = "Tabulation";
  Intl.RichEdit()->TabDialog()->HelpContext = 13;
  Intl.ADO()->UseLocateWhenFindingValue = false;
  Intl.OKCancelBitmapped = false;
  Intl.BtnOKCaption = "&Valider";
  Intl.BtnCancelCaption = "Annuler";
  Intl.DialogFontStyle = TFontStyles{fsBold};
  Intl.UseLocateMethodForSearch = false;
  Intl.CancelRangeByReopen = false;
  Intl.DefaultEpochYear = 1930;
  Intl.FilterMemoSize = 1024;
  Intl.SetCheckBoxInGridStyle(cbStyleXmark);
  Intl.SetGridPaintStyle(gpsBitmapCanvas);
}

TEST_F(IntlTest, ConnectingCopiesEveryGroupAndOption) {
  TqvIntl Placed(nullptr);
  Frenchify(Placed);
  // Taking the pointer makes the global instance before anything is connected. Comparing it with
  // qvIntl.Get() after the copy shows that the existing instance is filled in place, so pointers
  // already held stay good.
  TqvIntl* Global = qvIntl;
  EXPECT_EQ(Global->BtnCancelCaption, "Cancel");  // not connected: nothing global changes
  EXPECT_EQ(Global->CheckBoxInGridStyle(), cbStyleAuto);

  // Connecting is what starts the copy: the values were set while Connected was false and all
  // reach the global instance in this one call.
  Placed.SetConnected(true);
  EXPECT_EQ(qvIntl.Get(), Global);
  EXPECT_EQ(Global->Navigator()->ConfirmDeleteMessage, "Supprimer l'enregistrement ?");
  EXPECT_EQ(Global->Navigator()->Hints()->FirstHint, "Premier");
  EXPECT_EQ(Global->UserMessages()->LocateNoMatches, "Aucune correspondance");
  EXPECT_EQ(Global->LocateDialog()->BtnFirst, "Pre&mier");
  EXPECT_EQ(Global->FilterDialog()->SummaryCaption, "Résumé"_a);
  EXPECT_EQ(Global->SearchDialog()->StatusOfLabel, "sur");
  EXPECT_EQ(Global->MonthCalendar()->PopupYearLabel, "Éditer l'année"_a);
  EXPECT_EQ(Global->RichEdit()->CAPLockCaption, "MAJ");
  EXPECT_EQ(Global->RichEdit()->MenuLabels()->FileCaption, "&Fichier");
  EXPECT_EQ(Global->RichEdit()->PopupMenuLabels()->BoldCaption, "&Gras");
  EXPECT_EQ(Global->RichEdit()->ParagraphDialog()->AlignLeft, "Gauche");
  EXPECT_EQ(Global->RichEdit()->ParagraphDialog()->HelpContext, 12);
  EXPECT_EQ(Global->RichEdit()->TabDialog()->TabDlgCaption, "Tabulation");
  EXPECT_EQ(Global->RichEdit()->TabDialog()->HelpContext, 13);
  EXPECT_FALSE(Global->ADO()->UseLocateWhenFindingValue);
  EXPECT_FALSE(Global->OKCancelBitmapped);
  EXPECT_EQ(Global->BtnOKCaption, "&Valider");
  EXPECT_EQ(Global->BtnCancelCaption, "Annuler");
  EXPECT_EQ(Global->DialogFontStyle, TFontStyles{fsBold});
  EXPECT_FALSE(Global->UseLocateMethodForSearch);
  EXPECT_FALSE(Global->CancelRangeByReopen);
  EXPECT_EQ(Global->DefaultEpochYear, 1930);
  EXPECT_EQ(Global->FilterMemoSize, 1024);
  // The free function must follow the copied option too: it gives 1024 here, not the default
  // 65536.
  EXPECT_EQ(qvFilterMemoSize(), 1024);
  EXPECT_EQ(Global->CheckBoxInGridStyle(), cbStyleXmark);
  EXPECT_EQ(Global->GridPaintStyle(), gpsBitmapCanvas);
  // Connected is not copied; the copy does not link the two groups.
  EXPECT_FALSE(Global->Connected());
  Placed.Navigator()->ConfirmDeleteMessage = "Effacer ?";
  EXPECT_EQ(Global->Navigator()->ConfirmDeleteMessage, "Supprimer l'enregistrement ?");
}

TEST_F(IntlTest, GridStylesFollowThroughOnlyWhileConnected) {
  TqvIntl Placed(nullptr);
  // Not connected yet, so the global style stays cbStyleAuto; this value only travels with the
  // copy that SetConnected makes.
  Placed.SetCheckBoxInGridStyle(cbStyleCheckmark);
  EXPECT_EQ(qvIntl->CheckBoxInGridStyle(), cbStyleAuto);
  Placed.SetConnected(true);
  // A style other than the one set before connecting: finding cbStyleCheckmarkFlat in the global
  // instance proves that the setter itself passed it on, since the copy on connecting could only
  // have brought cbStyleCheckmark.
  Placed.SetCheckBoxInGridStyle(cbStyleCheckmarkFlat);
  Placed.SetGridPaintStyle(gpsBitmapCanvas);
  EXPECT_EQ(qvIntl->CheckBoxInGridStyle(), cbStyleCheckmarkFlat);
  EXPECT_EQ(qvIntl->GridPaintStyle(), gpsBitmapCanvas);
  // Other properties wait for the next copy.
  Placed.BtnOKCaption = "Oui";
  // The caption was changed after the copy made by SetConnected, so the global instance still has
  // the default until CopyToGlobal is called.
  EXPECT_EQ(qvIntl->BtnOKCaption, "&OK");
  Placed.CopyToGlobal();
  EXPECT_EQ(qvIntl->BtnOKCaption, "Oui");
}

TEST_F(IntlTest, CopyOnTheGlobalInstanceDoesNothing) {
  qvIntl->BtnOKCaption = "Mine";
  // A name without an extension reveals a copy onto itself: an ordinary copy would turn "grid"
  // into "grid.ini".
  qvIntl->IniFileName = "grid";
  qvIntl->CopyToGlobal();
  EXPECT_EQ(qvIntl->BtnOKCaption, "Mine");
  EXPECT_EQ(qvIntl->IniFileName, "grid");
}

// The extension is appended without looking at the one already there, so "GRILLES.INI" becomes
// "GRILLES.INI.ini". Two inputs give an empty name instead: the empty string and a bare ".ini".
TEST_F(IntlTest, SettingsFileNameReachesTheGlobalInstanceWithIniAppended) {
  struct {
    String Placed;
    String Global;
  } Cases[] = {{"layouts", "layouts.ini"},
               {"c:\\velbor\\grilles.ini", "c:\\velbor\\grilles.ini.ini"},
               {"GRILLES.INI", "GRILLES.INI.ini"},
               {"grilles.ini.bak", "grilles.ini.bak.ini"},
               {".ini", ""},
               {"", ""}};
  for (const auto& C : Cases) {
    // Starting from a non-empty name shows that an empty result is really written over the old
    // one, not skipped.
    qvIntl->IniFileName = "previous";
    TqvIntl Placed(nullptr);
    Placed.IniFileName = C.Placed;
    // Called directly, the copy does not depend on Connected, which stays false in this test.
    Placed.CopyToGlobal();
    EXPECT_EQ(qvIntl->IniFileName, C.Global) << C.Placed;
  }
}

// Connected comes first in the text, ahead of the captions. A copy made as soon as that property
// is read would carry only defaults, so the checks below hold only if the copy waits for the end
// of loading.
TEST_F(IntlTest, LoadingFromADescriptionCopiesOnceEverythingIsRead) {
  String Text =
      "object Intl: TqvIntl\r\n"
      "  Connected = True\r\n"
      "  BtnOKCaption = 'Valider'\r\n"
      "  Navigator.ConfirmDeleteMessage = 'Supprimer ?'\r\n"
      "  MonthCalendar.PopupYearLabel = '" +
      String("Éditer"_a) + "'\r\n"
      "end\r\n";
  // No owner is passed, so the unique_ptr is what frees the loaded component.
  std::unique_ptr<TComponent> Loaded(CreateComponentFromText(Text, "intl", nullptr));
  auto* Intl = dynamic_cast<TqvIntl*>(Loaded.get());
  ASSERT_NE(Intl, nullptr);
  // The loaded component is not the global instance itself, so the texts checked next can only
  // have got there by the copy.
  EXPECT_NE(Intl, qvIntl.Get());
  EXPECT_EQ(qvIntl->BtnOKCaption, "Valider");
  EXPECT_EQ(qvIntl->Navigator()->ConfirmDeleteMessage, "Supprimer ?");
  EXPECT_EQ(qvIntl->MonthCalendar()->PopupYearLabel, "Éditer"_a);
}

class TMaskHandler : public TComponent {
 public:
  explicit TMaskHandler(TComponent* AOwner) : TComponent(AOwner) {}
  // DoDefault is left as it came, so the error is still raised, but with the replaced text.
  void Replace(TObject*, TField*, String& Msg, bool&) { Msg = "Saisie refusée"_a; ++Calls; }
  // Clearing DoDefault is what suppresses the error; the message is then of no use and stays
  // untouched.
  void Quiet(TObject*, TField*, String&, bool& DoDefault) { DoDefault = false; ++Calls; }
  int Calls = 0;
};

TEST_F(IntlTest, MaskErrorRaisesUnlessTheHandlerSaysOtherwise) {
  // With no handler the default text is raised. FAIL returns from the test, so a call that raises
  // nothing cannot slip through to the handler checks.
  try {
    qvIntl->ValidationErrorUsingMask(nullptr, nullptr);
    FAIL() << "no error";
  } catch (const EInvalidOperation& E) {
    EXPECT_EQ(E.Message, "Valeur d'entrée incorrecte. Utiliser Echap pour abandonner les modifications"_a);
  }
  TMaskHandler Handler(nullptr);
  qvIntl->SetOnValidationErrorUsingMask(TqvPictureValidationError(&Handler, &TMaskHandler::Replace));
  try {
    qvIntl->ValidationErrorUsingMask(nullptr, nullptr);
    FAIL() << "no error";
  } catch (const EInvalidOperation& E) {
    EXPECT_EQ(E.Message, "Saisie refusée"_a);
  }
  // Setting a handler replaces the former one, so Replace is not called again.
  qvIntl->SetOnValidationErrorUsingMask(TqvPictureValidationError(&Handler, &TMaskHandler::Quiet));
  EXPECT_NO_THROW(qvIntl->ValidationErrorUsingMask(nullptr, nullptr));
  // Three errors were reported but only two reached the handler, one through Replace and one
  // through Quiet; the first came before any handler was set.
  EXPECT_EQ(Handler.Calls, 2);
}

TEST_F(IntlTest, HandlerOfAFreedWindowIsForgotten) {
  // The record window owns the placed component and the handler is one of its methods.
  auto* Window = new TMaskHandler(nullptr);
  // Owned by the window, the component is freed along with it by the delete below.
  auto* Placed = new TqvIntl(Window);
  Placed->SetOnValidationErrorUsingMask(TqvPictureValidationError(Window, &TMaskHandler::Quiet));
  // The copy carries the handler into the global instance, which outlives the window; this is the
  // reference that must be dropped when the window goes.
  Placed->SetConnected(true);
  EXPECT_EQ(qvIntl->OnValidationErrorUsingMask().Object(), Window);
  delete Window;
  EXPECT_FALSE(qvIntl->OnValidationErrorUsingMask().Assigned());
  // Quiet would have suppressed the error, so the exception shows that the default behaviour is
  // back and no method of the freed window is called.
  EXPECT_THROW(qvIntl->ValidationErrorUsingMask(nullptr, nullptr), EInvalidOperation);
}

TEST_F(IntlTest, GlobalInstanceIsClearedWhenFreed) {
  TComponent Owner(nullptr);
  TqvIntl* Global = qvCreateGlobalIntl(&Owner);
  EXPECT_EQ(Global->Owner(), &Owner);
  // An instance already exists, so it is returned and the owner passed here does not lead to a
  // second one.
  EXPECT_EQ(qvCreateGlobalIntl(nullptr), Global);
  // The instance is freed by its owner, not through qvFreeGlobalIntl, and qvIntl must still learn
  // of it. Exists is asked first because Get would make a new instance.
  Owner.DestroyComponents();
  EXPECT_FALSE(qvIntl.Exists());
  EXPECT_NE(qvIntl.Get(), nullptr);  // made again on use
  EXPECT_EQ(qvIntl->BtnOKCaption, "&OK");
}

// Made on use, the global instance belongs to the application object, which frees it with the
// rest of the program's components; freed, it leaves the application's components.
TEST_F(IntlTest, TheGlobalInstanceMadeOnUseBelongsToTheApplication) {
  TApplication* App = Application.Get();
  // SetUp has freed the global instance, so it is not in this count. Comparing with a starting
  // count lets the application own other components.
  int Before = App->ComponentCount();
  TqvIntl* Global = qvIntl.Get();
  EXPECT_EQ(Global->Owner(), App);
  EXPECT_EQ(App->ComponentCount(), Before + 1);
  qvFreeGlobalIntl();
  EXPECT_FALSE(qvIntl.Exists());
  EXPECT_EQ(App->ComponentCount(), Before);
}

TEST(Controller, FreedControlLeavesTheList) {
  TqvController Controller(nullptr);
  auto* A = new TComponent(nullptr);
  auto* B = new TComponent(nullptr);
  // A goes in twice and B once, giving three entries. FreeNotification is what makes each
  // component tell the controller when it is freed; adding to the list alone is not relied on.
  for (TComponent* C : {A, B, A}) {
    Controller.ControlList()->Add(C);
    C->FreeNotification(&Controller);
  }
  EXPECT_EQ(qvGetControlList(&Controller), Controller.ControlList());
  delete B;
  // B had one entry, so three become two.
  ASSERT_EQ(Controller.ControlList()->Count(), 2);
  // A listed twice: one occurrence goes.
  delete A;
  ASSERT_EQ(Controller.ControlList()->Count(), 1);
  EXPECT_EQ(Controller.ControlList()->Items(0), A);
}

// Stands for the edit controls' frame settings, which the controller makes by class name.
class TqvEditFrame : public TPersistent {
  VELBOR_DECLARE_CLASS(TqvEditFrame, TPersistent)
 public:
  using TOwnerClass = TComponent;
  explicit TqvEditFrame(TComponent* AOwner) : Control(AOwner) {}
  // Keeps the component handed to the constructor, so that the test can check that the controller
  // passes itself.
  TComponent* Control;
};
VELBOR_IMPLEMENT_CLASS(TqvEditFrame)

TEST(Controller, FrameIsMadeByClassNameWhenRegistered) {
  {
    // Must run before the registration below: a class name that is not registered gives a null
    // frame, not an error.
    TqvController Controller(nullptr);
    EXPECT_EQ(Controller.Frame(), nullptr);
    EXPECT_EQ(Controller.ButtonEffects(), nullptr);
  }
  RegisterClass(TqvEditFrame::StaticClass());
  {
    TqvController Controller(nullptr);
    auto* Frame = dynamic_cast<TqvEditFrame*>(Controller.Frame());
    ASSERT_NE(Frame, nullptr);
    EXPECT_EQ(Frame->Control, &Controller);
  }
  // Undone so that a repeated run in the same process finds the class unregistered again, as the
  // first block requires.
  UnRegisterClass(TqvEditFrame::StaticClass());
}

TEST(SharedTypes, RegisteredClassesPositionAndDialogBase) {
  TClass Source = GetClass("TqvDataSource");
  // Asserted, not merely expected, because the next line goes through the pointer.
  ASSERT_NE(Source, nullptr);
  EXPECT_TRUE(Source->InheritsFrom(TDataSource::StaticClass()));
  EXPECT_NE(GetClass("TqvIntl"), nullptr);
  EXPECT_NE(GetClass("TqvController"), nullptr);
  // Without a factory the dialog base cannot be made from its class name; it only serves to be
  // derived from.
  EXPECT_EQ(TqvCustomDialog::StaticClass()->Factory, nullptr);

  TqvFormPosition From, To;
  // Set by property name but read back as members, so both the published names and Assign are
  // checked. The four numbers differ, so swapped fields would show.
  SetOrdProp(&From, "Left", 10);
  SetOrdProp(&From, "Top", 20);
  SetOrdProp(&From, "Width", 300);
  SetOrdProp(&From, "Height", 200);
  To.Assign(&From);
  EXPECT_EQ(To.Left, 10);
  EXPECT_EQ(To.Top, 20);
  EXPECT_EQ(To.Width, 300);
  EXPECT_EQ(To.Height, 200);
}

}  // namespace
