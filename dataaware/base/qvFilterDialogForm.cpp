// This file implements TqvFilterDlg, the criteria window of the filter dialog (see
// qvFilterDialogForm.h), and qvShowFilterDlg, through which the dialog shows it.
#include "qvFilterDialogForm.h"

#include <memory>

#include "Buttons.h"
#include "ComCtrls.h"
#include "DateTimeFormat.h"
#include "Dialogs.h"
#include "ExtCtrls.h"
#include "Field.h"
#include "FormatSettings.h"
#include "ListControls.h"
#include "Qvintl.h"
#include "ScopeGuard.h"
#include "StrUtils.h"
#include "StdCtrls.h"
#include "TypInfo.h"
#include "qvControlUtils.h"
#include "qvDataSetUtils.h"
#include "qvDateScan.h"
#include "qvFilterDialog.h"
#include "qvStrUtils.h"

// Made only by the dialog it edits, never by name.
VELBOR_IMPLEMENT_ABSTRACT_CLASS(TqvFilterDlg)

namespace {

// The edit controls' library's value editors and date picker, by class name.
constexpr const char* EditClassName = "TqvDBEdit";
constexpr const char* ComboClassName = "TqvDBComboBox";
constexpr const char* PickerClassName = "TqvDBDateTimePicker";
// The date picker's kinds of value (its UnboundDataType).
constexpr int PickerDate = 0;
constexpr int PickerDateTime = 2;

// Looks the class up by name at run time, so the edit library need not be linked in. Null means
// the class is not registered, cannot be created, or is not a window control; the callers then use
// a plain control or do without. The new control gets Owner as its owner.
TWinControl* CreateByName(const char* ClassName, TComponent* Owner) {
  TClass Class = GetClass(ClassName);
  if (Class == nullptr || Class->Factory == nullptr) return nullptr;
  TObject* Made = Class->Create(Owner);
  auto* Control = dynamic_cast<TWinControl*>(Made);
  // An object of that name that is not a window control would have no holder after the return, so
  // it is destroyed here.
  if (Control == nullptr) delete Made;
  return Control;
}

// The control may be a library editor or the plain one used in its place, so the property is set
// where the class publishes it and the call does nothing elsewhere.
void SetOrdIfPublished(TObject* Control, const char* Name, long long Value) {
  if (IsPublishedProp(Control, Name)) SetOrdProp(Control, Name, Value);
}

// The same rule for text properties; SetPictureMaskIfPublished also uses it on the picture object
// inside an editor.
void SetStrIfPublished(TObject* Control, const char* Name, const String& Value) {
  if (IsPublishedProp(Control, Name)) SetStrProp(Control, Name, Value);
}

// The edit library's editors hold their mask in a picture object ("Picture.PictureMask").
void SetPictureMaskIfPublished(TObject* Control, const String& Mask) {
  // A PictureMask property on the control itself wins, and the nested picture object is tried only
  // without one. A control with neither, such as a plain TEdit, is left as it is.
  if (IsPublishedProp(Control, "PictureMask")) {
    SetStrProp(Control, "PictureMask", Mask);
    return;
  }
  const TPropInfo* Prop = GetPropInfo(Control, "Picture");
  if (Prop == nullptr || Prop->Kind != tkClass) return;
  if (TObject* Picture = GetObjectProp(Control, Prop)) SetStrIfPublished(Picture, "PictureMask", Mask);
}

// The cast finds the base class that carries OnChange; a control that descends from neither is
// left without a handler.
void OnChangeOf(TWinControl* Control, TNotifyEvent Handler) {
  if (auto* Edit = dynamic_cast<TCustomEdit*>(Control)) Edit->OnChange = Handler;
  else if (auto* Combo = dynamic_cast<TCustomComboBox*>(Control)) Combo->OnChange = Handler;
}

// For a control that is no edit, CB_SETEDITSEL takes the start and end of the selection in the two
// words of its last parameter; 0 and -1 select the whole text. The message is sent only when a
// window handle already exists.
void SelectAllOf(TWinControl* Control) {
  if (auto* Edit = dynamic_cast<TCustomEdit*>(Control)) Edit->SelectAll();
  else if (Control->HandleAllocated()) SendMessageA(Control->Handle(), CB_SETEDITSEL, 0, MAKELPARAM(0, -1));
}

// The library's combo box need not descend from TCustomComboBox, so its list is then read through
// the published Items property. The result can be null, and callers must test it.
TStrings* ItemsOf(TWinControl* Combo) {
  if (auto* Plain = dynamic_cast<TCustomComboBox*>(Combo)) return Plain->Items();
  return dynamic_cast<TStrings*>(GetObjectProp(Combo, "Items"));
}

// Labels are listed and compared with '~' turned into a blank, so "Last~Name" and "Last Name" lead
// to the same criterion. Code that compares labels must blank both sides.
String Blanked(const String& Label) { return qvReplaceChar(Label, '~', ' '); }

// ftTime is not among them, so a time field keeps the typed range ends instead of the date
// pickers.
bool IsDateType(TFieldType Type) { return Type == ftDate || Type == ftDateTime || Type == ftTimeStamp; }

}  // namespace

// The order matters: CopyCriteria looks labels up in DataSet, and the buttons need the
// OKCancelPanel that Build makes. The window edits a copy of the criteria, so Cancel drops the
// edits with the window; the dialog's own list is touched only where CopyCriteria fills in an
// empty label.
TqvFilterDlg::TqvFilterDlg(TComponent* AOwner, TqvFilterDialog* ADialog) : TForm(AOwner, true), Dialog(ADialog) {
  DataSet = Dialog->GetPrimaryDataSet();
  Build();
  CopyCriteria(Dialog->FieldInfos, Criteria);
  Dialog->BuildFieldInfos();
  OKButton = qvCreateDialogButton(this, qvDialogButtonOK);
  OKButton->SetParent(OKCancelPanel);
  OKButton->SetDefault(true);
  OKButton->SetTabOrder(2);
  OKButton->SetBounds(Scaled(7), Scaled(22), OKButton->Width(), OKButton->Height());
  // OK starts disabled. FormShow enables it when there are criteria to begin with; later a change
  // of text, a deletion or a new search does.
  OKButton->SetEnabled(false);
  OKButton->SetVisible(true);
  CancelButton = qvCreateDialogButton(this, qvDialogButtonCancel);
  CancelButton->SetParent(OKCancelPanel);
  CancelButton->SetTabOrder(3);
  CancelButton->SetBounds(Scaled(7), Scaled(62), CancelButton->Width(), CancelButton->Height());
  CancelButton->SetVisible(true);
}

TqvFilterDlg::~TqvFilterDlg() = default;

int TqvFilterDlg::Scaled(int Pixels) const { return qvScaleByPixelsPerInch(Pixels, Screen->PixelsPerInch()); }

// The controls, laid out as designed at 96 dots per inch: the fields on the left, the criteria of
// the chosen field in the middle, OK and Cancel on the right.
void TqvFilterDlg::Build() {
  SetCaption("Super Search");
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  // The form sees keys before the focused control does, which lets FormKeyDown move through the
  // field list while the user is typing a value.
  KeyPreview = true;
  Font()->SetName("MS Sans Serif");
  Font()->SetHeight(-11);
  Font()->SetStyle(TFontStyles{fsBold});
  SetClientWidth(Scaled(506));
  SetClientHeight(Scaled(291));
  Constraints()->SetMinWidth(Scaled(460));
  Constraints()->SetMinHeight(Scaled(274));
  OnShow = TNotifyEvent(this, &TqvFilterDlg::FormShow);
  OnActivate = TNotifyEvent(this, &TqvFilterDlg::FormActivate);
  OnCloseQuery = TCloseQueryEvent(this, &TqvFilterDlg::FormCloseQuery);
  OnKeyDown = TKeyEvent(this, &TqvFilterDlg::FormKeyDown);

  // Size is the height of a top or bottom panel and the width of a left or right one; alClient
  // ignores it. It is used as given, so callers scale it, while MakeLabel and MakeButton below
  // scale their own measures.
  auto MakePanel = [&](TWinControl* Parent, TAlign Align, int Size) {
    auto* Panel = new TPanel(this);
    Panel->SetParent(Parent);
    Panel->SetBevelOuter(bvNone);
    Panel->SetCaption(String());
    if (Align == alTop || Align == alBottom) Panel->SetHeight(Size);
    else if (Align == alLeft || Align == alRight) Panel->SetWidth(Size);
    Panel->SetAlign(Align);
    return Panel;
  };
  auto MakeLabel = [&](TWinControl* Parent, int Left, int Top) {
    auto* Label = new TLabel(this);
    Label->SetParent(Parent);
    Label->SetLeft(Scaled(Left));
    Label->SetTop(Scaled(Top));
    return Label;
  };
  auto MakeButton = [&](TWinControl* Parent, const String& Caption, int Left, int Top, int Width, int Height) {
    auto* Button = new TBitBtn(this);
    Button->SetParent(Parent);
    Button->SetCaption(Caption);
    Button->SetBounds(Scaled(Left), Scaled(Top), Scaled(Width), Scaled(Height));
    // These are the Clear buttons; UpdateButtons enables them once their control holds text.
    Button->SetEnabled(false);
    return Button;
  };

  // Right edge: OK and Cancel (made by the constructor).
  OKCancelPanel = MakePanel(this, alRight, Scaled(88));

  // Middle: the criteria of the chosen field.
  FieldCriteriaPanel = MakePanel(this, alRight, Scaled(207));
  FieldCriteriaPanel->SetBorderWidth(2);
  CriteriaLabelPanel = MakePanel(FieldCriteriaPanel, alTop, Scaled(18));
  FieldCriteria = MakeLabel(CriteriaLabelPanel, 4, 3);
  FieldCriteria->SetCaption("Field Criteria");
  ButtonPanel = MakePanel(FieldCriteriaPanel, alBottom, Scaled(37));
  ViewButton = new TButton(this);
  ViewButton->SetParent(ButtonPanel);
  ViewButton->SetCaption("View Su&mmary");
  ViewButton->SetBounds(Scaled(2), Scaled(8), Scaled(98), Scaled(25));
  ViewButton->SetTabStop(false);
  ViewButton->OnClick = TNotifyEvent(this, &TqvFilterDlg::ViewButtonClick);
  ClearSearchButton = new TButton(this);
  ClearSearchButton->SetParent(ButtonPanel);
  ClearSearchButton->SetCaption("&New Search");
  ClearSearchButton->SetBounds(Scaled(103), Scaled(8), Scaled(98), Scaled(25));
  ClearSearchButton->SetEnabled(false);
  ClearSearchButton->SetTabStop(false);
  ClearSearchButton->OnClick = TNotifyEvent(this, &TqvFilterDlg::ClearSearchButtonClick);

  SelectNotebook = new TPageControl(this);
  SelectNotebook->SetParent(FieldCriteriaPanel);
  SelectNotebook->SetTabPosition(tpBottom);
  SelectNotebook->SetShowHint(true);
  SelectNotebook->SetTabOrder(0);
  TabSheet1 = new TTabSheet(this);
  TabSheet1->SetPageControl(SelectNotebook);
  TabSheet1->SetCaption("By &Value");
  TabSheet2 = new TTabSheet(this);
  TabSheet2->SetPageControl(SelectNotebook);
  TabSheet2->SetCaption("By &Range");
  SelectNotebook->SetActivePage(TabSheet1);

  // The value page.
  FieldValueLbl = MakeLabel(TabSheet1, 6, 5);
  FieldValueLbl->SetCaption("Field &Value");
  // Without the library's editor a plain TEdit serves. The edit and the combo box lie at the same
  // place, and SelectValueEditor shows one of them at a time.
  FilterValueEdit = CreateByName(EditClassName, this);
  if (FilterValueEdit == nullptr) FilterValueEdit = new TEdit(this);
  FilterValueEdit->SetParent(TabSheet1);
  FilterValueEdit->SetBounds(Scaled(6), Scaled(21), Scaled(120), Scaled(21));
  FilterValueEdit->Hint = "Enter field's search value";
  FilterValueCombo = CreateByName(ComboClassName, this);
  if (FilterValueCombo != nullptr) {
    // The list button stays off until OnSelectField supplies entries; UpdateCriteria then sets
    // ShowButton to 1.
    SetOrdIfPublished(FilterValueCombo, "ShowButton", 0);
    SetOrdIfPublished(FilterValueCombo, "MapList", 0);
    SetOrdIfPublished(FilterValueCombo, "DropDownCount", 8);
  } else {
    auto* Combo = new TComboBox(this);
    Combo->SetStyle(csDropDown);
    Combo->SetDropDownCount(8);
    FilterValueCombo = Combo;
  }
  FilterValueCombo->SetParent(TabSheet1);
  FilterValueCombo->SetBounds(Scaled(6), Scaled(21), Scaled(120), Scaled(21));
  FilterValueCombo->Hint = FilterValueEdit->Hint;
  FilterValueCombo->SetVisible(false);
  OnChangeOf(FilterValueEdit, TNotifyEvent(this, &TqvFilterDlg::FilterValueComboChange));
  OnChangeOf(FilterValueCombo, TNotifyEvent(this, &TqvFilterDlg::FilterValueComboChange));
  FilterValueClearButton = MakeButton(TabSheet1, "&Clear", 131, 20, 55, 23);
  FilterValueClearButton->OnClick = TNotifyEvent(this, &TqvFilterDlg::FilterValueClearButtonClick);
  MatchTypeGroup = new TRadioGroup(this);
  MatchTypeGroup->SetParent(TabSheet1);
  MatchTypeGroup->SetCaption("Search Type");
  MatchTypeGroup->SetBounds(Scaled(6), Scaled(48), Scaled(180), Scaled(74));
  // The positions carry meaning: 0 is exact, 1 is the beginning and 2 is anywhere, for
  // SelectedMatchType, UpdateCriteria and SelectValueEditor. The last one must stay last, because
  // FormShow may delete it and the other two must keep their numbers.
  MatchTypeGroup->Items()->Add("&Exact Match");
  MatchTypeGroup->Items()->Add("&Partial Match at Beginning");
  MatchTypeGroup->Items()->Add("Partial Match Any&where");
  MatchTypeGroup->OnClick = TNotifyEvent(this, &TqvFilterDlg::MatchTypeGroupClick);
  Panel1 = new TPanel(this);
  Panel1->SetParent(TabSheet1);
  Panel1->SetCaption(String());
  Panel1->SetBevelInner(bvRaised);
  Panel1->SetBevelOuter(bvLowered);
  Panel1->SetBounds(Scaled(6), Scaled(127), Scaled(180), Scaled(41));
  CaseSensitive = new TCheckBox(this);
  CaseSensitive->SetParent(Panel1);
  CaseSensitive->SetCaption("Case Sensi&tive");
  CaseSensitive->SetBounds(Scaled(8), Scaled(4), Scaled(164), Scaled(17));
  Nonmatching = new TCheckBox(this);
  Nonmatching->SetParent(Panel1);
  Nonmatching->SetCaption("N&on-matching records");
  Nonmatching->SetBounds(Scaled(8), Scaled(21), Scaled(164), Scaled(17));

  // The range page: typed ends, or date pickers in the same places.
  StartingRangeLbl = MakeLabel(TabSheet2, 6, 5);
  StartingRangeLbl->SetCaption("&Starting Range");
  EndingRangeLbl = MakeLabel(TabSheet2, 6, 53);
  EndingRangeLbl->SetCaption("En&ding Range");
  // Builds one end of the range: a typed edit and, in the same bounds, a hidden date picker. Edit
  // and Picker are references to the form's fields. PickerText and SetPickerText work through the
  // published DateTime property, so a picker without it is deleted and its field stays null;
  // UpdateCriteria then uses the typed edits for dates too.
  auto MakeEnd = [&](int Top, TNotifyEvent Changed, TWinControl*& Edit, TWinControl*& Picker) {
    Edit = new TEdit(this);
    Edit->SetParent(TabSheet2);
    Edit->SetBounds(Scaled(6), Scaled(Top), Scaled(120), Scaled(21));
    OnChangeOf(Edit, Changed);
    Picker = CreateByName(PickerClassName, this);
    if (Picker != nullptr && !IsPublishedProp(Picker, "DateTime")) {
      delete Picker;
      Picker = nullptr;
    }
    if (Picker == nullptr) return;
    Picker->SetParent(TabSheet2);
    Picker->SetBounds(Scaled(6), Scaled(Top), Scaled(120), Scaled(21));
    SetOrdIfPublished(Picker, "Epoch", 1950);
    SetOrdIfPublished(Picker, "ShowButton", 1);
    Picker->SetVisible(false);
    OnChangeOf(Picker, Changed);
  };
  MakeEnd(21, TNotifyEvent(this, &TqvFilterDlg::MinValueEditChange), MinValueEdit, MinDateEdit);
  MakeEnd(69, TNotifyEvent(this, &TqvFilterDlg::MaxValueEditChange), MaxValueEdit, MaxDateEdit);
  MinValueClearButton = MakeButton(TabSheet2, "&Clear", 131, 20, 55, 23);
  MinValueClearButton->OnClick = TNotifyEvent(this, &TqvFilterDlg::MinValueClearButtonClick);
  MaxValueClearButton = MakeButton(TabSheet2, "Cl&ear", 131, 68, 55, 23);
  MaxValueClearButton->OnClick = TNotifyEvent(this, &TqvFilterDlg::MaxValueClearButtonClick);
  FieldCriteriaPanel->OnResize = TNotifyEvent(this, &TqvFilterDlg::FieldCriteriaPanelResize);

  // Left: the fields.
  FieldListPanel = MakePanel(this, alClient, 0);
  FieldListPanel->SetBorderWidth(2);
  FieldsLabelPanel = MakePanel(FieldListPanel, alTop, Scaled(18));
  FieldsLbl = MakeLabel(FieldsLabelPanel, 4, 3);
  FieldsLbl->SetCaption("Fields");
  FieldOrderPanel = MakePanel(FieldListPanel, alBottom, Scaled(40));
  FieldOrder = new TRadioGroup(this);
  FieldOrder->SetParent(FieldOrderPanel);
  FieldOrder->SetAlign(alClient);
  FieldOrder->SetCaption("Field Order");
  FieldOrder->SetColumns(2);
  FieldOrder->Items()->Add("Alpha&betic");
  FieldOrder->Items()->Add("&Logical");
  // The index is set before OnClick is connected, so FieldOrderClick, which needs FieldsListBox,
  // cannot run before that list exists.
  FieldOrder->SetItemIndex(1);
  FieldOrder->OnClick = TNotifyEvent(this, &TqvFilterDlg::FieldOrderClick);
  FieldTabSet = new TTabControl(this);
  FieldTabSet->SetParent(FieldListPanel);
  FieldTabSet->SetAlign(alClient);
  FieldTabSet->SetTabPosition(tpBottom);
  // Tab 0 shows the offered fields and tab 1 those that have a criterion. The code goes by these
  // positions, since ApplyIntlStrings replaces the captions.
  FieldTabSet->Tabs()->Add("&All");
  FieldTabSet->Tabs()->Add("&Searched");
  FieldTabSet->OnChanging = TTabChangingEvent(this, &TqvFilterDlg::FieldTabSetChanging);
  FieldsListBox = new TListBox(this);
  FieldsListBox->SetParent(FieldTabSet);
  // A TTabControl has no pages of its own, so the list box is placed by hand in the area the tabs
  // leave free. FormShow does this again after the tabs may have moved to the top.
  TRect Inside = FieldTabSet->DisplayRect();
  FieldsListBox->SetBounds(Inside.Left, Inside.Top, Inside.Width(), Inside.Height());
  FieldsListBox->SetAnchors(TAnchors{akLeft, akTop, akRight, akBottom});
  FieldsListBox->OnClick = TNotifyEvent(this, &TqvFilterDlg::FieldsListBoxClick);
  FieldListPanel->SetTabOrder(0);
  FieldCriteriaPanel->SetTabOrder(1);
  OKCancelPanel->SetTabOrder(2);
  FieldCriteriaPanelResize(nullptr);

  // These three name the editors in use now, and most of the form reads and writes through them.
  // They start with the typed edits, which are the visible ones; UpdateCriteria and
  // SelectValueEditor switch them.
  ValueControl = FilterValueEdit;
  MinControl = MinValueEdit;
  MaxControl = MaxValueEdit;
  FieldValueLbl->SetFocusControl(ValueControl);
  StartingRangeLbl->SetFocusControl(MinControl);
  EndingRangeLbl->SetFocusControl(MaxControl);
}

// --- The working copy ---------------------------------------------------------------------------

void TqvFilterDlg::CopyCriteria(std::vector<TqvFieldInfo>& From, std::vector<TqvFieldInfo>& To) {
  // Serves both ways: from the dialog when the window is made, and back to it after OK. An empty
  // label is filled in From itself, with the field's label or else the field name. The label is
  // then translated back to a field name, which replaces the stored one when found. The result is
  // built apart and moved in at the end, so To is replaced as a whole.
  std::vector<TqvFieldInfo> Copy;
  for (TqvFieldInfo& Source : From) {
    if (Source.DisplayLabel.empty()) {
      TField* Field = DataSet != nullptr ? DataSet->FindField(Source.FieldName) : nullptr;
      Source.DisplayLabel = Field != nullptr ? Blanked(Field->DisplayLabel()) : Source.FieldName;
    }
    TqvFieldInfo Item = Source;
    String Name = qvFieldNameFromDisplayLabel(DataSet, Item.DisplayLabel);
    if (!Name.empty()) Item.FieldName = Name;
    Copy.push_back(Item);
  }
  To = std::move(Copy);
}

// The pointer leads into Criteria, so it must not be kept across a SetCriteria call that adds or
// erases an entry. Null when the field has no criterion.
TqvFieldInfo* TqvFilterDlg::FindCriteria(const String& Label) {
  String Wanted = Blanked(Label);
  for (TqvFieldInfo& Item : Criteria)
    if (qvSameText(Blanked(Item.DisplayLabel), Wanted)) return &Item;
  return nullptr;
}

// Updates, erases or appends the criterion of one label. An empty value, a range with both ends
// empty, or fdMatchNone erases it. A range with one end is kept: "Price" with minimum "10" and an
// empty maximum is stored, while the same call with both ends empty removes "Price" and sets
// Changed. In the parameter list the maximum comes before the minimum.
void TqvFilterDlg::SetCriteria(const String& Label, TqvFilterMatchType MatchType, bool NonMatching,
                               bool CaseSensitiveFlag, const String& MaxValue, const String& MinValue,
                               const String& Value) {
  bool Range = MatchType == fdMatchRange;
  for (auto It = Criteria.begin(); It != Criteria.end(); ++It) {
    if (!qvSameText(Blanked(It->DisplayLabel), Blanked(Label))) continue;
    if ((!Range && Value.empty()) || (Range && MinValue.empty() && MaxValue.empty()) || MatchType == fdMatchNone) {
      Criteria.erase(It);
      Changed = true;
      return;
    }
    // The old state is kept for comparison, so storing a field again with the same input does not
    // set Changed. Only the members of the chosen kind are written: an entry that turns from a
    // value into a range keeps its old FilterValue, and MatchType says which members count.
    TqvFieldInfo Before = *It;
    It->MatchType = MatchType;
    if (Range) {
      It->MinValue = MinValue;
      It->MaxValue = MaxValue;
    } else {
      It->FilterValue = Value;
      It->CaseSensitive = CaseSensitiveFlag;
      It->NonMatching = NonMatching;
    }
    if (Before.MatchType != It->MatchType || Before.MinValue != It->MinValue || Before.MaxValue != It->MaxValue ||
        Before.FilterValue != It->FilterValue || Before.CaseSensitive != It->CaseSensitive ||
        Before.NonMatching != It->NonMatching)
      Changed = true;
    return;
  }
  // A field without a criterion and without input is not stored and leaves Changed alone, so
  // stepping through the list has no effect on the criteria.
  if (MatchType == fdMatchNone || (Range ? MinValue.empty() && MaxValue.empty() : Value.empty())) return;
  TqvFieldInfo Item;
  Item.DisplayLabel = Label;
  Item.FieldName = qvFieldNameFromDisplayLabel(DataSet, Label);
  Item.MatchType = MatchType;
  if (Range) {
    Item.MinValue = MinValue;
    Item.MaxValue = MaxValue;
  } else {
    Item.FilterValue = Value;
    Item.CaseSensitive = CaseSensitiveFlag;
    Item.NonMatching = NonMatching;
  }
  Criteria.push_back(Item);
  Changed = true;
}

// --- Field types ----------------------------------------------------------------------------------

TFieldType TqvFilterDlg::GetFieldType(const String& Label) {
  // Asks three sources in turn: the dataset's field, the catalogue, and the SelectedFields line
  // whose label part matches. For the line "CustNo;Customer" and the label "Customer", Semi is 6
  // and "CustNo" is looked up in the catalogue. The answer is ftUnknown when none of them knows
  // the label.
  if (DataSet != nullptr)
    if (TField* Field = DataSet->FindField(qvFieldNameFromDisplayLabel(DataSet, Label))) return Field->DataType();
  if (TqvDBFieldInfo* Entry = Dialog->FindDBFieldInfo(Label)) return Entry->FieldType;
  TStrings* Lines = Dialog->SelectedFields();
  for (int i = 0; i < Lines->Count(); ++i) {
    String Line = Lines->Strings(i);
    std::size_t Semi = Line.find(';');
    if (Semi == String::npos || !qvSameText(Line.substr(Semi + 1), Label)) continue;
    if (TqvDBFieldInfo* Entry = Dialog->FindDBFieldInfo(Line.substr(0, Semi))) return Entry->FieldType;
  }
  return ftUnknown;
}

// The answer decides whether UpdateCriteria checks a typed value, whether the match type may be
// locked to exact, and which page fdSmartFilter opens. Text types are not among them.
bool TqvFilterDlg::IsRangeType(TFieldType Type) {
  switch (Type) {
    case ftSmallint: case ftInteger: case ftWord: case ftBoolean: case ftFloat: case ftCurrency: case ftBCD:
    case ftDate: case ftDateTime: case ftAutoInc: case ftTimeStamp: case ftFMTBcd:
      return true;
    // A time counts as a range type only when the criteria go into a query. With fdByFilter its
    // search value is not checked and the smart choice opens the value page.
    case ftTime:
      return Dialog->FilterMethod() == fdByQueryModify;
    default:
      return false;
  }
}

// --- The list of fields -------------------------------------------------------------------------

void TqvFilterDlg::FillFieldList(bool All) {
  // Rebuilds the list from the SelectedFields lines or, when there are none, from the searchable
  // entries of the catalogue. Clearing drops the selection and rows change their numbers, so a
  // caller must select a row again and bring CurrentIndex in line.
  TStrings* Items = FieldsListBox->Items();
  Items->Clear();
  FieldsListBox->SetSorted(FieldOrder->ItemIndex() == 0);
  auto Offer = [&](const String& Label) {
    String Shown = Blanked(Label);
    if (!All && FindCriteria(Shown) == nullptr) return;
    // The label is the key by which the window finds a criterion, so two fields with the same
    // label share one row.
    if (Items->IndexOf(Shown) < 0) Items->Add(Shown);
  };
  TStrings* Lines = Dialog->SelectedFields();
  if (Lines->Count() > 0) {
    for (int i = 0; i < Lines->Count(); ++i) {
      String Line = Lines->Strings(i);
      std::size_t Semi = Line.find(';');
      // Without a semicolon substr(0, npos) takes the whole line. A line whose field is not in the
      // catalogue is skipped without a message.
      TqvDBFieldInfo* Entry = Dialog->FindDBFieldInfo(Line.substr(0, Semi));
      if (Entry == nullptr) continue;
      String Label = Semi != String::npos ? Line.substr(Semi + 1) : String();
      // The label is written into the catalogue entry itself and so outlasts this fill; an empty
      // label after the semicolon leaves the entry's own.
      if (!Label.empty()) Entry->DisplayLabel = Label;
      Offer(Entry->DisplayLabel);
    }
    return;
  }
  for (const TqvDBFieldInfo& Entry : Dialog->DBFieldInfos)
    if (qvIsSearchableFieldType(Entry.FieldType)) Offer(Entry.DisplayLabel);
}

// The test is for "not 1", so a tab control with no tab chosen (-1) also counts as showing all
// fields.
bool TqvFilterDlg::AllTabShown() const { return FieldTabSet->TabIndex() != 1; }

void TqvFilterDlg::RefillList(bool All, const String& Label) {
  // A field has different rows in the two lists, so the selection is restored by label. When the
  // new list lacks the label, IndexOf gives -1 and no row is selected.
  FillFieldList(All);
  FieldsListBox->SetItemIndex(FieldsListBox->Items()->IndexOf(Label));
}

TqvFilterMatchType TqvFilterDlg::SelectedMatchType() {
  // With no button chosen (-1) the answer is the same as for index 1, a match at the beginning.
  switch (MatchTypeGroup->ItemIndex()) {
    case 0: return fdMatchExact;
    case 2: return fdMatchAny;
    default: return fdMatchStart;
  }
}

// --- Saving and loading the controls ------------------------------------------------------------

String TqvFilterDlg::PickerText(TWinControl* Picker, TFieldType Type, bool End) {
  // Gives the text that is stored as a range end. An empty picker text or a DateTime of 0 means
  // that no date is given.
  if (Picker->Text().empty()) return String();
  TDateTime Value = GetFloatProp(Picker, "DateTime");
  if (Value == 0) return String();
  bool WithTime = Type == ftDateTime || Type == ftTimeStamp;
  // A TDateTime holds the day in its whole part and the time in its fraction: 45000.25 gives Day
  // 45000 and a rest of 0.25, six in the morning, so HasTime is true.
  double Day = double(int(Value));
  bool HasTime = Value - Day != 0;
  if (!WithTime) return DateToStr(Value);
  if (!End) return HasTime ? DateTimeToStr(Value) : DateToStr(Value);
  // At midnight the fraction is 0 whether the user entered a time or only a date, and for the
  // upper end the two are kept apart. A time separator in the shown text means a time was entered.
  // Date and time are then joined by hand, because DateTimeToStr leaves out a midnight time.
  bool TimeShown = Picker->Text().find(FormatSettings.TimeSeparator) != String::npos;
  if (HasTime || TimeShown) return DateToStr(Value) + " " + TimeToStr(Value);
  return DateToStr(Value);
}

void TqvFilterDlg::SetPickerText(TWinControl* Picker, const String& Text) {
  TDateTime Value = 0;
  // The text is tried as a date with a time first and then as a date alone. An empty text sets
  // DateTime to 0, which PickerText reads back as no date.
  if (!Text.empty() && !TryStrToDateTime(Text, Value)) TryStrToDate(Text, Value);
  SetFloatProp(Picker, "DateTime", Text.empty() ? 0.0 : Value);
}

// First stores the controls under the field at CurrentIndex, then loads the field now selected in
// the list and makes it CurrentIndex. After a click CurrentIndex still names the former field,
// which the controls show. False means invalid input: the selection is back on the former field
// and the caller must stop. A CurrentIndex of -1 skips the storing, which is needed when rows or
// controls no longer match. Reload also fires OnSelectField and empties the editors of the page
// the criterion does not use.
bool TqvFilterDlg::UpdateCriteria(bool Reload) {
  TStrings* Items = FieldsListBox->Items();
  if (CurrentIndex >= 0 && CurrentIndex < Items->Count()) {
    String Label = Items->Strings(CurrentIndex);
    TFieldType Type = GetFieldType(Label);
    bool MappedCombo = ValueControl == FilterValueCombo && IsPublishedProp(ValueControl, "MapList") &&
                       GetOrdProp(ValueControl, "MapList") != 0;
    String Value = ValueControl->Text();
    // The value is checked part by part, split at the OrChar word. If that word is "or", then "5
    // or 7" on an integer field is tested as "5" and "7". A part equal to the NullChar word
    // passes, and a combo box with MapList on is exempt.
    if (!MappedCombo && IsRangeType(Type)) {
      const TqvValueOperators& Words = Dialog->ValueOperators();
      for (const String& Part : qvValueParts(Value, Words.OrChar, Words)) {
        String Trimmed = Trim(Part);
        if (qvSameText(Trimmed, Words.NullChar) || qvIsValidTextForType(Type, Trimmed)) continue;
        // The page and the row of the former field come back before the focus is set, since the
        // editor must be on the open page to take it. Nothing has been stored at this point.
        SelectNotebook->SetActivePage(TabSheet1);
        FieldsListBox->SetItemIndex(CurrentIndex);
        FocusValueControl();
        return false;
      }
    }
    String MinText, MaxText;
    if (UsesDatePickers()) {
      MinText = PickerText(MinControl, Type, false);
      // The last argument asks for the upper-end form, which keeps a midnight that was entered.
      MaxText = PickerText(MaxControl, Type, true);
    } else {
      MinText = MinControl->Text();
      MaxText = MaxControl->Text();
    }
    TField* Field = DataSet != nullptr ? DataSet->FindField(qvFieldNameFromDisplayLabel(DataSet, Label)) : nullptr;
    // Either end may be empty, which leaves the range open on that side. The dataset's field
    // judges the text when there is one, else the type does; ftUnknown accepts it, as there is
    // nothing to check against.
    for (auto [Text, Control] : {std::pair<String, TWinControl*>{MinText, MinControl}, {MaxText, MaxControl}}) {
      if (Text.empty()) continue;
      bool Valid = Field != nullptr ? qvIsValidTextForField(Field, Text)
                                    : Type == ftUnknown || qvIsValidTextForType(Type, Text);
      if (Valid) continue;
      SelectNotebook->SetActivePage(TabSheet2);
      FieldsListBox->SetItemIndex(CurrentIndex);
      SelectAllOf(Control);
      if (Control->CanFocus()) Control->SetFocus();
      else SetActiveControl(Control);
      return false;
    }
    // Nothing is stored until FormActivate has run, so the loading done by FormShow cannot alter
    // the criteria. The open page decides the kind of criterion, and SetCriteria ignores the input
    // of the other page. An open page without input therefore erases the field's criterion.
    if (Activated) {
      bool RangePage = SelectNotebook->ActivePage() == TabSheet2;
      SetCriteria(Label, RangePage ? fdMatchRange : SelectedMatchType(), Nonmatching->Checked(),
                  CaseSensitive->Checked(), MaxText, MinText, Value);
    }
    ClearSearchButton->SetEnabled(!Criteria.empty());
  }

  int Chosen = FieldsListBox->ItemIndex();
  if (Chosen < 0) return true;
  CurrentIndex = Chosen;
  String Label = Items->Strings(Chosen);
  TFieldType Type = GetFieldType(Label);
  // FLoading tells the change handlers that the program is writing the texts, so they do not
  // enable OK. The guard puts back the former value instead of false, which keeps an enclosing
  // load intact.
  bool Loading = FLoading;
  FLoading = true;
  TScopeGuard Loaded([this, Loading] { FLoading = Loading; });

  // The range controls: date pickers for dates, unless the dialog says otherwise.
  bool Pickers = MinDateEdit != nullptr && IsDateType(Type) && !Dialog->Options.Contains(fdDisableDateTimePicker);
  TWinControl* NewMin = Pickers ? MinDateEdit : MinValueEdit;
  TWinControl* NewMax = Pickers ? MaxDateEdit : MaxValueEdit;
  if (Pickers) {
    SetOrdIfPublished(MinDateEdit, "UnboundDataType", Type == ftDate ? PickerDate : PickerDateTime);
    SetOrdIfPublished(MaxDateEdit, "UnboundDataType", Type == ftDate ? PickerDate : PickerDateTime);
  }
  // Both ends switch between edit and picker together, so comparing the lower one is enough.
  if (NewMin != MinControl) {
    MinControl->SetVisible(false);
    MaxControl->SetVisible(false);
    MinControl = NewMin;
    MaxControl = NewMax;
    MinControl->SetVisible(true);
    MaxControl->SetVisible(true);
  }
  StartingRangeLbl->SetFocusControl(MinControl);
  EndingRangeLbl->SetFocusControl(MaxControl);

  TqvFieldInfo* Found = FindCriteria(Label);
  TqvFilterMatchType Match = fdMatchNone;
  String Value, MinText, MaxText;
  if (Found != nullptr) {
    Match = Found->MatchType;
    Value = Found->FilterValue;
    MinText = Found->MinValue;
    MaxText = Found->MaxValue;
    CaseSensitive->SetChecked(Found->CaseSensitive);
    Nonmatching->SetChecked(Found->NonMatching);
  } else {
    // A field without a criterion starts from the dialog's default, so the check marks of the
    // field shown before do not carry over.
    CaseSensitive->SetChecked(Dialog->Options.Contains(fdCaseSensitive));
    Nonmatching->SetChecked(false);
  }

  // The event is fired only on a full reload, so storing the input before the summary or a tab
  // change does not fire it again. An empty mask and an empty list are applied too, which removes
  // those of the former field. When the dataset has no field for the label, the event gets the
  // label itself.
  if (Reload && Dialog->OnSelectField) {
    String Name = qvFieldNameFromDisplayLabel(DataSet, Label);
    if (Name.empty()) Name = Label;
    String Mask;
    TStringList List;
    Dialog->DoSelectField(Name, Mask, &List);
    SetPictureMaskIfPublished(FilterValueEdit, Mask);
    SetPictureMaskIfPublished(FilterValueCombo, Mask);
    TStrings* ComboItems = ItemsOf(FilterValueCombo);
    if (ComboItems != nullptr) {
      ComboItems->Clear();
      if (List.Count() > 0) {
        ComboItems->Assign(&List);
        SetOrdIfPublished(FilterValueCombo, "ShowButton", 1);
        SetOrdIfPublished(FilterValueCombo, "ShowMatchText", 1);
      }
    }
  }

  // The list may just have been filled or emptied, so the editor is chosen here, before the
  // criterion's value is written to ValueControl.
  SelectValueEditor();
  TqvFilterMatchType Shown = Match == fdMatchExact || Match == fdMatchStart || Match == fdMatchAny
                                 ? Match
                                 : Dialog->DefaultMatchType;
  // Translates the match type to its button. When FormShow has removed the third button, two are
  // left and index 2 is lowered to 1.
  int Index = Shown == fdMatchExact ? 0 : Shown == fdMatchAny ? 2 : 1;
  MatchTypeGroup->SetItemIndex(std::min(Index, MatchTypeGroup->Items()->Count() - 1));

  auto SetRange = [&](const String& Low, const String& High) {
    if (UsesDatePickers()) {
      SetPickerText(MinControl, Low);
      SetPickerText(MaxControl, High);
    } else {
      MinControl->SetText(Low);
      MaxControl->SetText(High);
    }
  };
  // fdMatchNone here also means that the field has no criterion. For the other kinds, the editors
  // the criterion does not use are emptied only on Reload, so a call that merely stores keeps what
  // was typed on the other page.
  if (Match == fdMatchNone) {
    ValueControl->SetText(String());
    SetRange(String(), String());
  } else if (Match == fdMatchRange) {
    SetRange(MinText, MaxText);
    if (Reload) {
      FilterValueEdit->SetText(String());
      FilterValueCombo->SetText(String());
    }
  } else {
    ValueControl->SetText(Value);
    if (Reload) SetRange(String(), String());
  }
  FieldCriteria->SetCaption(Label);
  UpdateTabVisibility();

  // A number or a date searched by SQL or by a filter text is matched exactly.
  bool SqlDataSet = DataSet != nullptr && Dialog->HasSQLProperty();
  bool OwnTest = Dialog->FilterMethod() == fdByFilter &&
                 Dialog->FilterPropertyOptions.DatasetFilterType == fdUseOnFilter;
  // The match type stays free for a TTable, for types that are no range types, and when the dialog
  // tests the records itself. An integer field of a query searched with fdByQueryModify meets none
  // of these, so it gets index 0 and both controls are locked.
  if ((DataSet != nullptr && DataSet->InheritsFrom("TTable")) || !IsRangeType(Type) || OwnTest) {
    MatchTypeGroup->SetEnabled(true);
    CaseSensitive->SetEnabled(true);
    if (SqlDataSet && Dialog->FilterMethod() == fdByQueryModify &&
        (Type == ftBlob || Type == ftMemo || Type == ftOraBlob || Type == ftOraClob)) {
      // For these large-object types the box is checked and locked. Loading another field enables
      // it again and sets its mark anew.
      CaseSensitive->SetChecked(true);
      CaseSensitive->SetEnabled(false);
    }
  } else {
    MatchTypeGroup->SetItemIndex(0);
    MatchTypeGroup->SetEnabled(false);
    CaseSensitive->SetEnabled(false);
  }
  UpdateButtons();
  return true;
}

// Selects the first row when none is selected, then opens the page that suits the field; the kind
// of an existing criterion wins over DefaultFilterBy. The former field must be stored before this
// runs, or CurrentIndex must be -1, because UpdateCriteria takes the kind of criterion from the
// open page.
void TqvFilterDlg::SelectCriteriaPage() {
  if (FieldsListBox->Items()->Count() == 0) return;
  if (FieldsListBox->ItemIndex() < 0) FieldsListBox->SetItemIndex(0);
  String Label = FieldsListBox->Items()->Strings(FieldsListBox->ItemIndex());
  TTabSheet* Page;
  if (TqvFieldInfo* Found = FindCriteria(Label)) {
    Page = Found->MatchType == fdMatchRange ? TabSheet2 : TabSheet1;
  } else {
    switch (Dialog->DefaultFilterBy) {
      case fdFilterByRange: Page = TabSheet2; break;
      case fdFilterByValue: Page = TabSheet1; break;
      default: {
        TFieldType Type = GetFieldType(Label);
        // Numbers and dates open the range page. A Boolean is a range type as well but has only
        // two values, so it opens the value page.
        Page = IsRangeType(Type) && Type != ftBoolean ? TabSheet2 : TabSheet1;
      }
    }
  }
  SelectNotebook->SetActivePage(Page);
}

// The combo box is used only when it has entries and the match is not "anywhere"; otherwise the
// edit is. It runs on loading a field and on a click in the match types, since both can change the
// answer.
void TqvFilterDlg::SelectValueEditor() {
  TStrings* ComboItems = ItemsOf(FilterValueCombo);
  bool Anywhere = MatchTypeGroup->ItemIndex() == 2;
  TWinControl* Wanted = !Anywhere && ComboItems != nullptr && ComboItems->Count() > 0 ? FilterValueCombo
                                                                                       : FilterValueEdit;
  if (Wanted != ValueControl) {
    // The text is carried over before the switch, so what the user typed survives the change of
    // editor.
    Wanted->SetText(ValueControl->Text());
    Wanted->SetVisible(true);
    ValueControl->SetVisible(false);
    ValueControl = Wanted;
  }
  // A mask describes whole values: a part anywhere in the text cannot be held to it.
  SetOrdIfPublished(FilterValueEdit, "UsePictureMask", Anywhere ? 0 : 1);
  SetOrdIfPublished(FilterValueCombo, "UsePictureMask", Anywhere ? 0 : 1);
  FieldValueLbl->SetFocusControl(ValueControl);
}

void TqvFilterDlg::UpdateTabVisibility() {
  // Without the option both tabs disappear but the pages stay: the user cannot switch, and
  // SelectCriteriaPage decides which page a field gets.
  bool Visible = Dialog->Options.Contains(fdShowValueRangeTab);
  TabSheet1->SetTabVisible(Visible);
  TabSheet2->SetTabVisible(Visible);
}

void TqvFilterDlg::FocusValueControl() {
  TWinControl* Control = SelectNotebook->ActivePage() == TabSheet2 ? MinControl : ValueControl;
  // A control that cannot take the focus yet, as when the window is not fully shown, is made the
  // form's active control instead.
  if (Control->CanFocus()) Control->SetFocus();
  else SetActiveControl(Control);
  SelectAllOf(Control);
}

void TqvFilterDlg::UpdateButtons() {
  bool HasValue = !ValueControl->Text().empty();
  bool HasMin = !MinControl->Text().empty();
  bool HasMax = !MaxControl->Text().empty();
  FilterValueClearButton->SetEnabled(HasValue);
  MinValueClearButton->SetEnabled(HasMin);
  MaxValueClearButton->SetEnabled(HasMax);
  // Typed text that is not stored yet also enables the button, since Criteria receives it only at
  // the next UpdateCriteria.
  ClearSearchButton->SetEnabled(!Criteria.empty() || HasValue || HasMin || HasMax);
}

// Replaces the texts set by Build with those of qvIntl. Items and tabs are replaced by position,
// so their order in Build must stay. It must run before FitToTexts, which measures the final
// captions.
void TqvFilterDlg::ApplyIntlStrings() {
  TqvIntl* Intl = qvIntl;
  TqvFilterDialogIntl* Texts = Intl->FilterDialog();
  Font()->SetStyle(Intl->DialogFontStyle);
  FieldTabSet->Font()->SetStyle(Intl->DialogFontStyle);
  ViewButton->SetCaption(Texts->BtnViewSummary);
  ViewButton->Hint = Texts->BtnViewSummaryHint;
  ClearSearchButton->SetCaption(Texts->BtnNewSearch);
  ClearSearchButton->Hint = Texts->BtnNewSearchHint;
  FieldOrder->SetCaption(Texts->FieldOrderLabel);
  FieldOrder->Hint = Texts->FieldOrderHint;
  FieldOrder->Items()->Put(0, Texts->AlphabeticLabel);
  FieldOrder->Items()->Put(1, Texts->LogicalLabel);
  FieldTabSet->Tabs()->Put(0, Texts->AllFieldsLabel);
  FieldTabSet->Tabs()->Put(1, Texts->SearchedFieldsLabel);
  FieldTabSet->Hint = Texts->AllSearchedTabHint;
  StartingRangeLbl->SetCaption(Texts->StartingRangeLabel);
  EndingRangeLbl->SetCaption(Texts->EndingRangeLabel);
  for (TWinControl* Control : {MinValueEdit, MinDateEdit})
    if (Control != nullptr) Control->Hint = Texts->StartingRangeHint;
  for (TWinControl* Control : {MaxValueEdit, MaxDateEdit})
    if (Control != nullptr) Control->Hint = Texts->EndingRangeHint;
  MinValueClearButton->SetCaption(Texts->BtnClearMin);
  MinValueClearButton->Hint = Texts->BtnClearMinHint;
  MaxValueClearButton->SetCaption(Texts->BtnClearMax);
  MaxValueClearButton->Hint = Texts->BtnClearMaxHint;
  FilterValueClearButton->SetCaption(Texts->BtnClearFilterValue);
  FilterValueClearButton->Hint = Texts->BtnClearFilterValueHint;
  TabSheet1->SetCaption(Texts->ByValueLabel);
  TabSheet2->SetCaption(Texts->ByRangeLabel);
  FieldValueLbl->SetCaption(Texts->FieldValueLabel);
  FilterValueEdit->Hint = Texts->FieldValueHint;
  FilterValueCombo->Hint = Texts->FieldValueHint;
  MatchTypeGroup->SetCaption(Texts->SearchTypeLabel);
  MatchTypeGroup->Hint = Texts->SearchTypeHint;
  MatchTypeGroup->Items()->Put(0, Texts->MatchExactLabel);
  MatchTypeGroup->Items()->Put(1, Texts->MatchStartLabel);
  // FormShow may have deleted the third button before this runs, and index 2 would then be out of
  // range.
  if (MatchTypeGroup->Items()->Count() > 2) MatchTypeGroup->Items()->Put(2, Texts->MatchAnyLabel);
  CaseSensitive->SetCaption(Texts->CaseSensitiveLabel);
  CaseSensitive->Hint = Texts->CaseSensitiveHint;
  Nonmatching->SetCaption(Texts->NonMatchingLabel);
  Nonmatching->Hint = Texts->NonMatchingHint;
  FieldsLbl->SetCaption(Texts->FieldsLabel);
}

// Widens the window for captions longer than the designed ones; it does not narrow it, because
// Needed starts at the designed width. The '&' is left out of the measure, since it only marks the
// shortcut letter. It counts visible controls, so FormShow must have applied the options first.
void TqvFilterDlg::FitToTexts() {
  TCanvas* Measure = Canvas();
  Measure->Font()->Assign(Font());
  auto TextWidth = [&](const String& Text) { return Measure->TextWidth(qvRemoveChar(Text, '&')); };
  // The middle column: the match kinds (a radio button and the group's margins), the check boxes
  // (a box and the panel's bevels) and the two buttons below.
  int Designed = MatchTypeGroup->Width();
  int Needed = Designed;
  for (int i = 0; i < MatchTypeGroup->Items()->Count(); ++i)
    Needed = std::max(Needed, TextWidth(MatchTypeGroup->Items()->Strings(i)) + Scaled(32));
  for (TCheckBox* Box : {CaseSensitive, Nonmatching})
    if (Box->Visible()) Needed = std::max(Needed, TextWidth(Box->Caption()) + Scaled(36));
  // Each of the two buttons gets half of the extra width, so what it lacks counts twice. A button
  // 98 wide that needs 110 asks for 24 more, and Extra / 2 then gives it the missing 12.
  for (TButton* Button : {ViewButton, ClearSearchButton})
    Needed = std::max(Needed, Designed + 2 * (TextWidth(Button->Caption()) + Scaled(16) - Button->Width()));
  int Extra = Needed - Designed;
  if (Extra > 0) {
    // The form grows by the same amount as the criteria panel, so the field list, which fills the
    // rest, keeps its width.
    SetClientWidth(ClientWidth() + Extra);
    FieldCriteriaPanel->SetWidth(FieldCriteriaPanel->Width() + Extra);
    for (TControl* Control : std::initializer_list<TControl*>{MatchTypeGroup, Panel1, CaseSensitive, Nonmatching,
                                                              FilterValueEdit, FilterValueCombo, MinValueEdit,
                                                              MaxValueEdit, MinDateEdit, MaxDateEdit})
      if (Control != nullptr) Control->SetWidth(Control->Width() + Extra);
    for (TButton* Button : {FilterValueClearButton, MinValueClearButton, MaxValueClearButton})
      Button->SetLeft(Button->Left() + Extra);
    ViewButton->SetWidth(ViewButton->Width() + Extra / 2);
    // Beside a visible summary button, New Search moves right by what that button gained. With the
    // summary button hidden it already stands in that button's place and keeps its left edge.
    ClearSearchButton->SetBounds(ClearSearchButton->Left() + (ViewButton->Visible() ? Extra / 2 : 0),
                                 ClearSearchButton->Top(), ClearSearchButton->Width() + Extra / 2,
                                 ClearSearchButton->Height());
  }
  // The value page whole: the window grows when its height leaves too little room.
  int Room = SelectNotebook->DisplayRect().Height();
  int Wanted = std::max(Panel1->Visible() ? Panel1->Top() + Panel1->Height() : 0,
                        MatchTypeGroup->Top() + MatchTypeGroup->Height()) + Scaled(6);
  if (Wanted > Room) SetClientHeight(ClientHeight() + Wanted - Room);
  FieldCriteriaPanelResize(nullptr);
}

// --- Handlers -----------------------------------------------------------------------------------

void TqvFilterDlg::FormShow(TObject*) {
  // The steps build on each other. The options hide and move controls, then the list is filled and
  // the first field loaded, then the texts are translated and measured. DoInitDialog comes after
  // all that, so the program's handler finds the finished window and its changes are not
  // overwritten.
  const TqvFilterDialogOptions& Options = Dialog->Options;
  const TqvFilterPropertyOptions& Filtering = Dialog->FilterPropertyOptions;
  if (!Options.Contains(fdShowOKCancel)) {
    // The buttons are moved out of view instead of being hidden, because a VCL button answers its
    // Enter or Esc key only while it can take the focus.
    OKButton->SetTop(1000);
    CancelButton->SetTop(1000);
    // The least width gives way too, or it would keep the room of the buttons.
    Constraints()->SetMinWidth(Constraints()->MinWidth() - OKButton->Width() - 8);
    SetWidth(Width() - OKButton->Width() - 8);
    OKCancelPanel->SetWidth(10);
  }
  // "Anywhere" goes away when the option hides it, or when the criteria become a Filter text
  // without the like operator. The group gets lower and Panel1 moves up by the same amount, so the
  // gap between them stays.
  if (Options.Contains(fdHidePartialAnywhere) ||
      (Dialog->FilterMethod() == fdByFilter && !Filtering.UseLikeOperator &&
       Filtering.DatasetFilterType == fdUseFilterProp)) {
    if (MatchTypeGroup->Items()->Count() > 2) MatchTypeGroup->Items()->Delete(2);
    MatchTypeGroup->SetHeight(MatchTypeGroup->Height() - Scaled(10));
    Panel1->SetTop(Panel1->Top() - Scaled(10));
  }
  if (!Options.Contains(fdShowFieldOrder)) {
    FieldOrder->SetVisible(false);
    FieldOrderPanel->SetVisible(false);
  }
  if (!Options.Contains(fdShowViewSummary)) {
    ViewButton->SetVisible(false);
    ClearSearchButton->SetLeft(ViewButton->Left());
  }
  UpdateTabVisibility();
  bool FilterText = Filtering.DatasetFilterType == fdUseFilterProp || Filtering.DatasetFilterType == fdUseBothFilterTypes;
  // With a Filter text the case box is offered only when both the like operator and the upper
  // keyword may be used.
  bool CaseShown = Options.Contains(fdShowCaseSensitive) &&
                   (!FilterText || (Filtering.UseLikeOperator && Filtering.LikeSupportsUpperKeyword));
  CaseSensitive->SetVisible(CaseShown);
  if (!Options.Contains(fdShowNonMatching)) {
    Nonmatching->SetVisible(false);
    Panel1->SetHeight(Scaled(26));
    Panel1->SetVisible(CaseShown);
  } else if (CaseShown) {
    Panel1->SetHeight(Scaled(41));
  } else {
    // Only the non-matching box is left, so the panel shrinks to one line and the box moves up
    // into the place of the hidden one.
    Panel1->SetHeight(Scaled(26));
    Nonmatching->SetTop(Scaled(5));
  }
  SetHeight(Scaled(Dialog->DlgHeight()));
  FieldCriteriaPanelResize(nullptr);
  FieldOrder->SetItemIndex(Dialog->SortBy == fdSortByFieldName ? 0 : 1);

  if (Criteria.empty()) {
    FieldTabSet->SetTabIndex(0);
    FillFieldList(true);
    // DefaultField names a field while the list shows labels, so the name is translated through
    // the dataset. A name the dataset lacks is searched as a label, and when that fails too the
    // first row is taken.
    String Wanted = Dialog->DefaultField;
    if (DataSet != nullptr)
      if (TField* Field = DataSet->FindField(Wanted)) Wanted = Blanked(Field->DisplayLabel());
    int Index = FieldsListBox->Items()->IndexOf(Wanted);
    FieldsListBox->SetItemIndex(Index >= 0 ? Index : FieldsListBox->Items()->Count() > 0 ? 0 : -1);
  } else {
    // With criteria to begin with, the window opens on the searched fields, so the user sees them
    // at once.
    FieldTabSet->SetTabIndex(1);
    FillFieldList(false);
    FieldsListBox->SetItemIndex(FieldsListBox->Items()->Count() > 0 ? 0 : -1);
  }
  UpdateCriteria(true);
  SelectCriteriaPage();
  FocusValueControl();
  // Criteria already there may be taken again as they are.
  OKButton->SetEnabled(!Criteria.empty());

  if (Options.Contains(fdTabsAtTop)) {
    FieldTabSet->SetTabPosition(tpTop);
    SelectNotebook->SetTabPosition(tpTop);
  }
  TRect Inside = FieldTabSet->DisplayRect();
  FieldsListBox->SetBounds(Inside.Left, Inside.Top, Inside.Width(), Inside.Height());
  Screen->SetCursor(crDefault);
  ApplyIntlStrings();
  FitToTexts();
  Dialog->DoInitDialog();
  // Set at the end, so the loading steps above have no say in it. With no dataset or a closed one,
  // OK reports a change even when nothing was edited.
  Changed = DataSet == nullptr || !DataSet->Active();
}

void TqvFilterDlg::FormActivate(TObject*) { Activated = true; }

void TqvFilterDlg::FormCloseQuery(TObject*, bool& CanClose) {
  // Input is otherwise stored only when the user moves on, so OK must store the field still being
  // edited. Invalid input keeps the window open; Cancel is not checked.
  if (ModalResult() == mrOk && !UpdateCriteria(true)) CanClose = false;
}

// Handles Delete in the list of searched fields, and the up, down and page keys, which step
// through the field list from wherever the focus is.
void TqvFilterDlg::FormKeyDown(TObject*, WORD& Key, TShiftState Shift) {
  TWinControl* Active = ActiveControl();
  if (Active == FieldsListBox && !AllTabShown() && Key == VK_DELETE) {
    int Index = FieldsListBox->ItemIndex();
    if (Index >= 0) {
      // fdMatchNone makes SetCriteria erase the entry, whatever the other arguments are.
      SetCriteria(FieldsListBox->Items()->Strings(Index), fdMatchNone, false, false, String(), String(), String());
      FillFieldList(false);
      // The controls still show the erased field. Without -1 UpdateCriteria would store them under
      // the field that has moved into its row.
      CurrentIndex = -1;
      FieldsListBox->SetItemIndex(FieldsListBox->Items()->Count() > 0 ? 0 : -1);
      if (FieldsListBox->ItemIndex() >= 0) {
        UpdateCriteria(true);
        SelectCriteriaPage();
      } else {
        FieldCriteria->SetCaption(String());
        ValueControl->SetText(String());
        MinControl->SetText(String());
        MaxControl->SetText(String());
      }
      OKButton->SetEnabled(true);
    }
    // A Key of 0 marks the key as used, so the focused control does not act on it as well.
    Key = 0;
    return;
  }
  if (Key != VK_PRIOR && Key != VK_NEXT && Key != VK_UP && Key != VK_DOWN) return;
  // Alt with an arrow key opens or closes a drop-down list in Windows, so it is left to the
  // control.
  if (Shift.Contains(ssAlt)) return;
  // A date picker that holds a date keeps these keys for itself; an empty one lets them move
  // through the list.
  if (Active != nullptr && (Active == MinDateEdit || Active == MaxDateEdit) && !Active->Text().empty()) return;
  int Count = FieldsListBox->Items()->Count();
  if (Count == 0) return;
  int Index = FieldsListBox->ItemIndex();
  int Step = 1;
  if (Key == VK_PRIOR || Key == VK_NEXT) {
    int Height = FieldsListBox->ItemHeight();
    // A page is the number of whole rows that fit: a client height of 200 and rows of 13 give 15.
    // At least one row is moved, even in a very low list.
    Step = std::max(1, Height > 0 ? FieldsListBox->ClientHeight() / Height : 1);
  }
  int Wanted = Key == VK_PRIOR || Key == VK_UP ? Index - Step : Index + Step;
  // Stops at the ends of the list: from row 3 a page of 15 upwards gives -12, which becomes 0.
  // With no row selected (-1), both directions lead to row 0.
  Wanted = std::clamp(Wanted, 0, Count - 1);
  Key = 0;
  if (Wanted == Index) return;
  FieldsListBox->SetItemIndex(Wanted);
  // When the input is refused, UpdateCriteria has already put the selection back on the former
  // row.
  if (!UpdateCriteria(true)) return;
  SelectCriteriaPage();
  FocusValueControl();
}

void TqvFilterDlg::FieldsListBoxClick(TObject*) {
  // The click has already moved the selection, while CurrentIndex still names the former field, so
  // its input is stored first. Unlike the keys in FormKeyDown, a click leaves the focus in the
  // list.
  if (!UpdateCriteria(true)) return;
  SelectCriteriaPage();
  if (FieldsListBox->CanFocus()) FieldsListBox->SetFocus();
}

void TqvFilterDlg::FieldOrderClick(TObject*) {
  int Index = FieldsListBox->ItemIndex();
  String Label = Index >= 0 ? FieldsListBox->Items()->Strings(Index) : String();
  RefillList(AllTabShown(), Label);
  if (FieldsListBox->CanFocus()) FieldsListBox->SetFocus();
  // Only the order changed and the controls still belong to the same field, so nothing is stored
  // or loaded. CurrentIndex must follow the field to its new row, or the next store would go to
  // another field.
  CurrentIndex = FieldsListBox->ItemIndex();
}

void TqvFilterDlg::FieldTabSetChanging(TObject*, bool& AllowChange) {
  // The event comes before the tab changes, so AllTabShown still tells the tab being left, and the
  // target is the other one.
  bool ToAll = !AllTabShown();
  if (!UpdateCriteria(false)) {
    AllowChange = false;
    return;
  }
  // UpdateCriteria has just stored the current input, so a value typed a moment ago counts as a
  // criterion here.
  if (!ToAll && Criteria.empty()) {
    MessageDlg(qvIntl->UserMessages()->FilterDlgNoCriteria, mtInformation, TMsgDlgButtons{mbOK}, 0);
    AllowChange = false;
    return;
  }
  int Index = FieldsListBox->ItemIndex();
  String Label = Index >= 0 ? FieldsListBox->Items()->Strings(Index) : String();
  RefillList(ToAll, Label);
  // The rows are new and the input is already stored. With -1 the UpdateCriteria below only loads,
  // which also lets SelectCriteriaPage come first here.
  CurrentIndex = -1;
  SelectCriteriaPage();
  UpdateCriteria(true);
  if (FieldsListBox->CanFocus()) FieldsListBox->SetFocus();
}

void TqvFilterDlg::FieldCriteriaPanelResize(TObject*) {
  // Fits the notebook between the label panel and the button panel. The sender is not used, so
  // Build, FormShow and FitToTexts call this with null. The height is held at 0 or more when the
  // panel gets very low.
  int Top = CriteriaLabelPanel->Top() + CriteriaLabelPanel->Height();
  int Bottom = ButtonPanel->Top();
  SelectNotebook->SetBounds(FieldCriteriaPanel->BorderWidth(), Top, FieldCriteriaPanel->ClientWidth() - 4,
                            std::max(0, Bottom - Top - 5));
}

void TqvFilterDlg::FilterValueComboChange(TObject*) {
  UpdateButtons();
  // Changes of text made while a field is being loaded are not the user's and must not enable OK.
  // The handlers of both range ends lead here as well.
  if (!FLoading) OKButton->SetEnabled(true);
}

void TqvFilterDlg::MinValueEditChange(TObject* Sender) { FilterValueComboChange(Sender); }

void TqvFilterDlg::MaxValueEditChange(TObject* Sender) { FilterValueComboChange(Sender); }

void TqvFilterDlg::FilterValueClearButtonClick(TObject*) {
  // The criterion itself stays in Criteria until the next UpdateCriteria, which erases it because
  // the value is empty.
  ValueControl->SetText(String());
  FilterValueClearButton->SetEnabled(false);
  FocusValueControl();
}

void TqvFilterDlg::MinValueClearButtonClick(TObject*) {
  // A picker is emptied through its DateTime, the property PickerText reads.
  if (UsesDatePickers()) SetPickerText(MinControl, String());
  else MinControl->SetText(String());
  MinValueClearButton->SetEnabled(false);
}

void TqvFilterDlg::MaxValueClearButtonClick(TObject*) {
  if (UsesDatePickers()) SetPickerText(MaxControl, String());
  else MaxControl->SetText(String());
  MaxValueClearButton->SetEnabled(false);
}

void TqvFilterDlg::MatchTypeGroupClick(TObject*) { SelectValueEditor(); }

void TqvFilterDlg::ViewButtonClick(TObject*) {
  // Stores the field still being edited, so the summary includes it; invalid input stops here with
  // the editor focused.
  if (!UpdateCriteria(false)) return;
  if (Criteria.empty()) {
    MessageDlg(qvIntl->UserMessages()->FilterDlgNoCriteria, mtInformation, TMsgDlgButtons{mbOK}, 0);
    return;
  }
  // The summary gets the working copy, so it also shows criteria that OK has not confirmed yet.
  Dialog->ShowSummary(Criteria);
  FocusValueControl();
}

void TqvFilterDlg::ClearSearchButtonClick(TObject*) {
  // Empties only the working copy; the dialog keeps its criteria until OK is chosen.
  Criteria.clear();
  Changed = true;
  {
    bool Loading = FLoading;
    FLoading = true;
    TScopeGuard Loaded([this, Loading] { FLoading = Loading; });
    ValueControl->SetText(String());
    if (UsesDatePickers()) {
      SetPickerText(MinControl, String());
      SetPickerText(MaxControl, String());
    } else {
      MinControl->SetText(String());
      MaxControl->SetText(String());
    }
  }
  ClearSearchButton->SetEnabled(false);
  MatchTypeGroup->SetItemIndex(1);
  int Index = FieldsListBox->ItemIndex();
  String Label = Index >= 0 ? FieldsListBox->Items()->Strings(Index) : String();
  FieldTabSet->SetTabIndex(0);
  RefillList(true, Label);
  // The controls were emptied and the rows have changed, so there is nothing to store under the
  // former index.
  CurrentIndex = -1;
  SelectCriteriaPage();
  UpdateCriteria(true);
  // No criteria is a search of its own: OK takes it.
  OKButton->SetEnabled(true);
  if (FieldsListBox->CanFocus()) FieldsListBox->SetFocus();
}

// --- Showing the window -------------------------------------------------------------------------

namespace {

// The window lives for one Execute; Free runs its OnDestroy while it is whole.
struct TFormFree {
  void operator()(TCustomForm* Form) const { Form->Free(); }
};

}  // namespace

bool qvShowFilterDlg(TqvFilterDialog* Dialog, bool& Changed) {
  std::unique_ptr<TqvFilterDlg, TFormFree> Window(new TqvFilterDlg(Application, Dialog));
  Window->AfterConstruction();
  // Dialog code and event handlers can reach the window through FilterDlg while it is shown.
  // Forget is declared after Window and so runs first: the dialog drops its pointer before the
  // form is freed, also when an exception leaves this function.
  Dialog->SetFilterDlg(Window.get());
  TScopeGuard Forget([Dialog] { Dialog->SetFilterDlg(nullptr); });
  if (Dialog->Options.Contains(fdSizeable)) Window->SetBorderStyle(bsSizeable);
  Window->SetCaption(Dialog->Caption);
  Window->FillFieldList(true);
  bool Confirmed = Window->ShowModal() == mrOk;
  // After Cancel no change is reported and the working copy goes with the window.
  Changed = Confirmed && Window->Changed;
  if (Confirmed) Window->CopyCriteria(Window->Criteria, Dialog->FieldInfos);
  return Confirmed;
}
