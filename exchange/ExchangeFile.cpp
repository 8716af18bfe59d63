// This file implements the exchange file format: record starts, value encodings, the writer and
// the readers' line splitting, trailer check and field taking.
#include "ExchangeFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "FileUtils.h"
#include "FloatFormat.h"
#include "Format.h"
#include "FormatSettings.h"
#include "OsPort.h"
#include "StrUtils.h"
#include "WorkFile.h"

namespace Exchange {

const char* const KindInventory = "INVZH";
const char* const KindDictionary = "REFZH";
// Works as a join mark because IsControlCharacter counts it as a control character: AddRecord
// refuses a value that holds it, so it can't be mistaken for text.
const char Esc = '\x1B';

namespace {

// This table and the two below must stay in strcmp order, since InSorted searches them by halves;
// a tag added out of place could go unfound, or hide others.
const char* const HeaderStarts[] = {"DEB|", "DEC|", "DES|", "EMT|", "FIN|"};
const char* const DataStarts[] = {"AAZ|", "AOZ|", "ASZ|", "AZH|", "BHZ|", "CBZ|", "CDZ|", "CMZ|", "EAH|",
                                  "EEZ|", "EHZ|", "EVH|", "FAZ|", "FBZ|", "FHZ|", "FSZ|", "HAZ|", "HFZ|",
                                  "ICZ|", "IVZ|", "IZH|", "MEZ|", "MMA|", "ORZ|", "PCZ|", "PNZ|", "QUZ|",
                                  "RBZ|", "SDZ|", "SEZ|", "SFZ|", "VAZ|", "VSZ|"};
// Starts the dictionary reader takes; a value line beginning so would be read as a record.
const char* const DictionaryStarts[] = {"002|", "003|", "COM|", "DEP|", "RGN|", "SAQ|", "TAH|", "ZOH|"};

// Whether the first four characters, in capitals, are a start of List (sorted, four characters
// each). Called for every line of a file: nothing is allocated.
template <std::size_t N>
bool InSorted(const char* const (&List)[N], const String& FirstFour) {
  // The fifth byte stays zero and ends the string for strcmp. FirstFour must hold at least four
  // characters, which the callers check first.
  char key[5] = {};
  for (std::size_t i = 0; i < 4; ++i) {
    char c = FirstFour[i];
    // Folds only the letters a to z, so "deb|" is looked up as "DEB|"; the bar and digits pass
    // unchanged.
    key[i] = c >= 'a' && c <= 'z' ? char(c - 32) : c;
  }
  return std::binary_search(std::begin(List), std::end(List), static_cast<const char*>(key),
                            [](const char* A, const char* B) { return std::strcmp(A, B) < 0; });
}

// Issuer of the files: the organisation's identifier and name are fixed by the national body;
// city, department and contact are those of the body that issues the program.
const char* const IssuerRecord = "EMT|27419035500048|1|VIRQ|||||Lyon|69|Service des zones humides|";
const char* const DestinationRecord = "DES|27419035500048|1|||||||||";

// A control character no value of the format holds: any but the tab (and, inside a value, its
// line breaks), and the five bytes the code page leaves undefined, which every reader of the file
// takes for C1 control characters.
bool IsControlCharacter(char C) {
  // Where char is signed, 0x81 would be negative and pass for a value below 0x20, hence the
  // unsigned copy.
  const auto Byte = static_cast<unsigned char>(C);
  // CR and LF count as control characters here. AddRecord exempts them itself, and lines from
  // SplitLines no longer hold them.
  if (Byte < 0x20) return C != '\t';
  return Byte == 0x81 || Byte == 0x8D || Byte == 0x8F || Byte == 0x90 || Byte == 0x9D;
}

// The characters of Value around At, quoted for a message that must let the operator find them:
// up to 20 on each side, "..." where the value goes on, its line breaks (CR LF) shown as blanks.
String Extrait(const String& Value, std::size_t At) {
  constexpr std::size_t Marge = 20;
  // The test keeps the unsigned subtraction from wrapping. With At = 50 in a long value, the
  // extract runs from 30 up to but not including 71: twenty characters, the one at fault, then
  // twenty more.
  std::size_t from = At > Marge ? At - Marge : 0;
  std::size_t to = std::min(Value.size(), At + Marge + 1);
  // Whole pairs go first, so that a CR LF gives one blank instead of two.
  String text = StringReplace(Value.substr(from, to - from), "\r\n", " ", rfReplaceAll);
  for (char& c : text)
    if (c == '\r' || c == '\n') c = ' ';  // half a line break, cut at an end
  return "\"" + String(from > 0 ? "..." : "") + text + (to < Value.size() ? "..." : "") + "\"";
}

}  // namespace

bool IsHeaderStart(const String& FirstFour) { return FirstFour.size() >= 4 && InSorted(HeaderStarts, FirstFour); }
bool IsDataStart(const String& FirstFour) { return FirstFour.size() >= 4 && InSorted(DataStarts, FirstFour); }

bool IsMainStart(const String& FirstFour) {
  return FirstFour.size() >= 4 && UpperCase(FirstFour.substr(0, 4)) == "ZHI|";
}

// The dictionary starts are not covered here; AddRecord tests them separately.
bool IsRecordStart(const String& Line) {
  if (Line.size() < 4) return false;
  String p = Line.substr(0, 4);
  return IsMainStart(p) || IsHeaderStart(p) || IsDataStart(p);
}

String BooleenVersTexte(bool Value) { return Value ? "1" : "0"; }

bool TexteVersBooleen(const String& Text) {
  // Any other text, the empty one included, reads as false without an error.
  String t = UpperCase(Text);
  return t == "VRAI" || t == "TRUE" || t == "1";
}

String DateVersTexte(TDateTime Value) {
  int y, m, d;
  DecodeDate(Value, y, m, d);
  String sep(1, FormatSettings.DateSeparator);
  // The zero padding keeps month and day at the fixed positions TexteVersDate reads: 7 March 2002
  // gives 2002, 03 and 07 at characters 1, 6 and 9.
  return Format("%.4d", {y}) + sep + Format("%.2d", {m}) + sep + Format("%.2d", {d});
}

TDateTime TexteVersDate(const String& Text) {
  int y, m, d;
  TDateTime result;
  // Characters 5 and 8 are not looked at, nor is anything after the tenth. TryEncodeDate then
  // rejects impossible dates such as 30 February.
  if (!TryStrToInt(Copy(Text, 1, 4), y) || !TryStrToInt(Copy(Text, 6, 2), m) || !TryStrToInt(Copy(Text, 9, 2), d) ||
      !TryEncodeDate(y, m, d, result))
    throw EConvertError("'" + Text + "' n'est pas une date valide");
  return result;
}

String NombreVersTexte(double Value) { return FloatToStr(Value); }

// RoundTo takes a power of ten, hence the sign change: 2 decimals become -2, the hundredths.
double Arrondi(double Value, int Decimals) { return RoundTo(Value, -Decimals); }

String NormaliseLineBreaks(const String& Value) {
  String out;
  out.reserve(Value.size());
  for (std::size_t i = 0; i < Value.size(); ++i) {
    char c = Value[i];
    if (c == '\r') {
      out += "\r\n";
      // Skips the LF of a pair so that it isn't counted as a second break; text already normalised
      // comes out unchanged.
      if (i + 1 < Value.size() && Value[i + 1] == '\n') ++i;
    } else if (c == '\n') {
      out += "\r\n";
    } else {
      out += c;
    }
  }
  return out;
}

TExchangeWriter::TExchangeWriter(const String& Kind, const String& Path, TDateTime Today) : FKind(Kind) {
  // Going through AddLine counts the four header lines, so FPhysicalLines is 4 before the first
  // record.
  AddLine("DEC|,5  11 ");
  AddLine(IssuerRecord);
  AddLine(DestinationRecord);
  AddLine("DEB|" + Kind + "|" + Path + "|" + DateVersTexte(Today) + "||1.0||||||||2002-1|");
}

void TExchangeWriter::AddLine(const String& Line) {
  FBody += Line;
  FBody += "\r\n";
  ++FPhysicalLines;
}

void TExchangeWriter::AddRecord(const String& Tag, const std::vector<String>& Fields, const String& Context,
                                const std::vector<String>& Names) {
  // The record is built apart and joins FBody only once every field has passed, so a refusal
  // leaves both the body and the line count as they were.
  String record = Tag + "|";
  int lines = 1;
  for (std::size_t i = 0; i < Fields.size(); ++i) {
    // Must come first: the loop below looks only for CR LF, and a lone CR or LF would escape both
    // the line count and the record-start check.
    String value = NormaliseLineBreaks(Fields[i]);
    auto refuse = [&](const String& Why) {
      String where = Context.empty() ? String() : Context + ", ";
      String field = i < Names.size() && !Names[i].empty() ? Names[i] : IntToStr(static_cast<long long>(i + 1));
      throw EExchangeValue(where + "enregistrement " + Tag + ", champ " + field + " : " + Why);
    };
    // Each break adds a physical line: "a", "b" and "c" on separate lines make lines = 3. The
    // value's first line needs no check, as it follows the tag or a bar.
    for (std::size_t at = value.find("\r\n"); at != String::npos; at = value.find("\r\n", at + 2)) {
      ++lines;
      String next = value.substr(at + 2, 4);
      // InSorted reads four characters unconditionally, hence the size test; IsRecordStart does
      // its own.
      if (IsRecordStart(next) || (next.size() == 4 && InSorted(DictionaryStarts, next)))
        refuse("une ligne commence par \""_a + next + "\", qui serait lue comme un nouvel enregistrement (" +
               Extrait(value, at + 2) + ")");
    }
    auto control = std::find_if(value.begin(), value.end(),
                                [](char C) { return C != '\r' && C != '\n' && IsControlCharacter(C); });
    if (control != value.end())
      refuse("le caractère de contrôle de code "_a + IntToStr(int(static_cast<unsigned char>(*control))) +
             " ne peut pas être transmis ("_a + Extrait(value, std::size_t(control - value.begin())) + ")");
    // A bar inside a value would end the field early and shift all those after it.
    if (std::size_t bar = value.find('|'); bar != String::npos)
      refuse("le caractère \"|\" ne peut pas être transmis ("_a + Extrait(value, bar) + ")");
    record += value;
    record += "|";
  }
  FBody += record;
  FBody += "\r\n";
  FPhysicalLines += lines;
}

String TExchangeWriter::Contents() const {
  // The added 1 is the trailer itself: four header lines and one single-line record announce 6,
  // the count TrailerMatches compares with Lines.size().
  return FBody + "FIN|" + FKind + "|" + IntToStr(FPhysicalLines + 1) + "|";
}

void TExchangeWriter::SaveToFile(const String& Path, const String& DatabaseFile) const {
  TWorkFile work(DatabaseFile, Path);
  // If the write throws, Replace is not reached and Path keeps its old content.
  work.Write(Contents(), true);
  work.Replace(Path);
}

std::vector<String> SplitLines(const String& Bytes) {
  std::vector<String> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < Bytes.size(); ++i) {
    if (Bytes[i] != '\r' && Bytes[i] != '\n') continue;
    // Empty lines inside the file are kept, since the trailer's count includes them.
    lines.push_back(Bytes.substr(start, i - start));
    if (Bytes[i] == '\r' && i + 1 < Bytes.size() && Bytes[i + 1] == '\n') ++i;
    start = i + 1;
  }
  // Picks up a last line without a line end, which is how Contents leaves the trailer.
  if (start < Bytes.size()) lines.push_back(Bytes.substr(start));
  return lines;
}

String ReadFileBytes(const String& Path) {
  // Other programs may read but not write meanwhile, so the size measured next stays valid for the
  // read.
  OsPort::FileHandle file = OsPort::OpenFile(Path, OsPort::fmOpenRead | OsPort::fmShareDenyWrite);
  if (file == OsPort::InvalidHandle) throw EFOpenError("Impossible d'ouvrir " + Path + " : " + OsPort::LastErrorMessage());
  String bytes(std::size_t(OsPort::SeekFile(file, 0, OsPort::SeekOrigin::End)), '\0');
  OsPort::SeekFile(file, 0, OsPort::SeekOrigin::Begin);
  std::int64_t read = OsPort::ReadFile(file, bytes.data(), std::int64_t(bytes.size()));
  // Closed before the count is tested, so a short read throws with the handle already released.
  OsPort::CloseFile(file);
  if (read != std::int64_t(bytes.size())) throw EReadError("Lecture incomplète de "_a + Path);
  return bytes;
}

void WriteFileBytes(const String& Path, const String& Bytes, bool Flush) {
  OsPort::FileHandle file = OsPort::CreateFile(Path);
  if (file == OsPort::InvalidHandle) throw EFCreateError("Impossible de créer "_a + Path + " : " + OsPort::LastErrorMessage());
  WriteAndClose(file, Path, Bytes, Flush);
}

bool TrailerMatches(const std::vector<String>& Lines, const String& Kind) {
  if (Lines.empty()) return false;
  const String& last = Lines.back();
  String prefix = "FIN|" + Kind + "|";
  // Requires at least one character between the prefix and the closing bar. That bar shows the
  // number is whole: a trailer cut from "120|" to "12" is refused.
  if (last.compare(0, prefix.size(), prefix) != 0 || last.size() <= prefix.size() + 1 || last.back() != '|')
    return false;
  long long announced;
  // For "FIN|REFZH|6|" the prefix takes 10 of the 12 characters, leaving one for the count, "6".
  if (!TryStrToInt64(last.substr(prefix.size(), last.size() - prefix.size() - 1), announced)) return false;
  // Lines must still be the physical lines here; joining those of a record beforehand would lower
  // the count.
  return announced == static_cast<long long>(Lines.size());
}

std::size_t FirstLineWithControlCharacter(const std::vector<String>& Lines) {
  for (std::size_t i = 0; i < Lines.size(); ++i)
    if (std::any_of(Lines[i].begin(), Lines[i].end(), IsControlCharacter)) return i + 1;
  return 0;
}

String ControlCharacterRefusal(const std::vector<String>& Lines, std::size_t LineNumber) {
  // LineNumber must be a non-zero result of FirstLineWithControlCharacter for the same Lines: it
  // counts from 1, and the search below is dereferenced without an end test.
  const String& line = Lines.at(LineNumber - 1);
  const char found = *std::find_if(line.begin(), line.end(), IsControlCharacter);
  return "Le fichier est refusé, rien n'a été importé : la ligne "_a + IntToStr(static_cast<long long>(LineNumber)) +
         " contient un caractère de contrôle (code "_a + IntToStr(int(static_cast<unsigned char>(found))) + ")";
}

TExchangeFields::TExchangeFields(const String& Record, bool RestoreBreaks) : FRecord(Record), FRestoreBreaks(RestoreBreaks) {
  std::size_t bar = FRecord.find('|');
  // Without any bar FNext stays npos, and Next returns only empty fields.
  if (bar != String::npos) FNext = bar + 1;
}

String TExchangeFields::Next() {
  if (FNext == String::npos) return String();
  std::size_t bar = FRecord.find('|', FNext);
  String field = FRecord.substr(FNext, bar == String::npos ? String::npos : bar - FNext);
  // After a closing bar FNext equals the record's length, still a valid start: "COM|a|b|" gives
  // "a", "b", an empty field, then npos and empty from there on.
  FNext = bar == String::npos ? String::npos : bar + 1;
  if (FRestoreBreaks && !FFirst && field.find(Esc) != String::npos)
    field = StringReplace(field, String(1, Esc), "\r\n", rfReplaceAll);
  FFirst = false;
  return field;
}

}  // namespace Exchange
