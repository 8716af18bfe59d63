// This file implements the reordering of categories by dragging in TkwBarCustomizingForm while the
// manager is designed: a category pressed in LCategories and dragged beyond the system threshold
// moves to the row where the button goes up; a line shows where it would land; Escape, a release
// off the rows or on its own row, or the capture taken away leave everything as it was. The class
// library has no drag-and-drop of controls, so the list runs the drag as a capture loop of its
// own, as the bar library does for links.
#include "ScopeGuard.h"
#include "kwBarCustomizingForm.h"
#include "kwBarManager.h"
#include "kwBarUtils.h"

namespace {
constexpr int kMarkHeight = 2;
}  // namespace

int TkwBarCustomizingForm::CategoryRowAt(int X, int Y) const {
  // A row cut by the bottom edge reaches below the client area: the point must be inside it too.
  if (X < 0 || Y < 0 || X >= LCategories->ClientWidth() || Y >= LCategories->ClientHeight()) return -1;
  return LCategories->ItemAtPos(TPoint(X, Y), true);
}

void TkwBarCustomizingForm::ShowCategoryDropMark(int Row) {
  if (Row == FCategoryDropRow || !LCategories->HandleAllocated()) return;
  HWND list = LCategories->Handle();
  // The line lies on the edge the category would take: the top edge of a row above it, the
  // bottom edge of a row below.
  auto mark = [&](int At) {
    TRect r = LCategories->ItemRect(At);
    int top = At < FDraggedCategory ? r.Top : r.Bottom - kMarkHeight;
    return RECT{r.Left, top, r.Right, top + kMarkHeight};
  };
  if (FCategoryDropRow >= 0) {
    RECT old = mark(FCategoryDropRow);
    InvalidateRect(list, &old, TRUE);
    UpdateWindow(list);
  }
  FCategoryDropRow = Row;
  if (Row >= 0) {
    RECT line = mark(Row);
    TWindowDC dc(list);
    FillRect(dc, &line, GetSysColorBrush(COLOR_WINDOWTEXT));
  }
}

void TkwBarCustomizingForm::LCategoriesMouseDown(TObject*, TMouseButton Button, TShiftState, int X, int Y) {
  if (Button != mbLeft || !FManager->IsDesigning() || FDraggedCategory >= 0) return;
  int row = CategoryRowAt(X, Y);
  if (row < 0) return;
  // The list tells of its new selection when the button goes up, which the drag test takes: the
  // commands follow the pressed category now.
  LCategoriesClick(this);
  HWND list = LCategories->Handle();
  POINT pressed{X, Y};
  ::ClientToScreen(list, &pressed);
  // The list box holds the capture after the press: the drag test needs it back.
  if (GetCapture() == list) ReleaseCapture();
  if (!DragDetected(list, pressed)) return;

  FDraggedCategory = row;
  TCursor savedCursor = Screen->Cursor();
  POINT at = pressed;
  bool accept = false, dropped = false;
  auto over = [&](POINT Point) {
    POINT client = Point;
    ::ScreenToClient(list, &client);
    at = Point;
    LCategoriesDragOver(LCategories, LCategories, client.x, client.y, accept);
    Screen->SetCursor(accept ? crkwBarDrag : crkwBarDragNoDrop);
  };
  {
    TScopeGuard end([&] {
      Screen->SetCursor(savedCursor);
      // Customizing may have ended meanwhile, the window with it: nothing of it is touched then.
      if (GetActiveCustomizingForm() != this) return;
      ShowCategoryDropMark(-1);
      if (GetCapture() == list) ReleaseCapture();
    });
    SetCapture(list);
    // The move that passed the threshold went to the drag test: the mark shows where the pointer
    // is now.
    POINT now;
    if (GetCursorPos(&now)) over(now);
    while (GetCapture() == list) {
      MSG msg;
      if (!GetModalLoopMessage(msg)) break;
      if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) break;
      if (msg.message == WM_MOUSEMOVE) {
        over(msg.pt);
        continue;
      }
      if (msg.message == WM_LBUTTONUP) {
        // Moves may have been merged into the release: the drop is where the button went up.
        over(msg.pt);
        dropped = true;
        break;
      }
      // Neither keys nor other buttons reach the list meanwhile: they would move its selection.
      if ((msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST) ||
          (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST))
        continue;
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }
  if (GetActiveCustomizingForm() != this) return;
  POINT client = at;
  ::ScreenToClient(list, &client);
  LCategoriesEndDrag(LCategories, dropped && accept ? LCategories : nullptr, client.x, client.y);
}

void TkwBarCustomizingForm::LCategoriesDragOver(TObject*, TObject* Source, int X, int Y, bool& Accept) {
  int row = Source == LCategories && FDraggedCategory >= 0 ? CategoryRowAt(X, Y) : -1;
  Accept = row >= 0;
  ShowCategoryDropMark(row == FDraggedCategory ? -1 : row);
}

void TkwBarCustomizingForm::LCategoriesEndDrag(TObject*, TObject* Target, int X, int Y) {
  ShowCategoryDropMark(-1);
  int from = FDraggedCategory;
  FDraggedCategory = -1;
  int to = Target == LCategories ? CategoryRowAt(X, Y) : -1;
  if (from < 0 || to < 0 || to == from) return;
  // The items follow their category's name: the list renumbers them. A designed manager lists
  // every category, so rows are category indexes.
  FManager->Categories()->Move(FManager->GetCategoryRealIndex(from), FManager->GetCategoryRealIndex(to));
  SelectCategory(to);
}
