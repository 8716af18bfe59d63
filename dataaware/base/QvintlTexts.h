// This file implements the text groups of the library's strings component: the persistent
// sub-objects of TqvIntl that hold the captions, hints and messages of the navigator, the
// dialogs, the month calendar and the rich-text editor, each with its English default.
//
// Each group is listed once, as an X-macro of (property, default): the list declares the fields,
// publishes them and copies them, so a text cannot be added to one of those and forgotten in another.
#pragma once

#include "AnsiString.h"
#include "Persistent.h"
#include "TypInfo.h"

// Declares persistent objects that each hold one group of settings, nearly all of them
// user-visible texts in public String fields. A list macro applies the macro it is given to each
// of its entries: QV_DECLARE_TEXT makes the fields here, and the source file passes others to
// publish and copy them. The groups derive from TqvIntlPart, which remembers an owner without
// managing its lifetime. The navigator and rich-edit groups create nested groups in their
// constructors, hand them out through accessors, carry them along in Assign and delete them in
// their destructors.
#define QV_NAVIGATOR_HINTS(X)                                        \
  X(FirstHint, "Move to first record")                               \
  X(PriorHint, "Move to prior record")                               \
  X(NextHint, "Move to next record")                                 \
  X(LastHint, "Move to last record")                                 \
  X(InsertHint, "Insert new record")                                 \
  X(DeleteHint, "Delete current record")                             \
  X(EditHint, "Edit current record")                                 \
  X(PostHint, "Post changes of current record")                      \
  X(CancelHint, "Cancel changes made to current record")             \
  X(RefreshHint, "Refresh the contents of the dataset")              \
  X(PriorPageHint, "Move backward %d records")                       \
  X(NextPageHint, "Move forward %d records")                         \
  X(SaveBookmarkHint, "Bookmark current record")                     \
  X(RestoreBookmarkHint, "Go back to saved bookmark")                \
  X(RecordViewDialogHint, "View current record")                     \
  X(LocateDialogHint, "Locate a specific record")                    \
  X(FilterDialogHint, "Filter the dataset")                          \
  X(SearchDialogHint, "Search the dataset")

// The answers do not mean the same thing throughout: Yes to MemoChangesWarning agrees to cancel,
// while Yes to RichEditExitWarning or RecordViewExitWarning agrees to save, so a new wording must
// keep the sense of its question. Those last two share a default but are separate fields and can
// be changed apart. PictureValidateError ends in a colon and a space, leaving room for a field
// name after it.
#define QV_USER_MESSAGES(X)                                                                  \
  X(qvDBGridDiscardChanges, "Discard changes to this record?")                               \
  X(PictureValidateError, "Invalid characters. Field : ")                                    \
  X(LocateNoMatches, "No matches found")                                                     \
  X(LocateNoMoreMatches, "No more matches found")                                            \
  X(MemoChangesWarning, "Changes have been made!  Are you sure you wish to cancel?")         \
  X(RichEditExitWarning, "Changes have been made!  Do you wish to save your changes?")       \
  X(RichEditClearWarning, "Clear entire text?")                                              \
  X(RichEditSpellCheckComplete, "The spell check is complete.")                              \
  X(RichEditMSWordNotFound, "Unable to start Microsoft Word's Spell Checker.")               \
  X(FilterDlgNoCriteria, "You have not selected any search criteria")                        \
  X(RecordViewExitWarning, "Changes have been made!  Do you wish to save your changes?")

// An ampersand marks the access key of a caption. The marked defaults here use V, S, C, E, P, A,
// F, R and N, each once, and a new text should keep them distinct. As in the other lists, each
// line but the last needs its backslash, and a // comment inside the list would swallow the
// entries after it, because the lines are joined before comments are removed.
#define QV_LOCATE_DIALOG(X)                                                  \
  X(FieldValueLabel, "Field &Value")                                         \
  X(SearchTypeLabel, "&Search Type")                                         \
  X(CaseSensitiveLabel, "&Case-sensitive")                                   \
  X(MatchExactLabel, "&Exact Match")                                         \
  X(MatchStartLabel, "&Partial Match at Beginning")                          \
  X(MatchAnyLabel, "Partial Match &Anywhere")                                \
  X(FieldsLabel, "&Fields")                                                  \
  X(BtnFirst, "Fi&rst")                                                      \
  X(BtnNext, "&Next")                                                        \
  X(BtnCancel, "Cancel")                                                     \
  X(BtnClose, "Close")                                                       \
  X(FieldValueHint, "Enter field's search value")                            \
  X(CaseSensitiveHint, "Searching is case-sensitive")                        \
  X(MatchExactHint, "Match occurs only if there is an exact match")          \
  X(MatchStartHint, "Match occurs if the start of the field's value matches") \
  X(MatchAnyHint, "Match occurs if any part of the field matches")           \
  X(BtnFirstHint, "Find first match")                                        \
  X(BtnNextHint, "Find next match from current record")                      \
  X(FieldNameHint, "Select the field to search on")

// Several names also occur in the locate list, but they are other fields with defaults of their
// own: MatchAnyLabel is marked at A there and at W here, where A belongs to AllFieldsLabel. The
// two clear buttons of a range differ in their key, C for BtnClearMin and E for BtnClearMax. Some
// letters serve two captions, such as V in ByValueLabel and FieldValueLabel, so check which
// controls appear together before changing a mark.
#define QV_FILTER_DIALOG(X)                                                                   \
  X(BtnViewSummary, "View Su&mmary")                                                          \
  X(BtnViewSummaryHint, "View summary of current search criteria")                            \
  X(ViewSummaryNotText, "NOT")                                                                \
  X(BtnNewSearch, "&New Search")                                                              \
  X(BtnNewSearchHint, "Start a new search")                                                   \
  X(FieldOrderLabel, "Field Order")                                                           \
  X(FieldOrderHint, "Sort field list alphabetically or in their natural logical order")       \
  X(AlphabeticLabel, "Alpha&betic")                                                           \
  X(LogicalLabel, "&Logical")                                                                 \
  X(AllFieldsLabel, "&All")                                                                   \
  X(SearchedFieldsLabel, "&Searched")                                                         \
  X(StartingRangeLabel, "&Starting Range")                                                    \
  X(EndingRangeLabel, "En&ding Range")                                                        \
  X(StartingRangeHint, "Enter starting range for field")                                      \
  X(EndingRangeHint, "Enter ending range for field")                                          \
  X(BtnClearMin, "&Clear")                                                                    \
  X(BtnClearMax, "Cl&ear")                                                                    \
  X(BtnClearFilterValue, "&Clear")                                                            \
  X(BtnClearMinHint, "Clear starting range for field")                                        \
  X(BtnClearMaxHint, "Clear ending range for field")                                          \
  X(BtnClearFilterValueHint, "Clear the current field's search value")                        \
  X(ByValueLabel, "By &Value")                                                                \
  X(ByRangeLabel, "By &Range")                                                                \
  X(FieldValueLabel, "Field &Value")                                                          \
  X(FieldValueHint, "Enter field's search value")                                             \
  X(SearchTypeLabel, "Search Type")                                                           \
  X(SearchTypeHint, "Specify how the Field Value should be compared")                         \
  X(MatchExactLabel, "&Exact Match")                                                          \
  X(MatchStartLabel, "&Partial Match at Beginning")                                           \
  X(MatchAnyLabel, "Partial Match Any&where")                                                 \
  X(CaseSensitiveLabel, "Case Sensi&tive")                                                    \
  X(CaseSensitiveHint, "Searching is case-sensitive")                                         \
  X(NonMatchingLabel, "N&on-matching records")                                                \
  X(NonMatchingHint, "Show records that do not match the field value criteria")               \
  X(SummaryFieldLabel, "Field")                                                               \
  X(SummarySearchLabel, "Search Type")                                                        \
  X(SummaryValueLabel, "Value")                                                               \
  X(SummaryCaption, "")                                                                       \
  X(FieldsLabel, "&Fields")                                                                   \
  X(ValueRangeTabHint, "Search fields by value or by range")                                  \
  X(AllSearchedTabHint, "Show all fields or only currently searched fields")

// StatusRecLabel and StatusOfLabel are fragments with no placeholder and no outer spaces, so the
// code that joins them with numbers has to supply the spacing. The long and short search labels
// mark the same key, S, so the key does not depend on which one is shown.
#define QV_SEARCH_DIALOG(X)                                    \
  X(SearchCharLabel, "&Search Characters")                     \
  X(SearchCharShortLabel, "&Search Char")                      \
  X(SearchByLabel, "Search &By")                               \
  X(StatusRecLabel, "Rec #")                                   \
  X(StatusOfLabel, "of")                                       \
  X(SearchCharHint, "Enter characters for incremental search") \
  X(SearchByHint, "Incremental searching and sorting order")

#define QV_MONTH_CALENDAR(X)         \
  X(PopupYearLabel, "Edit Year")     \
  X(EnterYearPrompt, "Enter Valid Year")

// Many of these texts have two parts around a bar. By the VCL convention the part before it is the
// short pop-up hint and the part after it the long one for a status bar: "Load | Load from file"
// gives "Load" and "Load from file". From ExitHint on the defaults have no bar, and by the same
// convention the whole text then serves as both. A translation should keep the bar where there is
// one.
#define QV_RICHEDIT_HINTS(X)                                                                    \
  X(FontNameComboHint, "Font | Changes the font of the selection")                              \
  X(FontSizeComboHint, "Font Size | Changes the font size of the selection")                    \
  X(NewButtonHint, "New | Creates a new document")                                              \
  X(LoadButtonHint, "Load | Load from file")                                                    \
  X(SaveAsButtonHint, "Save As | Save to file")                                                 \
  X(PrintButtonHint, "Print | Prints the active document")                                      \
  X(FindButtonHint, "Find | Finds the specified text")                                          \
  X(CutButtonHint, "Cut | Cuts the selection and puts it on the Clipboard")                     \
  X(CopyButtonHint, "Copy | Copies the selection and puts it on the Clipboard")                 \
  X(UndoButtonHint, "Undo | Reverses the last action")                                          \
  X(RedoButtonHint, "Redo | Reverses the last undo action")                                     \
  X(PasteButtonHint, "Paste | Inserts Clipboard contents")                                      \
  X(BoldButtonHint, "Bold | Makes the selection bold (toggle)")                                 \
  X(ColorButtonHint, "Color | Formats the selection with a color")                              \
  X(UnderlineButtonHint, "Underline | Formats the selection with a continuous underline (toggle)") \
  X(ItalicButtonHint, "Italic | Makes the selection italic (toggle)")                           \
  X(LeftButtonHint, "Align Left | Left-justifies paragraph (toggle)")                           \
  X(CenterButtonHint, "Center | Center-justifies paragraph (toggle)")                           \
  X(RightButtonHint, "Align Right | Right-justifies paragraph (toggle)")                        \
  X(JustifyButtonHint, "Justify | Full Justification for paragraph (toggle)")                   \
  X(BulletButtonHint, "Bullets | Inserts a bullet on this line (toggle)")                       \
  X(HighlightButtonHint, "Highlight Text | Makes the selection highlighted")                    \
  X(SaveExitHint, "Save And Exit | Saves changes and exits editor")                             \
  X(PageSetupHint, "Page Setup | Changes page layout settings")                                 \
  X(ExitHint, "Exit")                                                                           \
  X(ClearHint, "Erases the Selection")                                                          \
  X(SelectAllHint, "Selects all of the text")                                                   \
  X(FindNextHint, "Repeats the last find")                                                      \
  X(ReplaceHint, "Replaces specific text with different text")                                  \
  X(InsertObjectHint, "Inserts new embedded object")                                            \
  X(SpellCheckHint, "Check spelling")                                                           \
  X(ToolbarHint, "Shows or hides the toolbar")                                                  \
  X(FormatBarHint, "Shows or hides the format bar")                                             \
  X(ViewStatusBarHint, "Shows or hides the status bar")                                         \
  X(OptionsHint, "Sets options")                                                                \
  X(FontHint, "Selects font for current selection")                                             \
  X(ParagraphHint, "Formats current or selected paragraph(s)")                                  \
  X(TabsHint, "Sets tabs")

// Published after the four sub-objects, as the editor lists them.
#define QV_RICHEDIT_LOCKS(X) \
  X(CAPLockCaption, "CAP")   \
  X(NUMLockCaption, "NUM")

// The list is flat, while access keys need to differ just among items shown in the same menu, so
// letters repeat: F marks FileCaption, FindCaption, FormatBarCaption and FontCaption.
// SelectallCaption is spelled with a small second "a", unlike SelectAllHint in the hints list, and
// the published property has the same spelling.
#define QV_RICHEDIT_MENU(X)                    \
  X(FileCaption, "&File")                      \
  X(LoadCaption, "&Load")                      \
  X(SaveAsCaption, "Save &As")                 \
  X(SaveExitCaption, "&Save and Exit")         \
  X(PrintCaption, "&Print")                    \
  X(PageSetupCaption, "Page Set&up")           \
  X(ExitCaption, "E&xit")                      \
  X(EditCaption, "&Edit")                      \
  X(UndoCaption, "&Undo")                      \
  X(CutCaption, "Cu&t")                        \
  X(CopyCaption, "&Copy")                      \
  X(PasteCaption, "&Paste")                    \
  X(ClearCaption, "Cle&ar")                    \
  X(SelectallCaption, "Select A&ll")           \
  X(FindCaption, "&Find")                      \
  X(FindNextCaption, "Find &Next")             \
  X(ReplaceCaption, "R&eplace")                \
  X(InsertObjectCaption, "&Object...")         \
  X(SpellCheckCaption, "Check &Spelling")      \
  X(InsertCaption, "&Insert")                  \
  X(RulerCaption, "&Ruler")                    \
  X(RedoCaption, "")                           \
  X(ViewCaption, "&View")                      \
  X(ToolbarCaption, "&Toolbar")                \
  X(FormatBarCaption, "&Format Bar")           \
  X(ViewStatusBarCaption, "&Status Bar")       \
  X(OptionsCaption, "&Options")                \
  X(FormatCaption, "F&ormat")                  \
  X(ToolCaption, "&Tools")                     \
  X(FontCaption, "&Font")                      \
  X(BulletStyleCaption, "&Bullet Style")       \
  X(ParagraphCaption, "&Paragraph")            \
  X(TabsCaption, "&Tabs")                      \
  X(HelpCaption, "Help")

// These captions are independent of the main menu's, even where the names match, so a translation
// has to set both. The defaults differ too: FindCaption is "Fin&d" here and "&Find" there, and
// ReplaceCaption is "&Replace" here and "R&eplace" there.
#define QV_RICHEDIT_POPUP_MENU(X)                   \
  X(EditCaption, "&Edit")                           \
  X(ViewCaption, "&View")                           \
  X(CutCaption, "Cu&t")                             \
  X(CopyCaption, "&Copy")                           \
  X(PasteCaption, "&Paste")                         \
  X(FontCaption, "&Font")                           \
  X(BulletStyleCaption, "&Bullet Style")            \
  X(BoldCaption, "B&old")                           \
  X(ItalicCaption, "&Italic")                       \
  X(UnderlineCaption, "&Underline")                 \
  X(ParagraphCaption, "P&aragraph")                 \
  X(TabsCaption, "&Tabs")                           \
  X(FindCaption, "Fin&d")                           \
  X(ReplaceCaption, "&Replace")                     \
  X(InsertObjectCaption, "Insert &Object...")       \
  X(SpellCheckCaption, "Check &Spelling")           \
  X(ObjectPropertiesCaption, "Object P&roperties")

// HelpContext of the paragraph group is not listed because QV_DECLARE_TEXT would make it a String.
// The class declares it as an int, and the source file adds it to a longer list used for copying
// alone.
#define QV_RICHEDIT_PARAGRAPH(X)                                 \
  X(ParagraphDlgCaption, "Paragraph")                            \
  X(IndentationGroupBoxCaption, "Indentation")                   \
  X(LeftEditCaption, "Left:")                                    \
  X(RightEditCaption, "Right:")                                  \
  X(FirstLineEditCaption, "First line:")                         \
  X(AlignmentCaption, "Alignment")                               \
  X(LeftEditHint, "Left Indentation")                            \
  X(RightEditHint, "Right Indentation")                          \
  X(FirstLineEditHint, "First Line of Paragraph Indentation")    \
  X(SpacingGroupCaption, "Spacing")                              \
  X(BeforeParagraphCaption, "&Before")                           \
  X(AfterParagraphCaption, "Aft&er")                             \
  X(WithinParagraphCaption, "Li&ne Spacing")                     \
  X(WithinParagraphAtCaption, "&At")                             \
  X(AlignmentHint, "Changes Alignment of Paragraph")             \
  X(AlignLeft, "Left")                                           \
  X(AlignRight, "Right")                                         \
  X(AlignCenter, "Center")                                       \
  X(AlignJustify, "Justify")                                     \
  X(SpacingSingle, "")                                           \
  X(Spacing1_5, "")                                              \
  X(SpacingDouble, "")                                           \
  X(SpacingAtLeast, "")                                          \
  X(SpacingExactly, "")                                          \
  X(SpacingMultiple, "")

// Captions and hints of the three buttons are separate entries with slightly different names:
// SetTabButtonCaption goes with SetButtonHint, and ClearTabButtonCaption with ClearButtonHint.
// HelpContext is kept out of this list for the same reason as in the paragraph list.
#define QV_RICHEDIT_TAB(X)                                        \
  X(TabDlgCaption, "Tab")                                         \
  X(TabGroupBoxCaption, "&Tab Stop Position")                     \
  X(SetTabButtonCaption, "Set")                                   \
  X(ClearTabButtonCaption, "Clear")                               \
  X(ClearAllButtonCaption, "Clear All")                           \
  X(TabPositionEditHint, "Tab Position Edit Box")                 \
  X(ListBoxHint, "List of tabs and their positions")              \
  X(SetButtonHint, "Set a new tab position")                      \
  X(ClearButtonHint, "Clear the selected tab position")           \
  X(ClearAllButtonHint, "Clear all the tabs")

// Turns an entry into a field with an initialiser, so a new group has its English texts before
// anything is loaded or assigned. X(PopupYearLabel, "Edit Year") becomes String PopupYearLabel =
// "Edit Year"; The entry's name is also the published property name, so renaming an entry renames
// the property.
#define QV_DECLARE_TEXT(Name, Default) String Name = Default;

// A group of texts belongs to its strings component (for names in messages and designers).
class TqvIntlPart : public TPersistent {
  // The second argument names the direct base and has to follow if the base class changes.
  VELBOR_DECLARE_CLASS(TqvIntlPart, TPersistent)
 public:
  // Stores the pointer and nothing more. Without an argument the part has no owner, and GetOwner
  // returns null.
  explicit TqvIntlPart(TPersistent* AOwner = nullptr) : FOwner(AOwner) {}
  // Lets a caller climb from a nested group to its parent: a TqvRichEditTabDlg made by
  // TqvDBRichEditIntl returns that object, which in turn returns the owner it was given.
  TPersistent* GetOwner() override { return FOwner; }

 private:
  // A back pointer that is not deleted here. It is set in the constructor and has no setter, so
  // the owner has to outlive any use of GetOwner.
  TPersistent* FOwner;
};

// Holds a switch and no texts, so its property and its copy are written out by hand. The default
// true stands both in the field initialiser and in the published Default(true), and the two must
// agree. VCL-style streaming leaves out a value equal to the declared default: if just the
// initialiser became false, a saved true would be left out and come back as false.
class TqvADOIntl : public TqvIntlPart {
  VELBOR_DECLARE_CLASS(TqvADOIntl, TqvIntlPart)
 public:
  using TqvIntlPart::TqvIntlPart;
  // Copies the switch and leaves the owner of the target as it was.
  void Assign(TPersistent* Source) override;
  // The record search uses Locate on ADO datasets.
  bool UseLocateWhenFindingValue = true;
};

// Created by TqvDBNavigatorIntl with itself as owner, and deleted by it.
class TqvDBNavigatorIntlHints : public TqvIntlPart {
  VELBOR_DECLARE_CLASS(TqvDBNavigatorIntlHints, TqvIntlPart)
 public:
  using TqvIntlPart::TqvIntlPart;
  // Generated from the same list as the fields, so an entry added to the list is copied as well.
  // The owner is not part of the list and stays unchanged.
  void Assign(TPersistent* Source) override;
  // The defaults of PriorPageHint and NextPageHint contain %d where the number of records belongs,
  // so a replacement text needs the same placeholder.
  QV_NAVIGATOR_HINTS(QV_DECLARE_TEXT)
};

// Combines one message of its own with a nested group of button hints, so copying it takes two
// steps: the message by assignment, the hints through their own Assign.
class TqvDBNavigatorIntl : public TqvIntlPart {
  VELBOR_DECLARE_CLASS(TqvDBNavigatorIntl, TqvIntlPart)
 public:
  // Creates the hints group at once, so Hints() has an object to return from construction until
  // destruction.
  explicit TqvDBNavigatorIntl(TPersistent* AOwner = nullptr);
  // Deletes the hints group, which ends the life of any pointer obtained from Hints().
  ~TqvDBNavigatorIntl() override;
  void Assign(TPersistent* Source) override;
  // Written by hand and not through a list, so a further text beside it needs its own Prop and its
  // own line in Assign.
  String ConfirmDeleteMessage = "Delete record?";
  // Returns the live object and not a copy: a change made through it changes this group. There is
  // no setter; use Hints()->Assign(Other) to replace the texts. The caller must not delete the
  // result.
  TqvDBNavigatorIntlHints* Hints() const { return FHints; }

 private:
  // Owned. It is set once in the constructor and not replaced later, not even by Assign.
  TqvDBNavigatorIntlHints* FHints;
};

// The texts are plain public fields, so setting one notifies nobody; code that has already copied
// a text into a control keeps the old one.
class TqvUserMessagesIntl : public TqvIntlPart {
  VELBOR_DECLARE_CLASS(TqvUserMessagesIntl, TqvIntlPart)
 public:
  using TqvIntlPart::TqvIntlPart;
  void Assign(TPersistent* Source) override;
  QV_USER_MESSAGES(QV_DECLARE_TEXT)
};

// Shares field names such as FieldValueLabel with the filter dialog's group, yet the two cannot be
// assigned to each other: the cast in Assign fails for the other class and the call goes to the
// base.
class TqvLocateDialogIntl : public TqvIntlPart {
  VELBOR_DECLARE_CLASS(TqvLocateDialogIntl, TqvIntlPart)
 public:
  using TqvIntlPart::TqvIntlPart;
  // Accepts a source of this class or of one derived from it, and from a derived one copies just
  // the texts listed for this class.
  void Assign(TPersistent* Source) override;
  QV_LOCATE_DIALOG(QV_DECLARE_TEXT)
};

// The locate dialog has its own fields for the labels that both dialogs show, so changing
// MatchExactLabel here leaves the other dialog's text alone.
class TqvFilterDialogIntl : public TqvIntlPart {
  VELBOR_DECLARE_CLASS(TqvFilterDialogIntl, TqvIntlPart)
 public:
  using TqvIntlPart::TqvIntlPart;
  void Assign(TPersistent* Source) override;
  QV_FILTER_DIALOG(QV_DECLARE_TEXT)
};

// The inherited constructor takes the owner, and the field initialisers then fill in the texts, so
// the class needs no constructor of its own.
class TqvSearchDialogIntl : public TqvIntlPart {
  VELBOR_DECLARE_CLASS(TqvSearchDialogIntl, TqvIntlPart)
 public:
  using TqvIntlPart::TqvIntlPart;
  void Assign(TPersistent* Source) override;
  QV_SEARCH_DIALOG(QV_DECLARE_TEXT)
};

// The smallest of the text groups. It follows the same pattern as the larger ones, which makes it
// a handy model for a new one: a list, a class that expands it, and the three macro lines in the
// source file.
class TqvMonthCalendarIntl : public TqvIntlPart {
  VELBOR_DECLARE_CLASS(TqvMonthCalendarIntl, TqvIntlPart)
 public:
  using TqvIntlPart::TqvIntlPart;
  void Assign(TPersistent* Source) override;
  QV_MONTH_CALENDAR(QV_DECLARE_TEXT)
};

// Created and deleted by TqvDBRichEditIntl, and reached through its MenuLabels().
class TqvRichEditMenuLabels : public TqvIntlPart {
  VELBOR_DECLARE_CLASS(TqvRichEditMenuLabels, TqvIntlPart)
 public:
  using TqvIntlPart::TqvIntlPart;
  void Assign(TPersistent* Source) override;
  // Expands to one String per caption, all on one source line after preprocessing, so a compiler
  // message about any entry points at this line.
  QV_RICHEDIT_MENU(QV_DECLARE_TEXT)
};

// A class apart from the main menu's labels, although many field names match, so assigning one to
// the other copies nothing and ends in the base's Assign.
class TqvRichEditPopupMenuLabels : public TqvIntlPart {
  VELBOR_DECLARE_CLASS(TqvRichEditPopupMenuLabels, TqvIntlPart)
 public:
  using TqvIntlPart::TqvIntlPart;
  void Assign(TPersistent* Source) override;
  QV_RICHEDIT_POPUP_MENU(QV_DECLARE_TEXT)
};

// Mixes texts from a list with one number. A further non-text member needs three edits: the field
// here, a Prop in the source file, and an entry in the copy list there.
class TqvRichEditParagraphDlg : public TqvIntlPart {
  VELBOR_DECLARE_CLASS(TqvRichEditParagraphDlg, TqvIntlPart)
 public:
  using TqvIntlPart::TqvIntlPart;
  // Copies HelpContext along with the texts, through the extended list of the source file.
  void Assign(TPersistent* Source) override;
  // Declares the texts and not HelpContext, whose default 0 stands in the initialiser below and
  // again in the published Default(0); change both together.
  QV_RICHEDIT_PARAGRAPH(QV_DECLARE_TEXT)
  int HelpContext = 0;
};

// Built like the paragraph group: HelpContext is declared beside the list, and the source file
// appends it for copying.
class TqvRichEditTabDlg : public TqvIntlPart {
  VELBOR_DECLARE_CLASS(TqvRichEditTabDlg, TqvIntlPart)
 public:
  using TqvIntlPart::TqvIntlPart;
  // Copies the listed texts and then HelpContext, since that is the order of the extended list.
  void Assign(TPersistent* Source) override;
  QV_RICHEDIT_TAB(QV_DECLARE_TEXT)
  int HelpContext = 0;
};

// Holds the editor's hints and lock captions directly and the texts of its menus and dialogs in
// four nested groups. A new nested group has to be added to the constructor, the destructor, the
// property table and Assign; left out of Assign, it would keep its old texts after a copy.
class TqvDBRichEditIntl : public TqvIntlPart {
  VELBOR_DECLARE_CLASS(TqvDBRichEditIntl, TqvIntlPart)
 public:
  // Creates the four nested groups with this object as their owner, so the accessors have objects
  // to return as soon as it finishes.
  explicit TqvDBRichEditIntl(TPersistent* AOwner = nullptr);
  // Deletes the nested groups in the reverse order of their creation; pointers from the accessors
  // end with it.
  ~TqvDBRichEditIntl() override;
  // The texts and the four sub-objects.
  void Assign(TPersistent* Source) override;
  // The editor's texts come in two lists because the four sub-objects are published between them.
  // For the fields the split makes no difference.
  QV_RICHEDIT_HINTS(QV_DECLARE_TEXT)
  QV_RICHEDIT_LOCKS(QV_DECLARE_TEXT)
  TqvRichEditMenuLabels* MenuLabels() const { return FMenuLabels; }
  // Returns the group this object owns; edit it in place or use its Assign, but do not delete it.
  TqvRichEditPopupMenuLabels* PopupMenuLabels() const { return FPopupMenuLabels; }
  TqvRichEditParagraphDlg* ParagraphDialog() const { return FParagraphDialog; }
  // Like the other three accessors it is const, yet it returns a pointer to a group that can be
  // changed, so a const strings object does not protect the nested texts.
  TqvRichEditTabDlg* TabDialog() const { return FTabDialog; }

 private:
  // The four pointers are initialised in the order declared here, whatever the order in the
  // constructor's list, so keep the two the same.
  TqvRichEditMenuLabels* FMenuLabels;
  TqvRichEditPopupMenuLabels* FPopupMenuLabels;
  TqvRichEditParagraphDlg* FParagraphDialog;
  // Owned like the three above, and the first to be deleted, as it is created last.
  TqvRichEditTabDlg* FTabDialog;
};
