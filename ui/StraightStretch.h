// This file implements stretching a picture by writing the target's bits directly, as GDI's
// StretchBlt with COLORONCOLOR would draw it: GDI stretching between two formats goes through
// full-size temporary images, which cost several times the scaling itself on a screen-sized
// picture.
#pragma once
#include <vector>

#include "Graphics.h"

// The source line each of Count target lines takes when GDI stretches Lines lines over Count with
// COLORONCOLOR: a one-line picture whose pixels hold their own positions, stretched by GDI itself,
// so that ScaleStraight picks exactly the pixels StretchBlt picks. Empty if GDI answers nonsense.
std::vector<int> StretchedLines(int Lines, int Count, bool Rows);

// Scales Source (24 or 32 bits a pixel, opaque) over the whole of Target (24 or 32 bits) as
// StretchBlt with COLORONCOLOR does. False, with nothing drawn, for any other kind of bitmap.
bool ScaleStraight(TBitmap* Source, TBitmap* Target);

// The bitmap a graphic draws from: itself, or a JPEG picture's decoded image; nullptr for others.
TBitmap* BitmapOf(TGraphic* Graphic);
