// This file declares what a box that asks or tells does with the keys typed before it shows.
#pragma once

// Takes out of the thread's queue, unread, the keys typed so far: the presses and releases the
// display has sent (asking for them has its pending events read), and the characters and keys
// posted for them (by TranslateMessage, by a grid passing a key on). The thread's keyboard state
// follows them as they go. A box that asks or tells (the message boxes, the input box) calls it as
// it opens, whoever opens it, and so does any modal run that a run of work opens (TModalRun): it
// reads only the keys typed once it shows. Clicks stay queued.
void DropKeysTypedAhead();
