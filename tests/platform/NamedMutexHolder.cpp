// Takes a named mutex for the named-mutex test and keeps it until its standard
// input closes (or it is killed).
//   named_mutex_holder <name> <timeout ms>
// Prints "owned" or "timeout" on a line of its own.
#include "platform/core/NamedMutex.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
  if (argc != 3)
    return 2;
  CNamedMutex mutex(argv[1]);
  bool owned = mutex.Lock(static_cast<std::uint32_t>(std::strtoul(argv[2], nullptr, 10)));
  std::printf("%s\n", owned ? "owned" : "timeout");
  std::fflush(stdout);
  if (!owned)
    return 1;
  while (std::fgetc(stdin) != EOF) {
  }
  mutex.Unlock();
  return 0;
}
