// Tests of published properties: declaration tables, inheritance, by-name and by-path access,
// kinds, defaults and stored conditions, method properties and handler tables.
#include <gtest/gtest.h>

#include <memory>

#include "List.h"
#include "Persistent.h"
#include "StrUtils.h"
#include "Strings.h"
#include "TypInfo.h"

namespace {

// Ordinals run from 0, so taCenter is 2 and 3 is the first value out of range; the tests below use
// both numbers.
enum TAlign { taLeftJustify, taRightJustify, taCenter };
// The texts stand in enumerator order, so that ordinal 2 reads back as "taCenter". A new
// enumerator needs its text at the same place.
VELBOR_ENUM(TAlign, "taLeftJustify", "taRightJustify", "taCenter")
enum TStyle { fsBold, fsItalic, fsUnderline };
// The same order decides how a set is written out: fsBold comes before fsUnderline whatever order
// the caller gave.
VELBOR_ENUM(TStyle, "fsBold", "fsItalic", "fsUnderline")
using TStyles = TSet<TStyle>;

// Red sits in the low byte and blue in the high one. The table is attached to Color through
// Idents.
const TIntIdents ColorNames = {{0xFF0000, "clBlue"}, {0x0000FF, "clRed"}};

// Serves as the sub-object behind Font, so that paths such as "Font.Size" have somewhere to lead.
// Size starts at 8 to agree with its Default(8).
class TFontLike : public TPersistent {
  VELBOR_DECLARE_CLASS(TFontLike, TPersistent)
 public:
  String Name = "Arial";
  int Size = 8;
};

// Offers properties backed by plain fields, by a getter and setter pair, and by a getter alone, so
// one object covers the ways a table entry can reach its value.
class TGadget : public TPersistent {
  VELBOR_DECLARE_CLASS(TGadget, TPersistent)
 public:
  TGadget() : FFont(new TFontLike), FLines(new TStringList) {}
  // Font and Lines are owned and freed here. Link is borrowed and must stay out of this
  // destructor, because a test points it at a local object.
  ~TGadget() override {
    delete FFont;
    delete FLines;
  }
  int GetWidth() const { return FWidth; }
  // Counts its calls, so a test can tell a write that went through the setter from one that
  // reached FWidth directly.
  void SetWidth(int Value) {
    FWidth = Value;
    ++WidthSets;
  }
  // Font is published with this getter and no setter, which is what makes it read-only:
  // SetObjectProp on it must raise.
  TFontLike* GetFont() const { return FFont; }
  TStringList* GetLines() const { return FLines; }
  // The stored condition of Caption. It depends on the current text, so the answer changes as soon
  // as FCaption does.
  bool IsCaptionStored() const { return FCaption != "(auto)"; }

  TAlign Alignment = taLeftJustify;
  TStyles Style;
  String FCaption;
  double Ratio = 0;
  long long Big = 0;
  bool Visible = true;
  char Letter = 'a';
  int Color = 0;
  // Starts as nullptr, which the "vaut nil" error case relies on when a path tries to pass through
  // it.
  TPersistent* Link = nullptr;
  TNotifyEvent OnClick;
  // Public but absent from the published table, so it also serves as the name IsPublishedProp must
  // reject.
  int WidthSets = 0;

 private:
  // Must equal the Default(10) of Width, or a new gadget would no longer count as being at its
  // default.
  int FWidth = 10;
  TFontLike* FFont;
  TStringList* FLines;
};

class TBigGadget : public TGadget {
  VELBOR_DECLARE_CLASS(TBigGadget, TGadget)
 public:
  // Matches the Default(100) that this class redeclares for Width. The call also raises WidthSets
  // to 1 on a new object.
  TBigGadget() { SetWidth(100); }
  int Extra = 0;
};

// Redeclares an entry of each ancestor (one in another case) and one of its own twice.
class THugeGadget : public TBigGadget {
  VELBOR_DECLARE_CLASS(THugeGadget, TBigGadget)
 public:
  // Backs the entries Huge, EXTRA and huge alike. The tests tell these apart by name and default,
  // not by the field they reach.
  int Extra2 = 0;
};

// Receives events without publishing anything itself; Clicked keeps the last sender so a test can
// see that the call arrived.
class TClicker : public TObject {
 public:
  void Click(TObject* Sender) { Clicked = Sender; }
  TObject* Clicked = nullptr;
};

// A Default value is what IsDefaultPropValue compares with, while the starting value comes from
// the class itself, so the two have to be kept in step by hand.
VELBOR_IMPLEMENT_CLASS(TFontLike)
VELBOR_PUBLISHED(TFontLike, Prop("Name", &Self::Name), Prop("Size", &Self::Size).Default(8))

VELBOR_IMPLEMENT_CLASS(TGadget)
VELBOR_PUBLISHED(TGadget,
  Prop("Width", &Self::GetWidth, &Self::SetWidth).Default(10),
  Prop("Alignment", &Self::Alignment).Default(taLeftJustify),
  Prop("Style", &Self::Style).Default(TStyles{}),
  Prop("Caption", &Self::FCaption).Stored(&Self::IsCaptionStored),
  Prop("Ratio", &Self::Ratio),
  Prop("Big", &Self::Big),
  Prop("Visible", &Self::Visible).Default(true),
  Prop("Letter", &Self::Letter),
  Prop("Color", &Self::Color).Idents(ColorNames),
  Prop("Font", &Self::GetFont),
  Prop("Lines", &Self::GetLines),
  Prop("Link", &Self::Link),
  Prop("OnClick", &Self::OnClick))

VELBOR_IMPLEMENT_CLASS(TBigGadget)
VELBOR_PUBLISHED(TBigGadget,
  Prop("Extra", &Self::Extra),
  Prop("Width", &Self::GetWidth, &Self::SetWidth).Default(100))

VELBOR_IMPLEMENT_CLASS(THugeGadget)
VELBOR_PUBLISHED(THugeGadget,
  Prop("Huge", &Self::Extra2),
  Prop("EXTRA", &Self::Extra2),
  Prop("Caption", &Self::FCaption).Default(0),
  Prop("huge", &Self::Extra2).Default(7))

String ErrorOf(const std::function<void()>& Action) {
  // Catches EPropertyError alone. Another kind of exception leaves the helper and fails the
  // running test instead of passing for a message.
  try {
    Action();
  } catch (const EPropertyError& e) {
    return e.Message;
  }
  // A text that matches no expected message, so an action that wrongly succeeds shows up as a
  // plain mismatch.
  return "<no error>";
}

TEST(PropertyTables, ListAncestorsFirstAndARedeclarationKeepsItsPlace) {
  std::vector<String> names;
  for (const TPropInfo* p : GetPropList(TBigGadget::StaticClass())) names.push_back(p->Name);
  // Width stays first although TBigGadget declares it after Extra, because a redeclaration takes
  // over the ancestor's slot. Extra is new and goes to the end.
  std::vector<String> expected = {"Width", "Alignment", "Style", "Caption", "Ratio", "Big", "Visible",
                                  "Letter", "Color", "Font", "Lines", "Link", "OnClick", "Extra"};
  EXPECT_EQ(names, expected);
  // The redeclared entry is the descendant's, with its own default; the ancestor keeps its own.
  EXPECT_EQ(GetPropInfo(TBigGadget::StaticClass(), "width")->DefaultOrd, 100);
  EXPECT_EQ(GetPropInfo(TGadget::StaticClass(), "WIDTH")->DefaultOrd, 10);
  EXPECT_EQ(GetPropInfo(TGadget::StaticClass(), "Extra"), nullptr);
  EXPECT_EQ(GetPropInfo(TGadget::StaticClass(), "Font.Name"), nullptr);  // single names only
  EXPECT_TRUE(GetPropList(TPersistent::StaticClass()).empty());
  // Each entry is found by its name in any case; a name that only starts or extends one is not.
  for (const TPropInfo* p : GetPropList(TBigGadget::StaticClass())) {
    EXPECT_EQ(GetPropInfo(TBigGadget::StaticClass(), UpperCase(p->Name)), p) << p->Name;
    EXPECT_EQ(GetPropInfo(TBigGadget::StaticClass(), LowerCase(p->Name)), p) << p->Name;
  }
  // These are a cut name, a lengthened one, the empty name, another cut one, a name no table here
  // publishes and part of a class name.
  for (const char* absent : {"Widt", "Widths", "", "OnClic", "Extra2", "Persistent"})
    EXPECT_EQ(GetPropInfo(TBigGadget::StaticClass(), absent), nullptr) << absent;
  EXPECT_EQ(GetPropInfo(TPersistent::StaticClass(), "Width"), nullptr);
  // Redeclared again further down: each entry keeps its place and the last declaration wins.
  names.clear();
  for (const TPropInfo* p : GetPropList(THugeGadget::StaticClass())) names.push_back(p->Name);
  // EXTRA takes the slot of Extra with its own spelling. Huge and huge differ in case alone, so
  // they share one slot and the second spelling stays: 14 inherited entries plus 1 make 15.
  EXPECT_EQ(names, (std::vector<String>{"Width", "Alignment", "Style", "Caption", "Ratio", "Big", "Visible", "Letter",
                                        "Color", "Font", "Lines", "Link", "OnClick", "EXTRA", "huge"}));
  EXPECT_EQ(GetPropInfo(THugeGadget::StaticClass(), "HUGE")->DefaultOrd, 7);
  EXPECT_EQ(GetPropInfo(THugeGadget::StaticClass(), "width")->DefaultOrd, 100);
  // The descendant's EXTRA must not leak upwards: the ancestor's list still holds its own entry
  // and spelling.
  EXPECT_EQ(GetPropInfo(TBigGadget::StaticClass(), "extra")->Name, String("Extra"));
}

TEST(PropertyTables, KindsAreDeducedFromTheCppTypes) {
  struct Case {
    const char* Name;
    TTypeKind Kind;
  };
  // Visible is a bool and still reports tkEnumeration, the same kind as Alignment. Big is tkInt64
  // and not tkInteger, which keeps 64-bit values apart from ordinals.
  const Case cases[] = {{"Width", tkInteger}, {"Alignment", tkEnumeration}, {"Style", tkSet},
                        {"Caption", tkLString}, {"Ratio", tkFloat},        {"Big", tkInt64},
                        {"Visible", tkEnumeration}, {"Letter", tkChar},    {"Font", tkClass},
                        {"Lines", tkClass},     {"OnClick", tkMethod}};
  TGadget g;
  for (const Case& c : cases) EXPECT_EQ(PropType(&g, c.Name), c.Kind) << c.Name;
  EXPECT_STREQ(GetPropInfo(&g, "Alignment")->EnumType->Name(), "TAlign");
  // For a set, EnumType describes the elements, so the name is TStyle and not that of the set
  // type.
  EXPECT_STREQ(GetPropInfo(&g, "Style")->EnumType->Name(), "TStyle");
  // PropClass follows the declared return type of the getter, not the object found at run time.
  EXPECT_EQ(GetPropInfo(&g, "Font")->PropClass, TFontLike::StaticClass());
  EXPECT_EQ(GetPropInfo(&g, "Lines")->PropClass, TStringList::StaticClass());
  EXPECT_EQ(GetPropInfo(&g, "OnClick")->Signature, TNotifyEvent::Signature());
  EXPECT_TRUE(PropIsType(&g, "caption", tkLString));
  EXPECT_FALSE(IsPublishedProp(&g, "WidthSets"));
}

TEST(PropertyAccess, ReadsAndWritesEachKindByName) {
  TGadget g;
  SetOrdProp(&g, "Width", 42);
  EXPECT_EQ(g.GetWidth(), 42);
  EXPECT_EQ(g.WidthSets, 1);  // through the setter
  EXPECT_EQ(GetOrdProp(&g, "width"), 42);

  // Identifiers are accepted in any case, but reading gives back the declared spelling.
  SetEnumProp(&g, "Alignment", "TACENTER");
  EXPECT_EQ(g.Alignment, taCenter);
  EXPECT_EQ(GetEnumProp(&g, "Alignment"), "taCenter");
  EXPECT_EQ(GetOrdProp(&g, "Alignment"), 2);

  // The input has a blank and the reverse order. The text read back has neither, since it is
  // rebuilt from the set; passing false leaves out the brackets.
  SetSetProp(&g, "Style", "[fsUnderline, fsBold]");
  EXPECT_EQ(g.Style, (TStyles{fsBold, fsUnderline}));
  EXPECT_EQ(GetSetProp(&g, "Style"), "[fsBold,fsUnderline]");
  EXPECT_EQ(GetSetProp(&g, "Style", false), "fsBold,fsUnderline");
  SetSetProp(&g, "Style", "[]");
  EXPECT_TRUE(g.Style.Empty());

  SetStrProp(&g, "Caption", "Zone humide"_a);
  EXPECT_EQ(GetStrProp(&g, "Caption"), "Zone humide"_a);
  SetFloatProp(&g, "Ratio", 2.5);
  EXPECT_EQ(GetFloatProp(&g, "Ratio"), 2.5);
  // 2 to the power 40 does not fit in 32 bits, so a path that narrowed the value to int would be
  // caught.
  SetInt64Prop(&g, "Big", 1LL << 40);
  EXPECT_EQ(GetInt64Prop(&g, "Big"), 1LL << 40);
  SetOrdProp(&g, "Visible", 0);
  EXPECT_FALSE(g.Visible);

  // Destroyed before g, which leaves Link dangling for a moment; that has no effect because
  // TGadget's destructor does not follow Link.
  TFontLike other;
  SetObjectProp(&g, "Link", &other);
  EXPECT_EQ(g.Link, &other);
  EXPECT_EQ(GetObjectProp(&g, "Link"), &other);
  EXPECT_EQ(GetObjectProp(&g, "Lines"), g.GetLines());
}

TEST(PropertyAccess, VariantValuesUseIdentifiersForEnumerationsAndSets) {
  TGadget g;
  SetPropValue(&g, "Alignment", Variant("taRightJustify"));
  EXPECT_EQ(g.Alignment, taRightJustify);
  // A number is taken as the ordinal, so 2 selects taCenter, yet reading still answers with the
  // identifier.
  SetPropValue(&g, "Alignment", Variant(2));
  EXPECT_EQ(GetPropValue(&g, "Alignment").AsString(), "taCenter");
  SetPropValue(&g, "Style", Variant("[fsItalic]"));
  EXPECT_EQ(GetPropValue(&g, "Style").AsString(), "[fsItalic]");
  // Although its kind is tkEnumeration, a bool travels as a Boolean variant and not as an
  // identifier text.
  SetPropValue(&g, "Visible", Variant(false));
  EXPECT_EQ(VarType(GetPropValue(&g, "Visible")), varBoolean);
  EXPECT_FALSE(GetPropValue(&g, "Visible").AsBoolean());
  SetPropValue(&g, "Width", Variant("17"));
  EXPECT_EQ(g.GetWidth(), 17);
  SetPropValue(&g, "Font.Size", Variant(12));
  EXPECT_EQ(GetPropValue(&g, "Font.Size").AsInteger(), 12);
  // An object property has no variant form, so reading it raises instead of returning something
  // empty.
  EXPECT_THROW(GetPropValue(&g, "Lines"), EPropertyError);
}

TEST(PropertyAccess, PathsReachIntoSubObjects) {
  TGadget g;
  SetStrProp(&g, "Font.Name", "Tahoma");
  EXPECT_EQ(g.GetFont()->Name, "Tahoma");
  EXPECT_EQ(GetOrdProp(&g, "font.size"), 8);
  // FindPropPath takes the holder by reference and moves it along the path: g goes in, its font
  // comes out, and the entry returned belongs to that final object.
  TObject* holder = &g;
  const TPropInfo* p = FindPropPath(holder, "Font.Size");
  EXPECT_EQ(holder, g.GetFont());
  EXPECT_STREQ(p->Name, "Size");
}

TEST(PropertyAccess, ErrorsNameThePropertyAndTheProblem) {
  TGadget g;
  struct Case {
    std::function<void()> Action;
    const char* Expected;
  };
  // A message names the step that failed, not the full path: "Font.Colour" reports Colour in
  // TFontLike, and "Caption.Size" reports Caption, which cannot be entered.
  const Case cases[] = {
      {[&] { GetOrdProp(&g, "Height"); }, "Propriété Height inexistante dans la classe TGadget"_a},
      {[&] { SetStrProp(&g, "Font.Colour", "x"); }, "Propriété Colour inexistante dans la classe TFontLike"_a},
      {[&] { GetStrProp(&g, "Width"); }, "La propriété Width n'est pas de type chaîne"_a},
      {[&] { GetOrdProp(&g, "Caption.Size"); }, "La propriété Caption n'est pas de type objet"_a},
      {[&] { GetOrdProp(&g, "Link.Size"); }, "La propriété Link vaut nil"_a},
      {[&] { SetObjectProp(&g, "Font", nullptr); }, "La propriété Font est en lecture seule"_a},
      {[&] { SetEnumProp(&g, "Alignment", "taJustify"); }, "Valeur 'taJustify' incorrecte pour la propriété Alignment"_a},
      {[&] { SetOrdProp(&g, "Alignment", 3); }, "Valeur '3' incorrecte pour la propriété Alignment"_a},
      {[&] { SetSetProp(&g, "Style", "[fsBold,fsStrike]"); }, "Identificateur fsStrike inconnu dans un ensemble de TStyle"_a},
  };
  for (const Case& c : cases) EXPECT_EQ(ErrorOf(c.Action), c.Expected);
  // A refused write must change nothing. In "[fsBold,fsStrike]" the first name is valid, yet the
  // set stays empty.
  EXPECT_EQ(g.Alignment, taLeftJustify);
  EXPECT_TRUE(g.Style.Empty());
}

TEST(PropertyAccess, AnObjectOfTheWrongClassIsRefused) {
  TGadget g;
  // Link holds a TPersistent pointer, so storing this object would give it a wrong type. The check
  // must come before the write.
  TList notPersistent;
  EXPECT_THROW(SetObjectProp(&g, "Link", &notPersistent), EPropertyError);
  EXPECT_EQ(g.Link, nullptr);
}

TEST(PropertyDefaults, DefaultValuesAndStoredConditions) {
  TGadget g;
  auto isDefault = [&](const char* Name) { return IsDefaultPropValue(&g, GetPropInfo(&g, Name)); };
  EXPECT_TRUE(isDefault("Width"));       // 10 = Default(10)
  EXPECT_TRUE(isDefault("Visible"));     // true = Default(true)
  EXPECT_TRUE(isDefault("Caption"));     // empty text
  EXPECT_TRUE(isDefault("Ratio"));       // 0
  // Big is 0 here, yet with no declared default it does not count as default, unlike Ratio, whose
  // 0 does.
  EXPECT_FALSE(isDefault("Big"));        // no default: always written
  EXPECT_TRUE(isDefault("Link"));
  EXPECT_TRUE(isDefault("OnClick"));
  g.SetWidth(11);
  g.Visible = false;
  g.Ratio = 0.5;
  EXPECT_FALSE(isDefault("Width"));
  EXPECT_FALSE(isDefault("Visible"));
  EXPECT_FALSE(isDefault("Ratio"));

  const TPropInfo* caption = GetPropInfo(&g, "Caption");
  // The condition is evaluated on the object at each call: an empty caption is stored, "(auto)" is
  // not.
  EXPECT_TRUE(caption->IsStored(&g));
  g.FCaption = "(auto)";
  EXPECT_FALSE(caption->IsStored(&g));

  TBigGadget big;
  EXPECT_TRUE(IsDefaultPropValue(&big, GetPropInfo(&big, "Width")));  // its own default, 100
}

TEST(MethodProperties, CarryObjectAndCodeAndCompareByBoth) {
  TGadget g;
  TClicker a, b;
  g.OnClick = TNotifyEvent(&a, &TClicker::Click);
  TMethod m = GetMethodProp(&g, "OnClick");
  EXPECT_EQ(m.Data, &a);
  EXPECT_TRUE(m.Assigned());

  TGadget h;
  SetMethodProp(&h, "OnClick", m);
  EXPECT_TRUE(h.OnClick == g.OnClick);
  // The event runs on a, not on h, because the copied method carries its target object; h is just
  // the sender being passed.
  h.OnClick(&h);
  EXPECT_EQ(a.Clicked, &h);

  // Same code but another object, so the two differ. Setting Data to a then makes them equal,
  // which shows that both parts count.
  TMethod other = TNotifyEvent(&b, &TClicker::Click).ToMethod();
  EXPECT_FALSE(other == m);
  other.Data = &a;
  EXPECT_TRUE(other == m);
  // Writing an empty TMethod is the way to disconnect a handler by name.
  SetMethodProp(&h, "OnClick", TMethod{});
  EXPECT_FALSE(h.OnClick.Assigned());
}

class THandlerHost : public TPersistent {
  VELBOR_DECLARE_CLASS(THandlerHost, TPersistent)
 public:
  void ButtonClick(TObject*) {}
  // The extra bool reference gives this handler a signature different from TNotifyEvent, which the
  // lookup test checks.
  void Validate(TObject*, bool& Accept) { Accept = false; }
};
VELBOR_IMPLEMENT_CLASS(THandlerHost)
VELBOR_HANDLERS(THandlerHost, VELBOR_HANDLER(ButtonClick), VELBOR_HANDLER(Validate))

class TDerivedHost : public THandlerHost {
  VELBOR_DECLARE_CLASS(TDerivedHost, THandlerHost)
 public:
  void OwnClick(TObject*) {}
};
VELBOR_IMPLEMENT_CLASS(TDerivedHost)
VELBOR_HANDLERS(TDerivedHost, VELBOR_HANDLER(OwnClick))

TEST(HandlerTables, FindHandlersByNameAndCodeAlongTheAncestry) {
  // The entry is declared by the ancestor and asked for in lower case, so the search must climb
  // the hierarchy and ignore case.
  const THandlerEntry* e = FindHandler(TDerivedHost::StaticClass(), "buttonclick");
  ASSERT_NE(e, nullptr);
  EXPECT_STREQ(e->Name, "ButtonClick");
  EXPECT_EQ(e->Signature, TNotifyEvent::Signature());
  EXPECT_NE(FindHandler(TDerivedHost::StaticClass(), "Validate")->Signature, TNotifyEvent::Signature());
  // The search goes from a class to its ancestors, so a handler of the descendant is not visible
  // from THandlerHost.
  EXPECT_EQ(FindHandler(THandlerHost::StaticClass(), "OwnClick"), nullptr);

  THandlerHost host;
  TNotifyEvent bound(&host, &THandlerHost::ButtonClick);
  // Binding the method in C++ and naming it in the handler table must yield the same code value;
  // otherwise a bound event could not be traced back to its name.
  EXPECT_EQ(bound.ToMethod().Code, e->Code);
  EXPECT_EQ(FindHandlerByCode(TDerivedHost::StaticClass(), e->Code), e);
}

}  // namespace
