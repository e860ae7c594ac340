#pragma once
// How the quest editor and the treasure contents page run the artifact picker.
#include <functional>
#include <optional>

class CWnd;

// Runs the picker over the parent with the map format index and the current artifact
// (-1 for a new entry): the chosen artifact after OK, nothing after Cancel.
std::optional<int> PickArtifact(CWnd* parent, int formatIndex, int current);

// Replaces the way the picker runs (null restores the artifact picker dialog).
using TArtifactPickerHook = std::function<std::optional<int>(CWnd* parent, int formatIndex, int current)>;
void SetArtifactPickerHook(TArtifactPickerHook hook);
