// This file implements the library's strings-and-options component, its global instance and the
// controller component.
#include "Qvintl.h"

#include "Forms.h"
#include "Qvdatsrc.h"
#include "StrUtils.h"

// Keeps one shared set of texts and options for the library and lets placed components overwrite
// it. Access through qvIntl makes the shared instance when there is none, and GGlobalIntl points
// to it until its destructor runs. A placed component copies its settings there when Connected is
// set to true or, if it is being loaded, once loading ends; after that only the two grid styles
// follow each change. The controller stands apart: it holds two settings objects made by class
// name and a list of controls that shrinks as they are freed.
VELBOR_IMPLEMENT_CLASS(TqvIntl)
VELBOR_PUBLISHED(TqvIntl,
  Prop("ADO", &Self::ADO),
  Prop("Navigator", &Self::Navigator),
  Prop("SearchDialog", &Self::SearchDialog),
  Prop("LocateDialog", &Self::LocateDialog),
  Prop("MonthCalendar", &Self::MonthCalendar),
  Prop("OKCancelBitmapped", &Self::OKCancelBitmapped).Default(true),
  Prop("DialogFontStyle", &Self::DialogFontStyle).Default(TFontStyles{}),
  Prop("BtnOKCaption", &Self::BtnOKCaption),
  Prop("BtnCancelCaption", &Self::BtnCancelCaption),
  Prop("Connected", &Self::Connected, &Self::SetConnected).Default(false),
  Prop("UserMessages", &Self::UserMessages),
  Prop("FilterDialog", &Self::FilterDialog),
  Prop("RichEdit", &Self::RichEdit),
  Prop("VersionVerinta", &Self::VersionVerinta, &Self::SetVersionVerinta),
  Prop("IniFileName", &Self::IniFileName),
  Prop("CheckBoxInGridStyle", &Self::CheckBoxInGridStyle, &Self::SetCheckBoxInGridStyle).Default(cbStyleAuto),
  Prop("GridPaintStyle", &Self::GridPaintStyle, &Self::SetGridPaintStyle).Default(gpsDynamicDeviceContext),
  Prop("UseLocateMethodForSearch", &Self::UseLocateMethodForSearch).Default(true),
  Prop("DefaultEpochYear", &Self::DefaultEpochYear).Default(1950),
  Prop("FilterMemoSize", &Self::FilterMemoSize).Default(65536),
  Prop("OnValidationErrorUsingMask", &Self::OnValidationErrorUsingMask, &Self::SetOnValidationErrorUsingMask))

VELBOR_IMPLEMENT_CLASS(TqvController)
VELBOR_PUBLISHED(TqvController,
  Prop("Frame", &Self::Frame),
  Prop("ButtonEffects", &Self::ButtonEffects),
  Prop("ControlList", &Self::ControlList))

namespace {

TqvIntl* GGlobalIntl = nullptr;

// Form descriptions create the library's components by class name.
struct TIntlClassRegistration {
  TIntlClassRegistration() {
    for (TClass Class : {TqvIntl::StaticClass(), TqvController::StaticClass(), TqvDataSource::StaticClass()})
      RegisterClass(Class);
  }
} IntlClassRegistration;

// The name the layouts are stored under: the placed name with ".ini" appended, even to a name that
// already ends with it; ".ini" alone names nothing.
String GlobalIniFileName(const String& Name) {
  if (Name.empty() || Name == ".ini") return String();
  return Name + ".ini";
}

// An object made by registered class name, when its library is linked.
TPersistent* CreatePersistentByName(const char* ClassName, TComponent* Owner) {
  TClass Class = GetClass(ClassName);
  if (Class == nullptr || Class->Factory == nullptr) return nullptr;
  TObject* Made = Class->Create(Owner);
  // A null Made fails the cast as well, and the delete below then does nothing. An object of
  // another kind is freed here because no caller would receive it.
  if (auto* Persistent = dynamic_cast<TPersistent*>(Made)) return Persistent;
  delete Made;
  return nullptr;
}

}  // namespace

const TqvGlobalIntl qvIntl;

// Made on first use, owned by the application object once there is one.
TqvIntl* TqvGlobalIntl::Get() const {
  return GGlobalIntl ? GGlobalIntl : qvCreateGlobalIntl(Application.Exists() ? Application.Get() : nullptr);
}
// Asks without making an instance, unlike the other members, which all go through Get.
bool TqvGlobalIntl::Exists() const { return GGlobalIntl != nullptr; }

TqvIntl* qvCreateGlobalIntl(TComponent* Owner) {
  // An existing instance keeps its owner, and the Owner passed here is ignored. The pointer is set
  // only after the constructor returns, so code run by the constructor must not use qvIntl: it
  // would find null and make a second instance.
  if (GGlobalIntl == nullptr) GGlobalIntl = new TqvIntl(Owner);
  return GGlobalIntl;
}

// The pointer is reset by the destructor, not here, so a second call deletes null and does
// nothing.
void qvFreeGlobalIntl() { delete GGlobalIntl; }

namespace {

// The unit's finalisation: an instance still there when the program ends (one made before the
// application object, or after it was freed) goes with it.
struct TGlobalIntlFinalisation {
  TGlobalIntlFinalisation() = default;
  TGlobalIntlFinalisation(const TGlobalIntlFinalisation&) = delete;
  TGlobalIntlFinalisation& operator=(const TGlobalIntlFinalisation&) = delete;
  ~TGlobalIntlFinalisation() { qvFreeGlobalIntl(); }
} GlobalIntlFinalisation;

}  // namespace

TqvIntl::TqvIntl(TComponent* AOwner)
    : TComponent(AOwner),
      FADO(new TqvADOIntl(this)),
      FNavigator(new TqvDBNavigatorIntl(this)),
      FSearchDialog(new TqvSearchDialogIntl(this)),
      FLocateDialog(new TqvLocateDialogIntl(this)),
      FMonthCalendar(new TqvMonthCalendarIntl(this)),
      FUserMessages(new TqvUserMessagesIntl(this)),
      FFilterDialog(new TqvFilterDialogIntl(this)),
      FRichEdit(new TqvDBRichEditIntl(this)) {}

TqvIntl::~TqvIntl() {
  // Done here so that the pointer is cleared whether an owner or qvFreeGlobalIntl frees the
  // instance. Freeing a placed component leaves the shared instance in place.
  if (GGlobalIntl == this) GGlobalIntl = nullptr;
  delete FRichEdit;
  delete FFilterDialog;
  delete FUserMessages;
  delete FMonthCalendar;
  delete FLocateDialog;
  delete FSearchDialog;
  delete FNavigator;
  delete FADO;
}

bool TqvIntl::IsGlobal() const { return GGlobalIntl == this; }

void TqvIntl::SetConnected(bool Value) {
  // Setting false only stops later changes from following; what was already copied stays in the
  // global instance.
  FConnected = Value;
  // While loading, Loaded copies once every property has been read.
  if (Value && !FComponentState.Contains(csLoading)) CopyToGlobal();
}

void TqvIntl::SetCheckBoxInGridStyle(TqvCheckBoxInGridStyle Value) {
  FCheckBoxInGridStyle = Value;
  // Without the IsGlobal test, a global instance with Connected set would call this setter on
  // itself without end.
  if (FConnected && !IsGlobal()) qvIntl->SetCheckBoxInGridStyle(Value);
}

void TqvIntl::SetGridPaintStyle(TqvGridPaintStyle Value) {
  FGridPaintStyle = Value;
  if (FConnected && !IsGlobal()) qvIntl->SetGridPaintStyle(Value);
}

void TqvIntl::SetOnValidationErrorUsingMask(TqvPictureValidationError Value) {
  // The old handler's component is read before the assignment replaces it. A handler whose object
  // is not a component gets no free notification, so its owner must clear it before that object
  // goes. Unlike the grid styles, a new handler reaches the global instance only with the next
  // CopyToGlobal.
  auto* Old = dynamic_cast<TComponent*>(FOnValidationErrorUsingMask.Object());
  auto* New = dynamic_cast<TComponent*>(Value.Object());
  FOnValidationErrorUsingMask = Value;
  if (Old != nullptr && Old != New && Old != this) RemoveFreeNotification(Old);
  if (New != nullptr && New != this) New->FreeNotification(this);
}

void TqvIntl::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent != nullptr && FOnValidationErrorUsingMask.Object() == AComponent)
    FOnValidationErrorUsingMask = nullptr;
}

void TqvIntl::CopyToGlobal() {
  // Besides saving work, this keeps the file name right: copying onto itself would turn
  // "layout.ini" into "layout.ini.ini".
  if (IsGlobal()) return;
  // Makes the global instance if there is none yet. Each copy replaces the earlier values, so the
  // component copied last wins.
  TqvIntl* Global = qvIntl.Get();
  Global->FFilterDialog->Assign(FFilterDialog);
  Global->FRichEdit->Assign(FRichEdit);
  Global->FSearchDialog->Assign(FSearchDialog);
  Global->FMonthCalendar->Assign(FMonthCalendar);
  Global->FLocateDialog->Assign(FLocateDialog);
  Global->FUserMessages->Assign(FUserMessages);
  Global->FNavigator->Assign(FNavigator);
  Global->FADO->Assign(FADO);
  Global->OKCancelBitmapped = OKCancelBitmapped;
  Global->BtnOKCaption = BtnOKCaption;
  Global->BtnCancelCaption = BtnCancelCaption;
  Global->IniFileName = GlobalIniFileName(IniFileName);
  Global->SetCheckBoxInGridStyle(FCheckBoxInGridStyle);
  Global->SetGridPaintStyle(FGridPaintStyle);
  // Goes through the setter so that the global instance registers its own free notification with
  // the handler's component; the placed component's registration does not cover it.
  Global->SetOnValidationErrorUsingMask(FOnValidationErrorUsingMask);
  Global->DialogFontStyle = DialogFontStyle;
  Global->UseLocateMethodForSearch = UseLocateMethodForSearch;
  Global->CancelRangeByReopen = CancelRangeByReopen;
  Global->DefaultEpochYear = DefaultEpochYear;
  Global->FilterMemoSize = FilterMemoSize;
}

void TqvIntl::ValidationErrorUsingMask(TObject* Sender, TField* Field) {
  String Msg = "Valeur d'entrée incorrecte. Utiliser Echap pour abandonner les modifications"_a;
  bool DoDefault = true;
  // The handler gets Msg and DoDefault by reference, so a text it changes becomes the text of the
  // exception. With DoDefault false the method returns normally and the caller carries on.
  if (FOnValidationErrorUsingMask) FOnValidationErrorUsingMask(Sender, Field, Msg, DoDefault);
  if (!DoDefault) return;
  MessageBeep(0);
  throw EInvalidOperation(Msg);
}

void TqvIntl::Loaded() {
  TComponent::Loaded();
  if (FConnected) CopyToGlobal();
}

TqvController::TqvController(TComponent* AOwner) : TComponent(AOwner), FControlList(new TList) {
  FFrame = CreatePersistentByName("TqvEditFrame", this);
  FButtonEffects = CreatePersistentByName("TqvButtonEffects", this);
}

TqvController::~TqvController() {
  delete FButtonEffects;
  delete FFrame;
  // Freed last, so that Notification still has a list to search if deleting either settings object
  // calls it.
  delete FControlList;
}

void TqvController::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove || FComponentState.Contains(csDestroying)) return;
  // Searches from the end and stops after one removal, so the shift of later entries does not
  // matter. A component that is not listed changes nothing.
  for (int i = FControlList->Count() - 1; i >= 0; --i) {
    if (FControlList->Items(i) == AComponent) {
      FControlList->Delete(i);
      return;
    }
  }
}
