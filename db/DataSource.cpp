// This file implements TDataSource, TDataLink, TFieldDataLink and the master/detail links.
#include "DataSource.h"

#include <algorithm>

#include "DataSet.h"
#include "Field.h"

// Connects one dataset to the controls and detail datasets that follow it. The dataset's events
// enter at the source's DataEvent, go to the detail links, then to the other links, and end in the
// source's own handlers. State takes its own path: UpdateState derives it from the dataset and the
// enabled flag, and links turn it into their active and editing flags. Each link also keeps a
// small window, FFirstRecord and FBufferCount, over the dataset's shared record buffers. Joining
// or leaving a source goes through AddDataLink and RemoveDataLink, which keep list, back pointer
// and buffer count in step.
VELBOR_IMPLEMENT_CLASS(TDataSource)
VELBOR_PUBLISHED(TDataSource,
  Prop("AutoEdit", &Self::AutoEdit).Default(true),
  Prop("DataSet", &Self::DataSet, &Self::SetDataSet),
  Prop("Enabled", &Self::Enabled, &Self::SetEnabled).Default(true),
  Prop("OnStateChange", &Self::OnStateChange),
  Prop("OnDataChange", &Self::OnDataChange),
  Prop("OnUpdateData", &Self::OnUpdateData))

VELBOR_IMPLEMENT_CLASS(TDataLink)
VELBOR_IMPLEMENT_CLASS(TFieldDataLink)
VELBOR_IMPLEMENT_CLASS(TDetailDataLink)
VELBOR_IMPLEMENT_ABSTRACT_CLASS(TMasterDataLink)

// --- TDataSource ---------------------------------------------------------------------------------

TDataSource::TDataSource(TComponent* AOwner) : TComponent(AOwner) {}

TDataSource::~TDataSource() {
  Destroying();
  // The dataset goes first, while the links are still listed, so they hear of the inactive state.
  // SetState keeps the user's handlers out of it once csDestroying is set.
  if (FDataSet != nullptr) SetDataSet(nullptr);
  while (!FDataLinks.empty()) FDataLinks.back()->SetDataSource(nullptr);
}

void TDataSource::SetDataSet(TDataSet* ADataSet) {
  if (ADataSet == FDataSet) return;
  // Checked before anything is detached, so a refused dataset leaves the old one in place.
  if (ADataSet != nullptr && IsLinkedTo(ADataSet)) DatabaseError(DBConsts::SCircularDataLink, this);
  if (FDataSet != nullptr) {
    FDataSet->RemoveFreeNotification(this);
    FDataSet->RemoveDataSource(this);
  }
  if (ADataSet != nullptr) {
    // Asks for the opRemove notice on which Notification drops the dataset.
    ADataSet->FreeNotification(this);
    ADataSet->AddDataSource(this);
  }
}

void TDataSource::SetEnabled(bool Value) {
  FEnabled = Value;
  UpdateState();
}

void TDataSource::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FDataSet) SetDataSet(nullptr);
}

// Example: S1 shows A, B is a detail of A through S1, S2 shows B, and C is a detail through S2.
// Asked about C, S1 walks C, S2, B, S1 and answers true, so S1 cannot show C.
bool TDataSource::IsLinkedTo(TDataSet* ADataSet) {
  // Walks from ADataSet's own source up its masters: a loop back here would be circular.
  while (ADataSet != nullptr) {
    TDataSource* Source = ADataSet->GetDataSource();
    if (Source == nullptr) return false;
    if (Source == this) return true;
    ADataSet = Source->DataSet();
  }
  return false;
}

void TDataSource::Edit() {
  // UpdateState gives dsBrowse only with a dataset present, hence no null test here.
  if (AutoEdit && FState == dsBrowse) FDataSet->Edit();
}

void TDataSource::SetState(TDataSetState Value) {
  if (FState == Value) return;
  TDataSetState Prior = FState;
  // Stored before the links are told, because they read State() back while handling the event.
  FState = Value;
  NotifyDataLinks(deUpdateState, 0);
  if (FComponentState.Contains(csDestroying)) return;
  if (OnStateChange) OnStateChange(this);
  // Leaving dsInactive means there is a record to show for the first time, so data handlers run
  // once without a field.
  if (Prior == dsInactive && OnDataChange) OnDataChange(this, nullptr);
}

void TDataSource::UpdateState() {
  if (FEnabled && FDataSet != nullptr)
    SetState(FDataSet->State());
  else
    SetState(dsInactive);
}

void TDataSource::AddDataLink(TDataLink* DataLink) {
  FDataLinks.push_back(DataLink);
  DataLink->FDataSource = this;
  // The new link is already listed, so its BufferCount can take part in the recount. Its
  // UpdateState follows, since activation fits its window to the dataset's buffers.
  if (FDataSet != nullptr) FDataSet->UpdateBufferCount();
  DataLink->UpdateState();
}

void TDataSource::RemoveDataLink(TDataLink* DataLink) {
  // Cleared first: UpdateState then finds no source and turns the link inactive. When called from
  // ~TDataLink, the virtual notifications run the base versions, as the descendant part is already
  // gone.
  DataLink->FDataSource = nullptr;
  std::erase(FDataLinks, DataLink);
  DataLink->UpdateState();
  if (FDataSet != nullptr) FDataSet->UpdateBufferCount();
}

void TDataSource::NotifyLinkTypes(TDataEvent Event, intptr_t Info, bool LinkType) {
  // Copied: a link may leave while it is being told.
  std::vector<TDataLink*> Links = FDataLinks;
  for (TDataLink* Link : Links)
    if (Link->IsDetailLink() == LinkType && std::find(FDataLinks.begin(), FDataLinks.end(), Link) != FDataLinks.end())
      Link->DataEvent(Event, Info);
}

void TDataSource::NotifyDataLinks(TDataEvent Event, intptr_t Info) {
  // Details re-select before the controls draw.
  NotifyLinkTypes(Event, Info, true);
  // This pass copies the list anew, so a control link that joined while the details were told
  // still gets the event.
  NotifyLinkTypes(Event, Info, false);
}

void TDataSource::DataEvent(TDataEvent Event, intptr_t Info) {
  if (Event == deUpdateState) {
    UpdateState();
    return;
  }
  // A disabled source, or one without dataset, passes on state changes only.
  if (FState == dsInactive) return;
  NotifyDataLinks(Event, Info);
  switch (Event) {
    case deFieldChange:
    case deRecordChange:
      // For these two events Info is a TField pointer; 0 becomes null and stands for the whole
      // record.
      if (OnDataChange) OnDataChange(this, reinterpret_cast<TField*>(Info));
      break;
    case deDataSetChange:
    case deDataSetScroll:
    case deLayoutChange:
      // Info may be a scroll distance here, so it must not be cast to a field.
      if (OnDataChange) OnDataChange(this, nullptr);
      break;
    case deUpdateRecord:
      if (OnUpdateData) OnUpdateData(this);
      break;
    default:
      break;
  }
}

// --- TDataLink -----------------------------------------------------------------------------------

TDataLink::TDataLink() = default;

TDataLink::~TDataLink() {
  if (FDataSource != nullptr) FDataSource->RemoveDataLink(this);
}

void TDataLink::SetDataSource(TDataSource* ADataSource) {
  if (FDataSource == ADataSource) return;
  if (DataSourceFixed) DatabaseError("Impossible de modifier la source de données de ce lien"_a);
  // Between two active sources the link goes inactive and active again, so ActiveChanged runs
  // twice.
  if (FDataSource != nullptr) FDataSource->RemoveDataLink(this);
  if (ADataSource != nullptr) ADataSource->AddDataLink(this);
}

TDataSet* TDataLink::DataSet() const { return FDataSource != nullptr ? FDataSource->DataSet() : nullptr; }

void TDataLink::SetReadOnly(bool Value) {
  if (FReadOnly == Value) return;
  FReadOnly = Value;
  UpdateState();
}

int TDataLink::ActiveRecord() const {
  if (FDataSource == nullptr || FDataSource->State() == dsSetKey || DataSet() == nullptr) return 0;
  // Translates a dataset buffer index to a row of this link: active record 7 with first record 5
  // gives row 2.
  return DataSet()->FActiveRecord - FFirstRecord;
}

// The inverse of ActiveRecord: row 2 with first record 5 sets 7. It sends no event and checks no
// range, and other links read the same index, so a caller that only wants to look at another row
// has to put the old value back.
void TDataLink::SetActiveRecord(int Value) {
  if (FDataSource != nullptr && FDataSource->State() != dsSetKey && DataSet() != nullptr)
    DataSet()->FActiveRecord = Value + FFirstRecord;
}

int TDataLink::RecordCount() const {
  if (FDataSource == nullptr || DataSet() == nullptr) return 0;
  if (FDataSource->State() == dsSetKey) return 1;
  // The records of the dataset's window from the link's first one, at most BufferCount.
  int Result = DataSet()->FRecordCount - FFirstRecord;
  // With 10 records, first record 8 and BufferCount 5, the link sees 2. A window that starts past
  // the last record gives a negative number, answered as 0.
  if (Result > FBufferCount) Result = FBufferCount;
  return Result < 0 ? 0 : Result;
}

void TDataLink::SetBufferCount(int Value) {
  if (Value < 1) Value = 1;
  if (FBufferCount == Value) return;
  FBufferCount = Value;
  if (FActive) {
    // Fits the window to the new size before the dataset recounts, then again after, as the
    // recount can change the dataset's buffers. With the active record at 9, going from 5 rows to
    // 3 moves a first record of 5 up to 7.
    UpdateRange();
    DataSet()->UpdateBufferCount();
    UpdateRange();
  }
}

bool TDataLink::Bof() const { return DataSet() != nullptr && DataSet()->Bof(); }
bool TDataLink::Eof() const { return DataSet() != nullptr && DataSet()->Eof(); }

void TDataLink::UpdateRange() {
  TDataSet* Set = DataSet();
  if (Set == nullptr) return;
  // Min is the lowest start that still shows the active record in the last row, Max the highest
  // that keeps it visible and the rows within the dataset's buffers. Active 6, 4 rows and 10
  // buffers give 3 to 6; a start already in that range stays.
  int Min = Set->FActiveRecord + 1 - FBufferCount;
  if (Min < 0) Min = 0;
  int Max = Set->FBufferCount - FBufferCount;
  if (Max < 0) Max = 0;
  if (Max > Set->FActiveRecord) Max = Set->FActiveRecord;
  if (FFirstRecord < Min) FFirstRecord = Min;
  if (FFirstRecord > Max) FFirstRecord = Max;
}

bool TDataLink::Edit() {
  if (!FReadOnly && FDataSource != nullptr) FDataSource->Edit();
  // The source may decline, so the answer is the flag set by the state event, not the request.
  return FEditing;
}

void TDataLink::UpdateRecord() {
  TReentryScope Writing(FUpdating);
  // A nested call ends here; the outer loop then runs UpdateData once more for it.
  if (!Writing.Entered()) return;
  do UpdateData();
  while (Writing.AskedAgain());
}

void TDataLink::DataSetChanged() { RecordChanged(nullptr); }
void TDataLink::DataSetScrolled(int) { DataSetChanged(); }
void TDataLink::LayoutChanged() { DataSetChanged(); }

void TDataLink::UpdateState() {
  SetActive(FDataSource != nullptr && FDataSource->State() != dsInactive);
  // Read again rather than kept from above: ActiveChanged may have changed the source or its
  // state.
  TDataSetState State = FDataSource != nullptr ? FDataSource->State() : dsInactive;
  SetEditing((State == dsEdit || State == dsInsert || State == dsSetKey) && !FReadOnly);
}

void TDataLink::SetActive(bool Value) {
  if (FActive == Value) return;
  FActive = Value;
  // The window is set before ActiveChanged, so descendants see a valid first record.
  if (Value)
    UpdateRange();
  else
    FFirstRecord = 0;
  ActiveChanged();
}

void TDataLink::SetEditing(bool Value) {
  if (FEditing == Value) return;
  FEditing = Value;
  EditingChanged();
}

void TDataLink::DataEvent(TDataEvent Event, intptr_t Info) {
  if (Event == deUpdateState) {
    UpdateState();
    return;
  }
  if (!FActive) return;
  switch (Event) {
    case deFieldChange:
    case deRecordChange:
      // A link's own write raises deFieldChange; passing it on would reload the control in
      // mid-write.
      if (!FUpdating.Held()) RecordChanged(reinterpret_cast<TField*>(Info));
      break;
    case deDataSetChange:
    case deDataSetScroll:
    case deLayoutChange: {
      // Info is how far the dataset's records moved in its buffers; the link's window follows
      // them, then moves as little as possible to keep the active record inside.
      int Count = 0;
      if (FDataSource->State() != dsSetKey) {
        int Active = DataSet()->FActiveRecord;
        // Example with 3 rows on 3 buffers, active record 2: MoveBy(1) shifts the records by -1,
        // so First is -1 and Last 1. Count becomes 1, the first record returns to 0, and
        // DataSetScrolled(1) says the rows moved by one.
        int First = FFirstRecord + int(Event == deDataSetScroll ? Info : 0);
        int Last = First + FBufferCount - 1;
        if (Active > Last)
          Count = Active - Last;
        else if (Active < First)
          Count = Active - First;
        FFirstRecord = First + Count;
        UpdateRange();
      }
      if (Event == deDataSetChange)
        DataSetChanged();
      else if (Event == deDataSetScroll)
        DataSetScrolled(Count);
      else
        LayoutChanged();
      break;
    }
    case deUpdateRecord:
      UpdateRecord();
      break;
    case deCheckBrowseMode:
      CheckBrowseMode();
      break;
    case deFocusControl:
      FocusControl(reinterpret_cast<TField**>(Info));
      break;
    default:
      break;
  }
}

// --- TFieldDataLink ------------------------------------------------------------------------------

void TFieldDataLink::SetFieldName(const String& Value) {
  if (FFieldName == Value) return;
  FFieldName = Value;
  UpdateField();
}

bool TFieldDataLink::CanModify() const { return !ReadOnly() && (FField == nullptr || FField->CanModify()); }

bool TFieldDataLink::Edit() {
  if (CanModify()) TDataLink::Edit();
  return FEditing;
}

void TFieldDataLink::Reset() { RecordChanged(nullptr); }

void TFieldDataLink::UpdateField() {
  if (Active() && !FFieldName.empty()) {
    // Cleared so that SetField sees a change and reloads the control even if the same field is
    // found, and so that no old pointer remains if the lookup raises.
    FField = nullptr;
    SetField(DataSet()->FieldByName(FFieldName));
  } else {
    SetField(nullptr);
  }
}

void TFieldDataLink::SetField(TField* Value) {
  if (FField == Value) return;
  FField = Value;
  // The new field may be read-only, so editing is settled before the control reloads.
  EditingChanged();
  RecordChanged(nullptr);
}

void TFieldDataLink::SetEditing(bool Value) {
  if (FEditing == Value) return;
  FEditing = Value;
  // Entering or leaving edit mode both drop a pending change.
  FModified = false;
  if (OnEditingChange) OnEditingChange(this);
}

void TFieldDataLink::ActiveChanged() {
  UpdateField();
  if (OnActiveChange) OnActiveChange(this);
}

void TFieldDataLink::EditingChanged() { SetEditing(TDataLink::Editing() && CanModify()); }

void TFieldDataLink::FocusControl(TField** Field) {
  if (Field == nullptr || *Field == nullptr || *Field != FField || Control == nullptr || !OnFocusControl) return;
  bool Focused = false;
  OnFocusControl(this, Focused);
  // Told: the other links need not try.
  if (Focused) *Field = nullptr;
}

void TFieldDataLink::LayoutChanged() { UpdateField(); }

void TFieldDataLink::RecordChanged(TField* Field) {
  if (Field != nullptr && Field != FField) return;
  if (OnDataChange) OnDataChange(this);
  // Cleared after the handler, because filling the control may itself have called Modified.
  FModified = false;
}

void TFieldDataLink::UpdateData() {
  // A repeated pass from UpdateRecord writes only if Modified was called again meanwhile.
  if (!FModified) return;
  // Taken before the write: what the control is given while the write runs is written by the
  // write asked again then. A write that fails leaves the control's value still to write.
  FModified = false;
  try {
    if (FField != nullptr && OnUpdateData) OnUpdateData(this);
  } catch (...) {
    FModified = true;
    throw;
  }
}

// --- TMasterDataLink -----------------------------------------------------------------------------

TMasterDataLink::TMasterDataLink(TDataSet* ADataSet) : FDetailDataSet(ADataSet) {}

void TMasterDataLink::SetFieldNames(const String& Value) {
  if (FFieldNames == Value) return;
  FFieldNames = Value;
  ActiveChanged();
}

void TMasterDataLink::ActiveChanged() {
  FFields.clear();
  if (Active()) {
    try {
      DataSet()->GetFieldList(FFields, FFieldNames);
    } catch (...) {
      // A half-filled list would count as a working link; empty, it makes RecordChanged do
      // nothing.
      FFields.clear();
      throw;
    }
  }
  if (FDetailDataSet->Active() && !FDetailDataSet->ComponentState().Contains(csDestroying)) {
    if (Active() && !FFields.empty())
      DoMasterChange();
    else
      DoMasterDisable();
  }
}

void TMasterDataLink::CheckBrowseMode() {
  // A detail still collecting a search key leaves that state when the master is asked to settle.
  if (FDetailDataSet->State() == dsSetKey) FDetailDataSet->Cancel();
}

void TMasterDataLink::LayoutChanged() { ActiveChanged(); }

void TMasterDataLink::RecordChanged(TField* Field) {
  if (DataSource()->State() == dsSetKey || !FDetailDataSet->Active() || FFields.empty()) return;
  // A change to a master field outside the link does not re-select the detail; a null field, as on
  // a scroll, does.
  if (Field != nullptr && std::find(FFields.begin(), FFields.end(), Field) == FFields.end()) return;
  DoMasterChange();
}

void TMasterDataLink::DoMasterChange() {
  if (OnMasterChange)
    OnMasterChange(this);
  else
    FDetailDataSet->MasterChanged(this);
}

void TMasterDataLink::DoMasterDisable() {
  if (OnMasterDisable)
    OnMasterDisable(this);
  else
    FDetailDataSet->MasterDisabled(this);
}

void TMasterDataLink::CopyMasterValues(const String& DetailFieldNames) {
  std::vector<TField*> Details;
  FDetailDataSet->GetFieldList(Details, DetailFieldNames.empty() ? FFieldNames : DetailFieldNames);
  // Fields pair by position and the shorter list ends the copy. An inactive master has no fields,
  // so nothing is copied.
  for (std::size_t i = 0; i < Details.size() && i < FFields.size(); ++i) Details[i]->SetValue(FFields[i]->Value());
}
