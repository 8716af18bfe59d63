// This file implements the frame of the program's dialogs and boxes as the platform draws it: their
// caption with the one close button their styles give, not a window manager's title bar.
//
// A window manager puts its own title bar on every captioned top-level window; some (openbox)
// add minimise and maximise buttons to it whatever the window's hints say (Wine's say "move and
// close" for a dialog), which took a narrow box's whole title bar: its caption "Message" read
// "...". A window with a region is one that Wine asks the window manager not to decorate, and
// then draws its caption itself, as the platform does. The region is the window's whole
// rectangle: nothing of the window is cut away.
#pragma once

#include "WinApi.h"

// True for a top-level window framed as a dialog: a caption, no sizing border, neither a minimise
// nor a maximise button.
bool HasDialogFrame(HWND Window);
bool HasDialogFrame(LONG Style, LONG ExStyle);

// Gives a window framed as a dialog a region as large as itself, when it has not got one of its
// size already (made or resized since); does nothing to another window.
void KeepDialogFrame(HWND Window);

// The same for the system's own dialog boxes that the calling thread makes (message boxes, the
// input dialog, the common dialogs): a hook of the thread, installed once, follows each from its
// creation, and asks again for its place once it shows (ManagedPlace.h).
void KeepSystemDialogFrames();
