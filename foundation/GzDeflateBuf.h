#pragma once
// Stream buffer that compresses everything written to it into one gzip member on a
// sink buffer: a fixed 10-byte header, raw deflate data, then CRC-32 and length.
#include <cstdint>
#include <memory>
#include <streambuf>

#include <zlib.h>

#include "foundation/Uncopyable.h"

class TGzDeflateBuf : public std::streambuf, private TUncopyable {
public:
  // Writes the header at once; a sink that refuses it raises TRawOStream::TWriteFailure.
  // level and strategy go to zlib unchanged (-1 and 0 are zlib's defaults).
  explicit TGzDeflateBuf(std::streambuf* sink, int level = -1, int strategy = 0);
  // Finishes the member if Finish() was not called, and swallows any failure there:
  // callers that must know whether the member is complete call Finish().
  ~TGzDeflateBuf() override;

  // Completes the member (remaining data and trailer) on the sink. Raises
  // TRawOStream::TWriteFailure on a short write, and also when an earlier write had
  // already failed, since the member on the sink is then damaged. Does not sync the
  // sink; its owner does that. Later calls do nothing.
  void Finish();

protected:
  int_type overflow(int_type c) override;
  int sync() override;

private:
  enum class TFlush { none, sync };
  // Compresses the put area's bytes; false when the sink took fewer bytes than offered.
  bool Compress(TFlush flush);
  // Hands the output block's filled part to the sink and empties it; false when the
  // sink took fewer bytes (stored in *accepted when given).
  bool EmitOutput(std::streamsize* accepted = nullptr);
  void ResetPutArea();

  std::streambuf* m_sink;
  z_stream m_zstream{};
  bool m_zstreamLive = false;
  std::unique_ptr<char[]> m_block;
  uLong m_crc = 0;
  bool m_failed = false;
  bool m_finished = false;
};
