/*
 * Builds a map by passing the stream to the TGameMap constructor, and writes one with its Write
 * method.
 */
#include "Editor/MapFileBody.h"

#include "foundation/RawIStream.h"
#include "foundation/RawOStream.h"

std::unique_ptr<TGameMap> ReadMapFileBody(TGameMap::TClient* client, int format, TRawIStream& in, int code) {
  return std::make_unique<TGameMap>(client, format, in, code);
}

void WriteMapFileBody(const TGameMap& map, TRawOStream& out) {
  map.Write(out);
}
