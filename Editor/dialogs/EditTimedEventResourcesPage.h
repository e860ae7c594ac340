#pragma once
// The resources a timed event gives or takes, edited by the resource
// quantities child dialog placed on the page.
#include "Editor/dialogs/PropsSheet.h"
#include "model/MapEvents.h"
#include "platform/ui/Controls.h"

#include <memory>

class TResourceQuantitiesDlg;

class TEditTimedEventResourcesPage : public TPropsPage {
public:
  enum : int { IdPlaceholder = 1540 };

  explicit TEditTimedEventResourcesPage(const TTimedEvent* event);
  ~TEditTimedEventResourcesPage() override;

  bool OnInitDialog() override;
  // The child's apply: it stores the amounts and notes a difference.
  void OnOK() override;

  TResourceQuantitiesDlg& Quantities() const { return *quantities; }

protected:
  void CreateControls() override;

private:
  CStatic placeholder;
  std::unique_ptr<TResourceQuantitiesDlg> quantities;
};
