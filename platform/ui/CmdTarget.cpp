/*
 * Stores command, update and notification handlers by number and runs the one that fits. The
 * CCmdUI pointer decides what a lookup does: null runs the command, anything else only asks for
 * its state. Exact ids are searched before ranges, and among overlapping ranges the one mapped
 * first wins.
 */
#include "platform/ui/CmdTarget.h"

// Mapping the same id again replaces the earlier handler, while ranges add up.
void CCmdTarget::MapCommand(unsigned id, Handler handler) { commands[id] = std::move(handler); }

void CCmdTarget::MapCommandRange(unsigned first, unsigned last, RangeHandler handler) {
  commandRanges.push_back({first, last, std::move(handler)});
}

void CCmdTarget::MapUpdate(unsigned id, UpdateHandler handler) { updates[id] = std::move(handler); }

void CCmdTarget::MapUpdateRange(unsigned first, unsigned last, UpdateHandler handler) {
  updateRanges.push_back({first, last, std::move(handler)});
}

void CCmdTarget::MapNotify(int controlId, int code, Handler handler) {
  // Wrapped so that both kinds of handler fit in one map; the details of the notification are
  // dropped.
  notifications[{controlId, code}] = [h = std::move(handler)](const TNotifyInfo&) { h(); };
}

void CCmdTarget::MapNotify(int controlId, int code, NotifyHandler handler) {
  notifications[{controlId, code}] = std::move(handler);
}

bool CCmdTarget::OnCmdMsg(unsigned id, CCmdUI* ui) { return HandleOwnCommand(id, ui); }

bool CCmdTarget::HandleOwnCommand(unsigned id, CCmdUI* ui) {
  if (ui) {
    if (auto it = updates.find(id); it != updates.end()) {
      it->second(*ui);
      return true;
    }
    for (auto& range : updateRanges)
      if (id >= range.first && id <= range.last) {
        range.handler(*ui);
        return true;
      }
  }
  // A command with a handler but no update handler is simply enabled.
  if (auto it = commands.find(id); it != commands.end()) {
    if (ui)
      ui->Enable(true);
    else
      it->second();
    return true;
  }
  for (auto& range : commandRanges)
    if (id >= range.first && id <= range.last) {
      if (ui)
        ui->Enable(true);
      else
        range.handler(id);
      return true;
    }
  // False tells an overriding OnCmdMsg that it may try another target.
  return false;
}

bool CCmdTarget::HandleOwnNotify(int controlId, const TNotifyInfo& info) {
  auto it = notifications.find({controlId, info.code});
  if (it == notifications.end())
    return false;
  // Copied: the handler may remap itself.
  auto handler = it->second;
  handler(info);
  return true;
}
