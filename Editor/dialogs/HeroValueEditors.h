#pragma once
// What the hero and hero prototype pages share about their child editors of
// primary skills, secondary skills, artifacts and spells: the two page layouts
// around one, and one name for showing and reading each one's value.
#include "Editor/dialogs/ArtifactsDlg.h"
#include "Editor/dialogs/PrimarySkillsDlg.h"
#include "Editor/dialogs/SecondarySkillsDlg.h"
#include "Editor/dialogs/SpellsDlg.h"
#include "foundation/NewUnique.h"
#include "platform/ui/Controls.h"

// A page whose whole body is a child editor over the placeholder.
void LayOutPlaceholder(CDialog& page, CStatic& placeholder);
// The customise box above the child editor that fills the rest of the page.
void LayOutCustomisedEditor(CDialog& page, CButton& customise, int customiseId, CStatic& placeholder);

inline void ShowValue(TPrimarySkillsDlg& editor, const TPrimarySkills& value) { editor.SetValues(value); }
inline void ShowValue(TSecondarySkillsDlg& editor, const TSecondarySkillMap& value) { editor.SetSkills(value); }
inline void ShowValue(TArtifactsDlg& editor, const THeroArtifacts& value) { editor.SetArtifacts(value); }
inline void ShowValue(TSpellsDlg& editor, const THeroSpells& value) { editor.SetSpells(value); }

inline TPrimarySkills EditedValue(const TPrimarySkillsDlg& editor) { return editor.GetValues(); }
inline TSecondarySkillMap EditedValue(const TSecondarySkillsDlg& editor) { return editor.GetSkills(); }
inline const THeroArtifacts& EditedValue(const TArtifactsDlg& editor) { return editor.GetArtifacts(); }
inline const THeroSpells& EditedValue(const TSpellsDlg& editor) { return editor.GetSpells(); }
