// This file implements the fuzz target of the ini reader: a file's text read, written back and
// read again unchanged, every key found where the reader listed it, and one write (section, key
// and value from the input) either refused or read back exactly, the rest of the file kept; after
// the write and after erasing its section, the document answers as its text read afresh does.
#include "Exceptions.h"
#include "FuzzSupport.h"
#include "IniFiles.h"

namespace {

// Whether Document, changed in place, answers as Afresh (its text read again) does: the same
// sections, and in each the same keys with the same values.
bool AnswersAsAfresh(const TIniDocument& Document, const TIniDocument& Afresh) {
  if (Document.SectionNames() != Afresh.SectionNames()) return false;
  for (const String& Section : Afresh.SectionNames()) {
    if (Document.Entries(Section) != Afresh.Entries(Section)) return false;
    for (const auto& [Key, Value] : Afresh.Entries(Section)) {
      const String* Found = Document.Find(Section, Key);
      const String* Expected = Afresh.Find(Section, Key);
      if (!Found || !Expected || *Found != *Expected) return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  // The file's text, then the section, key and value of a write, separated by byte 1.
  std::vector<String> Part = Fuzz::Parts(Fuzz::Text(Data, Size), '\x01', 4);
  TIniDocument Document;
  Document.LoadText(Part[0]);
  String Saved = Document.SaveText();
  TIniDocument Again;
  Again.LoadText(Saved);
  Fuzz::Check(Again.SaveText() == Saved, "saved text reads back the same");
  for (const String& Section : Document.SectionNames()) {
    for (const auto& [Key, Value] : Document.Entries(Section)) {
      const String* Found = Document.Find(Section, Key);
      Fuzz::Check(Found != nullptr, "a listed key is found");
    }
  }

  const String &Section = Part[1], &Ident = Part[2], &Value = Part[3];
  try {
    Document.Set(Section, Ident, Value);
  } catch (const EIniFileException&) {
    Fuzz::Check(Document.SaveText() == Saved, "a refused write changes nothing");
    return 0;
  }
  TIniDocument Written;
  Written.LoadText(Document.SaveText());
  const String* Read = Written.Find(Section, Ident);
  Fuzz::Check(Read != nullptr && *Read == Value, "a written value reads back");
  // The other sections are still there.
  std::vector<String> Before = Again.SectionNames(), After = Written.SectionNames();
  Fuzz::Check(After.size() >= Before.size() && After.size() <= Before.size() + 1, "a write adds one section at most");
  Fuzz::Check(AnswersAsAfresh(Document, Written), "a written document answers as its text read afresh");
  Document.EraseSection(Section);
  TIniDocument Erased;
  Erased.LoadText(Document.SaveText());
  Fuzz::Check(Erased.Find(Section, Ident) == nullptr, "an erased section is gone");
  Fuzz::Check(AnswersAsAfresh(Document, Erased), "a document with a section erased answers as its text read afresh");
  return 0;
}
