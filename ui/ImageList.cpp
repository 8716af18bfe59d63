// This file implements TCustomImageList, TImageList and TChangeLink over the common controls'
// image lists, made when first needed.
#include "ImageList.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "Filer.h"
#include "Format.h"
#include "ScopeGuard.h"
#include "Streams.h"

namespace {

// Holds same-sized images in a native image list that is made as late as possible. Until then,
// added images wait as copies in FPending, with FPendingCount giving their number and so their
// indexes; CreateList makes the native list and replays them in order. A fill function can delay
// even that: it runs when the images are first counted, added to or needed. Operations that change
// or draw an image call CreateList first. Changes go through Change, which tells the registered
// links and then OnChange, or just notes the change during an update or while loading.
COLORREF ListColor(TColor Color) {
  if (Color == clNone) return CLR_NONE;
  if (Color == clDefault) return CLR_DEFAULT;
  return ColorToRGB(Color);
}

// A copy of the bitmap that no device context holds (the list selects what it is given).
TOwnedBitmap DetachedCopy(TBitmap* Source) {
  TBitmap copy;
  // The handle is released from the temporary, which would otherwise destroy it at the end of this
  // function; the returned owner frees it instead.
  copy.Assign(Source);
  return TOwnedBitmap(copy.ReleaseHandle());
}

// The monochrome mask of a list image: none for a missing or empty mask bitmap.
TOwnedBitmap MonochromeCopy(TBitmap* Mask) {
  if (!Mask || Mask->Empty()) return TOwnedBitmap();
  TBitmap mono;
  mono.Assign(Mask);
  mono.SetMonochrome(true);
  return TOwnedBitmap(mono.ReleaseHandle());
}

}  // namespace

// --- TChangeLink --------------------------------------------------------------------------------

VELBOR_IMPLEMENT_CLASS(TChangeLink)

TChangeLink::~TChangeLink() {
  // The list keeps plain pointers to its links, so one that goes away must take itself out first.
  if (Sender) Sender->UnRegisterChanges(this);
}

void TChangeLink::Change() {
  if (OnChange) OnChange(Sender);
}

// --- TCustomImageList ---------------------------------------------------------------------------

// An image given to the list before it was made: the copies the list would have been given, or
// a copy of the icon.
struct TCustomImageList::TPendingImage {
  // The kind tells which fields count: pkBitmap uses Image and Mask, pkMasked uses Image and
  // MaskColor, pkIcon uses Icon alone.
  enum TKind { pkBitmap, pkMasked, pkIcon };
  TKind Kind = pkBitmap;
  TOwnedBitmap Image;
  TOwnedBitmap Mask;
  COLORREF MaskColor = 0;
  HICON Icon = nullptr;
  TPendingImage() = default;
  // The icon is taken from Other, not copied: both destructors would otherwise destroy the same
  // handle when FPending grows or an image is passed on.
  TPendingImage(TPendingImage&& Other) noexcept
      : Kind(Other.Kind), Image(std::move(Other.Image)), Mask(std::move(Other.Mask)), MaskColor(Other.MaskColor),
        Icon(std::exchange(Other.Icon, nullptr)) {}
  TPendingImage& operator=(TPendingImage&&) = delete;
  ~TPendingImage() {
    if (Icon) ::DestroyIcon(Icon);
  }
};

VELBOR_IMPLEMENT_CLASS(TCustomImageList)
VELBOR_PUBLISHED(TCustomImageList,
  Prop("AllocBy", &Self::AllocBy, &Self::SetAllocBy).Default(4),
  Prop("BkColor", &Self::BkColor, &Self::SetBkColor).Default(clNone).Idents(ColorIdents),
  Prop("BlendColor", &Self::BlendColor, &Self::SetBlendColor).Default(clNone).Idents(ColorIdents),
  Prop("DrawingStyle", &Self::DrawingStyle, &Self::SetDrawingStyle).Default(dsNormal),
  Prop("Height", &Self::Height, &Self::SetHeight).Default(16),
  Prop("ImageType", &Self::ImageType, &Self::SetImageType).Default(itImage),
  Prop("Masked", &Self::Masked, &Self::SetMasked).Default(true),
  Prop("ShareImages", &Self::ShareImages).Default(false),
  Prop("Width", &Self::Width, &Self::SetWidth).Default(16),
  Prop("OnChange", &Self::OnChange))

VELBOR_IMPLEMENT_CLASS(TImageList)

TCustomImageList::TCustomImageList(TComponent* AOwner) : TComponent(AOwner) {}

TCustomImageList::TCustomImageList(TComponent* AOwner, int AWidth, int AHeight)
    : TComponent(AOwner), FWidth(AWidth), FHeight(AHeight) {}

TCustomImageList::~TCustomImageList() {
  // The links outlive the list and are not owned by it. Sender is cleared here directly because
  // UnRegisterChanges would erase from FLinks during the loop.
  for (TChangeLink* link : FLinks) link->Sender = nullptr;
  FLinks.clear();
  FreeList();
}

void TCustomImageList::CreateList() {
  if (FHandle) return;
  // Done before the native list is made, so that deferred images join the waiting ones and are
  // counted in the initial size.
  AddDeferredImages();
  // Makes room for all the waiting images at once: with FAllocBy at 4 and ten images waiting, the
  // list starts with 10 places.
  int initial = std::max(FAllocBy, FPendingCount);
  FHandle = ImageList_Create(FWidth, FHeight, ILC_COLOR24 | (FMasked ? ILC_MASK : 0), initial, FAllocBy);
  if (!FHandle) throw EInvalidOperation("Impossible de créer la liste d'images"_a);
  ImageList_SetBkColor(FHandle, ListColor(FBkColor));
  // Taken only after the list has been made, so a failure above loses no image. The native list
  // copies what it is given, and the originals are freed when this vector goes out of scope.
  std::vector<TPendingImage> pending = std::move(FPending);
  FPending.clear();
  FPendingCount = 0;
  for (TPendingImage& image : pending) {
    switch (image.Kind) {
      case TPendingImage::pkBitmap: ImageList_Add(FHandle, image.Image, image.Mask); break;
      case TPendingImage::pkMasked: ImageList_AddMasked(FHandle, image.Image, image.MaskColor); break;
      case TPendingImage::pkIcon: ImageList_AddIcon(FHandle, image.Icon); break;
    }
  }
}

// Returns to the empty state: the native list, the waiting images and a fill not yet run are all
// dropped. With ShareImages the handle is only forgotten, since others still use it.
void TCustomImageList::FreeList() {
  if (FHandle && !ShareImages) ImageList_Destroy(FHandle);
  FHandle = nullptr;
  FPending.clear();
  FPendingCount = 0;
  FDeferredImages = nullptr;
}

void TCustomImageList::SetDeferredImages(std::function<void()> Fill) { FDeferredImages = std::move(Fill); }

void TCustomImageList::AddDeferredImages() {
  if (!FDeferredImages) return;
  // Taken out first: the fill adds through the ordinary operations, which come back here.
  std::function<void()> fill = std::move(FDeferredImages);
  FDeferredImages = nullptr;
  // The fill stands for images that were notionally there already, so nobody is told of them: the
  // raised count holds back notifications, and FChanged gets its old value back. The guard does
  // this even if the fill throws.
  bool changed = FChanged;
  ++FUpdateCount;
  TScopeGuard untold([&] {
    --FUpdateCount;
    FChanged = changed;
  });
  fill();
}

// Returns the index of the first image added. A strip may hold several: 64 pixels wide with FWidth
// at 16 counts as 4, while an icon counts as 1.
int TCustomImageList::AddPending(TPendingImage Image, int Width) {
  int index = FPendingCount;
  FPendingCount += Image.Kind == TPendingImage::pkIcon ? 1 : Width / FWidth;
  FPending.push_back(std::move(Image));
  Change();
  return index;
}

// Asking for the handle makes the native list, so waiting images are in it when the caller gets
// it.
HIMAGELIST TCustomImageList::Handle() {
  CreateList();
  return FHandle;
}

void TCustomImageList::SetHandle(HIMAGELIST Value) {
  FreeList();
  FHandle = Value;
  if (FHandle) {
    // The image size follows the given list, as strip counts and drawing rely on FWidth and
    // FHeight.
    int cx = 0, cy = 0;
    ImageList_GetIconSize(FHandle, &cx, &cy);
    FWidth = cx;
    FHeight = cy;
  }
  Change();
}

// Answers from the waiting images when there is no native list, so counting does not create one.
int TCustomImageList::Count() {
  AddDeferredImages();
  return FHandle ? ImageList_GetImageCount(FHandle) : FPendingCount;
}

void TCustomImageList::SetWidth(int Value) {
  if (Value == FWidth) return;
  FWidth = Value;
  // A native list has one fixed image size, so changing it discards all the images. SetHeight and
  // SetMasked do the same.
  FreeList();
  Change();
}

void TCustomImageList::SetHeight(int Value) {
  if (Value == FHeight) return;
  FHeight = Value;
  FreeList();
  Change();
}

void TCustomImageList::SetMasked(bool Value) {
  if (Value == FMasked) return;
  FMasked = Value;
  FreeList();
  Change();
}

void TCustomImageList::SetBkColor(TColor Value) {
  if (Value == FBkColor) return;
  FBkColor = Value;
  // Without a native list the colour is only stored; CreateList applies it later.
  if (FHandle) ImageList_SetBkColor(FHandle, ListColor(Value));
  Change();
}

void TCustomImageList::SetBlendColor(TColor Value) {
  if (Value == FBlendColor) return;
  FBlendColor = Value;
  Change();
}

void TCustomImageList::SetDrawingStyle(TDrawingStyle Value) {
  if (Value == FDrawingStyle) return;
  FDrawingStyle = Value;
  Change();
}

void TCustomImageList::SetImageType(TImageType Value) {
  if (Value == FImageType) return;
  FImageType = Value;
  Change();
}

void TCustomImageList::CheckIndex(int Index) {
  int count = Count();
  if (Index < 0 || Index >= count) throw EInvalidOperation(Format("Indice d'image hors limites (%d)", {Index}));
}

// Returns the index of the first new image, or -1 for a missing or empty bitmap. Deferred images
// go in first, so that they keep the lower indexes.
int TCustomImageList::Add(TBitmap* Image, TBitmap* Mask) {
  AddDeferredImages();
  if (!Image || Image->Empty()) return -1;
  TOwnedBitmap image = DetachedCopy(Image);
  TOwnedBitmap mask = MonochromeCopy(Mask);
  // Narrower than an image: the list's own answer.
  if (!FHandle && Image->Width() >= FWidth) {
    TPendingImage pending;
    pending.Image = std::move(image);
    pending.Mask = std::move(mask);
    return AddPending(std::move(pending), Image->Width());
  }
  CreateList();
  int index = ImageList_Add(FHandle, image, mask);
  Change();
  return index;
}

int TCustomImageList::AddMasked(TBitmap* Image, TColor MaskColor) {
  AddDeferredImages();
  if (!Image || Image->Empty()) return -1;
  // The list changes the image it is given (transparent pixels become black): a copy.
  TOwnedBitmap image = DetachedCopy(Image);
  if (!FHandle && Image->Width() >= FWidth) {
    TPendingImage pending;
    // A list without masks has no use for the colour, so the image waits as a plain bitmap.
    pending.Kind = FMasked ? TPendingImage::pkMasked : TPendingImage::pkBitmap;
    pending.Image = std::move(image);
    pending.MaskColor = ColorToRGB(MaskColor);
    return AddPending(std::move(pending), Image->Width());
  }
  CreateList();
  int index = FMasked ? ImageList_AddMasked(FHandle, image, ColorToRGB(MaskColor)) : ImageList_Add(FHandle, image, nullptr);
  Change();
  return index;
}

int TCustomImageList::AddIcon(TIcon* Image) {
  AddDeferredImages();
  if (!Image || !Image->Handle()) return -1;
  if (!FHandle) {
    TPendingImage pending;
    pending.Kind = TPendingImage::pkIcon;
    pending.Icon = ::CopyIcon(Image->Handle());
    // If the icon cannot be copied, the code goes on to make the native list and add the original
    // directly.
    if (pending.Icon) return AddPending(std::move(pending), FWidth);
  }
  CreateList();
  int index = ImageList_AddIcon(FHandle, Image->Handle());
  Change();
  return index;
}

// An index out of range, or a refusal by the native list, raises an exception before anyone is
// told of a change. Waiting images are put into the native list first, since only there can one be
// replaced.
void TCustomImageList::Replace(int Index, TBitmap* Image, TBitmap* Mask) {
  CheckIndex(Index);
  CreateList();
  TOwnedBitmap image = DetachedCopy(Image);
  TOwnedBitmap mask = MonochromeCopy(Mask);
  if (!ImageList_Replace(FHandle, Index, image, mask)) throw EInvalidOperation("Impossible de remplacer l'image"_a);
  Change();
}

// The common controls have no masked replacement: the colour's mask is made here.
void TCustomImageList::ReplaceMasked(int Index, TBitmap* NewImage, TColor MaskColor) {
  CheckIndex(Index);
  CreateList();
  TBitmap image;
  image.Assign(NewImage);
  // The mask comes first because it is read from the bitmap that the next line takes away from
  // image.
  TOwnedBitmap mask(image.CreateMaskHandle(MaskColor));
  TOwnedBitmap bits(image.ReleaseHandle());
  if (!ImageList_Replace(FHandle, Index, bits, mask)) throw EInvalidOperation("Impossible de remplacer l'image"_a);
  Change();
}

// The images after Index move down by one place.
void TCustomImageList::Delete(int Index) {
  CheckIndex(Index);
  CreateList();
  ImageList_Remove(FHandle, Index);
  Change();
}

// Unlike FreeList, this keeps an existing native list and its handle, only emptied; -1 removes all
// its images. A fill not yet run is dropped without running.
void TCustomImageList::Clear() {
  FDeferredImages = nullptr;
  if (FHandle) ImageList_Remove(FHandle, -1);
  FPending.clear();
  FPendingCount = 0;
  Change();
}

// Gives the image on black and its mask as white where transparent and black where opaque, both in
// 24 bits so that DoDraw can walk their rows byte by byte. Index must be valid: the callers check
// it.
void TCustomImageList::ExtractImage(int Index, TBitmap& Image, TBitmap& Mask) {
  CreateList();
  Image.SetPixelFormat(pf24bit);
  Image.SetSize(FWidth, FHeight);
  ::PatBlt(Image.Canvas()->Handle(), 0, 0, FWidth, FHeight, BLACKNESS);
  ImageList_DrawEx(FHandle, Index, Image.Canvas()->Handle(), 0, 0, 0, 0, CLR_NONE, CLR_NONE, ILD_NORMAL);
  Mask.SetPixelFormat(pf24bit);
  Mask.SetSize(FWidth, FHeight);
  ::PatBlt(Mask.Canvas()->Handle(), 0, 0, FWidth, FHeight, WHITENESS);
  ImageList_DrawEx(FHandle, Index, Mask.Canvas()->Handle(), 0, 0, 0, 0, CLR_NONE, CLR_NONE, ILD_MASK);
}

// The images between the two places shift by one, as in a list. Each is taken out and put back
// (the list's own swap is not reliable within one list).
void TCustomImageList::Move(int CurIndex, int NewIndex) {
  if (CurIndex == NewIndex) return;
  CheckIndex(CurIndex);
  CheckIndex(NewIndex);
  int low = std::min(CurIndex, NewIndex), high = std::max(CurIndex, NewIndex);
  std::vector<std::unique_ptr<TBitmap>> images, masks;
  for (int i = low; i <= high; ++i) {
    images.push_back(std::make_unique<TBitmap>());
    masks.push_back(std::make_unique<TBitmap>());
    ExtractImage(i, *images.back(), *masks.back());
  }
  // With A B C D, moving 0 to 2 rotates A B C to the left and gives B C A D; moving 2 to 0 rotates
  // it to the right and gives C A B D. Images outside the two places are not touched.
  if (CurIndex < NewIndex) {
    std::rotate(images.begin(), images.begin() + 1, images.end());
    std::rotate(masks.begin(), masks.begin() + 1, masks.end());
  } else {
    std::rotate(images.rbegin(), images.rbegin() + 1, images.rend());
    std::rotate(masks.rbegin(), masks.rbegin() + 1, masks.rend());
  }
  for (int i = low; i <= high; ++i) {
    TOwnedBitmap image = DetachedCopy(images[std::size_t(i - low)].get());
    // White marks the transparent pixels in the extracted mask, so white is the colour turned into
    // the new mask.
    TOwnedBitmap mask(masks[std::size_t(i - low)]->CreateMaskHandle(clWhite));
    ImageList_Replace(FHandle, i, image, mask);
  }
  Change();
}

void TCustomImageList::Draw(TCanvas* Canvas, int X, int Y, int Index, bool Enabled) {
  Draw(Canvas, X, Y, Index, FDrawingStyle, FImageType, Enabled);
}

void TCustomImageList::Draw(TCanvas* Canvas, int X, int Y, int Index, TDrawingStyle ADrawingStyle,
                            TImageType AImageType, bool Enabled) {
  // A bad index draws nothing here, whereas CheckIndex would throw: painting goes on without the
  // image.
  if (Index < 0 || Index >= Count()) return;
  CreateList();
  // Indexed by the drawing style's value, so the order must match that of the enumeration.
  static const UINT Styles[] = {ILD_FOCUS, ILD_SELECTED, ILD_NORMAL, ILD_TRANSPARENT};
  UINT style = Styles[ADrawingStyle];
  if (AImageType == itMask) style |= ILD_MASK;
  DoDraw(Index, Canvas, X, Y, style, Enabled);
}

void TCustomImageList::DoDraw(int Index, TCanvas* Canvas, int X, int Y, UINT Style, bool Enabled) {
  HDC dc = Canvas->Handle();
  if (Enabled && (Style & (ILD_FOCUS | ILD_SELECTED)) && !(Style & ILD_MASK)) {
    // Blended here: the common controls do not blend the images of masked lists. The opaque
    // pixels move a quarter (focus) or half (selected) of the way to the blend colour.
    TBitmap image, mask;
    ExtractImage(Index, image, mask);
    // With no blend colour of its own, the list uses the system highlight colour.
    COLORREF blend = ColorToRGB(FBlendColor == clNone || FBlendColor == clDefault ? clHighlight : FBlendColor);
    int percent = (Style & ILD_SELECTED) ? 50 : 25;
    // The channels are in blue, green, red order, as the bytes of a 24-bit row are.
    const int target[3] = {GetBValue(blend), GetGValue(blend), GetRValue(blend)};
    for (int y = 0; y < FHeight; ++y) {
      auto* row = static_cast<std::uint8_t*>(image.ScanLine(y));
      const auto* m = static_cast<const std::uint8_t*>(mask.ScanLine(y));
      for (int x = 0; x < FWidth; ++x) {
        if (m[3 * x] != 0) continue;  // transparent
        // A channel of 200 with a target of 100 becomes 150 when selected and 175 with the focus.
        for (int c = 0; c < 3; ++c) row[3 * x + c] = std::uint8_t((row[3 * x + c] * (100 - percent) + target[c] * percent) / 100);
      }
    }
    TRect r = Bounds(X, Y, FWidth, FHeight);
    // The masked copy below leaves transparent pixels alone, so a background colour must be
    // painted beforehand.
    if (FBkColor != clNone) {
      TOwnedBrush bk(::CreateSolidBrush(ColorToRGB(FBkColor)));
      ::FillRect(dc, AsRECT(r), bk);
    }
    TOwnedBitmap monoMask(mask.CreateMaskHandle(clWhite));
    GraphicsDetail::MaskedStretch(dc, r, image.Canvas()->Handle(), TRect(0, 0, FWidth, FHeight), monoMask);
    return;
  }
  if (Enabled) {
    ImageList_DrawEx(FHandle, Index, dc, X, Y, 0, 0, ListColor(FBkColor), CLR_NONE, Style);
    return;
  }
  // Disabled: the image's shape (every pixel that is not white once masked onto white) is
  // painted in the button highlight colour one pixel down and right, then in the shadow colour.
  // A device bitmap: the blits below expand it through the text and background colours, which
  // a monochrome DIB's own colour table would override.
  TOwnedBitmap shape(::CreateBitmap(FWidth, FHeight, 1, 1, nullptr));
  TOwnedDC shapeDC = TOwnedDC::Compatible();
  TSelectedObject shapeSelected(shapeDC, shape);
  ::PatBlt(shapeDC, 0, 0, FWidth, FHeight, WHITENESS);
  ImageList_DrawEx(FHandle, Index, shapeDC, 0, 0, 0, 0, CLR_NONE, CLR_NONE, ILD_NORMAL);
  // DSPDxax: where the source is black the brush is painted, elsewhere the destination stays.
  const DWORD DSPDxax = 0x00E20746;
  // A monochrome source's 0 bits take the text colour and its 1 bits the background colour. White
  // and black here turn the shape's pixels to all ones and its surroundings to zeros, which is
  // what the raster operation tests. The old colours are put back after the loop.
  COLORREF oldText = ::SetTextColor(dc, RGB(255, 255, 255));
  COLORREF oldBk = ::SetBkColor(dc, RGB(0, 0, 0));
  // The order matters: the shadow is painted second and covers the highlight, which remains
  // visible only along the lower right edges.
  for (auto [colour, offset] : {std::pair{clBtnHighlight, 1}, std::pair{clBtnShadow, 0}}) {
    TOwnedBrush brush(::CreateSolidBrush(ColorToRGB(colour)));
    TSelectedObject selected(dc, brush);
    ::BitBlt(dc, X + offset, Y + offset, FWidth, FHeight, shapeDC, 0, 0, DSPDxax);
  }
  ::SetBkColor(dc, oldBk);
  ::SetTextColor(dc, oldText);
}

void TCustomImageList::GetBitmap(int Index, TBitmap* Image) {
  CheckIndex(Index);
  CreateList();
  Image->SetSize(FWidth, FHeight);
  // Transparent pixels show the list's background colour, or white if it has none.
  Image->Canvas()->Brush()->SetColor(FBkColor == clNone ? clWhite : FBkColor);
  Image->Canvas()->FillRect(TRect(0, 0, FWidth, FHeight));
  ImageList_Draw(FHandle, Index, Image->Canvas()->Handle(), 0, 0, ILD_NORMAL);
  Image->Modified = true;
}

void TCustomImageList::GetIcon(int Index, TIcon* Image) {
  CheckIndex(Index);
  CreateList();
  // The native list makes a new icon, and SetHandle gives it to Image, which destroys it later.
  Image->SetHandle(ImageList_GetIcon(FHandle, Index, ILD_NORMAL));
}

void TCustomImageList::Assign(TPersistent* Source) {
  if (auto* list = dynamic_cast<TCustomImageList*>(Source)) {
    FreeList();
    FWidth = list->FWidth;
    FHeight = list->FHeight;
    FAllocBy = list->FAllocBy;
    FBkColor = list->FBkColor;
    FBlendColor = list->FBlendColor;
    FDrawingStyle = list->FDrawingStyle;
    FImageType = list->FImageType;
    FMasked = list->FMasked;
    // The images are duplicated, so the two lists then change independently. Asking the source for
    // its handle makes its native list if it was still waiting; an empty source leaves this list
    // without one.
    if (list->Count() > 0) FHandle = ImageList_Duplicate(list->Handle());
    Change();
    return;
  }
  inherited::Assign(Source);
}

// A link belongs to one list at a time: registering it here takes it off its former list.
// Registering it twice has no effect, so it is not told twice.
void TCustomImageList::RegisterChanges(TChangeLink* Value) {
  if (!Value || std::find(FLinks.begin(), FLinks.end(), Value) != FLinks.end()) return;
  if (Value->Sender && Value->Sender != this) Value->Sender->UnRegisterChanges(Value);
  Value->Sender = this;
  FLinks.push_back(Value);
}

void TCustomImageList::UnRegisterChanges(TChangeLink* Value) {
  auto it = std::find(FLinks.begin(), FLinks.end(), Value);
  if (it == FLinks.end()) return;
  FLinks.erase(it);
  Value->Sender = nullptr;
}

void TCustomImageList::BeginUpdate() { ++FUpdateCount; }

void TCustomImageList::EndUpdate() {
  // Only the outermost EndUpdate reports, and only if something changed: five additions inside an
  // update give one notification. An EndUpdate without its BeginUpdate is ignored.
  if (FUpdateCount > 0 && --FUpdateCount == 0 && FChanged) {
    FChanged = false;
    Change();
  }
}

void TCustomImageList::Change() {
  if (FUpdateCount > 0 || ComponentState().Contains(csLoading)) {
    FChanged = true;
    return;
  }
  // A link may unregister itself while being told: walk a copy.
  std::vector<TChangeLink*> links = FLinks;
  // Each link is looked up again before it is told, since the handler of an earlier one may have
  // unregistered or destroyed it.
  for (TChangeLink* link : links)
    if (std::find(FLinks.begin(), FLinks.end(), link) != FLinks.end()) link->Change();
  if (OnChange) OnChange(this);
}

void TCustomImageList::DefineProperties(TFiler* Filer) {
  inherited::DefineProperties(Filer);
  // The images are stored only if there are some; Count runs a waiting fill first, so deferred
  // images are saved too.
  Filer->DefineBinaryProperty("Bitmap", TStreamProc(this, &TCustomImageList::ReadBitmaps),
                              TStreamProc(this, &TCustomImageList::WriteBitmaps), Count() > 0);
}

// The images as two strips, each a 4-byte size and a BMP file: the images side by side (the
// transparent pixels black), then their mask (white where transparent).
void TCustomImageList::WriteBitmaps(TStream* Stream) {
  int count = Count();
  if (count > 0) CreateList();
  TBitmap images, masks;
  images.SetPixelFormat(pf24bit);
  images.SetSize(FWidth * count, FHeight);
  masks.SetPixelFormat(pf1bit);
  masks.SetSize(FWidth * count, FHeight);
  HDC imageDC = images.Canvas()->Handle();
  HDC maskDC = masks.Canvas()->Handle();
  ::PatBlt(imageDC, 0, 0, FWidth * count, FHeight, BLACKNESS);
  for (int i = 0; i < count; ++i) {
    ImageList_DrawEx(FHandle, i, imageDC, i * FWidth, 0, 0, 0, CLR_NONE, CLR_NONE, ILD_NORMAL);
    ImageList_DrawEx(FHandle, i, maskDC, i * FWidth, 0, 0, 0, CLR_NONE, CLR_NONE, ILD_MASK);
  }
  for (TBitmap* strip : {&images, &masks}) {
    TMemoryStream file;
    strip->SaveToStream(&file);
    // The size lets the reader cut out each file exactly and find the start of the next.
    std::uint32_t size = std::uint32_t(file.Size());
    Stream->WriteBuffer(&size, 4);
    Stream->WriteBuffer(file.Memory(), size);
  }
}

void TCustomImageList::ReadBitmaps(TStream* Stream) {
  TBitmap strips[2];
  for (TBitmap& strip : strips) {
    std::uint32_t size = 0;
    Stream->ReadBuffer(&size, 4);
    TMemoryStream file;
    file.CopyFrom(Stream, size);
    file.SetPosition(0);
    strip.LoadFromStream(&file);
  }
  // The old images go only after both strips have been read, so a failed read leaves the list as
  // it was.
  FreeList();
  TPendingImage pending;
  pending.Image = DetachedCopy(&strips[0]);
  // The mask strip is read even when it is not used, to move the stream past it. FMasked must have
  // its final value by now.
  if (FMasked) pending.Mask = DetachedCopy(&strips[1]);
  // The strip's width gives the number of images: 64 pixels with FWidth at 16 makes 4. They wait
  // as one entry until the native list is needed.
  AddPending(std::move(pending), strips[0].Width());
}
