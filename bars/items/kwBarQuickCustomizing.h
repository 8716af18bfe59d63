// This file implements quick customizing, the small window that a tool bar's mark opens:
// TkwBarQuickControl shows the tool bar's links that did not fit, then "&Add or Remove Buttons"
// (TkwBarQuickSubItem), whose menu lists every link of the tool bar as a check entry
// (TkwBarQuickCustItem) that shows or hides it, then "&Reset Toolbar" and "&Customize..."
// (TkwBarQuickCustExtButton), drawn with the same check column.
#pragma once

#include "kwBarButton.h"
#include "kwBarControl.h"
#include "kwBarSubItem.h"

class TkwBarQuickSubItem : public TkwBarSubItem {
  VELBOR_DECLARE_CLASS(TkwBarQuickSubItem, TkwBarSubItem)
 public:
  explicit TkwBarQuickSubItem(TComponent* AOwner);
};

// One instance is linked once per listed link of the tool bar; each of its links remembers the
// tool bar link it stands for (OriginalLink).
class TkwBarQuickCustItem : public TkwBarButton {
  VELBOR_DECLARE_CLASS(TkwBarQuickCustItem, TkwBarButton)
 public:
  explicit TkwBarQuickCustItem(TComponent* AOwner) : TkwBarButton(AOwner) {}
};

class TkwBarQuickCustExtButton : public TkwBarButton {
  VELBOR_DECLARE_CLASS(TkwBarQuickCustExtButton, TkwBarButton)
 public:
  explicit TkwBarQuickCustExtButton(TComponent* AOwner) : TkwBarButton(AOwner) {}
};

// The check column at the left of the entries of the "&Add or Remove Buttons" menu.
class TkwBarQuickCustExtButtonControl : public TkwBarButtonControl {
  VELBOR_DECLARE_CLASS(TkwBarQuickCustExtButtonControl, TkwBarButtonControl)
 public:
  using TOwnerClass = TkwBarItemLink;
  explicit TkwBarQuickCustExtButtonControl(TkwBarItemLink* ALink) : TkwBarButtonControl(ALink) {}

  int CalcWidth() override;
  void Draw(const TRect& Rect, int Kind) override;

 protected:
  // Ticked: the check glyph shows in the column.
  virtual bool IsTicked() const { return false; }
  int CheckColumnWidth();
};

class TkwBarQuickCustItemControl : public TkwBarQuickCustExtButtonControl {
  VELBOR_DECLARE_CLASS(TkwBarQuickCustItemControl, TkwBarQuickCustExtButtonControl)
 public:
  using TOwnerClass = TkwBarItemLink;
  explicit TkwBarQuickCustItemControl(TkwBarItemLink* ALink) : TkwBarQuickCustExtButtonControl(ALink) {}

  // The tool bar link the entry stands for.
  TkwBarItemLink* ToolbarLink() const;
  // The entry shows the tool bar link's caption, glyph and its item's picture, hint and shortcut.
  String GetCaption() const override;
  TBitmap* GetGlyph() const override;
  int GetImageIndex() const override;
  String GetHint() const override;
  TShortCut GetShortCut() const override;
  // The menu stays open: the user ticks several entries in a row.
  bool ClosesMenusOnClick() const override { return false; }
  // Shows or hides the tool bar link.
  void Click(bool ByMouse) override;

 protected:
  bool IsTicked() const override;
};

class TkwBarQuickControl : public TkwBarControl {
  VELBOR_DECLARE_CLASS(TkwBarQuickControl, TkwBarControl)
 public:
  // The window of Toolbar's mark, with a hidden bar of its own added to Manager.
  static TkwBarQuickControl* CreateForBar(TkwBarManager* Manager, TkwBarControl* Toolbar);
  ~TkwBarQuickControl() override;

  // The open window (one at most).
  static TkwBarQuickControl* Current();
  // Starts the shared 200 ms one-shot timer unless it runs: when it fires, the open window closes
  // if another bar window holds the mouse. The bar windows start it when their selection moves.
  static void StartTimer();
  static bool TimerRunning();

  TkwBarControl* Toolbar() const { return FToolbar; }
  TkwBarQuickSubItem* AddRemoveItem() const { return FSubItem; }
  // Shows the window beside the mark rectangle (screen), inside the monitor's work area.
  void ShowNearRect(const TRect& MarkRect);
  // Fills the "&Add or Remove Buttons" menu before it opens.
  void FillAddRemoveMenu(TObject* Sender);

  HBRUSH GetBackgroundBrush() override;
  bool IsQuickCustomizingMenu() const override { return true; }
  bool AdjoinsOwnerRect() override;
  void HideAll() override;

 protected:
  void CreateParams(TCreateParams& Params) override;
  void Dispatch(TMessage& Message) override;

  // protected messages
  void WMNCCalcSize(TMessage& Message);
  void WMNCHitTest(TMessage& Message);
  void WMNCPaint(TMessage& Message);
  void WMWindowPosChanged(TMessage& Message);

 private:
  TkwBarQuickControl(TkwBarManager* Manager, TkwBarControl* Toolbar, TkwBar* OwnBar);
  void ResetClick(TObject* Sender);
  void CloseFromOwner();

  TkwBar* FOwnBar;                            // owned
  TRect FMarkRect;
  TkwBarQuickSubItem* FSubItem = nullptr;     // temporary item of the library
  TkwBarControl* FToolbar;                    // not owned
  TkwBarQuickCustItem* FCheckItem = nullptr;  // owned
};

// Lets the tool bar windows open and close quick-customizing windows (RegisterBarItems).
void InstallQuickCustomizing(bool Install);
