// This file implements the bounds of what a template or a prepared-report file may hold: the size
// of a paper, the place and size of an object, its frame width and font size, band and page
// columns, and the number of pages a build may make. A value read outside them is a damaged file,
// refused as it is read, before anything is laid out or drawn with it: a byte gone wrong otherwise
// gives an ellipse two thousand million pixels wide, or a margin that no band ever fits under.
#pragma once

#include "AnsiString.h"
#include "Exceptions.h"

// The longest side of a paper, in tenths of a millimetre: the platform's device settings hold it
// in 16 bits.
inline constexpr int zrMaxPaper = 32767;
// The same length in report pixels (91.63 to the inch). No coordinate, size, gap or margin goes
// beyond it, either way.
inline constexpr int zrMaxExtent = 11820;
// A frame of more than an inch, a font of more than a thousand points, or more than 256 columns is
// no layout anybody drew.
inline constexpr int zrMaxFrameWidth = 100;
inline constexpr int zrMaxFontSize = 1000;
inline constexpr int zrMaxColumns = 256;
// A build that makes more prepared pages than this is running away (a band no page can hold, a
// script that breaks pages for ever): it stops with an error.
inline constexpr int zrMaxPreparedPages = 10000;
// A page begun while another is being begun (a page header asking a new page after it prints,
// which the new page prints again) is a layout no page can end: the making of pages nests at most
// this deep before the build stops, well before the program's stack runs out.
inline constexpr int zrMaxNestedPages = 32;
// The same for bands printed inside the printing of a band (a child band, a sub-report, a page
// begun under a band): child bands that follow one another in a loop, or a chain of child bands
// or sub-reports too long, nest no deeper than this.
inline constexpr int zrMaxNestedBands = 128;
// A band repeated by a count written in the template ("99999999") repeats at most this often.
inline constexpr int zrMaxCountedRows = 100000;

// A build past these bounds: recorded as the build's error, which names the template.
VELBOR_EXCEPTION(EzrLayoutError, Exception)

// Raises EReadError "<What> hors limites (<Value>)" when Value lies outside [Lowest, Highest].
void CheckReadBound(const String& What, double Value, double Lowest, double Highest);
// The same for a place or a length on a page: within zrMaxExtent either way.
void CheckReadExtent(const String& What, double Value);
// The same for a value of a report object, "Objet <Name> : <What> hors limites (<Value>)": the
// message is made only for a value out of bounds (objects are checked at every print and read).
void CheckObjectBound(const String& Object, const char* What, double Value, double Lowest, double Highest);
