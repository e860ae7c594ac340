// Reads whatever the input holds the way map readers do: a gzip member (or plain
// data) taken value by value. Only the readers' own failures may come out.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "foundation/GzInflateBuf.h"
#include "foundation/RawIStream.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::stringbuf source(std::string(reinterpret_cast<const char*>(data), size));
  try {
    TGzInflateBuf gz(&source);
    TRawIStream in(&gz);
    // The data steers itself: each value is preceded by a byte that says what comes.
    for (;;) {
      unsigned char op;
      in >> op;
      switch (op % 5) {
        case 0: {
          int value;
          in >> value;
          break;
        }
        case 1: {
          std::string value;
          in >> value;
          break;
        }
        case 2: {
          char block[16];
          in >> block;
          break;
        }
        case 3: {
          unsigned short n;
          in >> n;
          char buffer[1024];
          in.Read(buffer, n % sizeof buffer);
          break;
        }
        default: {
          short s;
          unsigned int u;
          in >> s >> u;
          break;
        }
      }
    }
  } catch (const TRawIStream::TReadFailure&) {
  } catch (const TGzInflateBuf::TDataError&) {
  }
  // Whatever happened, the source must still be in a sound state.
  char rest[64];
  source.sgetn(rest, sizeof rest);
  return 0;
}
