// This file implements what the program's tests and benchmark share: the database the data
// module opens (base\velbor.mdb beside the running program), made afresh from the schema and the
// test rows, and a main window with the report flag.
#pragma once

#include <memory>

#include "Forms.h"
#include "SqliteSession.h"

class TzrReport;

namespace AppTest {

// The folder of the running program, with its trailing separator.
String ProgramFolder();
// The database the module opens: "base\velbor.mdb" in that folder.
String ModuleDatabasePath();
// Makes that database afresh: the schema, then the test rows unless WithFixture is false.
void MakeModuleDatabase(bool WithFixture = true);
// The schema as version 5 of the program wrote it: that of base/schema.sql with its long texts
// declared MEMO (which SQLite reads as numbers) and its version 5.
String SchemaVersion5();
// A session of its own on the module's database, to arrange rows and read what was written.
std::unique_ptr<SqliteSession> OpenModuleDatabase();
// The first column of the first row of Sql on the module's database (0 when there is none).
double ReadNumber(const String& Sql);
// The program's report templates as the build makes them: copied into "base" beside the running
// program (the answer: the template that could not be, empty when all were), and removed from there.
String PlaceReportTemplates();
void RemoveReportTemplates();
// The active wetlands' list placed there made, through Report, to name a field that does not
// exist, so that its build fails (the answer: what could not be done, empty when it was).
String BreakActiveListTemplate(TzrReport* Report);
// Copies of the wetland Code with its rows in every table that holds wetlands' codes, coded
// Prefix (8 characters) followed by 00001, 00002...: a base of thousands of wetlands, made in a
// moment, for the cases that need a long report or export.
void CopyWetland(const String& Code, const String& Prefix, int Copies);
// The wetland "074ORDRES0001" typed in the module's database with the stock sqlite3 tool: its other
// names Saules, Aulnaie, Marais; its water measures Source/pH, Exutoire/Nitrates, Canal/Débit; its
// history by Martin, Dupont, Petit and Durand, Dupont's and Durand's of one day, the earliest;
// its orientations Restaurer of rank 2, Maintenir and Entretenir of rank 1. Each table's rows in
// that order, which none of the indexes the operator makes there first follows: T_ALIAS
// (ZH_CODE, ALIAS_LIB), T_QUALITE_EAU_ZH (ZH_CODE, QU_LOC_MES, QU_NAT_MESURES), T_HISTORIQUE
// (ZH_CODE, HISTO_DATE), T_ORIENT_ZH (ZH_CODE, ORZ_RANG, ORZ_RECOM). The answer: what the tool
// said, empty when all was done.
String TypeWetlandOutOfIndexOrder();
// A file's whole content, and a file written with Text (replacing it).
String ReadFileText(const String& Name);
void WriteFileText(const String& Name, const String& Text);

// The main window as the data module sees it: a form holding the action list "ActionList1",
// whose Tag is the report flag.
class TTestMainForm : public TForm {
  VELBOR_DECLARE_CLASS(TTestMainForm, TForm)
 public:
  explicit TTestMainForm(TComponent* AOwner);
  TComponent* ActionList1;
  int Paints = 0;

 protected:
  void Paint() override;
};

}  // namespace AppTest
