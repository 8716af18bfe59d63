// This file declares the form-description text format as a tree: objects with their class, name,
// property values and nested objects, read from and written to the text that describes a window
// or a data module. The tree knows nothing of components; TReader and TWriter map it to them.
#pragma once

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

#include "AnsiString.h"

enum class TFormValueKind {
  Integer,     // 42, -7, $FF
  Float,       // 1.5, 2.0E10
  String,      // 'text'#13#10'more' + 'continued'
  Identifier,  // True, False, nil, clBtnFace, taCenter, dmVelbor.qZone (references are dotted)
  Set,         // [fsBold, fsItalic]
  List,        // ( value value ... )
  Binary,      // { 0A1B2C ... }
  Collection,  // < item ... end item ... end >
};

struct TFormProperty;

// The parts of a set, list or collection value: a single pointer while empty, as the values of
// every other kind (most of a description's) leave it. Used as a vector: iterated, indexed,
// appended to, compared.
template <typename T>
class TFormList {
 public:
  using value_type = T;
  using iterator = T*;
  using const_iterator = const T*;

  TFormList() = default;
  TFormList(std::initializer_list<T> Items) {
    if (Items.size() > 0) FItems = std::make_unique<std::vector<T>>(Items);
  }
  TFormList(const TFormList& Other) {
    if (!Other.empty()) FItems = std::make_unique<std::vector<T>>(*Other.FItems);
  }
  TFormList(TFormList&&) noexcept = default;
  TFormList& operator=(const TFormList& Other) {
    if (this != &Other) FItems = Other.empty() ? nullptr : std::make_unique<std::vector<T>>(*Other.FItems);
    return *this;
  }
  TFormList& operator=(TFormList&&) noexcept = default;

  bool empty() const { return FItems == nullptr || FItems->empty(); }
  std::size_t size() const { return FItems == nullptr ? 0 : FItems->size(); }
  // The items the list has room for without growing.
  std::size_t capacity() const { return FItems == nullptr ? 0 : FItems->capacity(); }
  T* begin() { return FItems == nullptr ? nullptr : FItems->data(); }
  T* end() { return FItems == nullptr ? nullptr : FItems->data() + FItems->size(); }
  const T* begin() const { return FItems == nullptr ? nullptr : FItems->data(); }
  const T* end() const { return FItems == nullptr ? nullptr : FItems->data() + FItems->size(); }
  T& operator[](std::size_t Index) { return (*FItems)[Index]; }
  const T& operator[](std::size_t Index) const { return (*FItems)[Index]; }
  T& at(std::size_t Index) { return Items().at(Index); }
  const T& at(std::size_t Index) const {
    if (FItems == nullptr) throw std::out_of_range("TFormList::at");
    return FItems->at(Index);
  }
  T& front() { return FItems->front(); }
  const T& front() const { return FItems->front(); }
  T& back() { return FItems->back(); }
  const T& back() const { return FItems->back(); }
  void reserve(std::size_t Count) { Items().reserve(Count); }
  void push_back(const T& Item) { Items().push_back(Item); }
  void push_back(T&& Item) { Items().push_back(std::move(Item)); }
  template <typename... Args>
  T& emplace_back(Args&&... Arguments) {
    return Items().emplace_back(std::forward<Args>(Arguments)...);
  }
  void resize(std::size_t Count) {
    if (Count == 0) FItems.reset();
    else Items().resize(Count);
  }
  void clear() { FItems.reset(); }

  friend bool operator==(const TFormList& A, const TFormList& B) {
    return std::equal(A.begin(), A.end(), B.begin(), B.end());
  }
  friend bool operator==(const TFormList& A, const std::vector<T>& B) {
    return std::equal(A.begin(), A.end(), B.begin(), B.end());
  }

 private:
  std::vector<T>& Items() {
    if (FItems == nullptr) FItems = std::make_unique<std::vector<T>>();
    return *FItems;
  }
  std::unique_ptr<std::vector<T>> FItems;
};

// One item of a collection value: its properties, and the index written as "item [n]" when present.
struct TFormCollectionItem {
  std::vector<TFormProperty> Properties;
  int Index = -1;
  int Line = 0;
};

struct TFormValue {
  TFormValueKind Kind = TFormValueKind::Integer;
  int Line = 0;
  std::int64_t Integer = 0;
  double Float = 0;
  String Text;                      // String and Identifier, in 1252
  TFormList<String> SetItems;       // Set
  TFormList<TFormValue> Items;      // List
  std::string Binary;               // Binary: the raw bytes
  TFormList<TFormCollectionItem> CollectionItems;
};

// "Name = value"; the name may be a dotted path into sub-objects ("Font.Name").
struct TFormProperty {
  String Name;
  TFormValue Value;
  int Line = 0;
};

enum class TFormObjectKind { Object, Inherited, Inline };

// "object Name: TClass [index]" ... "end". Name may be empty ("object TClass").
struct TFormObject {
  TFormObjectKind Kind = TFormObjectKind::Object;
  String Name;
  String ClassName;
  int Index = -1;  // the "[n]" position of a child in an inherited form, -1 when absent
  std::vector<TFormProperty> Properties;
  std::vector<TFormObject> Children;
  int Line = 0;
};

// Reads one top-level object from 1252 text. Raises EReadError with "SourceName(line) : reason"
// for anything it cannot read; nothing is returned half-read.
TFormObject ParseFormText(const String& Text, const String& SourceName);

// Writes an object as text (1252), indented two spaces per level, lines ending with CR LF.
String WriteFormText(const TFormObject& Object);
