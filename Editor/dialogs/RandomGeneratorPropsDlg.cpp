/*
 * Assembles the dialogs of the random dwellings from the child panels and carries accepted edits
 * back to the real object. Each constructor prepares a working copy and creates the children that
 * apply, and the base class lays out one placeholder for each child and puts the child over it. On
 * OK the base runs the children's OnOK and gathers their modified flags; DoModal then writes the
 * working copy back only if something changed. The children must exist before the controls are
 * created, because the layout depends on which pointers are set.
 */
#include "Editor/dialogs/RandomGeneratorPropsDlg.h"

#include "Editor/dialogs/ObjectPropsHelpers.h"
#include "Editor/dialogs/PropsSheet.h"

#include <QVBoxLayout>

namespace {

// Works for an empty slot as well as a wrong type: dynamic_cast gives null for both, and the
// function throws. The const_cast lets T be a plain type; the callers here bind the result to
// const references.
template <class T>
T& FindIn(const TGameMap& map, int level, int index) {
  auto* found = dynamic_cast<T*>(const_cast<TGameObject*>(map.GetLevel(level).GetObject(index)));
  if (!found)
    throw TRuntimeError("The object is not a random dwelling.");
  return *found;
}

// Goes through the map's mutable accessors, as the result is handed to children that write to it.
template <class T>
T& FindMutableIn(TGameMap& map, int level, int index) {
  auto* found = dynamic_cast<T*>(map.GetMutableLevel(level).GetMutableObject(index));
  if (!found)
    throw TRuntimeError("The object is not a random dwelling.");
  return *found;
}

}  // namespace

// Arguments are forwarded unchanged; exceptions other than std::bad_alloc pass through.
template <class T, class... A>
std::unique_ptr<T> TRandomGeneratorDlgBase::MakeChild(A&&... args) {
  try {
    return std::make_unique<T>(std::forward<A>(args)...);
  } catch (const std::bad_alloc&) {
    throw TAllocationFailure();
  }
}

TRandomGeneratorDlgBase::TRandomGeneratorDlgBase(unsigned templateId, CWnd* parent, const TGameObject& captioned)
    : CDialog(templateId, parent), captioned(captioned) {}

void TRandomGeneratorDlgBase::CreateControls() {
  auto* layout = new QVBoxLayout(GetWidget());
  ownerPlace.Create(this, IdOwnerPlace);
  layout->addWidget(ownerPlace.GetWidget());
  // The second place serves whichever of the two optional parts exists; a third is needed only
  // when both do.
  if (levels || alignment) {
    secondPlace.Create(this, IdSecondPlace);
    layout->addWidget(secondPlace.GetWidget());
  }
  if (levels && alignment) {
    thirdPlace.Create(this, IdThirdPlace);
    layout->addWidget(thirdPlace.GetWidget());
  }
  layout->addStretch();
  AddModalButtons(*this, layout, ok, cancel, help);
  SetWindowText(DialogCaption(captioned));
}

bool TRandomGeneratorDlgBase::OnInitDialog() {
  SetModalButtonTexts(*this);
  modified = false;
  CDialog::OnInitDialog();
  // Each part takes its placeholder's place; the dialog fails without it.
  if (!owner->CreateOver(this, IdOwnerPlace))
    return false;
  if (levels && !levels->CreateOver(this, IdSecondPlace))
    return false;
  // Without a level part the alignment moves up to the second place, matching the placeholders
  // made in CreateControls.
  if (alignment && !alignment->CreateOver(this, levels ? IdThirdPlace : IdSecondPlace))
    return false;
  return true;
}

// Each child writes its edits before its flag is read, and the dialog closes only after all of
// them have run.
void TRandomGeneratorDlgBase::OnOK() {
  owner->OnOK();
  modified = modified || owner->modified;
  if (levels) {
    levels->OnOK();
    modified = modified || levels->modified;
  }
  if (alignment) {
    alignment->OnOK();
    modified = modified || alignment->modified;
  }
  EndDialog(IDOK);
}

// The lookup in the base initialiser throws for a wrong object before the map is copied. The
// children receive pointers into copy, so it must stay in place while they are in use.
TRandomGeneratorPropsDlg::TRandomGeneratorPropsDlg(CWnd* parent, TGameMap* map, int level, int index)
    : TRandomGeneratorDlgBase(TemplateId, parent, FindIn<TRandomGenerator>(*map, level, index)), map(map),
      copy(*map) {
  const auto& source = FindIn<TRandomGenerator>(*map, level, index);
  auto& edited = FindMutableIn<TRandomGenerator>(copy, level, index);
  owner = MakeChild<TRandomGeneratorOwnerDlg>(&source, &edited);
  levels = MakeChild<TRandomGeneratorLevelDlg>(&source, &edited);
  alignment = MakeChild<TRandomGeneratorAlignmentDlg>(map, &copy, level, index);
}

// Tests modified rather than the result: OnOK is what raises it, so a cancelled dialog leaves the
// map alone. The map is replaced after the modal loop because the children compare against it
// until then.
int TRandomGeneratorPropsDlg::DoModal() {
  const int result = CDialog::DoModal();
  if (modified)
    *map = copy;
  return result;
}

// Leaves levels null, so the base class shows two parts.
TRandomlyAlignedGeneratorPropsDlg::TRandomlyAlignedGeneratorPropsDlg(CWnd* parent, TGameMap* map, int level,
                                                                     int index)
    : TRandomGeneratorDlgBase(TemplateId, parent, FindIn<TRandomlyAlignedGenerator>(*map, level, index)), map(map),
      copy(*map) {
  const auto& source = FindIn<TRandomlyAlignedGenerator>(*map, level, index);
  auto& edited = FindMutableIn<TRandomlyAlignedGenerator>(copy, level, index);
  owner = MakeChild<TRandomGeneratorOwnerDlg>(&source, &edited);
  alignment = MakeChild<TRandomGeneratorAlignmentDlg>(map, &copy, level, index);
}

int TRandomlyAlignedGeneratorPropsDlg::DoModal() {
  const int result = CDialog::DoModal();
  if (modified)
    *map = copy;
  return result;
}

TRandomlyLeveledGeneratorPropsDlg::TRandomlyLeveledGeneratorPropsDlg(CWnd* parent, TRandomlyLeveledGenerator* object)
    : TRandomGeneratorDlgBase(TemplateId, parent, *object), object(object) {
  try {
    clone = object->Clone();
  } catch (const std::bad_alloc&) {
    throw TAllocationFailure();
  }
  // The clone is held as a TGameObject, so the typed pointer is obtained once here; clone keeps
  // the ownership.
  edited = dynamic_cast<TRandomlyLeveledGenerator*>(clone.get());
  if (!edited)
    throw TRuntimeError("The clone is not a random dwelling.");
  owner = MakeChild<TRandomGeneratorOwnerDlg>(object, edited);
  levels = MakeChild<TRandomGeneratorLevelDlg>(object, edited);
}

// Copies just the owner and the two levels back, so the object itself stays in place and its other
// data is not touched.
int TRandomlyLeveledGeneratorPropsDlg::DoModal() {
  const int result = CDialog::DoModal();
  if (modified) {
    object->SetOwner(edited->GetOwner());
    object->SetMinimumLevel(edited->GetMinimumLevel());
    object->SetMaximumLevel(edited->GetMaximumLevel());
  }
  return result;
}
