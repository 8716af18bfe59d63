// This file implements what the tests of the record window on an operator's desktop share: the
// program started with its windows on the display under the window manager, the message boxes
// answered at the keyboard, and the duplicate notice watched and closed with its Ok.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "AnsiString.h"
#include "MainWindowFixture.h"
#include "UiTestSupport.h"

class TControl;
class TfrmZoneHumide;
class TqvDBLookupCombo;
class TDataSet;

namespace AppTest {

// The message boxes the program shows, answered at the keyboard with Return once the window
// manager has made each the active window; their texts, in order. Watched from inside the loops
// that show them, for as long as the object lives.
class TBoxesAnswered {
 public:
  TBoxesAnswered();
  ~TBoxesAnswered();
  const std::vector<String>& Texts() const;
  // Waits until Count boxes were answered and closed.
  testing::AssertionResult Await(std::size_t Count);

 private:
  struct TState;
  static void Watch(std::shared_ptr<TState> State);
  std::shared_ptr<TState> FState;
};

// The notice, shown once: how many times the window was shown, and closed with its Ok at the
// keyboard once the window manager made it the active window.
class TNoticeWatch {
 public:
  TNoticeWatch();
  int Shows() const;
  testing::AssertionResult Shown();
  testing::AssertionResult Closed();

 private:
  TMessageRecorder FShows;
};

class OperatorDesktopTest : public MainWindowFixture {
 protected:
  // The program started as the operator starts it, its main window active with the keyboard.
  void Demarrer();
  // The window manager names the main window active and the display gives it the keyboard.
  testing::AssertionResult ClavierSurLaFenetre();
  template <class T>
  T* Controle(const String& Name) const {
    auto* Control = dynamic_cast<T*>(ComposantDeLaFiche(Name));
    EXPECT_NE(Control, nullptr) << Name;
    return Control;
  }
  // A grid's "+" clicked, its new row's code list dropped down, and a code typed in that list.
  testing::AssertionResult CodeTapeSurNouvelleLigne(const char* Plus, TqvDBLookupCombo* Combo, TDataSet* Table,
                                                    const char* Code);
  // A record page shown by its side-bar button, its group opened first, as the operator does.
  void Page(const String& Suffixe);
  bool SurLaListe() const;

  TfrmZoneHumide* F = nullptr;

 private:
  TComponent* ComposantDeLaFiche(const String& Name) const;
};

}  // namespace AppTest
