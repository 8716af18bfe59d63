// This file implements TReentryFlag and TReentryScope: a handler that must not run inside itself
// holds a flag while it runs. A field's change that moves the focus, a write that changes a field,
// a handler that lets pending messages run: each can start the same work again before the first
// run has ended, and the second run then finds the first one's state half made. The scope tells
// the second run that the first holds the flag, and it does nothing.
//
//   TReentryScope Scope(FCheck);
//   if (!Scope.Entered()) return;  // already running, further up the stack
//   ... work that may pump messages, move the focus, write fields ...
//
// Handlers whose work is the same (the duplicate checks of one record) share one flag. A handler
// whose refused run must not be lost (it follows a state that changed meanwhile) runs again once
// the run that holds the flag ends:
//
//   TReentryScope Scope(FStateShown);
//   if (!Scope.Entered()) return;
//   do ShowState(); while (Scope.AskedAgain());
#pragma once

class TReentryFlag {
 public:
  bool Held() const noexcept { return FHeld; }

 private:
  friend class TReentryScope;
  bool FHeld = false;
  bool FAskedAgain = false;  // a run was refused since the holder entered or last asked
};

class TReentryScope {
 public:
  explicit TReentryScope(TReentryFlag& Flag) noexcept : FFlag(Flag), FEntered(!Flag.FHeld) {
    if (FEntered) Flag.FAskedAgain = false;
    else Flag.FAskedAgain = true;
    Flag.FHeld = true;
  }
  ~TReentryScope() {
    if (FEntered) FFlag.FHeld = false;
  }
  TReentryScope(const TReentryScope&) = delete;
  TReentryScope& operator=(const TReentryScope&) = delete;

  // False when the flag was held already: the caller runs inside the run that holds it.
  bool Entered() const noexcept { return FEntered; }
  // For the holder: whether a run was refused since it entered (or last asked); the mark is
  // cleared.
  bool AskedAgain() noexcept {
    bool Asked = FFlag.FAskedAgain;
    FFlag.FAskedAgain = false;
    return Asked;
  }

 private:
  TReentryFlag& FFlag;
  bool FEntered;
};
