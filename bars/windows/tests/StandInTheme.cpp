// This file implements the drawing of the stand-in visual style.
#include "StandInTheme.h"

#include "kwBarUtils.h"
#include "kwThemes.h"

namespace {
// Replaces three theme drawing entries with plain GDI versions, so that a test can predict each
// pixel from ThemePartColor. BindStandInThemeParts puts them in the shared binding table. A draw
// looks the handle up among the known theme kinds, and one that matches none fails with E_FAIL.
HRESULT WINAPI FakeDrawPart(HTHEME Theme, HDC DC, int Part, int State, const RECT* Rect, const RECT*) {
  for (int kind = 0; kind < tkThemeKindCount; ++kind) {
    if (GetThemeHandleForKind(kind) != Theme) continue;
    TOwnedBrush brush(CreateSolidBrush(ThemePartColor(kind, Part, State)));
    FillRect(DC, Rect, brush);
    return S_OK;
  }
  return E_FAIL;
}

HRESULT WINAPI FakeContentRect(HTHEME, HDC, int, int, const RECT* Bounds, RECT* Content) {
  *Content = *Bounds;
  InflateRect(Content, -2, -2);
  return S_OK;
}

BOOL WINAPI FakePartiallyTransparent(HTHEME, int, int) { return FALSE; }

template <class F>
FARPROC ThemeProc(F Function) {
  return reinterpret_cast<FARPROC>(reinterpret_cast<void*>(Function));
}
}  // namespace

// Kind 1, part 2, state 3 gives RGB(48, 44, 150). RGB keeps eight bits per channel, so states
// above 5 wrap round.
COLORREF ThemePartColor(int Kind, int Part, int State) {
  return RGB(40 + Kind * 8, 20 + Part * 12, 30 + State * 40);
}

void BindStandInThemeParts() {
  TkwThemeBinding& binding = ThemeBinding();
  binding.Entries[teDrawThemeBackground] = ThemeProc(&FakeDrawPart);
  binding.Entries[teGetThemeBackgroundContentRect] = ThemeProc(&FakeContentRect);
  binding.Entries[teIsThemeBackgroundPartiallyTransparent] = ThemeProc(&FakePartiallyTransparent);
}
