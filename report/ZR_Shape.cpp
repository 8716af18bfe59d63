// This file implements the shape view and its registration with the add-in registry.
#include "ZR_Shape.h"

#include "StrUtils.h"
#include "TextOrder.h"
#include "Streams.h"
#include "ZR_ClassFactory.h"
#include "ZR_ClassGlobals.h"
#include "ZR_Utils.h"

// Draws a simple figure as a report object and carries its number, Shape, through properties,
// records, the binary stream and XML. The overrides for these call TzrView first, so Shape is
// written after the inherited data. Creating a TzrShapeObject enrols the view class, and creating
// a view defines the figure names as constants. PaintOnCanvas prepares the coordinates and draws
// the frame before PaintFigure, which draws from those coordinates and the current FillColor.
VELBOR_IMPLEMENT_CLASS(TzrShapeView)
VELBOR_IMPLEMENT_CLASS(TzrShapeObject)

void RegisterShapeView() {
  // Shared by all calls, so a second TzrShapeObject does not enrol the class again.
  static bool done = false;
  if (done) return;
  done = true;
  // The button picture serves an editing front end's tool bar only: when the program carries no
  // "ZR_SHAPE" bitmap the class is registered without one.
  static TBitmap picture;
  TObject* button = nullptr;
  if (HBITMAP handle = TzrLocale::Get()->LoadBmp("ZR_SHAPE")) {
    picture.SetHandle(handle);
    // The bitmap is static, so the pointer handed over here stays valid after the function
    // returns.
    button = &picture;
  }
  EnrolAddInClass(TzrShapeView::StaticClass(), button, "55226");
}

TzrShapeObject::TzrShapeObject(TComponent* AOwner) : TComponent(AOwner) { RegisterShapeView(); }

TzrShapeView::TzrShapeView() {
  NameStem = "Shape";
  const char* const names[] = {"skRectangle", "skRoundRectangle", "skEllipse", "skTriangle", "skDiagonal1",
                               "skDiagonal2"};
  // The index is the value, so the names must keep the order of TzrShapeKind: skTriangle gets 3.
  for (int i = 0; i < 6; ++i) zrGlobals().Constants()->SetByName(names[i], Variant(i));
}

void TzrShapeView::ListProperties() {
  TzrView::ListProperties();
  EnterChoiceProperty("Shape", "skRectangle;skRoundRectangle;skEllipse;skTriangle;skDiagonal1;skDiagonal2",
                      {0, 1, 2, 3, 4, 5});
}

void TzrShapeView::SetProperty(const String& PropName, const Variant& Value) {
  TzrView::SetProperty(PropName, Value);
  if (AnsiUpperCase(PropName) == "SHAPE") Shape = Value.AsInteger();
}

Variant TzrShapeView::GetProperty(const String& PropName) {
  Variant result = TzrView::GetProperty(PropName);
  // A value found by the base class wins; Shape answers only when that result is empty.
  if (VarIsEmpty(result) && AnsiUpperCase(PropName) == "SHAPE") return Variant(Shape);
  return result;
}

void TzrShapeView::ApplyRecord(const TzrObjectRecord& Record) {
  TzrView::ApplyRecord(Record);
  Shape = Record.Shape;
}

void TzrShapeView::WriteRecord(TStream* Stream) {
  TzrView::WriteRecord(Stream);
  // One byte holds the figure, so only 0 to 255 survive a round trip.
  WriteU8(Stream, static_cast<std::uint8_t>(Shape));
}

void TzrShapeView::SaveToXml(TStream* Stream) {
  TzrView::SaveToXml(Stream);
  WriteXmlAttribute(Stream, "Shape", IntToStr(Shape));
}

void TzrShapeView::PaintOnCanvas(TCanvas* ACanvas) {
  PrepareDrawing(ACanvas);
  OutLines()->Assign(Memo());
  ComputeDrawRect();
  // The figure fills itself: the background is not painted, the frame sides are.
  TColor fill = FillColor;
  FillColor = zrNoColor;
  DrawBackground();
  DrawFrame();
  // Put back before PaintFigure, which reads FillColor to choose its brush.
  FillColor = fill;
  PaintFigure();
  RestoreCoordinates();
}

void TzrShapeView::PaintFigure() {
  // The far edges come from the saved, unscaled rectangle: Left 10, Width 20, zoom 1.5 and shift 5
  // give (10 + 20) * 1.5 + 5 = 50.
  double r = (Saved.Left + Saved.Width) * ZoomX + ShiftX;
  double b = (Saved.Top + Saved.Height) * ZoomY + ShiftY;
  int m = std::min(Width, Height);
  TPen* pen = Canvas->Pen();
  pen->SetWidth(std::max(1, zrRound(FrameWidth)));
  pen->SetColor(FrameColor);
  pen->SetStyle(psSolid);
  SetBkMode(Canvas->Handle(), OPAQUE);
  TBrush* brush = Canvas->Brush();
  // Without a fill colour the brush stays clear, and only the outline is drawn.
  brush->SetStyle(bsClear);
  if (FillColor != zrNoColor) brush->SetColor(FillColor);
  int R = zrRound(r);
  int B = zrRound(b);
  switch (Shape) {
    // GDI leaves out the right and bottom edges of the box it is given, so 1 is added to make the
    // outline reach R and B.
    case skRectangle: Canvas->Rectangle(Left, Top, R + 1, B + 1); break;
    case skRoundRectangle: Canvas->RoundRect(Left, Top, R + 1, B + 1, m / 4, m / 4); break;
    case skEllipse: Canvas->Ellipse(Left, Top, R + 1, B + 1); break;
    case skTriangle:
      // The first corner is repeated to close the outline; with Left 10 and R 50 the apex is at
      // 30.
      Canvas->Polygon({TPoint(R, B), TPoint(Left, B), TPoint(Left + (R - Left) / 2, Top), TPoint(R, B)});
      break;
    case skDiagonal1:
      Canvas->MoveTo(Left, B);
      Canvas->LineTo(R, Top);
      break;
    case skDiagonal2:
      Canvas->MoveTo(Left, Top);
      Canvas->LineTo(R, B);
      break;
    default: break;
  }
}
