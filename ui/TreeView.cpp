// This file implements TCustomTreeView/TTreeView over SysTreeView32, with TTreeNodes and
// TTreeNode. The nodes are objects of their own, mirrored into the native items while the window
// exists, so that a tree can be filled before it has a parent and keeps its nodes (and their
// expanded state) when the window is re-created.
#include "ComCtrls.h"

#include <algorithm>
#include <cstring>

#include "Filer.h"
#include "Format.h"
#include "ScopeGuard.h"
#include "TextOrder.h"

// --- TTreeNode ------------------------------------------------------------------------------

VELBOR_IMPLEMENT_ABSTRACT_CLASS(TTreeNode)

TTreeNode::TTreeNode(TTreeNodes* Owner) : FOwner(Owner) {}

// Frees the subtree and nothing else: the node is not taken out of its parent's list and its
// native item is not deleted. A single node must therefore go through TTreeNodes::Delete, which
// does both first.
TTreeNode::~TTreeNode() {
  for (TTreeNode* child : FChildren) {
    child->FParent = nullptr;
    delete child;
  }
}

TCustomTreeView* TTreeNode::TreeView() const { return FOwner ? FOwner->Owner() : nullptr; }

void TTreeNode::UpdateNativeItem(TVITEMA Item) {
  // Without a native item the change stays in the node's fields, and CreateNativeItem hands them
  // to the window when it is made.
  if (!FItemId) return;
  Item.hItem = FItemId;
  TreeView()->Send(TVM_SETITEMA, 0, LPARAM(&Item));
}

void TTreeNode::SetText(const String& Value) {
  FText = Value;
  TVITEMA item{};
  item.mask = TVIF_TEXT;
  item.pszText = FText.data();
  UpdateNativeItem(item);
  // A new text may change the node's place, so its siblings are sorted again when the sort type
  // asks for it.
  TreeView()->KeepSorted(FParent);
}

TTreeNode* TTreeNode::Item(int Index) const {
  if (Index < 0 || Index >= Count()) throw EListError(Format("Indice de liste hors limites (%d)", {Index}));
  return FChildren[std::size_t(Index)];
}

void TTreeNode::SetHasChildren(bool Value) {
  FHasChildren = Value;
  TVITEMA item{};
  item.mask = TVIF_CHILDREN;
  item.cChildren = HasChildren() ? 1 : 0;
  UpdateNativeItem(item);
}

void TTreeNode::SetExpanded(bool Value) {
  if (FExpanded == Value) return;
  TCustomTreeView* tree = TreeView();
  if (Value) {
    // A node without children, or one refused by OnExpanding, keeps its state and raises no
    // OnExpanded.
    if (!HasChildren() || !tree->CanExpand(this)) return;
    // The field is set before the message goes out, so that a TVN_ITEMEXPANDED sent in answer
    // finds it up to date in CNNotify and OnExpanded is raised once, by the call below. Without a
    // window the field alone keeps the state until CreateNativeItem replays it.
    FExpanded = true;
    if (FItemId) tree->Send(TVM_EXPAND, TVE_EXPAND, LPARAM(FItemId));
    tree->Expand(this);
  } else {
    if (!tree->CanCollapse(this)) return;
    FExpanded = false;
    if (FItemId) tree->Send(TVM_EXPAND, TVE_COLLAPSE, LPARAM(FItemId));
    tree->Collapse(this);
  }
}

bool TTreeNode::Selected() const { return TreeView()->Selected() == this; }

// Passing false clears the selection if this node holds it; a selection on another node is left
// alone.
void TTreeNode::SetSelected(bool Value) {
  if (Value) TreeView()->SetSelected(const_cast<TTreeNode*>(this));
  else if (Selected()) TreeView()->SetSelected(nullptr);
}

// The place is found by a linear search among the siblings, so it costs more the longer the list
// is.
int TTreeNode::Index() const {
  const auto& siblings = FParent ? FParent->FChildren : FOwner->FRoots;
  return int(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

int TTreeNode::Level() const {
  int level = 0;
  for (TTreeNode* p = FParent; p; p = p->FParent) ++level;
  return level;
}

int TTreeNode::AbsoluteIndex() const {
  // Counts the nodes before this one in the order of GetNext, walking the tree from its start each
  // time.
  int index = 0;
  for (TTreeNode* n = FOwner->GetFirstNode(); n && n != this; n = n->GetNext()) ++index;
  return index;
}

// The window asks for the pictures each time it draws the node (TVN_GETDISPINFO), so that
// OnGetImageIndex can choose them; setting the item again redraws it.
void TTreeNode::SetImageIndex(int Value) {
  // Unchanged stays quiet: OnGetImageIndex may set it while the node is drawn.
  if (FImageIndex == Value) return;
  FImageIndex = Value;
  TVITEMA item{};
  item.mask = TVIF_IMAGE;
  item.iImage = I_IMAGECALLBACK;
  UpdateNativeItem(item);
}

void TTreeNode::SetSelectedIndex(int Value) {
  if (FSelectedIndex == Value) return;
  FSelectedIndex = Value;
  TVITEMA item{};
  item.mask = TVIF_SELECTEDIMAGE;
  item.iSelectedImage = I_IMAGECALLBACK;
  UpdateNativeItem(item);
}

// The macro shifts the index into bits 12 to 15 of the item's state, so index 2 gives 0x2000. Zero
// in those bits means no state picture, which is why both 0 and -1 map to 0.
static UINT StateImageMask(int StateIndex) { return StateIndex > 0 ? INDEXTOSTATEIMAGEMASK(StateIndex) : 0; }

void TTreeNode::SetStateIndex(int Value) {
  // Every negative value is stored as -1, so that setting -5 after -1 counts as no change and the
  // stored nodes compare equal.
  if (Value < 0) Value = -1;
  if (FStateIndex == Value) return;
  FStateIndex = Value;
  TVITEMA item{};
  item.mask = TVIF_STATE;
  item.stateMask = TVIS_STATEIMAGEMASK;
  item.state = StateImageMask(FStateIndex);
  UpdateNativeItem(item);
}

// Tells whether all ancestors are expanded, not whether the node is scrolled into view. A root
// node has no ancestors and always passes.
bool TTreeNode::IsVisible() const {
  for (TTreeNode* p = FParent; p; p = p->FParent) {
    if (!p->FExpanded) return false;
  }
  return true;
}

TTreeNode* TTreeNode::GetNextSibling() const {
  const auto& siblings = FParent ? FParent->FChildren : FOwner->FRoots;
  auto it = std::find(siblings.begin(), siblings.end(), this);
  return it == siblings.end() || it + 1 == siblings.end() ? nullptr : *(it + 1);
}

TTreeNode* TTreeNode::GetPrevSibling() const {
  const auto& siblings = FParent ? FParent->FChildren : FOwner->FRoots;
  auto it = std::find(siblings.begin(), siblings.end(), this);
  return it == siblings.begin() || it == siblings.end() ? nullptr : *(it - 1);
}

// Walks the tree in depth-first order, collapsed nodes included: first child, else next sibling,
// else the next sibling of the nearest ancestor that has one. With A holding B and C, and a second
// root D, the order is A, B, C, D; from C the loop climbs to A and finds D.
TTreeNode* TTreeNode::GetNext() const {
  if (!FChildren.empty()) return FChildren.front();
  for (const TTreeNode* n = this; n; n = n->FParent) {
    if (TTreeNode* next = n->GetNextSibling()) return next;
  }
  return nullptr;
}

// The reverse of GetNext: the deepest last descendant of the previous sibling, or the parent when
// there is no previous sibling. The first root gives null.
TTreeNode* TTreeNode::GetPrev() const {
  TTreeNode* prev = GetPrevSibling();
  if (!prev) return FParent;
  while (!prev->FChildren.empty()) prev = prev->FChildren.back();
  return prev;
}

// True for an ancestor at any depth, not just the direct parent. The node itself and null give
// false.
bool TTreeNode::HasAsParent(const TTreeNode* Value) const {
  for (TTreeNode* p = FParent; p; p = p->FParent) {
    if (p == Value) return true;
  }
  return false;
}

void TTreeNode::Expand(bool Recurse) {
  SetExpanded(true);
  if (Recurse) {
    // The loop runs over a copy of the list, because the expand events may add nodes and a change
    // to FChildren would invalidate its iterators. Nodes added meanwhile are not visited.
    for (TTreeNode* child : std::vector<TTreeNode*>(FChildren)) child->Expand(true);
  }
}

void TTreeNode::Collapse(bool Recurse) {
  SetExpanded(false);
  if (Recurse) {
    for (TTreeNode* child : std::vector<TTreeNode*>(FChildren)) child->Collapse(true);
  }
}

void TTreeNode::MakeVisible() {
  // Each ancestor goes through SetExpanded, so OnExpanding is asked and may refuse one of them.
  for (TTreeNode* p = FParent; p; p = p->FParent) p->SetExpanded(true);
  if (FItemId) TreeView()->Send(TVM_ENSUREVISIBLE, 0, LPARAM(FItemId));
}

void TTreeNode::Delete() { FOwner->Delete(this); }

void TTreeNode::DeleteChildren() {
  while (!FChildren.empty()) FOwner->Delete(FChildren.back());
}

TRect TTreeNode::DisplayRect(bool TextOnly) const {
  RECT r{};
  // A node without a native item has no place on screen and gives an empty rectangle.
  if (!FItemId) return r;
  std::memcpy(&r, &FItemId, sizeof FItemId);  // the item goes in, the rectangle comes out
  if (!TreeView()->Send(TVM_GETITEMRECT, TextOnly, LPARAM(&r))) return TRect();
  return r;
}

// Copies the node's own values, not its children; TTreeNodes::Assign walks the tree and calls this
// for each node.
void TTreeNode::Assign(TPersistent* Source) {
  if (auto* n = dynamic_cast<TTreeNode*>(Source)) {
    SetText(n->FText);
    Data = n->Data;
    SetImageIndex(n->FImageIndex);
    SetSelectedIndex(n->FSelectedIndex);
    SetStateIndex(n->FStateIndex);
    FHasChildren = n->FHasChildren;
    return;
  }
  TPersistent::Assign(Source);
}

void TTreeNode::CreateNativeItem(HTREEITEM InsertAfter) {
  TCustomTreeView* tree = TreeView();
  TVINSERTSTRUCTA ins{};
  // The parent must have its native item before its children get theirs, which the recursion from
  // the top down ensures.
  ins.hParent = FParent ? FParent->FItemId : TVI_ROOT;
  ins.hInsertAfter = InsertAfter;
  ins.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_CHILDREN | TVIF_STATE;
  ins.item.pszText = FText.data();
  // The item carries a pointer to its node. NodeFromItem and the notifications in CNNotify find
  // the node through it, so the node must outlive the item.
  ins.item.lParam = LPARAM(this);
  ins.item.iImage = I_IMAGECALLBACK;
  ins.item.iSelectedImage = I_IMAGECALLBACK;
  ins.item.stateMask = TVIS_STATEIMAGEMASK;
  ins.item.state = StateImageMask(FStateIndex);
  ins.item.cChildren = HasChildren() ? 1 : 0;
  FItemId = reinterpret_cast<HTREEITEM>(tree->Send(TVM_INSERTITEMA, 0, LPARAM(&ins)));
  if (!FItemId) throw EOutOfResources(Format("Impossible d'insérer le nœud '%s'"_a, {FText}));
  // Children are appended in model order, and the expansion comes after them because the control
  // does not expand an item that has no children yet.
  for (TTreeNode* child : FChildren) child->CreateNativeItem(TVI_LAST);
  if (FExpanded) tree->Send(TVM_EXPAND, TVE_EXPAND, LPARAM(FItemId));
}

// Used when the whole window goes away, so the items are not deleted one by one. Clearing the
// handles stops later changes to the nodes from reaching items that no longer exist.
void TTreeNode::ForgetNativeItems() {
  FItemId = nullptr;
  for (TTreeNode* child : FChildren) child->ForgetNativeItems();
}

// --- TTreeNodes -----------------------------------------------------------------------------

VELBOR_IMPLEMENT_ABSTRACT_CLASS(TTreeNodes)

TTreeNodes::TTreeNodes(TCustomTreeView* Owner) : FOwner(Owner) {}

TTreeNodes::~TTreeNodes() {
  // Each root frees its own subtree. No native item is deleted and no OnDeletion is raised on this
  // path.
  for (TTreeNode* n : FRoots) delete n;
}

// Nothing caches the number: the whole tree is walked at each call. Item likewise walks from the
// first node, so a loop over Item(i) takes quadratic time; following GetNext is cheaper.
int TTreeNodes::Count() const {
  int count = 0;
  for (TTreeNode* n = GetFirstNode(); n; n = n->GetNext()) ++count;
  return count;
}

TTreeNode* TTreeNodes::Item(int Index) const {
  TTreeNode* n = GetFirstNode();
  for (int i = 0; n && i < Index; ++i) n = n->GetNext();
  if (Index < 0 || !n) throw EListError(Format("Indice de liste hors limites (%d)", {Index}));
  return n;
}

// All the Add and Insert methods end here. The node is linked into the model first, then mirrored
// into the window if there is one, then sorted, so with a sorted tree the position asked for may
// not be the final one.
TTreeNode* TTreeNodes::InsertNode(TTreeNode* Parent, int Position, const String& S, void* Ptr) {
  auto& siblings = Siblings(Parent);
  // A position outside the list is moved to the nearest end: with three siblings, 9 becomes 3 and
  // -1 becomes 0.
  Position = std::clamp(Position, 0, int(siblings.size()));
  auto* node = new TTreeNode(this);
  node->FParent = Parent;
  node->FText = S;
  node->Data = Ptr;
  siblings.insert(siblings.begin() + Position, node);
  if (FOwner->HandleAllocated()) {
    // The control places an item after another one, so position 2 means after the item of sibling
    // 1, and position 0 needs TVI_FIRST.
    HTREEITEM after = Position == 0 ? TVI_FIRST : siblings[std::size_t(Position - 1)]->FItemId;
    try {
      node->CreateNativeItem(after);
    } catch (...) {
      // The node is unlinked before it is deleted, so a failed insertion leaves the list as it was
      // and no dangling pointer in it.
      siblings.erase(siblings.begin() + Position);
      delete node;
      throw;
    }
    // The parent shows its button now.
    if (Parent && Parent->FItemId && siblings.size() == 1) Parent->SetHasChildren(Parent->FHasChildren);
  }
  FOwner->KeepSorted(Parent);
  return node;
}

TTreeNode* TTreeNodes::Add(TTreeNode* Sibling, const String& S) { return AddObject(Sibling, S, nullptr); }

// Sibling just tells which parent to use: the new node goes to the end of that level, not next to
// Sibling. A null Sibling adds a root.
TTreeNode* TTreeNodes::AddObject(TTreeNode* Sibling, const String& S, void* Ptr) {
  TTreeNode* parent = Sibling ? Sibling->Parent() : nullptr;
  return InsertNode(parent, int(Siblings(parent).size()), S, Ptr);
}

TTreeNode* TTreeNodes::AddFirst(TTreeNode* Sibling, const String& S) {
  return InsertNode(Sibling ? Sibling->Parent() : nullptr, 0, S, nullptr);
}

TTreeNode* TTreeNodes::AddChild(TTreeNode* Parent, const String& S) { return AddChildObject(Parent, S, nullptr); }

TTreeNode* TTreeNodes::AddChildObject(TTreeNode* Parent, const String& S, void* Ptr) {
  return InsertNode(Parent, int(Siblings(Parent).size()), S, Ptr);
}

TTreeNode* TTreeNodes::AddChildFirst(TTreeNode* Parent, const String& S) { return InsertNode(Parent, 0, S, nullptr); }

TTreeNode* TTreeNodes::Insert(TTreeNode* Sibling, const String& S) {
  if (!Sibling) return Add(nullptr, S);
  // The new node takes the place of Sibling, which moves down by one. A null Sibling falls back to
  // adding a last root.
  return InsertNode(Sibling->Parent(), Sibling->Index(), S, nullptr);
}

void TTreeNodes::Delete(TTreeNode* Node) {
  if (!Node) return;
  // Children go first, each announced to OnDeletion.
  while (!Node->FChildren.empty()) Delete(Node->FChildren.back());
  // OnDeletion is raised while the node is still linked, so a handler can read its text, parent
  // and Data. Its children are gone by then.
  FOwner->Delete(Node);
  // Without a window the selection is kept as a plain pointer, which must not outlive its node.
  if (FOwner->FSavedSelected == Node) FOwner->FSavedSelected = nullptr;
  auto& siblings = Siblings(Node->FParent);
  siblings.erase(std::remove(siblings.begin(), siblings.end(), Node), siblings.end());
  if (Node->FItemId) {
    HTREEITEM item = Node->FItemId;
    // The handle is cleared before the message, so that a handler run by a notification meanwhile
    // cannot send updates to an item being deleted. The node itself is freed after the message,
    // because those notifications may still carry its pointer.
    Node->FItemId = nullptr;
    FOwner->Send(TVM_DELETEITEM, 0, LPARAM(item));
  }
  delete Node;
}

void TTreeNodes::Clear() {
  BeginUpdate();
  while (!FRoots.empty()) Delete(FRoots.back());
  EndUpdate();
}

void TTreeNodes::BeginUpdate() {
  // Calls nest, and the outermost one alone turns redrawing off. Each BeginUpdate needs its
  // EndUpdate; until the count is back to zero, KeepSorted does nothing either.
  if (FUpdateCount++ == 0 && FOwner->HandleAllocated()) FOwner->Send(WM_SETREDRAW, FALSE);
}

void TTreeNodes::EndUpdate() {
  // Inner calls return here. In Assign, for instance, the count goes to 1, Clear takes it to 2 and
  // back to 1, and sorting and redrawing wait for the last EndUpdate.
  if (--FUpdateCount != 0) return;
  // Nodes added or renamed meanwhile are put in order once, here.
  FOwner->KeepSorted(nullptr, true);
  if (FOwner->HandleAllocated()) {
    FOwner->Send(WM_SETREDRAW, TRUE);
    FOwner->Invalidate();
  }
}

void TTreeNodes::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TTreeNodes*>(Source);
  if (!source) {
    TPersistent::Assign(Source);
    return;
  }
  BeginUpdate();
  Clear();
  struct Copier {
    TTreeNodes* Target;
    void Copy(TTreeNode* From, TTreeNode* ToParent) {
      // Each node is added under the copy of its parent before its own children are copied, so the
      // order and depth of the source are kept.
      TTreeNode* to = Target->AddChildObject(ToParent, From->Text(), From->Data);
      to->Assign(From);
      for (int i = 0; i < From->Count(); ++i) Copy(From->Item(i), to);
    }
  } copier{this};
  for (TTreeNode* root : source->FRoots) copier.Copy(root, nullptr);
  EndUpdate();
}

namespace {
// What is streamed of a node, in the order that ReadNodes and WriteNodes use; a field added here
// must be added to both. Data, the expanded state and FHasChildren are not part of it.
struct TNodeRecord {
  int Level;
  String Text;
  int ImageIndex, SelectedIndex, StateIndex;
  bool operator==(const TNodeRecord&) const = default;
};

std::vector<TNodeRecord> NodeRecords(const TTreeNodes* Nodes) {
  std::vector<TNodeRecord> records;
  for (TTreeNode* n = Nodes->GetFirstNode(); n; n = n->GetNext())
    records.push_back({n->Level(), n->Text(), n->ImageIndex(), n->SelectedIndex(), n->StateIndex()});
  return records;
}
}  // namespace

void TTreeNodes::DefineProperties(TFiler* Filer) {
  TPersistent::DefineProperties(Filer);
  std::vector<TNodeRecord> mine = NodeRecords(this);
  auto* ancestor = dynamic_cast<TTreeNodes*>(Filer->Ancestor());
  // With an ancestor, the nodes count as data when they differ from the ancestor's, so a tree
  // emptied in a descendant still has something to write: an empty list. Without an ancestor, an
  // empty tree has nothing to write.
  bool hasData = ancestor ? NodeRecords(ancestor) != mine : !mine.empty();
  Filer->DefineProperty("Nodes", TReaderProc(this, &TTreeNodes::ReadNodes), TWriterProc(this, &TTreeNodes::WriteNodes),
                        hasData);
}

void TTreeNodes::ReadNodes(TReader* Reader) {
  BeginUpdate();
  // The guard ends the update even when reading throws, so redrawing and sorting are not left
  // switched off.
  TScopeGuard end([&] { EndUpdate(); });
  Clear();
  // The last node read at each level: the parent of the next one a level down.
  std::vector<TTreeNode*> path;
  Reader->ReadListBegin();
  while (!Reader->EndOfList()) {
    int level = Reader->ReadInteger();
    String text = Reader->ReadString();
    int image = Reader->ReadInteger();
    int selected = Reader->ReadInteger();
    int state = Reader->ReadInteger();
    // A node may go at most one level deeper than the one before it. After a node of level 1 the
    // path holds two entries, so levels 0 to 2 are valid and 3 is an error; the first node must
    // have level 0.
    if (level < 0 || level > int(path.size()))
      Reader->Error(Format("Niveau de nœud %d invalide après le niveau %d"_a, {level, int(path.size()) - 1}));
    TTreeNode* node = AddChild(level == 0 ? nullptr : path[std::size_t(level - 1)], text);
    node->SetImageIndex(image);
    node->SetSelectedIndex(selected);
    node->SetStateIndex(state);
    // Entries at this level and below belong to the previous branch and are dropped. For levels 0,
    // 1, 2, 1 the path grows to three nodes, is cut back to the root at the last one, and then
    // holds the root and the new node.
    path.resize(std::size_t(level));
    path.push_back(node);
  }
  Reader->ReadListEnd();
}

void TTreeNodes::WriteNodes(TWriter* Writer) {
  Writer->WriteListBegin();
  // The tree is written as a flat list in GetNext order, and the levels are enough to rebuild it:
  // A with child B, then root C, gives levels 0, 1, 0.
  for (const TNodeRecord& r : NodeRecords(this)) {
    Writer->WriteInteger(r.Level);
    Writer->WriteString(r.Text);
    Writer->WriteInteger(r.ImageIndex);
    Writer->WriteInteger(r.SelectedIndex);
    Writer->WriteInteger(r.StateIndex);
  }
  Writer->WriteListEnd();
}

// --- TCustomTreeView ------------------------------------------------------------------------

VELBOR_IMPLEMENT_CLASS(TCustomTreeView)
VELBOR_PUBLISHED(TCustomTreeView,
  Prop("ShowLines", &Self::ShowLines, &Self::SetShowLines).Default(true),
  Prop("ShowRoot", &Self::ShowRoot, &Self::SetShowRoot).Default(true),
  Prop("ShowButtons", &Self::ShowButtons, &Self::SetShowButtons).Default(true),
  Prop("ReadOnly", &Self::ReadOnly, &Self::SetReadOnly).Default(false),
  Prop("HideSelection", &Self::HideSelection, &Self::SetHideSelection).Default(true),
  Prop("RowSelect", &Self::RowSelect, &Self::SetRowSelect).Default(false),
  Prop("Indent", &Self::Indent, &Self::SetIndent),
  Prop("Images", &Self::Images, &Self::SetImages),
  Prop("Items", &Self::Items, &Self::SetItems),
  Prop("StateImages", &Self::StateImages, &Self::SetStateImages),
  Prop("SortType", &Self::SortType, &Self::SetSortType).Default(stNone),
  Prop("BorderStyle", &Self::BorderStyle, &Self::SetBorderStyle).Default(bsSingle),
  Prop("OnChanging", &Self::OnChanging),
  Prop("OnChange", &Self::OnChange),
  Prop("OnExpanding", &Self::OnExpanding),
  Prop("OnExpanded", &Self::OnExpanded),
  Prop("OnCollapsing", &Self::OnCollapsing),
  Prop("OnCollapsed", &Self::OnCollapsed),
  Prop("OnDeletion", &Self::OnDeletion),
  Prop("OnEdited", &Self::OnEdited),
  Prop("OnCompare", &Self::OnCompare),
  Prop("OnGetImageIndex", &Self::OnGetImageIndex),
  Prop("OnGetSelectedIndex", &Self::OnGetSelectedIndex))

VELBOR_IMPLEMENT_CLASS(TTreeView)

TCustomTreeView::TCustomTreeView(TComponent* AOwner) : TWinControl(AOwner) {
  InitCommonControlClasses();
  ControlStyle = {csCaptureMouse, csDoubleClicks};
  SetBounds(0, 0, 121, 97);
  SetTabStop(true);
  SetParentColor(false);
  SetColor(clWindow);
  FItems = new TTreeNodes(this);
}

TCustomTreeView::~TCustomTreeView() {
  Destroying();
  // Silences the events from here on, so that no handler of the program runs on a half-destroyed
  // tree.
  FDestroying = true;
  // The window goes before the nodes: DestroyWnd still walks FItems, and the native items hold
  // pointers to the nodes.
  DestroyHandle();
  delete FItems;
}

LRESULT TCustomTreeView::Send(UINT Msg, WPARAM W, LPARAM L) const {
  // Handle() is not const, hence the cast. Callers whose work can wait for a window test
  // HandleAllocated() or the node's FItemId before they send.
  return SendMessageA(const_cast<TCustomTreeView*>(this)->Handle(), Msg, W, L);
}

TTreeNode* TCustomTreeView::NodeFromItem(HTREEITEM Item) const {
  if (!Item || !HandleAllocated()) return nullptr;
  TVITEMA item{};
  item.mask = TVIF_PARAM;
  item.hItem = Item;
  if (!Send(TVM_GETITEMA, 0, LPARAM(&item))) return nullptr;
  return reinterpret_cast<TTreeNode*>(item.lParam);
}

TTreeNode* TCustomTreeView::Selected() const {
  // While there is a window, the control itself holds the selection; FSavedSelected stands in for
  // it at other times.
  if (!HandleAllocated()) return FSavedSelected;
  return NodeFromItem(reinterpret_cast<HTREEITEM>(Send(TVM_GETNEXTITEM, TVGN_CARET, 0)));
}

void TCustomTreeView::SetSelected(TTreeNode* Value) {
  if (!HandleAllocated()) {
    FSavedSelected = Value;
    return;
  }
  // The ancestors are expanded and the node scrolled into view before it gets the selection.
  if (Value) Value->MakeVisible();
  Send(TVM_SELECTITEM, TVGN_CARET, LPARAM(Value ? Value->FItemId : nullptr));
}

TTreeNode* TCustomTreeView::TopItem() const {
  return NodeFromItem(reinterpret_cast<HTREEITEM>(Send(TVM_GETNEXTITEM, TVGN_FIRSTVISIBLE, 0)));
}

void TCustomTreeView::SetTopItem(TTreeNode* Value) {
  if (Value && Value->FItemId) Send(TVM_SELECTITEM, TVGN_FIRSTVISIBLE, LPARAM(Value->FItemId));
}

void TCustomTreeView::SetShowLines(bool Value) {
  if (FShowLines == Value) return;
  FShowLines = Value;
  // ShowLines, like the other properties that end in RecreateWnd, is a window style read by
  // CreateParams. The nodes, their expanded state and the selection survive the new window through
  // DestroyWnd and CreateWnd.
  RecreateWnd();
}

void TCustomTreeView::SetShowRoot(bool Value) {
  if (FShowRoot == Value) return;
  FShowRoot = Value;
  RecreateWnd();
}

void TCustomTreeView::SetShowButtons(bool Value) {
  if (FShowButtons == Value) return;
  FShowButtons = Value;
  RecreateWnd();
}

void TCustomTreeView::SetReadOnly(bool Value) {
  if (FReadOnly == Value) return;
  FReadOnly = Value;
  RecreateWnd();
}

void TCustomTreeView::SetHideSelection(bool Value) {
  if (FHideSelection == Value) return;
  FHideSelection = Value;
  RecreateWnd();
}

void TCustomTreeView::SetRowSelect(bool Value) {
  if (FRowSelect == Value) return;
  FRowSelect = Value;
  RecreateWnd();
}

int TCustomTreeView::Indent() const { return HandleAllocated() ? int(Send(TVM_GETINDENT)) : FIndent; }

void TCustomTreeView::SetIndent(int Value) {
  FIndent = Value;
  if (HandleAllocated()) Send(TVM_SETINDENT, WPARAM(Value));
}

void TCustomTreeView::SetImages(TCustomImageList* Value) {
  if (FImages == Value) return;
  // The free notification makes Notification run when the image list is destroyed, which sets the
  // property back to null, so that neither the tree nor its window keeps a list that is gone.
  if (FImages) FImages->RemoveFreeNotification(this);
  FImages = Value;
  if (FImages) FImages->FreeNotification(this);
  if (HandleAllocated()) Send(TVM_SETIMAGELIST, TVSIL_NORMAL, LPARAM(FImages ? FImages->Handle() : nullptr));
}

void TCustomTreeView::SetStateImages(TCustomImageList* Value) {
  if (FStateImages == Value) return;
  if (FStateImages) FStateImages->RemoveFreeNotification(this);
  FStateImages = Value;
  if (FStateImages) FStateImages->FreeNotification(this);
  if (HandleAllocated())
    Send(TVM_SETIMAGELIST, TVSIL_STATE, LPARAM(FStateImages ? FStateImages->Handle() : nullptr));
}

void TCustomTreeView::SetSortType(TSortType Value) {
  if (FSortType == Value) return;
  FSortType = Value;
  // Any type but stNone sorts the whole tree once here. After that, KeepSorted maintains the order
  // for stText and stBoth alone.
  if (FSortType != stNone) AlphaSort(true);
}

// OnCompare, when assigned, replaces the comparison by text altogether; a handler that leaves the
// result at 0 makes the two nodes equal. A negative result puts Node1 first.
int TCustomTreeView::CompareNodes(TTreeNode* Node1, TTreeNode* Node2, LPARAM Data) {
  if (!OnCompare) return AnsiCompareText(Node1->Text(), Node2->Text());
  int compare = 0;
  OnCompare(this, Node1, Node2, Data, compare);
  return compare;
}

namespace {
// The window's sort callback: the model is already in order, the window follows it.
int CALLBACK CompareByPlace(LPARAM Node1, LPARAM Node2, LPARAM) {
  // A node at place 2 compared with one at place 5 gives -3 and goes first. Index searches the
  // siblings each time, so long lists make this comparison costly.
  return reinterpret_cast<TTreeNode*>(Node1)->Index() - reinterpret_cast<TTreeNode*>(Node2)->Index();
}
}  // namespace

template <class LessFn>
void TCustomTreeView::SortSiblings(TTreeNode* Parent, LessFn Less, bool Recurse) {
  // The model is sorted first, and the window is then told to put its items in the places the
  // nodes now have. The sort is stable, so nodes that compare equal keep their order. Less must be
  // consistent, as std::stable_sort requires, and so must the OnCompare handler or SortProc behind
  // it.
  auto& siblings = FItems->Siblings(Parent);
  std::stable_sort(siblings.begin(), siblings.end(), Less);
  if (HandleAllocated() && (!Parent || Parent->FItemId)) {
    TVSORTCB sort{};
    sort.hParent = Parent ? Parent->FItemId : TVI_ROOT;
    sort.lpfnCompare = CompareByPlace;
    Send(TVM_SORTCHILDRENCB, 0, LPARAM(&sort));
  }
  if (Recurse)
    for (TTreeNode* n : std::vector<TTreeNode*>(siblings)) SortSiblings(n, Less, true);
}

bool TCustomTreeView::AlphaSort(bool ARecurse) { return CustomSort(nullptr, 0, ARecurse); }

bool TCustomTreeView::CustomSort(PFNTVCOMPARE SortProc, LPARAM Data, bool ARecurse) {
  // SortProc receives the nodes themselves as its LPARAMs, not item handles. Without it,
  // CompareNodes decides and Data is passed on to OnCompare.
  if (SortProc)
    SortSiblings(nullptr, [&](TTreeNode* a, TTreeNode* b) { return SortProc(LPARAM(a), LPARAM(b), Data) < 0; }, ARecurse);
  else
    SortSiblings(nullptr, [&](TTreeNode* a, TTreeNode* b) { return CompareNodes(a, b, Data) < 0; }, ARecurse);
  return true;
}

void TCustomTreeView::KeepSorted(TTreeNode* Parent, bool Recurse) {
  if (FSortType != stText && FSortType != stBoth) return;
  // Within an update the nodes are sorted once, when it ends, not at each addition.
  if (FItems->FUpdateCount > 0) return;
  SortSiblings(Parent, [&](TTreeNode* a, TTreeNode* b) { return CompareNodes(a, b, 0) < 0; }, Recurse);
}

void TCustomTreeView::GetImageIndex(TTreeNode* Node) {
  if (OnGetImageIndex) OnGetImageIndex(this, Node);
}

void TCustomTreeView::GetSelectedIndex(TTreeNode* Node) {
  if (OnGetSelectedIndex) OnGetSelectedIndex(this, Node);
}

void TCustomTreeView::SetBorderStyle(TBorderStyle Value) {
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  RecreateWnd();
}

void TCustomTreeView::Notification(TComponent* AComponent, TOperation Operation) {
  TWinControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FImages) SetImages(nullptr);
  if (Operation == opRemove && AComponent == FStateImages) SetStateImages(nullptr);
}

TTreeNode* TCustomTreeView::GetNodeAt(int X, int Y) const {
  TVHITTESTINFO info{};
  info.pt = POINT{X, Y};
  HTREEITEM item = reinterpret_cast<HTREEITEM>(Send(TVM_HITTEST, 0, LPARAM(&info)));
  // The control also returns an item for a point on its indent, its button or the space to the
  // right; the flag keeps hits on the picture, the label or the state picture.
  return item && (info.flags & TVHT_ONITEM) ? NodeFromItem(item) : nullptr;
}

void TCustomTreeView::FullExpand() {
  for (TTreeNode* n : std::vector<TTreeNode*>(FItems->FRoots)) n->Expand(true);
}

void TCustomTreeView::FullCollapse() {
  for (TTreeNode* n : std::vector<TTreeNode*>(FItems->FRoots)) n->Collapse(true);
}

bool TCustomTreeView::CanChange(TTreeNode* Node) {
  bool allow = true;
  if (OnChanging) OnChanging(this, Node, allow);
  return allow;
}

void TCustomTreeView::Change(TTreeNode* Node) {
  if (OnChange) OnChange(this, Node);
}

bool TCustomTreeView::CanExpand(TTreeNode* Node) {
  bool allow = true;
  if (OnExpanding) OnExpanding(this, Node, allow);
  return allow;
}

void TCustomTreeView::Expand(TTreeNode* Node) {
  if (OnExpanded) OnExpanded(this, Node);
}

bool TCustomTreeView::CanCollapse(TTreeNode* Node) {
  bool allow = true;
  if (OnCollapsing) OnCollapsing(this, Node, allow);
  return allow;
}

void TCustomTreeView::Collapse(TTreeNode* Node) {
  if (OnCollapsed) OnCollapsed(this, Node);
}

void TCustomTreeView::Delete(TTreeNode* Node) {
  // Nodes freed along with the tree are not announced.
  if (OnDeletion && !FDestroying) OnDeletion(this, Node);
}

void TCustomTreeView::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  CreateSubClass(Params, WC_TREEVIEWA);
  if (FShowLines) Params.Style |= TVS_HASLINES;
  if (FShowRoot) Params.Style |= TVS_LINESATROOT;
  if (FShowButtons) Params.Style |= TVS_HASBUTTONS;
  if (!FReadOnly) Params.Style |= TVS_EDITLABELS;
  if (!FHideSelection) Params.Style |= TVS_SHOWSELALWAYS;
  if (FRowSelect) Params.Style |= TVS_FULLROWSELECT;
  if (FBorderStyle == bsSingle) Params.ExStyle |= WS_EX_CLIENTEDGE;
  // Without these class styles a change of size does not repaint the whole control, which reduces
  // flicker.
  Params.WindowClass.style &= ~(CS_HREDRAW | CS_VREDRAW);
}

void TCustomTreeView::CreateWnd() {
  TWinControl::CreateWnd();
  if (FImages) Send(TVM_SETIMAGELIST, TVSIL_NORMAL, LPARAM(FImages->Handle()));
  if (FStateImages) Send(TVM_SETIMAGELIST, TVSIL_STATE, LPARAM(FStateImages->Handle()));
  Send(TVM_SETINDENT, WPARAM(FIndent));
  // Filling the new window is not the user's doing: no events meanwhile.
  FDestroying = true;
  {
    TScopeGuard restore([&] { FDestroying = false; });
    // The native items are built from the model. The selection can be restored only after this,
    // since it needs the node's item handle.
    for (TTreeNode* n : FItems->FRoots) n->CreateNativeItem(TVI_LAST);
    if (FSavedSelected && FSavedSelected->FItemId) Send(TVM_SELECTITEM, TVGN_CARET, LPARAM(FSavedSelected->FItemId));
  }
  // From now on the control holds the selection, and a pointer kept here would go stale.
  FSavedSelected = nullptr;
}

void TCustomTreeView::DestroyWnd() {
  // The selection and the indent must be read while the window and its items still exist.
  FSavedSelected = Selected();
  FIndent = Indent();
  // The old value is put back at the end and not simply false, because the destructor sets the
  // flag before it destroys the window and needs it to stay set.
  bool destroying = FDestroying;
  FDestroying = true;
  for (TTreeNode* n : FItems->FRoots) n->ForgetNativeItems();
  TWinControl::DestroyWnd();
  FDestroying = destroying;
}

void TCustomTreeView::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CN_NOTIFY: CNNotify(Message); break;
    default: TWinControl::Dispatch(Message); break;
  }
}

void TCustomTreeView::CNNotify(TMessage& Message) {
  auto* hdr = reinterpret_cast<NMHDR*>(Message.LParam);
  // Pictures are asked for while the window is filled too.
  if (hdr->code == TVN_GETDISPINFOA || hdr->code == TVN_GETDISPINFOW) {
    GetDispInfo(Message);
    return;
  }
  if (FDestroying) return;
  // The ANSI and Unicode forms share their layout up to the item's text.
  auto* nm = reinterpret_cast<NMTREEVIEWA*>(Message.LParam);
  switch (hdr->code) {
    case TVN_SELCHANGINGA:
    case TVN_SELCHANGINGW: {
      TTreeNode* node = reinterpret_cast<TTreeNode*>(nm->itemNew.lParam);
      // A result of 1 makes the control keep the old selection. The node is null when the
      // selection is being cleared.
      Message.Result = CanChange(node) ? 0 : 1;
      break;
    }
    case TVN_SELCHANGEDA:
    case TVN_SELCHANGEDW:
      Change(reinterpret_cast<TTreeNode*>(nm->itemNew.lParam));
      break;
    case TVN_ITEMEXPANDINGA:
    case TVN_ITEMEXPANDINGW: {
      TTreeNode* node = reinterpret_cast<TTreeNode*>(nm->itemNew.lParam);
      if (!node) break;
      bool expand = (nm->action & TVE_EXPAND) != 0 && !node->FExpanded;
      // A result of 1 makes the control leave the item as it is.
      Message.Result = (expand ? CanExpand(node) : CanCollapse(node)) ? 0 : 1;
      break;
    }
    case TVN_ITEMEXPANDEDA:
    case TVN_ITEMEXPANDEDW: {
      TTreeNode* node = reinterpret_cast<TTreeNode*>(nm->itemNew.lParam);
      if (!node) break;
      bool expanded = (nm->itemNew.state & TVIS_EXPANDED) != 0;
      // SetExpanded has already updated the field and raises the event itself, so only a change
      // that the model does not know yet, such as a click on the button, goes further.
      if (expanded == node->FExpanded) break;
      node->FExpanded = expanded;
      if (expanded) Expand(node);
      else Collapse(node);
      break;
    }
    case TVN_ENDLABELEDITA: {
      auto* info = reinterpret_cast<NMTVDISPINFOA*>(Message.LParam);
      TTreeNode* node = reinterpret_cast<TTreeNode*>(info->item.lParam);
      // The text is null when the user cancelled the edit, and the node then keeps its text.
      if (!node || !info->item.pszText) break;
      String text = info->item.pszText;
      if (OnEdited) OnEdited(this, node, text);
      node->FText = text;
      // The native control takes the typed text unless it was changed here.
      Message.Result = text == info->item.pszText ? 1 : 0;
      // When OnEdited changed the text, the typed one is refused and SetText sends the changed one
      // to the item.
      if (!Message.Result) node->SetText(text);
      break;
    }
    default:
      TWinControl::Dispatch(Message);
      break;
  }
}

void TCustomTreeView::GetDispInfo(TMessage& Message) {
  // The ANSI and Unicode forms agree on the fields read and written here.
  auto* info = reinterpret_cast<NMTVDISPINFOA*>(Message.LParam);
  auto* node = reinterpret_cast<TTreeNode*>(info->item.lParam);
  if (!node) return;
  if (info->item.mask & TVIF_IMAGE) {
    // The event comes first, so that an index it sets on the node is the one returned below. A
    // handler that changes the index at each call would cause a redraw, and with it a new request,
    // each time.
    GetImageIndex(node);
    info->item.iImage = node->FImageIndex;
  }
  if (info->item.mask & TVIF_SELECTEDIMAGE) {
    GetSelectedIndex(node);
    info->item.iSelectedImage = node->FSelectedIndex;
  }
}
