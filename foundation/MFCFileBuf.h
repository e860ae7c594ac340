#pragma once
// Stream buffer over a CFile (a disk file or a memory file), so that the raw streams
// and the gzip buffers can read and write files. One 512-byte buffer serves as the
// get area when reading and as the put area when writing, never both at once.
#include <memory>
#include <streambuf>

#include "foundation/Uncopyable.h"

class CFile;

class TMFCFileBuf : public std::streambuf, private TUncopyable {
public:
  // The file is opened and closed by the caller and must outlive this buffer.
  explicit TMFCFileBuf(CFile* file);
  // Writes pending output and puts the file on the first byte the caller did not
  // read. Failures cannot be reported here: a writer calls pubsync() (or the raw
  // stream's Flush()) first and checks it.
  ~TMFCFileBuf() override;

protected:
  int_type underflow() override;
  int_type overflow(int_type c) override;
  pos_type seekoff(off_type offset, std::ios_base::seekdir direction,
                   std::ios_base::openmode which = std::ios_base::in | std::ios_base::out) override;
  pos_type seekpos(pos_type position, std::ios_base::openmode which = std::ios_base::in | std::ios_base::out) override;
  // 0, or -1 when the file refused the pending output or the flush.
  int sync() override;

private:
  // Writes the put area's bytes to the file; false when the file raised.
  bool WritePending();
  void ResetPutArea();

  CFile* m_file;
  std::unique_ptr<char[]> m_buffer;
};
