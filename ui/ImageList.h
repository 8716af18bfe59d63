// This file implements the image list: TCustomImageList and TImageList over the common
// controls' image lists (images of one size, with masks), drawn normal, selected, focused or
// disabled, and TChangeLink, through which users of a list hear of its changes. The images added
// before anything needs the common controls' list are kept here and given to it when it is made,
// so that a program can fill its lists without loading the common controls at start-up; a list
// can also be given the work that fills it, done when its images are first needed.
#pragma once

#include "Graphics.h"

#include "WinApi.h"

#include <functional>
#include <vector>

#include "Component.h"

class TCustomImageList;

enum TDrawingStyle { dsFocus, dsSelected, dsNormal, dsTransparent };
VELBOR_ENUM(TDrawingStyle, "dsFocus", "dsSelected", "dsNormal", "dsTransparent")
enum TImageType { itImage, itMask };
VELBOR_ENUM(TImageType, "itImage", "itMask")

// Registered with a list (RegisterChanges); told of every change until it is unregistered or
// destroyed.
class TChangeLink : public TObject {
  VELBOR_DECLARE_CLASS(TChangeLink, TObject)
 public:
  TChangeLink() = default;
  ~TChangeLink() override;
  TCustomImageList* Sender = nullptr;
  TNotifyEvent OnChange;
  virtual void Change();
};

class TCustomImageList : public TComponent {
  VELBOR_DECLARE_CLASS(TCustomImageList, TComponent)
 public:
  explicit TCustomImageList(TComponent* AOwner);
  TCustomImageList(TComponent* AOwner, int AWidth, int AHeight);
  ~TCustomImageList() override;

  // Properties.
  // Makes the common controls' list (with the images kept so far) when it does not exist yet.
  HIMAGELIST Handle();
  // Takes ownership of Value; its image size becomes the list's.
  void SetHandle(HIMAGELIST Value);
  bool HandleAllocated() const { return FHandle != nullptr; }
  int Count();
  // Changing the size empties the list.
  int Width() const { return FWidth; }
  void SetWidth(int Value);
  int Height() const { return FHeight; }
  void SetHeight(int Value);
  int AllocBy() const { return FAllocBy; }
  void SetAllocBy(int Value) { FAllocBy = Value; }
  // clNone: drawn transparently; another colour fills the transparent pixels.
  TColor BkColor() const { return FBkColor; }
  void SetBkColor(TColor Value);
  // The colour dsFocus and dsSelected blend in; clDefault is the highlight colour.
  TColor BlendColor() const { return FBlendColor; }
  void SetBlendColor(TColor Value);
  TDrawingStyle DrawingStyle() const { return FDrawingStyle; }
  void SetDrawingStyle(TDrawingStyle Value);
  TImageType ImageType() const { return FImageType; }
  void SetImageType(TImageType Value);
  // Whether images carry masks; changing it empties the list.
  bool Masked() const { return FMasked; }
  void SetMasked(bool Value);
  bool ShareImages = false;

  // Operations. Images wider than Width are cut into several, left to right. The bitmaps stay
  // the caller's. Each returns the index of the (first) image added, -1 when the list refused.
  int Add(TBitmap* Image, TBitmap* Mask);
  int AddMasked(TBitmap* Image, TColor MaskColor);
  int AddIcon(TIcon* Image);
  void Replace(int Index, TBitmap* Image, TBitmap* Mask);
  void ReplaceMasked(int Index, TBitmap* NewImage, TColor MaskColor);
  void Delete(int Index);
  void Clear();
  void Move(int CurIndex, int NewIndex);
  // Fill adds the list's first images the first time anything counts, draws, reads or changes
  // them; emptying the list or changing its size before then drops it. A list nobody looks at
  // costs nothing to fill. Its changes are not told: the images were the list's all along.
  void SetDeferredImages(std::function<void()> Fill);
  // Whether a deferred fill is still to run.
  bool ImagesDeferred() const { return bool(FDeferredImages); }
  // With the list's DrawingStyle and ImageType; a disabled image is drawn embossed in the
  // button highlight and shadow colours.
  void Draw(TCanvas* Canvas, int X, int Y, int Index, bool Enabled = true);
  void Draw(TCanvas* Canvas, int X, int Y, int Index, TDrawingStyle ADrawingStyle, TImageType AImageType,
            bool Enabled = true);
  // The image on a bitmap of the list's size filled with BkColor (white for clNone).
  void GetBitmap(int Index, TBitmap* Image);
  void GetIcon(int Index, TIcon* Image);
  void Assign(TPersistent* Source) override;
  void RegisterChanges(TChangeLink* Value);
  void UnRegisterChanges(TChangeLink* Value);
  // Changes between BeginUpdate and EndUpdate are told once, at the end.
  void BeginUpdate();
  void EndUpdate();

  TNotifyEvent OnChange;

 protected:
  // Tells the change links, then OnChange.
  virtual void Change();
  virtual void DoDraw(int Index, TCanvas* Canvas, int X, int Y, UINT Style, bool Enabled);
  void DefineProperties(TFiler* Filer) override;

 private:
  struct TPendingImage;
  // Makes the list and gives it the pending images, in order.
  void CreateList();
  // Frees the list and drops the pending images.
  void FreeList();
  // Kept until the list is made; returns the index of its first image.
  int AddPending(TPendingImage Image, int Width);
  void CheckIndex(int Index);
  // Runs the deferred fill, once.
  void AddDeferredImages();
  // The image drawn on black (its transparent pixels black) and its mask drawn on white (black
  // where the image is opaque), both 24-bit bitmaps of the list's size.
  void ExtractImage(int Index, TBitmap& Image, TBitmap& Mask);
  void ReadBitmaps(TStream* Stream);
  void WriteBitmaps(TStream* Stream);

  HIMAGELIST FHandle = nullptr;
  int FWidth = 16;
  int FHeight = 16;
  int FAllocBy = 4;
  TColor FBkColor = clNone;
  TColor FBlendColor = clNone;
  TDrawingStyle FDrawingStyle = dsNormal;
  TImageType FImageType = itImage;
  bool FMasked = true;
  int FUpdateCount = 0;
  bool FChanged = false;
  std::vector<TChangeLink*> FLinks;
  // Images added before the list was made, and how many images they give.
  std::vector<TPendingImage> FPending;
  int FPendingCount = 0;
  std::function<void()> FDeferredImages;
};

class TImageList : public TCustomImageList {
  VELBOR_DECLARE_CLASS(TImageList, TCustomImageList)
 public:
  using TCustomImageList::TCustomImageList;
};
