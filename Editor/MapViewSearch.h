#pragma once
// The view's validate and find commands, and the hooks that install the
// document's new-map dialog and the object editors when the program starts.
class TMapView;

// Validate (32897), Find (57636), Find next (32906) and Find previous (32907).
void AddMapViewSearchCommands(TMapView& view);
// Find next or previous with the view's pattern; a beep-free message when
// nothing matches.
void FindWithViewPattern(TMapView& view, bool backwards);

// The new-map dialog and the object editors, installed once at start-up.
void InstallMapDialogs();
