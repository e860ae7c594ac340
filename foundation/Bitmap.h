#pragma once
// 16-bit off-screen bitmaps: a pixel buffer with rows from the top, each row
// padded to 4 bytes. The sprite and picture drawers write straight into it.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <new>

#include "foundation/RuntimeError.h"

// The 15-bit 0RRRRRGGGGGBBBBB value of a colour given by its three bytes.
constexpr unsigned short PackColor555(unsigned char red, unsigned char green, unsigned char blue) {
  return static_cast<unsigned short>((red >> 3) << 10 | (green >> 3) << 5 | (blue >> 3));
}

template <class TPixel>
class TBitmapBase {
public:
  virtual ~TBitmapBase() = default;

  int GetWidth() const { return m_width; }
  int GetHeight() const { return m_height; }
  // Row pitch in bytes.
  int GetRowLength() const { return m_rowBytes; }
  TPixel* GetPixels() { return m_pixels; }
  const TPixel* GetPixels() const { return m_pixels; }
  TPixel* GetRow(int y) { return reinterpret_cast<TPixel*>(reinterpret_cast<unsigned char*>(m_pixels) + std::ptrdiff_t(y) * m_rowBytes); }
  const TPixel* GetRow(int y) const { return const_cast<TBitmapBase*>(this)->GetRow(y); }

  virtual void Assign(const TBitmapBase& other) = 0;

protected:
  TBitmapBase() = default;
  TBitmapBase(const TBitmapBase&) = delete;
  TBitmapBase& operator=(const TBitmapBase&) = delete;

  virtual TPixel* AllocatePixels(int width, int height) = 0;
  virtual void FreePixels(TPixel* pixels) = 0;
  virtual int GetRowBytes(int width) const = 0;

  int m_width = 0;
  int m_height = 0;
  int m_rowBytes = 0;
  TPixel* m_pixels = nullptr;
};

template <class TPixel, class TArg>
class TBitmap : public TBitmapBase<TPixel> {
public:
  // Flags of Blit.
  enum : unsigned { FlipVertical = 1, FlipHorizontal = 2 };

  static constexpr int kMaxSide = 1 << 20;
  static constexpr std::size_t kMaxBytes = std::size_t(1) << 30;

  TBitmap() = default;
  ~TBitmap() override { Release(); }

  // Frees the current pixels and takes the new size; pixels are allocated (not
  // cleared) only when both sides are not 0. A negative side counts as 0.
  void Resize(int width, int height) {
    Release();
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width != 0 && height != 0) {
      this->m_pixels = AllocatePixels(width, height);
      this->m_rowBytes = GetRowBytes(width);
    }
    this->m_width = width;
    this->m_height = height;
  }

  // Copies a rectangle of pixels. Flag bit 0 takes the source rows from the bottom
  // of the rectangle upward, bit 1 reverses each row. The rectangle is clipped to
  // both bitmaps: only pixels whose source and destination both exist are copied.
  void Blit(int dx, int dy, const TBitmapBase<TPixel>& source, int sx, int sy, int width, int height, unsigned flags = 0) {
    if (!this->m_pixels || !source.GetPixels())
      return;
    int i0, i1, j0, j1;
    if (!ClipSpan(dx, this->m_width, sx, source.GetWidth(), width, (flags & FlipHorizontal) != 0, i0, i1) ||
        !ClipSpan(dy, this->m_height, sy, source.GetHeight(), height, (flags & FlipVertical) != 0, j0, j1))
      return;
    for (int j = j0; j < j1; ++j) {
      int srcRow = (flags & FlipVertical) ? sy + height - 1 - j : sy + j;
      const TPixel* s = source.GetRow(srcRow);
      TPixel* d = this->GetRow(dy + j);
      if (flags & FlipHorizontal) {
        for (int i = i0; i < i1; ++i)
          d[dx + i] = s[sx + width - 1 - i];
      } else {
        std::memmove(d + dx + i0, s + sx + i0, sizeof(TPixel) * std::size_t(i1 - i0));
      }
    }
  }

  // Takes the other bitmap's size and a copy of its picture.
  void Assign(const TBitmapBase<TPixel>& other) override {
    if (&other == this)
      return;
    Resize(other.GetWidth(), other.GetHeight());
    Blit(0, 0, other, 0, 0, other.GetWidth(), other.GetHeight());
  }

protected:
  TPixel* AllocatePixels(int width, int height) override {
    // Pictures are window- or sprite-sized; anything beyond a gigabyte is a
    // size gone wrong, refused like memory that is not there.
    if (width > kMaxSide || height > kMaxSide)
      throw TAllocationFailure();
    std::size_t bytes = std::size_t(GetRowBytes(width)) * std::size_t(height);
    if (bytes > kMaxBytes)
      throw TAllocationFailure();
    auto* p = new (std::nothrow) unsigned char[bytes];
    if (!p)
      throw TAllocationFailure();
    return reinterpret_cast<TPixel*>(p);
  }
  void FreePixels(TPixel* pixels) override { delete[] reinterpret_cast<unsigned char*>(pixels); }
  // 2 bytes a pixel, each row padded to 4 bytes.
  int GetRowBytes(int width) const override { return (2 * width + 3) & ~3; }

  // Frees the pixels through the most derived FreePixels; a derived class calls
  // this from its own destructor, while its override is still in place.
  void Release() {
    if (this->m_pixels)
      FreePixels(this->m_pixels);
    this->m_pixels = nullptr;
    this->m_width = this->m_height = this->m_rowBytes = 0;
  }

private:
  // The range [first, last) of rectangle offsets i, 0 <= i < count, whose
  // destination d + i and source s + i (or s + count - 1 - i when reversed) lie
  // inside their bitmaps; false when it is empty.
  static bool ClipSpan(int d, int dSize, int s, int sSize, int count, bool reversed, int& first, int& last) {
    if (count <= 0)
      return false;
    long long lo = 0, hi = count;
    lo = std::max<long long>(lo, -(long long)d);
    hi = std::min<long long>(hi, (long long)dSize - d);
    if (reversed) {
      // s + count - 1 - i in [0, sSize)  <=>  i in (s + count - 1 - sSize, s + count - 1]
      lo = std::max<long long>(lo, (long long)s + count - sSize);
      hi = std::min<long long>(hi, (long long)s + count);
    } else {
      lo = std::max<long long>(lo, -(long long)s);
      hi = std::min<long long>(hi, (long long)sSize - s);
    }
    if (lo >= hi)
      return false;
    first = int(lo);
    last = int(hi);
    return true;
  }
};

template <class TArg>
class T16bppBitmapBase : public TBitmap<unsigned short, TArg> {};
