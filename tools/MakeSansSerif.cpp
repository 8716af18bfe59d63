// This file implements the maker of the program's "MS Sans Serif" bitmap face: Wine's own
// (sserife.fon, a font resource file of several strikes) with the glyphs of SansSerifGlyphs.txt
// drawn into it, each in place of the face's own drawing of that character, at the width the
// face gives it (MakeSansSerif source.fon glyphs.txt output.fon). Nothing else of the file
// changes: the face's name, its strikes, their heights, ascents, widths and every character's
// width stay as they are, so every text is laid out as with Wine's face. A drawing that does not
// fit its character (another width, rows beyond the cell), a strike or character the face has
// not, or a source that is not that face, stops the maker with the line named, the output left
// untouched.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using TBytes = std::vector<std::uint8_t>;

// The drawings' file, named in the errors of its lines.
std::string gDrawings;

class TError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

unsigned Word(const TBytes& Data, std::size_t At) {
  if (At + 2 > Data.size()) throw TError("the font file ends early");
  return unsigned(Data[At]) | unsigned(Data[At + 1]) << 8;
}

std::uint32_t Dword(const TBytes& Data, std::size_t At) {
  return std::uint32_t(Word(Data, At)) | std::uint32_t(Word(Data, At + 2)) << 16;
}

// One strike of the face: a font resource (the 2.0 or 3.0 layout) inside the file.
struct TStrike {
  std::size_t Start = 0;  // of the resource in the file
  unsigned Height = 0;
  unsigned First = 0, Last = 0;
  unsigned EntrySize = 0;  // of the character table: 4 (2.0) or 6 (3.0)
  std::size_t Table = 0;   // of the character table, from Start

  unsigned Width(const TBytes& Data, unsigned Char) const {
    return Word(Data, Start + Table + (Char - First) * EntrySize);
  }
  std::size_t Bits(const TBytes& Data, unsigned Char) const {
    std::size_t entry = Start + Table + (Char - First) * EntrySize + 2;
    return Start + (EntrySize == 6 ? Dword(Data, entry) : Word(Data, entry));
  }
};

// The font resources of a resource file (a 16-bit executable: its resource table lists them).
std::vector<TStrike> Strikes(const TBytes& Data) {
  if (Data.size() < 0x40 || Data[0] != 'M' || Data[1] != 'Z') throw TError("the source is not a font resource file");
  const std::size_t header = Dword(Data, 0x3C);
  if (Word(Data, header) != ('N' | 'E' << 8)) throw TError("the source is not a font resource file");
  std::size_t at = header + Word(Data, header + 0x24);
  const unsigned shift = Word(Data, at);
  at += 2;
  std::vector<TStrike> strikes;
  for (unsigned type = Word(Data, at); type != 0; type = Word(Data, at)) {
    const unsigned count = Word(Data, at + 2);
    at += 8;
    for (unsigned i = 0; i < count; ++i, at += 12) {
      if (type != 0x8008) continue;  // a font resource
      TStrike s;
      s.Start = std::size_t(Word(Data, at)) << shift;
      const unsigned version = Word(Data, s.Start);
      if (version != 0x200 && version != 0x300) throw TError("a strike of an unknown layout");
      s.Height = Word(Data, s.Start + 0x58);
      s.First = Data.at(s.Start + 0x5F);
      s.Last = Data.at(s.Start + 0x60);
      s.EntrySize = version == 0x300 ? 6 : 4;
      s.Table = version == 0x300 ? 0x94 : 0x76;
      const std::size_t face = s.Start + Dword(Data, s.Start + 0x69);
      std::string name;
      for (std::size_t p = face; p < Data.size() && Data[p] != 0; ++p) name += char(Data[p]);
      if (name != "MS Sans Serif") throw TError("the face is \"" + name + "\", not \"MS Sans Serif\"");
      strikes.push_back(s);
    }
  }
  if (strikes.empty()) throw TError("no strike in the font file");
  return strikes;
}

struct TGlyph {
  int Line = 0;  // of its header in the drawings
  unsigned Height = 0, Char = 0, Row = 0;
  std::vector<std::string> Rows;
};

std::vector<TGlyph> ReadGlyphs(std::istream& In) {
  std::vector<TGlyph> glyphs;
  unsigned height = 0;
  bool drawing = false;
  std::string line;
  for (int number = 1; std::getline(In, line); ++number) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    auto fail = [&](const std::string& Why) {
      throw TError(gDrawings + ":" + std::to_string(number) + ": " + Why);
    };
    if (drawing) {
      if (line.empty()) {
        drawing = false;
      } else {
        if (line.find_first_not_of(".#") != std::string::npos) fail("a row holds other than . and #");
        if (!glyphs.back().Rows.empty() && line.size() != glyphs.back().Rows[0].size())
          fail("a row of another width");
        glyphs.back().Rows.push_back(line);
      }
      continue;
    }
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string word;
    words >> word;
    if (word == "strike") {
      if (!(words >> height) || height == 0) fail("a strike needs its height");
    } else if (word == "glyph") {
      if (height == 0) fail("a glyph before any strike");
      TGlyph g;
      g.Line = number;
      g.Height = height;
      std::string code;
      if (!(words >> code >> g.Row)) fail("a glyph needs its character and first row");
      std::size_t used = 0;
      try {
        g.Char = unsigned(std::stoul(code, &used, 16));
      } catch (const std::exception&) {
        used = 0;
      }
      if (used != code.size() || g.Char > 0xFF) fail("\"" + code + "\" is not a character of the code page");
      glyphs.push_back(g);
      drawing = true;
    } else {
      fail("\"" + word + "\" is neither strike nor glyph");
    }
  }
  return glyphs;
}

// Draws G over its character in the strike, in the face's bitmap order: columns of eight pixels,
// each column the cell's rows top to bottom, the leftmost pixel the high bit.
void Draw(TBytes& Data, const std::vector<TStrike>& Strikes, const TGlyph& G) {
  auto fail = [&](const std::string& Why) { throw TError(gDrawings + ":" + std::to_string(G.Line) + ": " + Why); };
  if (G.Rows.empty()) fail("a glyph without rows");
  bool found = false;
  for (const TStrike& s : Strikes) {
    if (s.Height != G.Height) continue;
    found = true;
    if (G.Char < s.First || G.Char > s.Last) fail("the strike has no such character");
    const unsigned width = s.Width(Data, G.Char);
    if (G.Rows[0].size() != width)
      fail("drawn " + std::to_string(G.Rows[0].size()) + " wide, the face's character is " + std::to_string(width));
    if (G.Row + G.Rows.size() > s.Height) fail("rows beyond the cell");
    const std::size_t bits = s.Bits(Data, G.Char);
    // A bitmap shared with another character would change that one too.
    for (unsigned c = s.First; c <= s.Last; ++c)
      if (c != G.Char && s.Bits(Data, c) == bits) fail("the character shares its bitmap with another");
    const unsigned columns = (width + 7) / 8;
    if (bits + columns * s.Height > Data.size()) fail("the bitmap lies beyond the file");
    for (unsigned column = 0; column < columns; ++column) {
      for (unsigned row = 0; row < s.Height; ++row) {
        std::uint8_t byte = 0;
        if (row >= G.Row && row < G.Row + G.Rows.size()) {
          const std::string& r = G.Rows[row - G.Row];
          for (unsigned x = 0; x < 8 && column * 8 + x < width; ++x)
            if (r[column * 8 + x] == '#') byte |= std::uint8_t(0x80 >> x);
        }
        Data[bits + column * s.Height + row] = byte;
      }
    }
  }
  if (!found) fail("the face has no strike " + std::to_string(G.Height) + " pixels high");
}

TBytes ReadFile(const char* Name) {
  std::ifstream in(Name, std::ios::binary);
  if (!in) throw TError(std::string("cannot read ") + Name);
  return TBytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: MakeSansSerif source.fon glyphs.txt output.fon\n");
    return 2;
  }
  try {
    gDrawings = argv[2];
    TBytes data = ReadFile(argv[1]);
    const std::vector<TStrike> strikes = Strikes(data);
    std::ifstream drawings(argv[2]);
    if (!drawings) throw TError(std::string("cannot read ") + argv[2]);
    std::map<std::pair<unsigned, unsigned>, int> drawn;
    for (const TGlyph& g : ReadGlyphs(drawings)) {
      auto [it, fresh] = drawn.emplace(std::make_pair(g.Height, g.Char), g.Line);
      if (!fresh) throw TError(gDrawings + ":" + std::to_string(g.Line) + ": drawn already at line " + std::to_string(it->second));
      Draw(data, strikes, g);
    }
    // Written whole beside the output, then put in its place.
    const std::string partial = std::string(argv[3]) + ".part";
    {
      std::ofstream out(partial, std::ios::binary | std::ios::trunc);
      out.write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
      if (!out.flush()) throw TError("cannot write " + partial);
    }
    if (std::rename(partial.c_str(), argv[3]) != 0) throw TError(std::string("cannot write ") + argv[3]);
  } catch (const TError& e) {
    std::fprintf(stderr, "MakeSansSerif: %s\n", e.what());
    return 1;
  }
  return 0;
}
