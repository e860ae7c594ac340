/*
 * Keeps one process-wide queue of prepared answers, plus a record of the message boxes and file
 * dialogs shown, so that modal loops can run without a user. Start empties both, the Push calls
 * queue steps in the order the loops will ask for them, and a loop takes its step through Next,
 * which reports a mismatch through Fail. Nothing locks this shared state, so the calls belong on
 * one thread.
 */
#include "platform/ui/ModalScript.h"

namespace {

struct TScriptState {
  bool active = false;
  std::function<void(const std::string&)> onFailure;
  std::deque<TModalScript::TStep> steps;
  std::vector<TModalScript::TSeenBox> seen;
  std::vector<TModalScript::TSeenFileDialog> seenFileDialogs;
};

TScriptState& State() {
  static TScriptState state;
  return state;
}

const char* KindName(TModalScript::Kind kind) {
  switch (kind) {
  case TModalScript::Kind::Dialog: return "dialog";
  case TModalScript::Kind::MessageBox: return "message box";
  case TModalScript::Kind::FileDialog: return "file dialog";
  case TModalScript::Kind::PopupMenu: return "popup menu";
  }
  return "?";
}

} // namespace

void TModalScript::Start(std::function<void(const std::string&)> onFailure) {
  auto& s = State();
  s.active = true;
  s.onFailure = std::move(onFailure);
  s.steps.clear();
  s.seen.clear();
  s.seenFileDialogs.clear();
}

// The check for leftovers must come before onFailure is cleared, or its report would be lost. The
// seen boxes and file dialogs stay readable until the next Start.
void TModalScript::Stop() {
  auto& s = State();
  if (!s.steps.empty())
    Fail(std::to_string(s.steps.size()) + " queued modal step(s) never used, the first a " +
         KindName(s.steps.front().kind));
  s.steps.clear();
  s.active = false;
  s.onFailure = nullptr;
}

bool TModalScript::IsActive() { return State().active; }

void TModalScript::PushDialog(std::function<void(CDialog&)> act) {
  TStep step;
  step.kind = Kind::Dialog;
  step.act = std::move(act);
  State().steps.push_back(std::move(step));
}

void TModalScript::PushMessageBox(int answer) {
  TStep step;
  step.kind = Kind::MessageBox;
  step.answer = answer;
  State().steps.push_back(std::move(step));
}

void TModalScript::PushFileDialog(std::optional<std::string> path) {
  TStep step;
  step.kind = Kind::FileDialog;
  step.path = std::move(path);
  State().steps.push_back(std::move(step));
}

void TModalScript::PushPopupMenu(unsigned command) {
  TStep step;
  step.kind = Kind::PopupMenu;
  step.command = command;
  State().steps.push_back(std::move(step));
}

std::size_t TModalScript::Pending() { return State().steps.size(); }

const std::vector<TModalScript::TSeenBox>& TModalScript::SeenMessageBoxes() { return State().seen; }

std::optional<TModalScript::TStep> TModalScript::Next(Kind kind, const std::string& what) {
  auto& s = State();
  if (s.steps.empty()) {
    Fail(std::string("a ") + KindName(kind) + " (" + what + ") was shown with nothing queued");
    return std::nullopt;
  }
  // A step of another kind stays at the front of the queue: with a message box queued, a file
  // dialog fails here, and the next message box still gets its answer.
  if (s.steps.front().kind != kind) {
    Fail(std::string("a ") + KindName(kind) + " (" + what + ") was shown where a " +
         KindName(s.steps.front().kind) + " was queued");
    return std::nullopt;
  }
  TStep step = std::move(s.steps.front());
  // The step leaves the queue before the caller acts on it, so a modal loop opened from within its
  // act finds the step after it.
  s.steps.pop_front();
  return step;
}

void TModalScript::NoteMessageBox(const std::string& text, unsigned type, const std::string& caption) {
  State().seen.push_back({text, type, caption});
}

const std::vector<TModalScript::TSeenFileDialog>& TModalScript::SeenFileDialogs() { return State().seenFileDialogs; }

void TModalScript::NoteFileDialog(bool open, const std::string& fileName, const std::string& filter) {
  State().seenFileDialogs.push_back({open, fileName, filter});
}

void TModalScript::Fail(const std::string& message) {
  auto& s = State();
  // With no handler set, as after Stop, the message is dropped.
  if (s.onFailure)
    s.onFailure(message);
}
