#pragma once
// The window shown while the editor loads its tables: the splash picture,
// centred on the screen, without a frame.
#include "platform/ui/Wnd.h"

#include <cstdint>
#include <string>
#include <vector>

class TSplashWnd : public CWnd {
public:
  // Shows the window at once; TRuntimeError when it cannot be created.
  explicit TSplashWnd(const std::string& title);
  ~TSplashWnd() override;

  void OnPaint(CPaintDC& dc) override;

  static constexpr int Width = 400;
  static constexpr int Height = 240;

private:
  std::vector<std::uint16_t> picture;
  std::string title;
};
