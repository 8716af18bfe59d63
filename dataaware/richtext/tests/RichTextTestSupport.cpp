// This file implements what the rich-text tests share.
#include "RichTextTestSupport.h"

#include <string>

#include "FileUtils.h"
#include "ScreenshotFiles.h"
#include "SqliteSession.h"

void LoadRich(TqvCustomRichEdit* Edit, const String& Content) {
  TStringStream Stream(Content);
  Edit->Lines()->LoadFromStream(&Stream);
}

String SaveRich(TqvCustomRichEdit* Edit) {
  TStringStream Stream;
  Edit->Lines()->SaveToStream(&Stream);
  return Stream.DataString();
}

void SelectRange(TqvCustomRichEdit* Edit, int Start, int Length) {
  Edit->SetSelStart(Start);
  Edit->SetSelLength(Length);
}

String WindowText(TqvCustomRichEdit* Edit) {
  // The buffer has one byte more than the text because EM_GETTEXTRANGE also writes a terminating
  // zero. The message returns the count without it, and the resize cuts the string to that: for
  // "Marais", 7 bytes are given and 6 kept.
  int Length = Edit->TextLength();
  String Text(std::size_t(Length) + 1, '\0');
  TEXTRANGEA Range{{0, Length}, Text.data()};
  Text.resize(std::size_t(SendMessageA(Edit->Handle(), EM_GETTEXTRANGE, 0, LPARAM(&Range))));
  return Text;
}

void RetypeInto(TWinControl* Edit, const String& Text) {
  ClickControl(Edit);
  // Keys go to whichever control has the focus, so typing before it arrives would land elsewhere.
  // Delete then empties the selected text, which leaves the field empty when Text is.
  EXPECT_TRUE(WaitFor("the edit's focus", [&] { return Edit->Focused(); }));
  SendMessageA(Edit->Handle(), EM_SETSEL, 0, -1);
  Press(VK_DELETE);
  if (!Text.empty()) TypeText(Text);
}

void SaveScreenshot(HWND Window, const String& Name) {
  RECT r;
  GetWindowRect(Window, &r);
  TWindowDC Screen;
  SaveScreenshotOf(Screen, r.left, r.top, r.right - r.left, r.bottom - r.top, Name);
}

void RichFormTest::SetUp() {
  Form.reset(CreateForm<TForm>(nullptr));
  Form->SetBounds(60, 60, 480, 340);
  Form->SetCaption("Texte enrichi");
  Edit = new TqvDBRichEdit(Form.get());
  Edit->SetParent(Form.get());
  Edit->SetBounds(10, 10, 440, 260);
}

void RichFormTest::ShowForm() {
  Form->Show();
  Activate(Form.get());
}

void RichFormTest::TearDown() {
  // The form is freed and the pending messages run before the check, so a question raised while
  // closing is still counted.
  Form.reset();
  PumpPending();
  EXPECT_TRUE(Script.Unexpected.empty()) << "unexpected question: " << Script.Unexpected.front().Text;
}

// The bold word starts at offset 12 of the shown text, after "Zone humide ", and is 9 characters
// long. The string holds no single quote, so SetUp can place it inside an SQL literal as it is.
const char* const RichDataTest::Notes = "{\\rtf1\\ansi Zone humide {\\b tourbeuse}\\par}";

void RichDataTest::SetUp() {
  TestFolder::SetUp();
  OpenQueryData(PathOf("richtext.db"),
                {"CREATE TABLE T (ID INTEGER PRIMARY KEY, NOTES MEMO, NOM VARCHAR(40))",
                 std::string("INSERT INTO T VALUES (1, '") + Notes + "', 'Marais')",
                 "INSERT INTO T VALUES (2, 'simple texte', 'Tourbière')"_a,
                 "INSERT INTO T VALUES (3, NULL, 'Lagune')"},
                "SELECT ID, NOTES, NOM FROM T ORDER BY ID");
  Form.reset(CreateForm<TForm>(nullptr));
  Form->SetBounds(80, 80, 460, 320);
  Other = new TTestEdit(Form.get());
  Other->SetParent(Form.get());
  Other->SetBounds(10, 250, 200, 22);
}

void RichDataTest::TearDown() {
  // The form goes first because its controls are bound to Source, then the data, then the folder
  // holding the database file.
  Form.reset();
  CloseQueryData();
  TestFolder::TearDown();
  EXPECT_TRUE(Script.Unexpected.empty()) << "unexpected question: " << Script.Unexpected.front().Text;
}

void RichDataTest::ShowForm() {
  Form->Show();
  Activate(Form.get());
}

String RichDataTest::FileValue(const String& Sql) {
  // A session of its own reads the file, so a change not yet posted by the query does not show
  // here.
  SqliteSession Session(DatabasePath);
  SqliteStatement Statement = Session.Prepare(Sql);
  return Statement.Step() ? Statement.ColumnValue(0).AsString() : String("<none>");
}

void RichDataTest::Enter(TWinControl* Control) {
  ClickControl(Control);
  ASSERT_TRUE(WaitFor("the focus", [&] { return Control->Focused(); }));
}
