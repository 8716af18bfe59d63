-- The demonstration set's reference lists that the exchange files do not carry: map sheets and the
-- regional lists of animal and plant species, coded as the national lists code them (a map sheet
-- by its four-digit number and its half, O for west or E for east; a species by its whole-number
-- taxon code). Written for this project. Load it into the database, the program closed, with the
-- stock sqlite3 tool and the program's collation (README, "A first look"); loaded again, it
-- puts the same rows back.

INSERT OR REPLACE INTO T_CARTE_IGN (CARTE_IGN_CODE, CARTE_IGN_NOM, CARTE_IGN_ECHELLE, CARTE_IGN_SERIE) VALUES
  ('3332O', 'Seyssel - Culoz', '1/25 000', 'Série bleue'),
  ('3332E', 'Rumilly - Albens', '1/25 000', 'Série bleue'),
  ('3432O', 'Aix-les-Bains - Lac du Bourget', '1/25 000', 'Série bleue'),
  ('3432E', 'Massif des Bauges - Le Châtelard', '1/25 000', 'Série bleue'),
  ('2321E', 'Lamotte-Beuvron', '1/25 000', 'Série bleue'),
  ('2321O', 'Neung-sur-Beuvron', '1/25 000', 'Série bleue'),
  ('0419E', 'Pont-l''Abbé', '1/25 000', 'Série bleue'),
  ('0419O', 'Audierne - Pointe du Raz', '1/25 000', 'Série bleue');

INSERT OR REPLACE INTO T_TAXON_ANI (TAXON_CODE, TAXON_THEME, TAXON_ORDRE, TAXON_CLASSE, TAXON_FAMILLE,
    TAXON_LATIN, TAXON_AUTEUR, TAXON_FR, TAXON_PROT_NAT, TAXON_PROT_REG, TAXON_ANNEXE_1, TAXON_ANNEXE_2,
    TAXON_FLG, TAXON_LR) VALUES
  (60630, 'Mammifères', 'Carnivora', 'Mammalia', 'Mustelidae', 'Lutra lutra', '(Linnaeus, 1758)',
   'Loutre d''Europe', 'Article 2', 'Déterminante', NULL, 'II et IV', 1, 'LC'),
  (61153, 'Mammifères', 'Rodentia', 'Mammalia', 'Castoridae', 'Castor fiber', 'Linnaeus, 1758',
   'Castor d''Eurasie', 'Article 2', NULL, NULL, 'II et IV', 1, 'LC'),
  (2493, 'Oiseaux', 'Pelecaniformes', 'Aves', 'Ardeidae', 'Botaurus stellaris', '(Linnaeus, 1758)',
   'Butor étoilé', 'Article 3', 'Déterminante', 'I', NULL, 1, 'VU'),
  (2887, 'Oiseaux', 'Accipitriformes', 'Aves', 'Accipitridae', 'Circus aeruginosus', '(Linnaeus, 1758)',
   'Busard des roseaux', 'Article 3', NULL, 'I', NULL, 0, 'NT'),
  (444432, 'Amphibiens', 'Urodela', 'Amphibia', 'Salamandridae', 'Triturus cristatus', '(Laurenti, 1768)',
   'Triton crêté', 'Article 2', 'Déterminante', NULL, 'II et IV', 1, 'NT'),
  (65133, 'Insectes', 'Odonata', 'Insecta', 'Coenagrionidae', 'Coenagrion mercuriale', '(Charpentier, 1840)',
   'Agrion de Mercure', 'Article 3', NULL, NULL, 'II', 0, 'LC');

INSERT OR REPLACE INTO T_TAXON_VEG (TAXON_CODE, TAXON_THEME, TAXON_ORDRE, TAXON_CLASSE, TAXON_FAMILLE,
    TAXON_LATIN, TAXON_AUTEUR, TAXON_FR, TAXON_PROT_NAT, TAXON_PROT_REG, TAXON_ANNEXE_2, TAXON_FLG,
    TAXON_LR) VALUES
  (105966, 'Plantes', 'Asparagales', 'Liliopsida', 'Orchidaceae', 'Liparis loeselii', '(L.) Rich., 1817',
   'Liparis de Loesel', 'Article 1', 'Déterminante', 'II et IV', 1, 'VU'),
  (107037, 'Plantes', 'Alismatales', 'Liliopsida', 'Alismataceae', 'Luronium natans', '(L.) Raf., 1840',
   'Flûteau nageant', 'Article 1', NULL, 'II et IV', 1, 'LC'),
  (95336, 'Plantes', 'Caryophyllales', 'Magnoliopsida', 'Droseraceae', 'Drosera rotundifolia', 'L., 1753',
   'Rossolis à feuilles rondes', 'Article 1', NULL, NULL, 1, 'LC'),
  (101244, 'Plantes', 'Asparagales', 'Liliopsida', 'Orchidaceae', 'Hammarbya paludosa', '(L.) Kuntze, 1891',
   'Malaxis des marais', 'Article 1', 'Déterminante', NULL, 1, 'VU'),
  (107800, 'Plantes', 'Ericales', 'Magnoliopsida', 'Menyanthaceae', 'Menyanthes trifoliata', 'L., 1753',
   'Trèfle d''eau', NULL, 'Régionale', NULL, 0, 'LC');
