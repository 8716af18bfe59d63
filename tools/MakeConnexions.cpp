// This file implements the maker of the connection pictures: for each connection type of the
// national typology, a schematic of how the wetland meets the water network, 136 x 88 pixels
// (the size the record window shows it at), written as "connexion<code>.bmp" in a folder
// (MakeConnexions folder). The wetland is a green patch with marsh tufts; watercourses are blue
// bands with an arrow in the direction of the flow, from left to right.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 136;
constexpr int kHeight = 88;

struct TRgb {
  std::uint8_t R, G, B;
};

const TRgb kFond{255, 255, 255};
const TRgb kCadre{128, 128, 128};
const TRgb kZone{168, 214, 150};
const TRgb kBordZone{58, 122, 54};
const TRgb kTouffe{40, 96, 40};
const TRgb kEau{48, 112, 208};

class TImage {
 public:
  TImage() : FPixels(kWidth * kHeight, kFond) {}

  void Point(int X, int Y, TRgb Colour) {
    if (X >= 0 && X < kWidth && Y >= 0 && Y < kHeight) FPixels[std::size_t(Y * kWidth + X)] = Colour;
  }

  // The wetland: an ellipse centred on (Cx, Cy), filled, with a darker edge and tufts of reeds.
  void Zone(double Cx, double Cy, double Rx, double Ry) {
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        double d = std::pow((x + 0.5 - Cx) / Rx, 2) + std::pow((y + 0.5 - Cy) / Ry, 2);
        double edge = std::pow((x + 0.5 - Cx) / (Rx - 1.6), 2) + std::pow((y + 0.5 - Cy) / (Ry - 1.6), 2);
        if (d <= 1) Point(x, y, edge <= 1 ? kZone : kBordZone);
      }
    }
    for (double fx : {-0.45, 0.0, 0.45}) {
      for (double fy : {-0.3, 0.35}) {
        double tx = Cx + fx * Rx + (fy > 0 ? 0.22 * Rx : 0);
        Touffe(int(std::lround(tx)), int(std::lround(Cy + fy * Ry)));
      }
    }
  }

  // A watercourse flowing from (X1, Y1) to (X2, Y2), with the arrow of its flow at Position
  // (0 its start, 1 its end).
  void Riviere(double X1, double Y1, double X2, double Y2, double Position = 0.7) {
    Bande(X1, Y1, X2, Y2, 4);
    Fleche(X1 + (X2 - X1) * Position, Y1 + (Y2 - Y1) * Position, X2 - X1, Y2 - Y1);
  }

  // The arrow of the flow, its point at (X, Y), pointing along (Dx, Dy).
  void Fleche(double X, double Y, double Dx, double Dy) {
    double n = std::hypot(Dx, Dy);
    Dx /= n;
    Dy /= n;
    const double length = 12, half = 7;
    double bx = X - Dx * length, by = Y - Dy * length;
    double ax = bx - Dy * half, ay = by + Dx * half, cx = bx + Dy * half, cy = by - Dx * half;
    auto side = [](double x1, double y1, double x2, double y2, double x, double y) {
      return (x2 - x1) * (y - y1) - (y2 - y1) * (x - x1);
    };
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        double px = x + 0.5, py = y + 0.5;
        double s1 = side(X, Y, ax, ay, px, py), s2 = side(ax, ay, cx, cy, px, py), s3 = side(cx, cy, X, Y, px, py);
        if ((s1 >= 0 && s2 >= 0 && s3 >= 0) || (s1 <= 0 && s2 <= 0 && s3 <= 0)) Point(x, y, kEau);
      }
    }
  }

  // A frame around the picture.
  void Cadre() {
    for (int x = 0; x < kWidth; ++x) {
      Point(x, 0, kCadre);
      Point(x, kHeight - 1, kCadre);
    }
    for (int y = 0; y < kHeight; ++y) {
      Point(0, y, kCadre);
      Point(kWidth - 1, y, kCadre);
    }
  }

  // A 24-bit BMP file, rows bottom first, each padded to four bytes.
  bool Write(const std::string& Name) const {
    const int stride = (kWidth * 3 + 3) / 4 * 4;
    const std::uint32_t size = 54 + std::uint32_t(stride * kHeight);
    std::vector<std::uint8_t> file(size, 0);
    auto put16 = [&](std::size_t at, std::uint16_t v) {
      file[at] = std::uint8_t(v);
      file[at + 1] = std::uint8_t(v >> 8);
    };
    auto put32 = [&](std::size_t at, std::uint32_t v) {
      for (int i = 0; i < 4; ++i) file[at + std::size_t(i)] = std::uint8_t(v >> (8 * i));
    };
    file[0] = 'B';
    file[1] = 'M';
    put32(2, size);
    put32(10, 54);
    put32(14, 40);
    put32(18, kWidth);
    put32(22, kHeight);
    put16(26, 1);
    put16(28, 24);
    put32(34, std::uint32_t(stride * kHeight));
    put32(38, 3780);  // 96 dots per inch
    put32(42, 3780);
    for (int y = 0; y < kHeight; ++y) {
      std::size_t row = 54 + std::size_t((kHeight - 1 - y) * stride);
      for (int x = 0; x < kWidth; ++x) {
        const TRgb& c = FPixels[std::size_t(y * kWidth + x)];
        file[row + std::size_t(3 * x)] = c.B;
        file[row + std::size_t(3 * x) + 1] = c.G;
        file[row + std::size_t(3 * x) + 2] = c.R;
      }
    }
    FILE* out = std::fopen(Name.c_str(), "wb");
    if (out == nullptr) return false;
    bool written = std::fwrite(file.data(), 1, file.size(), out) == file.size();
    return std::fclose(out) == 0 && written;
  }

 private:
  // A band of water from (X1, Y1) to (X2, Y2), Width pixels wide.
  void Bande(double X1, double Y1, double X2, double Y2, double Width) {
    double length = std::hypot(X2 - X1, Y2 - Y1);
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        double px = x + 0.5 - X1, py = y + 0.5 - Y1;
        double along = (px * (X2 - X1) + py * (Y2 - Y1)) / length;
        double across = std::fabs(px * (Y2 - Y1) - py * (X2 - X1)) / length;
        if (along >= 0 && along <= length && across <= Width / 2) Point(x, y, kEau);
      }
    }
  }

  // A tuft of reeds: three short strokes from a common foot.
  void Touffe(int X, int Y) {
    for (int i = 0; i < 5; ++i) {
      Point(X, Y - i, kTouffe);
      Point(X - 1 - i / 2, Y - i, kTouffe);
      Point(X + 1 + i / 2, Y - i, kTouffe);
    }
  }

  std::vector<TRgb> FPixels;
};

// The wetland in the middle of the picture, and the points of its edge where water comes in (on
// the left) and goes out (on the right).
constexpr double kCx = 68, kCy = 44, kRx = 34, kRy = 22;
constexpr double kEntreeX = kCx - kRx * 0.9, kEntreeY = kCy - kRy * 0.44;
constexpr double kSortieX = kCx + kRx * 0.9, kSortieY = kCy + kRy * 0.44;

// One picture per connection type, by its code in the national dictionary.
TImage Schema(int Code) {
  TImage Image;
  switch (Code) {
    case 1:  // Crossing: the watercourse runs through the wetland.
      Image.Zone(kCx, kCy, kRx, kRy);
      Image.Riviere(3, kCy, 133, kCy, 0.97);
      break;
    case 2:  // Inlet and outlet: a watercourse reaches the wetland, another one leaves it.
      Image.Zone(kCx, kCy, kRx, kRy);
      Image.Riviere(3, 8, kEntreeX, kEntreeY);
      Image.Riviere(kSortieX, kSortieY, 133, 80);
      break;
    case 3:  // Inlet: a watercourse ends in the wetland.
      Image.Zone(kCx, kCy, kRx, kRy);
      Image.Riviere(3, 8, kEntreeX, kEntreeY);
      break;
    case 4:  // Outlet: a watercourse rises in the wetland.
      Image.Zone(kCx, kCy, kRx, kRy);
      Image.Riviere(kSortieX, kSortieY, 133, 80);
      break;
    case 5:  // Passing by: the watercourse runs beside the wetland without reaching it.
      Image.Zone(kCx, 33, kRx, 20);
      Image.Riviere(3, 72, 133, 72);
      break;
    case 6:  // No connection: the wetland alone.
      Image.Zone(kCx, kCy, kRx, kRy);
      break;
  }
  Image.Cadre();
  return Image;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: MakeConnexions folder\n");
    return 2;
  }
  for (int Code = 1; Code <= 6; ++Code) {
    std::string Name = std::string(argv[1]) + "/connexion" + std::to_string(Code) + ".bmp";
    if (!Schema(Code).Write(Name)) {
      std::perror(Name.c_str());
      return 1;
    }
  }
  return 0;
}
