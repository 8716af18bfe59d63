// This file implements the list of the program's own tables (see ProgramTables.h).
#include "ProgramTables.h"

#include "TextOrder.h"

// Keeps the list as a static local, built on the first call and alive until the program exits, so
// the reference returned here and the pointers FindProgramTable returns stay valid between calls.
// FindProgramTable searches that same list, and IsProgramTable in the header rests on its answer:
// a table left out of the list counts as the operator's. Empty braces mark a table without
// long-text columns.
const std::vector<TProgramTable>& ProgramTables() {
  // As base/schema.sql makes them: its test holds the two to each other.
  static const std::vector<TProgramTable> Tables = {
      {"D_ACT_HUM", {}},
      {"D_COMMUNE", {}},
      {"D_CONNEXION", {}},
      {"D_CORINE_BIO", {}},
      {"D_DEL_CARTO", {}},
      {"D_DEPARTEMENT", {}},
      {"D_DIAG_HYD", {}},
      {"D_DIAG_PAT", {}},
      {"D_ENT_HYDRO", {}},
      {"D_ETE_SUB", {}},
      {"D_FACT_INF", {}},
      {"D_FREQ_SUB", {}},
      {"D_HABITAT", {}},
      {"D_INST_CF", {}},
      {"D_INT_FONCT", {}},
      {"D_MES_PROT_EN", {}},
      {"D_PSIC", {}},
      {"D_RAMSAR", {}},
      {"D_REGION", {}},
      {"D_RYTHME_ES", {"RES_DEF"}},
      {"D_SDAGE", {"TSD_DEF"}},
      {"D_STATUT_FONC", {}},
      {"D_SYS_ALT", {}},
      {"D_TAXON", {}},
      {"D_TYPE_ACTIONS", {}},
      {"D_TYPE_ES", {}},
      {"D_TYPO_PHY", {"TPC_DEF"}},
      {"D_VAL_SE", {}},
      {"D_ZICO", {}},
      {"D_ZNIEFF", {}},
      {"D_ZONE_HYDRO", {}},
      {"D_ZPS", {}},
      {"T_ACT_HUM_ZH", {"ACT_HUM_ZH_REM"}},
      {"T_ACT_HUM_ZH2", {"ACT_HUM_ZH_REM"}},
      {"T_ALIAS", {}},
      {"T_CARTE_IGN", {}},
      {"T_COMMUNE_ZH", {}},
      {"T_CORINE_BIO_ZH", {}},
      {"T_DEL_CARTO_ZH", {}},
      {"T_ENT_EAU_ZH", {}},
      {"T_ESP_ANI_DIREN_ZH", {}},
      {"T_ESP_ANI_ZH", {}},
      {"T_ESP_VEG_DIREN_ZH", {}},
      {"T_ESP_VEG_ZH", {}},
      {"T_FACT_INF_ZH1", {}},
      {"T_FACT_INF_ZH2", {}},
      {"T_FONCT_BIO_ZH", {"FBZ_REM"}},
      {"T_FONCT_HYDRO_ZH", {}},
      {"T_HABITAT_ZH", {}},
      {"T_HISTORIQUE", {}},
      {"T_IGN", {}},
      {"T_INST_CF_ZH", {"ICZ_REM"}},
      {"T_INVENTAIRE", {}},
      {"T_MES_PROT_MA", {"MMA_REM"}},
      {"T_MES_PROT_ZH", {"MEZ_REM"}},
      {"T_OISEAUX_ZH", {}},
      {"T_ORIENT_ZH", {"ORZ_RECOM", "ORZ_MODAL"}},
      {"T_QUALITE_EAU_ZH", {}},
      {"T_REF_BIBLIO", {}},
      {"T_SDAGE_ZH", {}},
      {"T_SORTIE_EAU_ZH", {}},
      {"T_STATUT_FONC_ZH", {"SFZ_REM"}},
      {"T_SYS_AQUI_ZH", {}},
      {"T_TABLE", {}},
      {"T_TAXON_ANI", {}},
      {"T_TAXON_VEG", {}},
      {"T_TYPO_PHY_ZH", {}},
      {"T_VAL_SE_ZH", {"VSZ_REM"}},
      {"T_ZONE_HUMIDE",
       {"ZH_CARTE", "ZH_MENACE", "ZH_DESC_PAYS", "ZH_DESC_PAYS_AUTOUR", "ZH_COMMENTAIRE", "ZH_INF_VEG", "ZH_INF_ANIM",
        "ZH_INF_HAB", "ZH_FONCT_VAL", "ZH_DIAG_HYDRO_REM", "ZH_DIAG_PAT_REM"}},
      {"T_ZONE_HYDRO_ZH", {}},
  };
  return Tables;
}

// The result points into the shared list, so the caller neither frees nor changes it.
const TProgramTable* FindProgramTable(const String& Table) {
  // The loop variable must stay a reference: with a copy, the address returned would be that of a
  // local already gone. The scan stops at the first match and does not rely on the name order.
  for (const TProgramTable& Candidate : ProgramTables())
    if (SameText(Candidate.Name, Table)) return &Candidate;
  // Null is an ordinary answer, not an error: whole names are compared, so "T_IGN" is found and
  // "T_IGN2" is not.
  return nullptr;
}
