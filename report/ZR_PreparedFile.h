// This file implements the reading of a prepared-report file (".zrp") into a plain description: the
// printer, each page's paper and margins with its object stream (or, in the older layout, the
// picture of the whole page), and the generator version; and the reading of a page's object stream
// into its objects' records. Every page and every object of the file is read and checked against
// the file and the bounds of a page, so that a damaged file is refused as a whole with EReadError
// naming what is wrong. It needs no window system: the prepared pages are made from the description
// (TzrEMFPages::ReadPreparedFile, TzrEMFPages::UnpackPage).
#pragma once

#include <vector>

#include "AnsiString.h"
#include "ZR_ObjectRecord.h"
#include "ZR_TemplateFile.h"

class TStream;

struct TzrPreparedPageRecord {
  int PaperSize = 0;
  int Width = 0;
  int Height = 0;
  int Orientation = 0;
  int Bin = -1;
  bool UseMargins = false;
  TzrMarginRecord Margins;
  // The page's object stream (version byte, then the objects); in the older layout, empty, and
  // Metafile holds the page's picture as the platform's picture stream.
  String Objects;
  String Metafile;
};

struct TzrPreparedContent {
  bool Legacy = false;  // the older layout: each page is one metafile picture
  String PrinterName;
  std::vector<TzrPreparedPageRecord> Pages;
  int GeneratorVersion = 88;
};

struct TzrPreparedObject {
  int Kind = 0;
  String ClassName;  // of an add-in (kind 10)
  TzrObjectRecord Record;
};

// Reads a whole prepared-report file from the stream's position; raises EReadError
// "Fichier d'état préparé endommagé : ..." for a damaged one.
TzrPreparedContent ReadPreparedContent(TStream* Stream);
// The objects of a page stream (read from its start), in order. Raises EReadError when one cannot
// be read.
std::vector<TzrPreparedObject> ReadPreparedPageObjects(TStream* PageStream);
