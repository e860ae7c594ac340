#include "platform/core/Thread.h"

#include <system_error>

TThread::~TThread() { Join(); }

bool TThread::Start(std::function<void()> procedure) {
  if (worker.joinable() || !procedure)
    return false;
  try {
    worker = std::thread(std::move(procedure));
  } catch (const std::system_error&) {
    return false;
  }
  return true;
}

void TThread::Join() {
  if (!worker.joinable())
    return;
  // A procedure that ends its own thread object cannot wait for itself.
  if (worker.get_id() == std::this_thread::get_id())
    worker.detach();
  else
    worker.join();
}
