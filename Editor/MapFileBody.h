#pragma once
// The body of a map file (everything after the format code): the one place where
// the document meets the model's map reader and writer.
#include "model/GameMap.h"

#include <memory>

class TRawIStream;
class TRawOStream;

// Reads the body of format index `format`, found under format code `code`.
std::unique_ptr<TGameMap> ReadMapFileBody(TGameMap::TClient* client, int format, TRawIStream& in, int code);
// Writes the body in the map's own format.
void WriteMapFileBody(const TGameMap& map, TRawOStream& out);
