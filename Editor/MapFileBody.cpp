#include "Editor/MapFileBody.h"

#include "foundation/RuntimeError.h"

// The model's reader and writer of the map body are not part of the build yet:
// until they are, opening and saving fail with a plain report and leave every
// file as it was.
std::unique_ptr<TGameMap> ReadMapFileBody(TGameMap::TClient*, int, TRawIStream&, int) {
  throw TRuntimeError("This build cannot read map files yet.");
}

void WriteMapFileBody(const TGameMap&, TRawOStream&) {
  throw TRuntimeError("This build cannot write map files yet.");
}
