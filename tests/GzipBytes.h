#pragma once
// Bytes through the program's own gzip stream buffers, for tests that build or
// look inside map files.
#include "foundation/GzDeflateBuf.h"
#include "foundation/GzInflateBuf.h"
#include "foundation/RawOStream.h"

#include <sstream>
#include <string>

inline std::string Gzip(const std::string& bytes) {
  std::stringbuf sink;
  {
    TGzDeflateBuf deflate(&sink);
    TRawOStream out(&deflate);
    out.Write(bytes.data(), bytes.size());
    out.Flush();
    deflate.Finish();
  }
  return sink.str();
}

inline std::string Gunzip(const std::string& bytes) {
  std::stringbuf source(bytes);
  TGzInflateBuf inflate(&source);
  std::ostringstream all;
  all << &inflate;
  return all.str();
}
