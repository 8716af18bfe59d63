// This file implements the state every window of the program shares.
#include "pUtilZH.h"

#include <memory>

#include "Forms.h"
#include "IniFiles.h"
#include "StrUtils.h"

String CheminBase;
bool ModeAdministrateur = false;
String NomUtilisateur;
String Organisme;
String MotDePasseSaisi;
TReentryFlag DonneesEnReouverture;

void TraiterMessagesEnAttente() { TraiterMessagesHorsSaisie(); }

namespace {

// A key or a click, or a message that the controls post for one (a character, a key a grid passes
// on).
bool EstSaisie(UINT Message) {
  return (Message >= WM_KEYFIRST && Message <= WM_KEYLAST) || (Message >= WM_MOUSEFIRST && Message <= WM_MOUSELAST) ||
         (Message >= WM_NCMOUSEMOVE && Message <= WM_NCXBUTTONDBLCLK);
}

}  // namespace

void TraiterMessagesHorsSaisie() {
  // Nor while a modal run ends: its caller's loop runs them (TModalRun).
  if (DonneesEnReouverture.Held() || Application->ModalRunEnding()) return;
  constexpr UINT Postes = PM_QS_POSTMESSAGE | PM_QS_SENDMESSAGE;
  for (MSG Msg;;) {
    // The posted messages (timers among them) come first, the paints next; the input queue is
    // never read.
    if (PeekMessageA(&Msg, nullptr, 0, 0, PM_NOREMOVE | Postes) && !EstSaisie(Msg.message) &&
        PeekMessageA(&Msg, nullptr, Msg.message, Msg.message, PM_REMOVE | Postes)) {
      if (Msg.message == WM_QUIT) {
        PostQuitMessage(int(Msg.wParam));
        return;
      }
      DispatchMessageA(&Msg);
      continue;
    }
    if (!PeekMessageA(&Msg, nullptr, 0, 0, PM_REMOVE | PM_QS_PAINT)) return;
    DispatchMessageA(&Msg);
  }
}

void LireParametres() {
  TMemIniFile Ini(kFichierParametres);
  if (!Ini.SectionExists(kSectionParametres)) return;
  NomUtilisateur = Ini.ReadString(kSectionParametres, "nom", "");
  Organisme = Ini.ReadString(kSectionParametres, "organisme", "");
}

bool FormExiste(TObject* Form) {
  if (Form == nullptr || !Screen.Exists()) return false;
  // Compared by address only: the pointer may name a window that is already gone.
  for (int i = Screen->FormCount() - 1; i >= 0; --i)
    if (static_cast<TObject*>(Screen->Forms(i)) == Form) return true;
  return false;
}

bool ArgumentsAdministrateur(const std::vector<String>& Arguments) {
  for (const String& Argument : Arguments)
    if (LowerCase(Argument) == "\\a") return true;
  return false;
}

const char* const MsgPerteSaisie = "Les informations saisies seront perdues\r\nVoulez vous continuer ?";
