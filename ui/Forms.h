// This file implements the forms of the class library and the objects that run them: TCustomForm
// and TForm (top-level windows built from their form description, modal and modeless, MDI frames
// and children, focus and activation, keyboard navigation), TFrame, TDataModule, TScreen (the live
// forms, cursors, fonts, the desktop) and TApplication (start-up, the message loop, idle work,
// hints, exceptions).
// Implemented in Form.cpp (TCustomForm), FormMDI.cpp (its MDI side), DataModule.cpp (TDataModule,
// TFrame), Screen.cpp (TScreen) and Application.cpp (TApplication).
#pragma once

#include "WinApi.h"

#include <vector>

#include "Controls.h"
#include "Exceptions.h"

class TStrings;
class TCustomForm;
class TButton;
class TWorkRun;

// --- Forms ------------------------------------------------------------------------------------

enum TFormStyle { fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop };
VELBOR_ENUM(TFormStyle, "fsNormal", "fsMDIChild", "fsMDIForm", "fsStayOnTop")

enum TBorderIcon { biSystemMenu, biMinimize, biMaximize, biHelp };
VELBOR_ENUM(TBorderIcon, "biSystemMenu", "biMinimize", "biMaximize", "biHelp")
using TBorderIcons = TSet<TBorderIcon>;

enum TPosition {
  poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter, poDesktopCenter,
  poMainFormCenter, poOwnerFormCenter
};
VELBOR_ENUM(TPosition, "poDesigned", "poDefault", "poDefaultPosOnly", "poDefaultSizeOnly", "poScreenCenter",
            "poDesktopCenter", "poMainFormCenter", "poOwnerFormCenter")

enum TWindowState { wsNormal, wsMinimized, wsMaximized };
VELBOR_ENUM(TWindowState, "wsNormal", "wsMinimized", "wsMaximized")

enum TCloseAction { caNone, caHide, caFree, caMinimize };
VELBOR_ENUM(TCloseAction, "caNone", "caHide", "caFree", "caMinimize")

enum TTileMode { tbHorizontal, tbVertical };
VELBOR_ENUM(TTileMode, "tbHorizontal", "tbVertical")

enum TFormStateItem { fsCreating, fsVisible, fsShowing, fsModal, fsCreatedMDIChild, fsActivated };
using TFormState = TSet<TFormStateItem>;

// The answer of a modal form or question (the button that ended it).
using TModalResult = int;
inline constexpr TModalResult mrNone = 0;
inline constexpr TModalResult mrOk = IDOK;
inline constexpr TModalResult mrCancel = IDCANCEL;
inline constexpr TModalResult mrAbort = IDABORT;
inline constexpr TModalResult mrRetry = IDRETRY;
inline constexpr TModalResult mrIgnore = IDIGNORE;
inline constexpr TModalResult mrYes = IDYES;
inline constexpr TModalResult mrNo = IDNO;
inline constexpr TModalResult mrAll = mrNo + 1;
inline constexpr TModalResult mrNoToAll = mrAll + 1;
inline constexpr TModalResult mrYesToAll = mrNoToAll + 1;
extern const TIntIdents ModalResultIdents;

using TCloseEvent = TEvent<void(TObject* Sender, TCloseAction& Action)>;
using TCloseQueryEvent = TEvent<void(TObject* Sender, bool& CanClose)>;
using TShortCutEvent = TEvent<void(TMessage& Msg, bool& Handled)>;

// The extension points of the menu and action libraries: a form asks them about shortcuts, to
// update its actions while idle and to show its menu. Each is null until that library sets it.
struct TFormHooks {
  // A key that a menu or an action list of the form takes; true when it was taken.
  bool (*IsShortCut)(TCustomForm* Form, TMessage& Message) = nullptr;
  // The idle update of the form's actions.
  void (*UpdateActions)(TCustomForm* Form) = nullptr;
  // The form's Menu component changed or its window was (re)created: the native menu to attach.
  HMENU (*MenuHandle)(TComponent* Menu) = nullptr;
  // The form becomes (MergeState true) or stops being the active form: menus merge or unmerge.
  void (*MergeMenu)(TCustomForm* Form, bool MergeState) = nullptr;
  // The messages a form's menu sends it (WM_COMMAND from a menu, WM_INITMENUPOPUP,
  // WM_MENUSELECT, WM_DRAWITEM and WM_MEASUREITEM of owner-drawn items); true when handled.
  bool (*MenuMessage)(TCustomForm* Form, TMessage& Message) = nullptr;
  // WM_CONTEXTMENU on a control: its popup menu shows; true when one did.
  bool (*ContextPopup)(TControl* Control, TMessage& Message) = nullptr;
};
extern TFormHooks FormHooks;

class TCustomForm : public TWinControl {
  VELBOR_DECLARE_CLASS(TCustomForm, TWinControl)
  friend class TScreen;
  friend class TApplication;

 public:
  // A form of a class with a description reads it when the form is completed: CreateForm and
  // TApplication::CreateForm do it at once; a form made with new is completed by AfterConstruction
  // (called, at the latest, when it is first shown).
  explicit TCustomForm(TComponent* AOwner);
  // Destroys the window and leaves the screen. OnDestroy runs in BeforeDestruction, which Free,
  // Release, the application and closing with caFree call while the whole object exists; a bare
  // delete cannot run it (the form's own class is gone by then).
  ~TCustomForm() override;
  // BeforeDestruction, then delete.
  void Free();

  // Reads the form's description (its class's and its ancestors') and fires OnCreate. Once.
  virtual void AfterConstruction();
  // Fires OnDestroy and destroys the window while the whole object still exists. Once.
  virtual void BeforeDestruction();

  // Properties.
  TFormStyle FormStyle() const { return FFormStyle; }
  void SetFormStyle(TFormStyle Value);
  TFormBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TFormBorderStyle Value);
  TBorderIcons BorderIcons() const { return FBorderIcons; }
  void SetBorderIcons(TBorderIcons Value);
  TPosition Position() const { return FPosition; }
  void SetPosition(TPosition Value);
  TWindowState WindowState() const;
  void SetWindowState(TWindowState Value);
  bool KeyPreview = false;
  TWinControl* ActiveControl() const { return FActiveControl; }
  void SetActiveControl(TWinControl* Control);
  // The main menu (a TMainMenu of the menu library), cleared when it goes away.
  TComponent* Menu() const { return FMenu; }
  void SetMenu(TComponent* Value);
  TModalResult ModalResult() const { return FModalResult; }
  void SetModalResult(TModalResult Value) { FModalResult = Value; }
  bool Active() const { return FActive; }
  TFormState FormState() const { return FFormState; }
  TCanvas* Canvas() const;
  TRect ClientRect() const override;
  // Descriptions written at other resolutions would be scaled; this library keeps sizes as read.
  int PixelsPerInch = 96;
  int TextHeight = 13;
  bool Scaled = true;
  bool OldCreateOrder = false;
  bool AutoScroll = false;

  // MDI.
  HWND ClientHandle() const { return FClientHandle; }
  TCustomForm* ActiveMDIChild() const;
  int MDIChildCount() const;
  TCustomForm* MDIChildren(int Index) const;
  TTileMode TileMode = tbHorizontal;
  // The popup menu whose items list the MDI children (its native handle, set by the menu
  // library).
  HMENU WindowMenu() const { return FWindowMenu; }
  void SetWindowMenu(HMENU Value);
  void Cascade();
  void Tile();
  void ArrangeIcons();
  void Next();
  void Previous();

  // Operations.
  void Show();
  void Hide();
  // Shows the form modally and returns its ModalResult; EInvalidOperation when it cannot.
  virtual TModalResult ShowModal();
  void Close();
  // Frees the form once the current message is done; a form running modally, once its run has
  // ended (ShowModal has returned).
  void Release();
  virtual bool CloseQuery();
  void SetFocus() override;
  bool Focused() const override;
  // Gives the focus to Control (activating the form when needed).
  void FocusControl(TWinControl* Control);
  // Called when a control of the form received the focus: moves CM_EXIT and CM_ENTER along the
  // parent chains and keeps ActiveControl and the screen up to date; false when a handler moved
  // the focus elsewhere meanwhile.
  bool SetFocusedControl(TWinControl* Control);
  // Takes the focus away from Control (and its children), which hides, is disabled or goes.
  void DefocusControl(TWinControl* Control, bool Removing);
  // The shortcut test of the form (OnShortCut, then the menu and action libraries).
  virtual bool IsShortCut(TMessage& Message);
  // The idle update of the form's actions (through FormHooks).
  virtual void UpdateActions();
  // Keys through KeyPreview: the same as a control's, used by the form's children.
  using TWinControl::DoKeyDown;
  using TWinControl::DoKeyPress;
  using TWinControl::DoKeyUp;

  // Events.
  TNotifyEvent OnCreate;
  TNotifyEvent OnDestroy;
  TNotifyEvent OnShow;
  TNotifyEvent OnHide;
  TNotifyEvent OnActivate;
  TNotifyEvent OnDeactivate;
  TNotifyEvent OnPaint;
  TCloseEvent OnClose;
  TCloseQueryEvent OnCloseQuery;
  TShortCutEvent OnShortCut;

 protected:
  TCustomForm(TComponent* AOwner, bool CreateNew);

  // Overridables.
  virtual void DoCreate();
  virtual void DoDestroy();
  virtual void DoShow();
  virtual void DoHide();
  virtual void Activate();
  virtual void Deactivate();
  virtual void DoClose(TCloseAction& Action);
  virtual void Paint();
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void DestroyWindowHandle() override;
  void AlignControls(TControl* AControl, TRect& Rect) override;
  void PaintWindow(HDC DC) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void CreateWindowHandle(const TCreateParams& Params) override;
  void SetClientSize(int AWidth, int AHeight) override;
  void VisibleChanging() override;
  void SetActive(bool Value);
  void SetWindowFocus();
  void CloseModal();
  void MergeMenu(bool MergeState);

  void Dispatch(TMessage& Message) override;
  void DefaultHandler(TMessage& Message) override;

  // protected messages
  void WMActivate(TMessage& Message);
  void WMMDIActivate(TMessage& Message);
  void WMClose(TMessage& Message);
  void WMQueryEndSession(TMessage& Message);
  void WMSysCommand(TMessage& Message);
  void WMNCCreate(TMessage& Message);
  void WMDestroy(TMessage& Message);
  void WMGetMinMaxInfo(TMessage& Message);
  void WMSize(TMessage& Message);
  void EndCoveredLayoutWait();
  void WMEraseBkgnd(TMessage& Message);
  void CMActivate(TMessage& Message);
  void CMDeactivate(TMessage& Message);
  void CMDialogKey(TMessage& Message);
  void CMShowingChanged(TMessage& Message);
  void CMRelease(TMessage& Message);

 private:
  DWORD FrameStyle(DWORD& ExStyle) const;
  // Whether the form's window is one of the program's windows on the desktop (WS_EX_APPWINDOW):
  // the main form's, and a form's while it runs modally.
  bool StandsOnDesktop() const;
  // Gives the form's window the desktop style StandsOnDesktop says, or takes it away.
  void KeepDesktopStyle();
  void PositionForm();
  // The window and client rectangles the window will have once maximized (the window's in screen
  // coordinates), computed as the system does; false when they cannot be told.
  bool MaximizedRects(RECT& Window, TRect& Client) const;
  // Whether the form is hidden and shows maximized (not an MDI child), with MaximizedRects' rectangles:
  // it lays its controls out at that size until it shows.
  bool ShowsMaximizedWhileHidden(RECT& Window, TRect& Client) const;
  // Shows the hidden window maximized with its native window already at that size.
  void ShowMaximizedAtSize(const RECT& Window);
  // Whether a child of the MDI client shows maximised.
  static bool MaximizedChildShown(HWND Client);
  void CreateClientWindow();

  TFormStyle FFormStyle = fsNormal;
  TFormBorderStyle FBorderStyle = bsSizeable;
  TBorderIcons FBorderIcons = {biSystemMenu, biMinimize, biMaximize};
  TPosition FPosition = poDesigned;
  TWindowState FWindowState = wsNormal;
  TWinControl* FActiveControl = nullptr;
  TWinControl* FFocusedControl = nullptr;
  TComponent* FMenu = nullptr;
  TModalResult FModalResult = mrNone;
  bool FActive = false;
  TFormState FFormState;
  TControlCanvas* FCanvas;
  HWND FClientHandle = nullptr;
  WNDPROC FClientDefProc = nullptr;
  HMENU FWindowMenu = nullptr;
  bool FConstructed = false;
  bool FDestructing = false;
  bool FPositioned = false;
  // The window the form disables while it runs modally, its window's owner meanwhile (ShowModal).
  HWND FModalOwner = nullptr;
  // ShowModal's runs of the form under way, teardown included, and whether a release came during
  // one: the form is freed once the last has returned.
  int FModalRuns = 0;
  bool FReleaseAfterRun = false;
  // An MDI child under a maximized sibling (WMSize): the client size its controls were last laid
  // out at, and whether it was resized since without being laid out again.
  TPoint FLaidOutClientSize;
  bool FLayoutWaitsUncovered = false;
  // The monitor's work area MaximizedRects found while the form was hidden, with the window
  // rectangle it was found for; kept until the form shows or hides, its handle goes, or the
  // display's settings or the work area change.
  mutable RECT FHiddenWorkArea{};
  mutable RECT FHiddenWorkAreaWindow{};
  mutable bool FHiddenWorkAreaKept = false;
};

class TForm : public TCustomForm {
  VELBOR_DECLARE_CLASS(TForm, TCustomForm)
 public:
  explicit TForm(TComponent* AOwner) : TCustomForm(AOwner) {}

 protected:
  TForm(TComponent* AOwner, bool CreateNew) : TCustomForm(AOwner, CreateNew) {}
};

// Completes a form (or data module) class made with new: reads its description, fires OnCreate.
template <class T>
T* CreateForm(TComponent* Owner) {
  T* form = new T(Owner);
  try {
    form->AfterConstruction();
  } catch (...) {
    delete form;
    throw;
  }
  return form;
}

// A control built from its own description, placed on forms.
class TFrame : public TCustomControl {
  VELBOR_DECLARE_CLASS(TFrame, TCustomControl)
 public:
  explicit TFrame(TComponent* AOwner);
  // Reads the frame class's description (its ancestors' first) when the class has one.
  void AfterConstruction();
};

// A non-visual container of components (datasets, connections), built from its description.
class TDataModule : public TComponent {
  VELBOR_DECLARE_CLASS(TDataModule, TComponent)
 public:
  explicit TDataModule(TComponent* AOwner);
  ~TDataModule() override;
  // BeforeDestruction (OnDestroy), then delete; a bare delete skips OnDestroy, as for forms.
  void Free();
  virtual void AfterConstruction();
  virtual void BeforeDestruction();

  // The designer's placement, kept as read.
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
  bool OldCreateOrder = false;

  TNotifyEvent OnCreate;
  TNotifyEvent OnDestroy;

 protected:
  virtual void DoCreate();
  virtual void DoDestroy();

 private:
  bool FConstructed = false;
  bool FDestructing = false;
};

// --- Screen -----------------------------------------------------------------------------------

class TScreen : public TComponent {
  VELBOR_DECLARE_CLASS(TScreen, TComponent)
  friend class TCustomForm;
  friend class TDataModule;

 public:
  explicit TScreen(TComponent* AOwner);
  ~TScreen() override;

  // The live forms, the most recently active first.
  int FormCount() const { return int(FForms.size()); }
  TCustomForm* Forms(int Index) const;
  int CustomFormCount() const { return FormCount(); }
  TCustomForm* CustomForms(int Index) const { return Forms(Index); }
  int DataModuleCount() const { return int(FDataModules.size()); }
  TDataModule* DataModules(int Index) const;
  // The form that holds the focus (the MDI child, for an MDI application) and its focused
  // control.
  TCustomForm* ActiveForm() const { return FActiveForm; }
  TCustomForm* ActiveCustomForm() const { return FActiveForm; }
  TWinControl* ActiveControl() const { return FActiveControl; }
  TCustomForm* FocusedForm() const { return FFocusedForm; }
  // The cursor shown everywhere while not crDefault (the hourglass of long operations).
  TCursor Cursor() const { return FCursor; }
  void SetCursor(TCursor Value);
  // The cursor of an identifier: the standard ones, and those registered with SetCursors or
  // SetCursorResource.
  HCURSOR Cursors(TCursor Index) const;
  void SetCursors(TCursor Index, HCURSOR Handle);
  // Registers the cursor resource Name of Instance under Index, loaded when first asked for:
  // a library registers all its cursors at its start, and a program seldom shows most of them.
  // Name is of static storage.
  void SetCursorResource(TCursor Index, HINSTANCE Instance, const char* Name);
  int Width() const { return GetSystemMetrics(SM_CXSCREEN); }
  int Height() const { return GetSystemMetrics(SM_CYSCREEN); }
  int DesktopWidth() const { return GetSystemMetrics(SM_CXVIRTUALSCREEN); }
  int DesktopHeight() const { return GetSystemMetrics(SM_CYVIRTUALSCREEN); }
  TRect WorkAreaRect() const;
  int WorkAreaWidth() const { return WorkAreaRect().Width(); }
  int WorkAreaHeight() const { return WorkAreaRect().Height(); }
  // The resolution the windows are laid out for: the screen's, read at the start. Set to another,
  // they lay themselves out as at that resolution.
  int PixelsPerInch() const { return FPixelsPerInch; }
  void SetPixelsPerInch(int Value) { FPixelsPerInch = Value; }
  // The font families installed, sorted.
  TStrings* Fonts();
  TFont* HintFont() const { return FHintFont; }
  TFont* MenuFont() const { return FMenuFont; }
  TFont* IconFont() const { return FIconFont; }
  // Re-reads the system fonts (after a settings change).
  void ResetFonts();

  TNotifyEvent OnActiveFormChange;
  TNotifyEvent OnActiveControlChange;

 private:
  void AddForm(TCustomForm* Form);
  void RemoveForm(TCustomForm* Form);
  void AddDataModule(TDataModule* Module);
  void RemoveDataModule(TDataModule* Module);
  void MoveFormToFront(TCustomForm* Form);
  void SetActive(TCustomForm* Form, TWinControl* Control);

  std::vector<TCustomForm*> FForms;
  std::vector<TDataModule*> FDataModules;
  struct TCursorEntry {
    TCursor Index;
    HCURSOR Handle;  // null until a registered resource is loaded
    HINSTANCE Instance;
    const char* Resource;
  };
  mutable std::vector<TCursorEntry> FCursors;
  TCustomForm* FActiveForm = nullptr;
  TCustomForm* FFocusedForm = nullptr;
  TWinControl* FActiveControl = nullptr;
  // The forms that had the focus before each running modal form.
  std::vector<TCustomForm*> FSaveFocusedList;
  TCursor FCursor = crDefault;
  int FPixelsPerInch = 96;
  TStrings* FFonts = nullptr;
  TFont* FHintFont;
  TFont* FMenuFont;
  TFont* FIconFont;
};

// --- Application ------------------------------------------------------------------------------

using TIdleEvent = TEvent<void(TObject* Sender, bool& Done)>;
using TExceptionEvent = TEvent<void(TObject* Sender, Exception* E)>;
using TMessageEvent = TEvent<void(MSG& Msg, bool& Handled)>;
// A help request: Command and Data as WinHelp takes them; CallHelp false keeps it from the help file.
using THelpEvent = TEvent<void(UINT Command, ULONG_PTR Data, bool& CallHelp)>;

class TApplication : public TComponent {
  VELBOR_DECLARE_CLASS(TApplication, TComponent)
 public:
  explicit TApplication(TComponent* AOwner);
  ~TApplication() override;

  // Properties.
  // The hidden window that owns the forms and receives the application's messages (made on first
  // use).
  HWND Handle();
  TCustomForm* MainForm() const { return FMainForm; }
  // Whether Form is the main form, or the one CreateForm is making the main form.
  bool IsMainForm(const TCustomForm* Form) const { return Form != nullptr && (Form == FMainForm || Form == FMainFormToBe); }
  String Title() const;
  void SetTitle(const String& Value);
  String ExeName() const;
  bool Terminated() const { return FTerminated; }
  bool Active() const { return FActive; }
  bool ShowMainForm = true;
  // Hints: the text of the control under the mouse (the part before "|"), shown after
  // HintPause ms and hidden after HintHidePause ms; shortcuts appended when HintShortCuts.
  String Hint() const { return FHint; }
  void SetHint(const String& Value);
  bool ShowHint() const { return FShowHint; }
  void SetShowHint(bool Value);
  TColor HintColor = clInfoBk;
  int HintPause = 500;
  int HintShortPause = 50;
  int HintHidePause = 2500;
  bool HintShortCuts = true;
  // The hint window shown now (null when none); the control it belongs to.
  HWND HintWindow() const { return FHintWindow; }
  TControl* HintControl() const { return FHintControl; }
  // The control under the mouse as the last idle pass found it (null: none of the library's).
  TControl* MouseControl() const { return FMouseControl; }
  // The dialog whose messages the loop passes through IsDialogMessage.
  HWND DialogHandle = nullptr;
  // The help file help requests go to (none here: they reach OnHelp only).
  String HelpFile;

  // Operations.
  void Initialize();
  // Creates a form or data module of Class owned by the application, stores it in Reference,
  // then completes it (its description, OnCreate: the reference is usable there); the first form
  // created is the main form. On failure Reference is cleared and the object freed.
  void CreateForm(TClass Class, TComponent** Reference);
  template <class T>
  void CreateForm(T*& Reference) {
    T* instance = new T(this);
    Reference = instance;
    try {
      CompleteForm(instance);
    } catch (...) {
      Reference = nullptr;
      delete instance;
      throw;
    }
  }
  // Shows the main form and runs the message loop until Terminate (or the main form closes).
  void Run();
  // Handles every pending message, then returns; none while a modal run ends (TModalRun).
  void ProcessMessages();
  // Lets the screen live inside a handler's work (a check, an import, a report's build, an
  // export): the program's posted work (timers among it) and the sent messages run, in their order
  // up to the first key or click, then the paints; the operator's keys and clicks stay queued for
  // the loop that runs the handler, so that each is handled after it, by the control that has the
  // focus then. During a run of work (TWorkRun) the clicks on its cancel window or on its controls
  // (a progress window's cancel button, its close box) run as they come, so that the operator can
  // stop the work, and so do the keys that press its cancel button; every other key typed does
  // nothing. The messages taken from the queue pass through OnMessage first, as in the loop.
  // Nothing runs while a modal run ends (TModalRun); a WM_QUIT met is posted again for the loop.
  void ProcessPendingWork();
  // Whether a modal run is ending (TModalRun::Ending), no other run having started inside it.
  bool ModalRunEnding() const { return FModalRunEnding; }
  // The modal runs under way, the window of the innermost run of work (null when none runs, or when
  // it has no cancel window), and whether that run's rules hold now (no modal run began inside it):
  // what a test tells of the program when a step it waits for does not come.
  int ModalRunCount() const { return FModalLevel; }
  bool InWorkRun() const { return FWorkRun != nullptr; }
  HWND WorkRunWindow() const;
  bool WorkRunHolds() const { return ActiveWorkRun() != nullptr; }
  // Handles one message, waiting for it when none is pending (idle work first).
  void HandleMessage();
  void Terminate();
  // Reports the exception being handled (call it inside a catch block): OnException when set,
  // else ShowException; EAbort passes silently.
  void HandleException(TObject* Sender);
  void ShowException(Exception* E);
  // A message box owned by the active form (through the modal-question entry).
  int MessageBox(const String& Text, const String& Caption, UINT Flags = MB_OK);
  // Help: OnHelp hears the request, then the help file gets it unless OnHelp said no or there is
  // no help file. True when the help file was called.
  bool HelpCommand(UINT Command, ULONG_PTR Data);
  bool HelpContext(int Context);
  void Minimize();
  void Restore();
  void BringToFront();
  // Hints: the control under the mouse, from its WM_MOUSEMOVE.
  void HintMouseMessage(TControl* Control, TMessage& Message);
  void CancelHint();
  void ActivateHint(TPoint CursorPos);
  // The window the modal forms and boxes are owned by: the active form, else the main form.
  HWND ActiveFormHandle() const;
  // While a modal form or box runs, the program's stay-on-top windows (a start-up window, a
  // "please wait" window) are no longer topmost, so that what asks the operator shows above
  // them; RestoreTopMosts makes them topmost again once the last modal run ends (calls nest).
  void NormalizeTopMosts();
  void RestoreTopMosts();

  TIdleEvent OnIdle;
  TNotifyEvent OnHint;
  TExceptionEvent OnException;
  TMessageEvent OnMessage;
  TNotifyEvent OnActivate;
  TNotifyEvent OnDeactivate;
  THelpEvent OnHelp;

 protected:
  virtual void Idle(const MSG& Msg);
  virtual void DoActionIdle();
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  friend LRESULT CALLBACK ApplicationWndProc(HWND, UINT, WPARAM, LPARAM);
  friend class TCustomForm;
  void CompleteForm(TComponent* Instance);
  bool ProcessMessage(MSG& Msg);
  // Dispatches a message ProcessPendingWork took from the queue, unless OnMessage handled it.
  void DispatchPendingWork(MSG& Msg);
  // The run of work whose rules hold now: the innermost, unless a modal run began inside it.
  const TWorkRun* ActiveWorkRun() const;
  bool IsKeyMsg(MSG& Msg);
  bool IsMDIMsg(MSG& Msg);
  bool IsHintMsg(MSG& Msg);
  void DoMouseIdle();
  // Points Reference (the mouse or hint control) at Value, watching Value for its freeing.
  void SetControlReference(TControl*& Reference, TControl* Value);
  void WndProc(TMessage& Message);
  void CreateHandle();
  void HideHint();
  void ShowHintNow();

  HWND FHandle = nullptr;
  TCustomForm* FMainForm = nullptr;
  // The form CreateForm is completing that will be the main form, while its window may be made.
  TCustomForm* FMainFormToBe = nullptr;
  String FTitle;
  bool FTitleSet = false;
  bool FTerminated = false;
  bool FActive = true;
  String FHint;
  bool FShowHint = true;
  HWND FHintWindow = nullptr;
  TControl* FHintControl = nullptr;
  TControl* FMouseControl = nullptr;
  UINT_PTR FHintTimer = 0;
  bool FHintActive = false;
  int FTopMostLevel = 0;
  std::vector<HWND> FTopMosts;
  friend class TModalRun;
  friend class TWorkRun;
  bool FModalRunEnding = false;
  // The modal runs under way, and the innermost run of work.
  int FModalLevel = 0;
  TWorkRun* FWorkRun = nullptr;
};

// The global application and screen, made on first use (never during static initialisation,
// when the window system may not be ready) and freed by DoneApplication.
template <class T>
class TGlobalInstance {
 public:
  T* operator->() const { return Get(); }
  operator T*() const { return Get(); }
  T* Get() const;
  bool Exists() const;
};
// Defined in Application.cpp; declared here so that no file instantiates the unspecialised ones.
template <> TApplication* TGlobalInstance<TApplication>::Get() const;
template <> bool TGlobalInstance<TApplication>::Exists() const;
template <> TScreen* TGlobalInstance<TScreen>::Get() const;
template <> bool TGlobalInstance<TScreen>::Exists() const;
extern const TGlobalInstance<TApplication> Application;
extern const TGlobalInstance<TScreen> Screen;
// Frees the forms, the application and the screen (the program's last step).
void DoneApplication();

// What the window procedure calls when a handler raised: Application->HandleException.
void HandleApplicationException(TObject* Sender);

// Disables every enabled visible top-level window of the thread but Except, for a modal form or
// box, and makes the program's stay-on-top windows step down meanwhile (NormalizeTopMosts);
// EnableTaskWindows gives both back.
std::vector<HWND> DisableTaskWindows(HWND Except);
void EnableTaskWindows(const std::vector<HWND>& Windows);

// A modal run of the class library (a form's ShowModal, a message box, the input box, a common
// dialog), for its lifetime. Once Ending is called its ending has begun: the program's windows
// enabled again, the form hidden, the window under it activated. What that ending runs (a form's
// OnHide, a control entered as its window is activated) may ask for the pending messages
// (ProcessMessages): none runs then. Posted work, timers and the operator's input wait for the
// loop the run returns to, so that no window opens, and no form is freed, inside the ending of
// another. A run that starts inside an ending is a loop of its own, where messages run again.
class TModalRun {
 public:
  TModalRun();
  ~TModalRun();
  TModalRun(const TModalRun&) = delete;
  TModalRun& operator=(const TModalRun&) = delete;
  void Ending();

 private:
  bool FOuterEnding;
};

// A run of work that the operator watches and may stop (an import, an export, a report's build,
// print or export), for its lifetime, declared by the handler that runs it. Meanwhile
// ProcessPendingWork runs the clicks on CancelWindow (the window that shows the work with its cancel
// button, null for none), and takes the keys typed as they come: those that press CancelButton run
// as a click on it does (Escape; Alt and the letter its caption underlines; Space and Return when
// the button has the keyboard), typed in CancelWindow while the button can take the focus; the
// others do nothing, neither during the run nor after it: those still queued as it ends are
// dropped then. A box or a window that opens during the
// run (its stop question, a refusal, its end) is a modal run: it reads only the keys typed once it
// shows, and inside it the input is handled as in any modal run. Runs nest; the innermost holds.
class TWorkRun {
 public:
  explicit TWorkRun(TWinControl* CancelWindow = nullptr, TButton* CancelButton = nullptr);
  ~TWorkRun();
  TWorkRun(const TWorkRun&) = delete;
  TWorkRun& operator=(const TWorkRun&) = delete;

 private:
  friend class TApplication;
  // The cancel button when Key, taken from the queue, presses it; else null.
  TButton* ButtonPressedBy(const MSG& Key) const;

  TWorkRun* FOuter;
  int FModalLevel;
  HWND FCancelWindow = nullptr;
  HWND FCancelButton = nullptr;
};

inline HWND TApplication::WorkRunWindow() const { return FWorkRun != nullptr ? FWorkRun->FCancelWindow : nullptr; }

// The text before "|" of a hint (the short hint of tool tips), the text after it (the status-bar
// hint), or the whole text without "|".
String GetShortHint(const String& Hint);
String GetLongHint(const String& Hint);
