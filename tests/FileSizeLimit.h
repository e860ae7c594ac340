#pragma once
// Runs body while the file system refuses to grow any file of this process past
// `bytes`, so that a write fails half way as on a full disk.
#include <gtest/gtest.h>

#include <csignal>

#include <sys/resource.h>

template <class F>
void WithFileSizeLimit(rlim_t bytes, F body) {
  struct rlimit saved {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = saved;
  small.rlim_cur = bytes;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  body();
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldHandler);
}
