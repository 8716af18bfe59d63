// This file implements what the tests of the edit controls share: a shown form with a dataset of
// two records behind a data source (a code, a nature stored as a code, an area with a display
// format, a date and a label), the dataset publishing the library's picture-mask lines, and small
// helpers over edits and windows.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "NavTestSupport.h"
#include "StdCtrlsTestSupport.h"
#include "qvTestDataSet.h"

// CODE (string 10), NATURE (string 5), SURFACE (float, "#,##0.00"), DATE_OBS (date), LIB (string
// 20); two rows.
class ControlsFormTest : public StdFormTest {
 protected:
  void SetUp() override {
    StdFormTest::SetUp();
    DataSet = std::make_unique<TSettingsDataSet>(std::vector<TColumn>{{"CODE", ftString, 10},
                                                                       {"NATURE", ftString, 5},
                                                                       {"SURFACE", ftFloat},
                                                                       {"DATE_OBS", ftDate},
                                                                       {"LIB", ftString, 20}});
    DataSet->AddRow({Variant("01A"), Variant("3"), Variant(1234.5), Variant(45366.0), Variant("Marais")});
    DataSet->AddRow({Variant("02B"), Variant("9"), Variant(12.0), Variant::Null(), Variant("Tourbière"_a)});
    Source = new TDataSource(Form.get());
    Source->SetDataSet(DataSet.get());
    DataSet->Open();
    static_cast<TFloatField*>(DataSet->FieldByName("SURFACE"))->SetDisplayFormat("#,##0.00");
  }
  void TearDown() override {
    StdFormTest::TearDown();
    DataSet.reset();
  }
  TField* FieldOf(const char* Name) { return DataSet->FieldByName(Name); }
  // An edit bound to Name, at Top on the form.
  template <class T>
  T* Bound(const char* Name, int Top, int Width = 160) {
    T* Edit = Add<T>(20, Top, Width);
    Edit->SetDataSource(Source);
    Edit->SetDataField(Name);
    return Edit;
  }
  // Shows the form with the focus on another control than those tested.
  void ShowUnfocused() {
    Other();
    ShowForm();
    ASSERT_TRUE(GiveFocus(Other()));
  }
  // Another control to take the focus.
  TTestEdit* Other() {
    if (FOther == nullptr) FOther = Add<TTestEdit>(250, 250, 100, 22);
    return FOther;
  }

  std::unique_ptr<TSettingsDataSet> DataSet;
  TDataSource* Source = nullptr;

 private:
  TTestEdit* FOther = nullptr;
};

// The messages asked so far, joined, for failure output.
inline std::string AskedTexts(const TModalScript& Script) {
  std::string All;
  for (const TModalQuestion& Q : Script.Asked) All += "[" + Q.Text + "]";
  return All;
}

// Where the tests leave their pictures: the folder "screenshots" beside the test program.
inline std::string BuildPicturePath(const char* Name) { return std::string(VELBOR_SCREENSHOT_DIR) + "/" + Name; }

// What the screen shows in a rectangle of screen coordinates (windows of every thread included).
inline TPixelArea CaptureScreen(const TRect& Area) {
  TWindowDC Screen;
  return CapturePicture(Screen, Area);
}

// A picture's pixel as #RRGGBB.
inline std::string RgbText(unsigned Pixel) {
  char Text[8];
  std::snprintf(Text, sizeof Text, "#%06X", Pixel & 0xFFFFFFu);
  return Text;
}

// Whether two pictures are the same, pixel for pixel; the failure names the first pixel that
// differs.
inline testing::AssertionResult SamePicture(const TPixelArea& Shown, const TPixelArea& Expected) {
  if (Shown.Width != Expected.Width || Shown.Height != Expected.Height)
    return testing::AssertionFailure() << Shown.Width << " x " << Shown.Height << " pixels where " << Expected.Width
                                       << " x " << Expected.Height << " were expected";
  for (int Y = 0; Y < Shown.Height; ++Y)
    for (int X = 0; X < Shown.Width; ++X)
      if (Shown.At(X, Y) != Expected.At(X, Y))
        return testing::AssertionFailure() << "pixel (" << X << ", " << Y << ") is " << RgbText(Shown.At(X, Y))
                                           << " where " << RgbText(Expected.At(X, Y)) << " was expected";
  return testing::AssertionSuccess();
}

// A window's styles.
inline DWORD StyleOf(TWinControl* Control) { return DWORD(GetWindowLongA(Control->Handle(), GWL_STYLE)); }
inline DWORD ExStyleOf(TWinControl* Control) { return DWORD(GetWindowLongA(Control->Handle(), GWL_EXSTYLE)); }

// A text's width in a control's font.
inline int TextWidthIn(TWinControl* Control, const String& Text) {
  TWindowDC DC(Control->Handle());
  TSelectedObject Font(DC, Control->Font()->Handle());
  SIZE Size{};
  GetTextExtentPoint32A(DC, Text.c_str(), int(Text.size()), &Size);
  return Size.cx;
}

// The strip of a control's client area that ends at Right and holds Text with a few pixels to
// spare: a text shown there stands against Right.
inline TRect StripEndingAt(TWinControl* Control, int Right, const String& Text) {
  return TRect(Right - TextWidthIn(Control, Text) - 6, 0, Right, Control->ClientHeight());
}
