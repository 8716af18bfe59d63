// This file implements TOxSpecialProgress, a window-less progress bar drawn into an off-screen
// bitmap: one solid bar or a row of blocks, in one colour or a gradient, with an optional text.
#include "OxProgressBar.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "ExtCtrls.h"
#include "Format.h"
#include "Forms.h"
#include "ScopeGuard.h"

// Keeps a finished picture of the bar in FBuffer, so that painting is normally a plain copy.
// Setters record the new value, set FDirty where the picture is affected and call Render, which
// does nothing unless FDirty is set. CalcFilledWidth turns the position into FFilledWidth and the
// block fields that the drawing methods read, so it must run before Render whenever range, size or
// Solid changes. Render ends in Repaint, except when Paint itself asked for the picture after
// finding the buffer at the wrong size. While the component is loading nothing is drawn, and
// Loaded catches up.
VELBOR_IMPLEMENT_CLASS(TOxSpecialProgress)
VELBOR_PUBLISHED(TOxSpecialProgress,
  Prop("BorderStyle", &Self::BorderStyle, &Self::SetBorderStyle).Default(bsNone),
  Prop("EndColor", &Self::EndColor, &Self::SetEndColor).Idents(ColorIdents).Default(clBlack),
  Prop("HintColor", &Self::HintColor, &Self::SetHintColor).Idents(ColorIdents).Default(clInfoBk),
  Prop("GradientBlocks", &Self::GradientBlocks, &Self::SetGradientBlocks).Default(false),
  Prop("Maximum", &Self::Maximum, &Self::SetMaximum).Default(100),
  Prop("Minimum", &Self::Minimum, &Self::SetMinimum).Default(0),
  Prop("Position", &Self::Position, &Self::SetPosition).Default(0),
  Prop("Solid", &Self::Solid, &Self::SetSolid).Default(false),
  Prop("StartColor", &Self::StartColor, &Self::SetStartColor).Idents(ColorIdents).Default(clWhite),
  Prop("Step", &Self::Step, &Self::SetStep).Default(10),
  Prop("TextCentered", &Self::TextCentered, &Self::SetTextCentered).Default(false),
  Prop("TextOption", &Self::TextOption, &Self::SetTextOption).Default(toNoText),
  Prop("OnParentColorChange", &Self::OnParentColorChange))

void RegisterOxSpecialProgress() { RegisterClass(TOxSpecialProgress::StaticClass()); }

namespace {

// A colour as three channels, advanced by real steps and rounded (to even on ties) when drawn.
struct TChannels {
  double R, G, B;
  explicit TChannels(COLORREF C) : R(GetRValue(C)), G(GetGValue(C)), B(GetBValue(C)) {}
  TChannels(double AR, double AG, double AB) : R(AR), G(AG), B(AB) {}
  TColor ToColor() const {
    auto channel = [](double v) { return int(std::clamp(std::lrint(v), 0L, 255L)); };
    return RGBToColor(channel(R), channel(G), channel(B));
  }
  TChannels Plus(const TChannels& D, double Times) const { return {R + D.R * Times, G + D.G * Times, B + D.B * Times}; }
};

// The change per pixel from Start to End over Width pixels.
TChannels GradientDelta(COLORREF Start, COLORREF End, int Width) {
  // Width must not be 0; both drawing methods return earlier when FFilledWidth is. Dividing by
  // Width, not Width - 1, leaves the last column one step short of End: from 0 to 100 over 50
  // pixels the step is 2 and column 49 gets 98.
  TChannels s(Start), e(End);
  return {(e.R - s.R) / Width, (e.G - s.G) / Width, (e.B - s.B) / Width};
}

void FillArea(TCanvas* Canvas, TColor Color, int Left, int Top, int Right, int Bottom) {
  Canvas->Brush()->SetStyle(bsSolid);
  Canvas->Brush()->SetColor(Color);
  Canvas->FillRect(Rect(Left, Top, Right, Bottom));
}

}  // namespace

TOxSpecialProgress::TOxSpecialProgress(TComponent* AOwner) : TOxGraphicControl(AOwner) {
  ControlStyle.Include(csOpaque);
  FBuffer = new TBitmap();
  // The RGB copies hold system colours resolved to real channel values, which the gradient
  // arithmetic and the comparison of both ends need.
  FStartRGB = ColorToRGB(FStartColor);
  FEndRGB = ColorToRGB(FEndColor);
  SetBounds(0, 0, 150, 15);
}

TOxSpecialProgress::~TOxSpecialProgress() { delete FBuffer; }

// --- Range ------------------------------------------------------------------------------------

int TOxSpecialProgress::Percent() const {
  // Equal bounds would divide by zero. Otherwise the result is cut to a whole number: with bounds
  // -50 and 150, position 0 gives 50 * 100 / 200 = 25.
  if (FMaximum == FMinimum) return 0;
  // In 64 bits: the range of two 32-bit bounds times 100 does not fit in 32.
  return int((static_cast<long long>(FPosition) - FMinimum) * 100 / (static_cast<long long>(FMaximum) - FMinimum));
}

void TOxSpecialProgress::SetPosition(int Value) {
  if (Value == FPosition) return;
  // The percentage is taken before the change so that RangeChanged can tell whether the text
  // differs. The clamp relies on Minimum <= Maximum, which the two bound setters keep.
  int oldPercent = Percent();
  FPosition = std::clamp(Value, FMinimum, FMaximum);
  RangeChanged(oldPercent);
}

void TOxSpecialProgress::SetMaximum(int Value) {
  if (Value == FMaximum) return;
  int oldPercent = Percent();
  // A bound cannot pass the other one, so the order of calls matters: to go from 0..100 to
  // 200..300, set Maximum first, or Minimum would stop at 100.
  FMaximum = std::max(Value, FMinimum);
  // The position follows the bound it may now exceed (never below Minimum).
  if (FPosition > FMaximum) FPosition = FMaximum;
  RangeChanged(oldPercent);
}

void TOxSpecialProgress::SetMinimum(int Value) {
  if (Value == FMinimum) return;
  int oldPercent = Percent();
  FMinimum = std::min(Value, FMaximum);
  if (FPosition < FMinimum) FPosition = FMinimum;
  RangeChanged(oldPercent);
}

// Common end of the three range setters. The picture is redrawn only if the shown percentage or
// the filled width changes: a solid bar with 148 inner pixels and a range of 0..1000 is 0 pixels
// wide at positions 1 and 2 alike, so that step costs no drawing.
void TOxSpecialProgress::RangeChanged(int OldPercent) {
  // A pending redraw (one asked while loading) is kept.
  if ((FTextOption == toFormat || FTextOption == toPercent) && Percent() != OldPercent) FDirty = true;
  CalcFilledWidth();
  Render();
}

// --- Appearance -------------------------------------------------------------------------------

void TOxSpecialProgress::SetTextOption(TOxTextOption Value) {
  if (Value == FTextOption) return;
  FTextOption = Value;
  FDirty = true;
  Render();
}

void TOxSpecialProgress::SetStartColor(TColor Value) {
  if (Value == FStartColor) return;
  FStartColor = Value;
  FStartRGB = ColorToRGB(Value);
  FDirty = true;
  Render();
}

void TOxSpecialProgress::SetEndColor(TColor Value) {
  if (Value == FEndColor) return;
  FEndColor = Value;
  FEndRGB = ColorToRGB(Value);
  FDirty = true;
  Render();
}

void TOxSpecialProgress::SetBorderStyle(TBorderStyle Value) {
  if (Value == FBorderStyle) return;
  FBorderStyle = Value;
  FDirty = true;
  Render();
}

void TOxSpecialProgress::SetGradientBlocks(bool Value) {
  if (Value == FGradientBlocks) return;
  FGradientBlocks = Value;
  if (FSolid) return;  // a solid bar has no blocks
  FDirty = true;
  Render();
}

void TOxSpecialProgress::SetSolid(bool Value) {
  if (Value == FSolid) return;
  FSolid = Value;
  FDirty = true;
  // If the filled width changes, this call already renders and clears FDirty, and the Render below
  // does nothing. If it stays the same, the Render below draws the new style.
  CalcFilledWidth();
  Render();
}

void TOxSpecialProgress::SetTextCentered(bool Value) {
  if (Value == FTextCentered) return;
  FTextCentered = Value;
  // Without a text the alignment has no visible effect, so the value is stored and no redraw is
  // made.
  if (FTextOption == toNoText) return;
  FDirty = true;
  Render();
}

String TOxSpecialProgress::DisplayText() const {
  switch (FTextOption) {
    case toCaption: return Caption();
    case toFormat:
      // A caption that is no valid format is shown as it stands rather than failing every paint.
      try {
        // The caption serves as the format and the percentage as its argument: "%d of 100" at 37
        // percent shows "37 of 100".
        return Format(Caption(), {Percent()});
      } catch (const EConvertError&) {
        return Caption();
      }
    case toPercent: return Format("%d%%", {Percent()});
    case toNoText: break;
  }
  return String();
}

// --- Layout and drawing -----------------------------------------------------------------------

void TOxSpecialProgress::CalcFilledWidth() {
  // Works out how many pixels inside the one-pixel border are filled, and for blocks how many
  // there are and whether the last one is cut off by the right edge. It renders on its own when
  // the width changes.
  int width = ClientWidth();
  if (Loading() || FMaximum == FMinimum || width < 2) return;
  int inner = width - 2;
  int w = int(static_cast<long long>(inner) * (static_cast<long long>(FPosition) - FMinimum) /
              (static_cast<long long>(FMaximum) - FMinimum));
  if (!FSolid) {
    // The block width includes the one-pixel gap after it. It becomes 0 when the height is below
    // 2, and then nothing is filled.
    FBlockWidth = ClientHeight() * 2 / 3;
    if (FBlockWidth == 0) {
      w = 0;
    } else {
      FBlockCount = w / FBlockWidth;
      // For a control of 150 by 15, inner is 148 and a block 10. At 50 percent w is 74: 7 blocks,
      // and as 10 < 8 fails, w becomes 70. At 52 percent w is 76, 10 < 12 holds, and 8 blocks make
      // 80. At 100 percent 14 blocks leave 8 pixels, so a partial block of 8 is added and w is
      // 148.
      int lastWidth = std::min(inner - FBlockWidth * FBlockCount, FBlockWidth);
      // A further block shows once more than half of it would be filled.
      if (lastWidth < 2 * (w % FBlockWidth)) {
        ++FBlockCount;
        FPartialWidth = lastWidth;
        FHasPartialBlock = lastWidth < FBlockWidth;
        w = FHasPartialBlock ? inner : FBlockWidth * FBlockCount;
      } else {
        FHasPartialBlock = false;
        w = FBlockWidth * FBlockCount;
      }
    }
  }
  if (w == FFilledWidth) return;
  FFilledWidth = w;
  FDirty = true;
  Render();
}

void TOxSpecialProgress::Render() {
  // While loading, FDirty stays set so that the request is not lost.
  if (!FDirty || Loading()) return;
  FDirty = false;
  int width = ClientWidth();
  int height = ClientHeight();
  if (width <= 0 || height <= 0) return;
  FBuffer->SetSize(width, height);
  TCanvas* canvas = FBuffer->Canvas();
  if (FSolid) DrawSolid(canvas, height);
  else DrawBlocks(canvas, height);
  // The bar occupies columns 1 to FFilledWidth, so the rest starts one further on. The buffer
  // still holds the previous picture, which this fill wipes out where the bar has shrunk.
  if (FFilledWidth < width - 2) FillArea(canvas, Color(), FFilledWidth + 1, 1, width - 1, height - 1);
  // The text goes over the bar, and the border comes last because a single border is three pixels
  // deep and covers the outer edge of the bar.
  DrawCaption(canvas, width, height);
  DrawBorder(canvas, width, height);
  // Within Paint the buffer is copied right afterwards, and a Repaint from there would start
  // painting again.
  if (!FPainting) Repaint();
}

void TOxSpecialProgress::DrawSolid(TCanvas* Canvas, int Height) {
  if (FFilledWidth == 0) return;
  if (FStartRGB == FEndRGB) {
    // The right and bottom edges are exclusive, so this fills columns 1 to FFilledWidth.
    FillArea(Canvas, TColor(FStartRGB), 1, 1, FFilledWidth + 1, Height - 1);
    return;
  }
  // One picture of the columns, copied in one call: a rectangle per column cost a brush and a
  // fill each, some 400 for the exchange window's bar, at every step of its progress.
  int rows = Height - 2;
  if (rows <= 0) return;
  TChannels start(FStartRGB);
  TChannels delta = GradientDelta(FStartRGB, FEndRGB, FFilledWidth);
  std::vector<DWORD> row(static_cast<std::size_t>(FFilledWidth));
  for (int i = 0; i < FFilledWidth; ++i) {
    // Each colour is computed from the start and not from its neighbour, so rounding errors do not
    // add up along the bar.
    COLORREF c = ColorToRGB(start.Plus(delta, i).ToColor());
    // A COLORREF has red in its lowest byte, while a 32-bit bitmap pixel has blue there, so the
    // channels are put in a new order: red 0x000000FF becomes 0x00FF0000.
    row[std::size_t(i)] = DWORD(GetRValue(c)) << 16 | DWORD(GetGValue(c)) << 8 | GetBValue(c);
  }
  std::vector<DWORD> pixels;
  pixels.reserve(row.size() * std::size_t(rows));
  // The gradient runs from left to right, so every row is the same and is simply repeated. Rows of
  // 32-bit pixels need no padding.
  for (int y = 0; y < rows; ++y) pixels.insert(pixels.end(), row.begin(), row.end());
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = FFilledWidth;
  info.bmiHeader.biHeight = -rows;  // from the top
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  SetDIBitsToDevice(Canvas->Handle(), 1, 1, DWORD(FFilledWidth), DWORD(rows), 0, 0, 0, UINT(rows), pixels.data(), &info,
                    DIB_RGB_COLORS);
}

void TOxSpecialProgress::DrawBlocks(TCanvas* Canvas, int Height) {
  if (FFilledWidth == 0 || FBlockWidth == 0) return;
  // FBlockCount includes the partial block, which is drawn separately. With 14 full blocks of 10,
  // partialLeft is 141, and a partial width of 8 ends at 149, just inside the right border of a
  // control 150 wide.
  int fullBlocks = FHasPartialBlock ? FBlockCount - 1 : FBlockCount;
  int partialLeft = 1 + fullBlocks * FBlockWidth;
  if (FStartRGB == FEndRGB) {
    TColor color = TColor(FStartRGB);
    for (int i = 0; i < fullBlocks; ++i) {
      int x = 1 + i * FBlockWidth;
      // One column less than the block width is painted: with a width of 10 the first block covers
      // columns 1 to 9 and column 10 is the gap.
      FillArea(Canvas, color, x, 1, x + FBlockWidth - 1, Height - 1);
    }
    if (FHasPartialBlock) FillArea(Canvas, color, partialLeft, 1, partialLeft + FPartialWidth, Height - 1);
  } else {
    TChannels running(FStartRGB);
    TChannels delta = GradientDelta(FStartRGB, FEndRGB, FFilledWidth);
    // Here the colour changes with each column; in the other branch each block has a single
    // colour, that of its first column.
    if (FGradientBlocks) {
      for (int i = 0; i < fullBlocks; ++i) {
        int x = 1 + i * FBlockWidth;
        for (int c = 0; c < FBlockWidth - 1; ++c) {
          FillArea(Canvas, running.ToColor(), x + c, 1, x + c + 1, Height - 1);
          running = running.Plus(delta, 1);
        }
        // The gap uses up a step as well, so the colour depends on the distance from the left and
        // the next block does not lag behind.
        running = running.Plus(delta, 1);  // the gap's column
      }
      if (FHasPartialBlock) {
        for (int c = 0; c < FPartialWidth; ++c) {
          FillArea(Canvas, running.ToColor(), partialLeft + c, 1, partialLeft + c + 1, Height - 1);
          running = running.Plus(delta, 1);
        }
      }
    } else {
      for (int i = 0; i < fullBlocks; ++i) {
        int x = 1 + i * FBlockWidth;
        FillArea(Canvas, running.ToColor(), x, 1, x + FBlockWidth - 1, Height - 1);
        // From white to black over 148 pixels a channel falls by about 1.72 per pixel, so with
        // blocks of 10 the second one is drawn at 238.
        running = running.Plus(delta, FBlockWidth);
      }
      if (FHasPartialBlock) FillArea(Canvas, running.ToColor(), partialLeft, 1, partialLeft + FPartialWidth, Height - 1);
    }
  }
  // Gap columns lie within the filled width, where Render's background fill does not reach, so
  // they are cleared here; otherwise an earlier picture would show through.
  for (int i = 1; i <= fullBlocks; ++i) FillArea(Canvas, Color(), i * FBlockWidth, 1, i * FBlockWidth + 1, Height - 1);
}

void TOxSpecialProgress::DrawCaption(TCanvas* Canvas, int Width, int Height) {
  if (FTextOption == toNoText) return;
  String text = DisplayText();
  // The font is set before the text is measured, as the extent depends on it.
  Canvas->SetFont(Font());
  Canvas->Brush()->SetStyle(bsClear);
  TSize extent = Canvas->TextExtent(text);
  // The text is centred on the whole control or on the filled part. For a text 30 wide in a
  // control of 150 with 70 filled, x is 60 or 20. A text wider than that area starts at 0.
  int x = std::max(0, ((FTextCentered ? Width : FFilledWidth) - extent.cx) / 2);
  int y = std::max(0, (Height - extent.cy) / 2);
  HDC dc = Canvas->Handle();
  int oldMode = SetBkMode(dc, TRANSPARENT);
  Canvas->TextOut(x, y, text);
  SetBkMode(dc, oldMode);
  Canvas->Brush()->SetStyle(bsSolid);
}

void TOxSpecialProgress::DrawBorder(TCanvas* Canvas, int Width, int Height) {
  TRect r = Rect(0, 0, Width, Height);
  if (FBorderStyle == bsSingle) {
    // Frame3D moves the rectangle inwards by the frame width, so the three calls draw nested rings
    // of one pixel each.
    Frame3D(Canvas, r, clBtnFace, clBtnFace, 1);
    Frame3D(Canvas, r, clBtnShadow, clBtnHighlight, 1);
    Frame3D(Canvas, r, cl3DDkShadow, clBtnFace, 1);
  } else {
    Frame3D(Canvas, r, Color(), Color(), 1);
  }
}

// A change of size is noticed here, by comparing the buffer with the client area, and the picture
// is made anew before it is copied.
void TOxSpecialProgress::Paint() {
  int width = ClientWidth();
  int height = ClientHeight();
  FPainting = true;
  {
    // The guard resets FPainting even if drawing throws; if it stayed set, later renders would no
    // longer repaint the control.
    TScopeGuard restore([&] { FPainting = false; });
    if (FBuffer->Width() != width || FBuffer->Height() != height) {
      // Set before the calculation, because a new height needs a new picture even when the filled
      // width comes out the same.
      FDirty = true;
      CalcFilledWidth();
      Render();
    }
  }
  // Below 3 pixels either way the one-pixel border leaves no room for a bar, so nothing is copied.
  if (width < 3 || height < 3) return;
  Canvas()->Draw(0, 0, FBuffer);
}

void TOxSpecialProgress::Loaded() {
  TOxGraphicControl::Loaded();
  // The setters called during loading left the filled width uncalculated, so it is worked out here
  // once from the final range and size.
  CalcFilledWidth();
  Render();
}

void TOxSpecialProgress::DoParentColorChange() {
  if (OnParentColorChange) OnParentColorChange(this);
}

// --- Messages ---------------------------------------------------------------------------------

void TOxSpecialProgress::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_COLORCHANGED: CMColorChanged(Message); break;
    case CM_FONTCHANGED: CMFontChanged(Message); break;
    case CM_TEXTCHANGED: CMTextChanged(Message); break;
    case CM_PARENTCOLORCHANGED: CMParentColorChanged(Message); break;
    case CM_MOUSEENTER: CMMouseEnter(Message); break;
    case CM_MOUSELEAVE: CMMouseLeave(Message); break;
    default: TOxGraphicControl::Dispatch(Message); break;
  }
}

void TOxSpecialProgress::CMColorChanged(TMessage& Message) {
  TOxGraphicControl::Dispatch(Message);
  // The control's colour is part of the picture, in the unfilled area, the gaps and the plain
  // border, so a repaint from the old buffer would not do.
  FDirty = true;
  Render();
}

void TOxSpecialProgress::CMFontChanged(TMessage& Message) {
  TOxGraphicControl::Dispatch(Message);
  FBuffer->Canvas()->SetFont(Font());
  if (FTextOption == toNoText) return;
  FDirty = true;
  Render();
}

void TOxSpecialProgress::CMTextChanged(TMessage& Message) {
  TOxGraphicControl::Dispatch(Message);
  // The caption appears in the picture just for these two text options; with the others the buffer
  // stays valid.
  if (FTextOption != toCaption && FTextOption != toFormat) return;
  FDirty = true;
  Render();
}

void TOxSpecialProgress::CMParentColorChanged(TMessage& Message) {
  TOxGraphicControl::Dispatch(Message);
  DoParentColorChange();
}

void TOxSpecialProgress::CMMouseEnter(TMessage& Message) {
  // Saved before the design-time return, since CMMouseLeave puts this value back without testing
  // for design time.
  FSavedHintColor = Application->HintColor;
  if (ComponentState().Contains(csDesigning)) return;
  Application->HintColor = FHintColor;
  // The platform's handling fires OnMouseEnter and tells the parent.
  TOxGraphicControl::Dispatch(Message);
}

void TOxSpecialProgress::CMMouseLeave(TMessage& Message) {
  Application->HintColor = FSavedHintColor;
  TOxGraphicControl::Dispatch(Message);
}
