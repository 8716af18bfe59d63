// This file declares how the keys typed after a click wait for it. A window manager takes a press on
// a window it manages before the program does (openbox focuses and raises the window, then passes
// the press on), while the display hands on at once the keys typed after it: on a busy machine a
// Return typed 10 ms after a click reached the program before the click. The program takes its
// input in the order typed: a key typed after a click the display has told of (ManagerMaps.h) and
// the program not yet been given is set aside, with every key typed after it, until the click (its
// press and its release) has come, then goes on as typed, with its own time; so it meets the
// windows the click showed as a key typed before they showed, and the keyboard where the click put
// it.
#pragma once

#include "WinApi.h"

// How long a key waits at most for a click made before it, from the click: a window manager passes
// a click on within tens of milliseconds, some hundred on a loaded machine; a click it keeps for
// itself (a press on its own part of the window) lets the keys go on after this.
constexpr DWORD kClickAwaitedAtMost = 1000;

// Whether a key message the thread takes from its queue (a press or a release typed, or a key set
// aside coming back) is set aside: the caller makes it a message that means nothing. Dropping: the
// key is taken out of the queue unread (a box dropping the keys typed before it) and is never set
// aside. Called by the keys' filter (KeysTypedAhead.h) before it judges the key.
bool SetAsideForAClick(const MSG& Key, bool Dropping);
// Called for each message the thread takes: the keys set aside go on once the clicks before them
// have come, or their time is up.
void LetKeysSetAsideGo();
// Follows, for the calling thread, the presses and releases of the pointer's buttons it is given.
void FollowClicksGiven();
