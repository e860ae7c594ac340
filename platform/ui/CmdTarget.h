#pragma once
// Commands by numeric id, their update handlers and control notifications.
// Maps are filled in constructors (the place of the desktop library's message
// maps) and consulted by OnCmdMsg, which routing classes override.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

// What update handlers say about one command; the frame applies it to every
// menu item, tool bar button and popup entry of that id.
class CCmdUI {
public:
  explicit CCmdUI(unsigned id) : m_nID(id) {}
  void Enable(bool on = true) { enabled = on; }
  // 0 unchecked, 1 checked, 2 indeterminate.
  void SetCheck(int check = 1) { checked = check; radio = false; }
  void SetRadio(bool on = true) { checked = on ? 1 : 0; radio = true; }
  void SetText(const std::string& text_) { text = text_; }

  unsigned m_nID;
  std::optional<bool> enabled;
  std::optional<int> checked;
  bool radio = false;
  std::optional<std::string> text;
};

// What a control reports besides its id and code.
struct TNotifyInfo {
  int code = 0;
  int item = -1;          // list-control item, list index, tab index
  unsigned oldState = 0;  // list-control item states (LVIS_*)
  unsigned newState = 0;
  void* oldItem = nullptr; // tree items
  void* newItem = nullptr;
  int delta = 0;           // up-down steps
  int position = 0;        // slider or up-down position
};

class CCmdTarget {
public:
  using Handler = std::function<void()>;
  using RangeHandler = std::function<void(unsigned id)>;
  using UpdateHandler = std::function<void(CCmdUI&)>;
  using NotifyHandler = std::function<void(const TNotifyInfo&)>;

  CCmdTarget() = default;
  CCmdTarget(const CCmdTarget&) = delete;
  CCmdTarget& operator=(const CCmdTarget&) = delete;
  virtual ~CCmdTarget() = default;

  void MapCommand(unsigned id, Handler handler);
  void MapCommandRange(unsigned first, unsigned last, RangeHandler handler);
  void MapUpdate(unsigned id, UpdateHandler handler);
  void MapUpdateRange(unsigned first, unsigned last, UpdateHandler handler);
  // A notification of control `controlId`; BN_CLICKED of a button is its command too.
  void MapNotify(int controlId, int code, Handler handler);
  void MapNotify(int controlId, int code, NotifyHandler handler);

  // Runs the command (ui null) or its update (ui given) when this target or
  // one it routes to knows it. Routing classes override this.
  virtual bool OnCmdMsg(unsigned id, CCmdUI* ui);
  // This target's own maps only.
  bool HandleOwnCommand(unsigned id, CCmdUI* ui);
  // Runs a mapped notification; false when none is mapped.
  bool HandleOwnNotify(int controlId, const TNotifyInfo& info);

private:
  struct Range {
    unsigned first, last;
    RangeHandler handler;
  };
  struct UpdateRange {
    unsigned first, last;
    UpdateHandler handler;
  };
  std::map<unsigned, Handler> commands;
  std::vector<Range> commandRanges;
  std::map<unsigned, UpdateHandler> updates;
  std::vector<UpdateRange> updateRanges;
  std::map<std::pair<int, int>, NotifyHandler> notifications;
};
