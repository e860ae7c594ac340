/*
 * Tests CNamedMutex between processes and between objects of one process. THolder starts the
 * helper program with pipes on its standard streams: the line it prints tells whether it got the
 * mutex, and closing its input or killing it ends its ownership. A test therefore reads that line
 * before it relies on who owns the name. Generated names carry the process id, so that runs side
 * by side do not contend for them.
 */
#include "platform/core/NamedMutex.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <string>
#include <system_error>

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// The helper process with a pipe to its standard input and one from its output.
class THolder {
public:
  THolder(const std::string& name, unsigned timeoutMs) {
    int in[2], out[2];
    if (::pipe(in) != 0 || ::pipe(out) != 0)
      throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    // The helper must not keep the writing end of its own input, or closing ours would never give
    // it an end of file.
    posix_spawn_file_actions_addclose(&actions, in[1]);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::string timeout = std::to_string(timeoutMs);
    char* argv[] = {const_cast<char*>(QV_MUTEX_HOLDER), const_cast<char*>(name.c_str()),
                    const_cast<char*>(timeout.c_str()), nullptr};
    int rc = posix_spawn(&pid, QV_MUTEX_HOLDER, &actions, nullptr, argv, environ);
    // Once our copy of the output's writing end is closed too, ReadLine meets end of file when the
    // helper has gone.
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    if (rc != 0)
      throw std::runtime_error("spawn");
    input = in[1];
    output = ::fdopen(out[0], "r");
  }
  // Kill also reaps the helper, and does nothing if Wait has already done so.
  ~THolder() {
    CloseInput();
    Kill();
    if (output)
      std::fclose(output);
  }

  // Blocks until the helper prints, which makes it the point where a test and its helper fall into
  // step.
  std::string ReadLine() {
    char line[64] = {};
    if (!std::fgets(line, sizeof line, output))
      return "<eof>";
    std::string text(line);
    if (!text.empty() && text.back() == '\n')
      text.pop_back();
    return text;
  }
  void CloseInput() {
    if (input >= 0)
      ::close(input);
    input = -1;
  }
  // SIGKILL cannot be caught, so a helper waiting for its input never reaches Unlock; the wait
  // makes sure it is gone on return.
  void Kill() {
    if (pid > 0) {
      ::kill(pid, SIGKILL);
      Wait();
    }
  }
  // Returns the raw status, to be taken apart with WEXITSTATUS. Clearing pid makes a second call
  // return 0 at once and keeps Kill from signalling a number the system may have reused.
  int Wait() {
    int status = 0;
    if (pid > 0)
      ::waitpid(pid, &status, 0);
    pid = -1;
    return status;
  }

private:
  pid_t pid = -1;
  int input = -1;
  FILE* output = nullptr;
};

std::string UniqueName(const char* what) {
  return std::string("test/") + what + "/" + std::to_string(::getpid());
}

using Clock = std::chrono::steady_clock;

// Two objects of one name: the second gets in only once the first lets go.
void ExpectOneOwnerAtATime(const std::string& name) {
  CNamedMutex a(name), b(name);
  ASSERT_TRUE(a.Lock(0));
  EXPECT_FALSE(b.Lock(20));
  a.Unlock();
  EXPECT_TRUE(b.Lock(0));
}

} // namespace

TEST(NamedMutexTest, OtherProcessGetsItWhenOwnerEndsOrIsKilled) {
  for (bool kill : {false, true}) {
    SCOPED_TRACE(kill ? "owner killed" : "owner exits");
    std::string name = UniqueName(kill ? "killed" : "exits");
    THolder holder(name, 2000);
    ASSERT_EQ(holder.ReadLine(), "owned");

    CNamedMutex mine(name);
    EXPECT_FALSE(mine.Lock(50)) << "two owners at once";
    EXPECT_FALSE(mine.IsOwner());

    auto before = Clock::now();
    if (kill)
      holder.Kill();
    else
      holder.CloseInput();
    EXPECT_TRUE(mine.Lock(5000));
    EXPECT_LT(Clock::now() - before, std::chrono::seconds(5));
    if (!kill) {
      // Exit code 0 means the helper got the mutex, saw its input close and went on past Unlock.
      EXPECT_EQ(WEXITSTATUS(holder.Wait()), 0);
    }
    mine.Unlock();
  }
}

TEST(NamedMutexTest, WaiterTimesOutWhileThisProcessOwns) {
  std::string name = UniqueName("timeout");
  CNamedMutex mine(name);
  ASSERT_TRUE(mine.Lock(0));
  ASSERT_TRUE(mine.Lock(0)) << "owning it again is a recursive lock";
  // Two locks need two unlocks: after this one the mutex is still owned, so the helper runs out
  // its 150 ms.
  mine.Unlock();
  THolder holder(name, 150);
  EXPECT_EQ(holder.ReadLine(), "timeout");
  holder.Wait();

  mine.Unlock();
  THolder second(name, 2000);
  EXPECT_EQ(second.ReadLine(), "owned");
}

TEST(NamedMutexTest, TwoObjectsOfOneProcessContendLikeProcesses) { ExpectOneOwnerAtATime(UniqueName("local")); }

TEST(NamedMutexTest, DestroyingTheOwnerLetsTheNextOneIn) {
  std::string name = UniqueName("destroyed");
  {
    CNamedMutex first(name);
    ASSERT_TRUE(first.Lock(0));
  }
  CNamedMutex second(name);
  EXPECT_TRUE(second.Lock(0));
}

// The autosave mutex is named after a path in the temporary folder, which may be long.
TEST(NamedMutexTest, ANameLongerThanAFileNameCanHoldStillLocks) {
  const std::string name = UniqueName("long") + "/" + std::string(300, 'x');
  const std::string file = CNamedMutex::LockFileNameFor(name);
  // This is the length of the last path component; 255 bytes is the usual limit for one.
  EXPECT_LE(file.size() - file.rfind('/') - 1, 255u);
  EXPECT_NE(file, CNamedMutex::LockFileNameFor(name + "y")) << "names differing past the cut";
  // Differing only early, in characters the file name cannot hold, before a long common tail.
  EXPECT_NE(CNamedMutex::LockFileNameFor("a/" + name), CNamedMutex::LockFileNameFor("a\\" + name));
  ExpectOneOwnerAtATime(name);
}

// A lock file that cannot be opened is reported, not taken for a mutex nobody can own.
TEST(NamedMutexTest, ALockFileThatCannotBeOpenedIsReported) {
  const std::string name = UniqueName("unopenable");
  const std::string file = CNamedMutex::LockFileNameFor(name);
  // A folder at the lock file's own path is what makes the opening fail.
  ASSERT_EQ(::mkdir(file.c_str(), 0700), 0);
  EXPECT_THROW(CNamedMutex mutex(name), std::system_error);
  ::rmdir(file.c_str());
}

TEST(NamedMutexTest, AnyNameGivesAFileInTheTemporaryFolder) {
  std::string odd = CNamedMutex::LockFileNameFor("C:\\temp\\..\\autosave/x.ztm");
  // Putting an underscore for each slash and backslash would turn the first name into this one, so
  // that replacement alone could not keep them apart.
  std::string plain = CNamedMutex::LockFileNameFor("C:_temp_.._autosave_x.ztm");
  EXPECT_EQ(odd.find("/../"), std::string::npos);
  EXPECT_NE(odd, plain) << "names that differ keep distinct files";
  CNamedMutex mutex("C:\\temp\\..\\autosave/x.ztm");
  EXPECT_TRUE(mutex.Lock(0));
}
