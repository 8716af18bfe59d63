// This file tests the dialog button factory and the rich-text-to-plain-text service on real,
// never shown windows.
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <memory>
#include <vector>

#include "Buttons.h"
#include "Forms.h"
#include "Qvintl.h"
#include "RichEdit.h"
#include "Streams.h"
#include "qvDataSetUtils.h"

namespace {

// A form without a description, never shown.
class TButtonHostForm : public TForm {
 public:
  TButtonHostForm() : TForm(nullptr, true) {}
};

// Forms are released with Free() rather than delete; unique_ptr calls this for a non-null pointer
// only.
struct TButtonHostFormFree {
  void operator()(TCustomForm* Form) const { Form->Free(); }
};
using TButtonHostFormPtr = std::unique_ptr<TForm, TButtonHostFormFree>;

class DialogButtonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Dropping the global settings first discards what an earlier test changed, such as
    // OKCancelBitmapped or DialogFontStyle. The next line uses qvIntl at once, so the test relies
    // on it being usable again straight after.
    qvFreeGlobalIntl();
    qvIntl->BtnOKCaption = "&Valider";
    qvIntl->BtnCancelCaption = "Annuler";
    Form.reset(new TButtonHostForm);
  }
  void TearDown() override {
    // The form goes before the settings, taking the buttons it owns with it, so the tests never
    // delete a button.
    Form.reset();
    qvFreeGlobalIntl();
  }
  // MulDiv rounds to the nearest integer: at 120 pixels per inch a width of 77 becomes 96 (96.25)
  // and a height of 27 becomes 34 (33.75).
  static int Scaled(int Pixels) { return MulDiv(Pixels, Screen->PixelsPerInch(), 96); }
  TButtonHostFormPtr Form;
};

struct TKindCase {
  int Kind;
  const char* Caption;
  TModalResult ModalResult;
  bool Cancel;
};
// The order matters: BitmapButtonOfEachKind pairs these rows by index with its own Kinds array.
// SetUp sets no help caption, so "Help" is the default one.
const TKindCase KindCases[] = {
    {qvDialogButtonOK, "&Valider", mrOk, false},
    {qvDialogButtonCancel, "Annuler", mrCancel, true},
    {qvDialogButtonHelp, "Help", mrNone, false},
};

TEST_F(DialogButtonTest, PlainButtonOfEachKind) {
  // BitmapButtonOfEachKind leaves this flag alone and so depends on its default giving bitmap
  // buttons.
  qvIntl->OKCancelBitmapped = false;
  for (const TKindCase& Case : KindCases) {
    SCOPED_TRACE(Case.Kind);
    TButton* Button = qvCreateDialogButton(Form.get(), Case.Kind);
    ASSERT_NE(Button, nullptr);
    // A TBitBtn is also a TButton, so only a failed cast shows that the button is the plain one.
    EXPECT_EQ(dynamic_cast<TBitBtn*>(Button), nullptr);
    EXPECT_EQ(Button->Owner(), Form.get());
    EXPECT_EQ(Button->Parent(), Form.get());
    EXPECT_FALSE(Button->Visible());
    EXPECT_EQ(Button->Width(), Scaled(77));
    EXPECT_EQ(Button->Height(), Scaled(24));
    EXPECT_EQ(Button->Caption(), Case.Caption);
    EXPECT_EQ(Button->ModalResult, Case.ModalResult);
    EXPECT_EQ(Button->Cancel, Case.Cancel);
  }
}

TEST_F(DialogButtonTest, BitmapButtonOfEachKind) {
  qvIntl->DialogFontStyle = TFontStyles{fsBold};
  const TBitBtnKind Kinds[] = {bkOK, bkCancel, bkHelp};
  for (std::size_t I = 0; I < std::size(KindCases); ++I) {
    const TKindCase& Case = KindCases[I];
    SCOPED_TRACE(Case.Kind);
    auto* Button = dynamic_cast<TBitBtn*>(qvCreateDialogButton(Form.get(), Case.Kind));
    ASSERT_NE(Button, nullptr);
    EXPECT_EQ(Button->Owner(), Form.get());
    EXPECT_EQ(Button->Parent(), Form.get());
    EXPECT_FALSE(Button->Visible());
    EXPECT_EQ(Button->Kind(), Kinds[I]);
    EXPECT_EQ(Button->Width(), Scaled(77));
    EXPECT_EQ(Button->Height(), Scaled(27));
    EXPECT_EQ(Button->Margin(), 2);
    EXPECT_EQ(Button->Spacing(), -1);
    EXPECT_EQ(Button->Layout(), blGlyphLeft);
    EXPECT_EQ(Button->NumGlyphs(), 2);
    // The kind's own caption ("OK", "Annuler"...) is replaced by the library's.
    EXPECT_EQ(Button->Caption(), Case.Caption);
    EXPECT_EQ(Button->ModalResult, Case.ModalResult);
    EXPECT_EQ(Button->Cancel, Case.Cancel);
    EXPECT_EQ(Button->Font()->Name(), "MS Sans Serif");
    // The font height is expected as a fixed value, unlike the button's width and height, which go
    // through Scaled.
    EXPECT_EQ(Button->Font()->Height(), -11);
    EXPECT_EQ(Button->Font()->Color(), clWindowText);
    EXPECT_EQ(Button->Font()->Style(), TFontStyles{fsBold});
    EXPECT_FALSE(Button->ParentFont());
  }
}

// The rich text of a memo and the plain text it stands for.
const char RichText[] =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0 Zone {\\b humide} class\\'e9e\\par Berge nord}";

// Stream and Edit start null and are passed to each conversion, so what the first call creates is
// there for the next one.
class RichTextBufferTest : public ::testing::Test {
 protected:
  void SetUp() override { Form.reset(new TButtonHostForm); }
  // Converts Text in a buffer with room for Room bytes plus the terminator.
  String Convert(const String& Text, std::size_t Room, int& Length) {
    // Room must be at least Text.size(), since the copy below is unchecked. The 'X' fill leaves no
    // terminator after the text, so the conversion has to go by Length and write its own
    // terminator for the String built from the buffer.
    Buffer.assign(Room + 1, 'X');
    std::memcpy(Buffer.data(), Text.data(), Text.size());
    // Length goes in as the size of the source text and comes back as the size of the plain text.
    Length = int(Text.size());
    qvRichTextToPlainBuffer(Form.get(), Buffer.data(), Length, Stream, Edit);
    return String(Buffer.data());
  }
  TButtonHostFormPtr Form;
  TMemoryStream* Stream = nullptr;
  TRichEdit* Edit = nullptr;
  std::vector<char> Buffer;
};

TEST_F(RichTextBufferTest, RichTextBecomesItsPlainText) {
  int Length = 0;
  // The array's size counts its terminating zero, hence the minus one.
  String Plain = Convert(RichText, sizeof RichText - 1, Length);
  // \'e9 gives the single byte é and \par gives CR LF, so the length is 19 + 2 + 10 = 31.
  EXPECT_EQ(Plain, "Zone humide classée\r\nBerge nord"_a);
  EXPECT_EQ(Length, int(Plain.size()));
  // The edit belongs to the form, is parented to it and stays hidden; the stream is the caller's.
  ASSERT_NE(Edit, nullptr);
  ASSERT_NE(Stream, nullptr);
  EXPECT_EQ(Edit->Owner(), Form.get());
  EXPECT_EQ(Edit->Parent(), Form.get());
  EXPECT_FALSE(Edit->Visible());
  delete Stream;
}

TEST_F(RichTextBufferTest, LaterCallsReuseStreamAndEditAndReplaceTheirContent) {
  int Length = 0;
  Convert(RichText, sizeof RichText - 1, Length);
  TMemoryStream* FirstStream = Stream;
  TRichEdit* FirstEdit = Edit;
  String Short = "{\\rtf1\\ansi Mare}";
  // The first text gave 31 characters; getting exactly "Mare" shows that nothing of it remains in
  // the reused stream or edit.
  EXPECT_EQ(Convert(Short, Short.size(), Length), "Mare");
  EXPECT_EQ(Length, 4);
  EXPECT_EQ(Stream, FirstStream);
  EXPECT_EQ(Edit, FirstEdit);
  // Text that is not rich text comes back as it is.
  EXPECT_EQ(Convert("Roselière"_a, 9, Length), "Roselière"_a);
  // Nine letters make nine bytes, as è takes one byte in this encoding.
  EXPECT_EQ(Length, 9);
  delete Stream;
}

}  // namespace
