// Tests of the shared state: the settings file read into the operator's names, the live-window
// test, and the message pump of the handlers that let the screen live in the middle of their work.
#include <gtest/gtest.h>

#include "AppTestSupport.h"

#include <optional>
#include <vector>

#include "FileUtils.h"
#include "Forms.h"
#include "Streams.h"
#include "UiTestSupport.h"
#include "pUtilZH.h"

namespace {

// A form with no description of its own.
class TPlainForm : public TForm {
 public:
  explicit TPlainForm(TComponent* AOwner) : TForm(AOwner, true) {}
};

// A form that notes the messages of a range it handles, in order.
class TNotingForm : public TPlainForm {
 public:
  using TPlainForm::TPlainForm;
  std::vector<UINT> Noted;

 protected:
  void Dispatch(TMessage& Message) override {
    if (Message.Msg == WM_CHAR || (Message.Msg >= WM_APP && Message.Msg < WM_APP + 16)) Noted.push_back(Message.Msg);
    TPlainForm::Dispatch(Message);
  }
};

using AppTest::ReadFileText;
using AppTest::WriteFileText;

// The workstation's settings file is set aside for each case and put back after it.
class SettingsFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ForceDirectories(kDossierParametres);
    if (FileExists(kFichierParametres)) FSaved = ReadFileText(kFichierParametres);
    DeleteFile(kFichierParametres);
  }
  void TearDown() override {
    DeleteFile(kFichierParametres);
    if (FSaved) WriteFileText(kFichierParametres, *FSaved);
    NomUtilisateur.clear();
    Organisme.clear();
  }

 private:
  std::optional<String> FSaved;
};

struct TSettingsCase {
  const char* Name;
  const char* File;  // null: no file
  const char* Nom;
  const char* Organisme;
};

TEST_F(SettingsFileTest, TheOperatorIsReadFromTheParametersSection) {
  const TSettingsCase Cases[] = {
      {"both keys", "[parametres]\r\nnom=Lefèvre\r\norganisme=Conservatoire\r\n"_a, "Lefèvre"_a, "Conservatoire"},
      {"no organisation", "[parametres]\r\nnom=Dupont\r\n", "Dupont", ""},
      {"empty values", "[parametres]\r\nnom=\r\norganisme=\r\n", "", ""},
      {"another section", "[autre]\r\nnom=Dupont\r\n", "avant", "avant"},
      {"no file", nullptr, "avant", "avant"},
  };
  for (const TSettingsCase& Case : Cases) {
    DeleteFile(kFichierParametres);
    if (Case.File != nullptr) WriteFileText(kFichierParametres, Case.File);
    NomUtilisateur = "avant";
    Organisme = "avant";
    EXPECT_NO_THROW(LireParametres()) << Case.Name;
    EXPECT_EQ(NomUtilisateur, Case.Nom) << Case.Name;
    EXPECT_EQ(Organisme, Case.Organisme) << Case.Name;
  }
}

// Notepad saves "Unicode" as UTF-16 little endian behind its byte-order mark, and UTF-8 behind
// one too: the operator keeps the name the file holds.
TEST_F(SettingsFileTest, AFileSavedByNotepadKeepsTheOperator) {
  const String text = "[parametres]\r\nnom=Lefèvre\r\norganisme=Conservatoire\r\n"_a;
  String utf16 = "\xFF\xFE";
  for (char16_t unit : AnsiToWide(text)) utf16 += String{char(unit & 0xFF), char(unit >> 8)};
  const struct {
    const char* Name;
    String Bytes;
  } Cases[] = {{"UTF-8", "\xEF\xBB\xBF" + AnsiToUtf8(text)}, {"UTF-16", utf16}};
  for (const auto& Case : Cases) {
    WriteFileText(kFichierParametres, Case.Bytes);
    NomUtilisateur.clear();
    Organisme.clear();
    LireParametres();
    EXPECT_EQ(NomUtilisateur, "Lefèvre"_a) << Case.Name;
    EXPECT_EQ(Organisme, "Conservatoire") << Case.Name;
  }
}

TEST(FormExisteTest, OnlyLiveFormsExist) {
  EXPECT_FALSE(FormExiste(nullptr));
  auto* Form = new TPlainForm(Application);
  EXPECT_TRUE(FormExiste(Form));
  TObject* Stale = Form;
  Form->Free();
  EXPECT_FALSE(FormExiste(Stale));
  TComponent NotAForm(nullptr);
  EXPECT_FALSE(FormExiste(&NotAForm));
}

// The pump of a handler that may run in the middle of a key runs the work posted before a posted
// key or character, and leaves that key, and what was posted after it, to the message loop, in
// their order.
TEST(TraiterMessagesEnAttenteTest, PostedKeysWaitWithWhatFollowsThem) {
  auto* Form = new TNotingForm(Application);
  HWND Window = Form->Handle();
  Application->ProcessMessages();
  PostMessageA(Window, WM_APP + 1, 0, 0);
  PostMessageA(Window, WM_CHAR, 'x', 1);
  PostMessageA(Window, WM_APP + 2, 0, 0);
  TraiterMessagesEnAttente();
  EXPECT_EQ(Form->Noted, (std::vector<UINT>{WM_APP + 1}));
  Application->ProcessMessages();
  EXPECT_EQ(Form->Noted, (std::vector<UINT>{WM_APP + 1, WM_CHAR, WM_APP + 2}));
  // While the data module reopens its datasets, nothing runs.
  Form->Noted.clear();
  {
    TReentryScope Reouverture(DonneesEnReouverture);
    PostMessageA(Window, WM_APP + 3, 0, 0);
    TraiterMessagesEnAttente();
    EXPECT_TRUE(Form->Noted.empty());
  }
  Application->ProcessMessages();
  EXPECT_EQ(Form->Noted, (std::vector<UINT>{WM_APP + 3}));
  Form->Free();
}

// A key typed at the keyboard (the system's input, as the operator's keyboard makes it) while a
// handler of the program lets the screen live waits for the message loop: the handlers' pump runs
// the posted work, never the key. It ran the key inside the handler, whose control then took it
// before the key being handled had ended.
TEST(TraiterMessagesEnAttenteTest, AKeyTypedWaitsForTheMessageLoop) {
  auto* Form = new TNotingForm(Application);
  HWND Window = Form->Handle();
  Form->Show();
  SetForegroundWindow(Window);
  SetFocus(Window);
  Application->ProcessMessages();
  ASSERT_EQ(GetFocus(), Window);
  INPUT Keys[2] = {};
  for (INPUT& Key : Keys) {
    Key.type = INPUT_KEYBOARD;
    Key.ki.wVk = 'X';
  }
  Keys[1].ki.dwFlags = KEYEVENTF_KEYUP;
  ASSERT_EQ(SendInput(2, Keys, sizeof(INPUT)), 2u);
  // The key in the queue, looked for without letting a message run.
  ASSERT_TRUE(AwaitInputQueued(QS_KEY));
  PostMessageA(Window, WM_APP + 4, 0, 0);
  TraiterMessagesEnAttente();
  EXPECT_EQ(Form->Noted, (std::vector<UINT>{WM_APP + 4}));
  Application->ProcessMessages();
  EXPECT_EQ(Form->Noted, (std::vector<UINT>{WM_APP + 4, WM_CHAR}));
  Form->Free();
}

}  // namespace
