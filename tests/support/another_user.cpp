/*
 * Forks a child that gives up root, runs the body there and reports the outcome through its exit
 * status.
 */
#include "support/another_user.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace testing_support {
namespace {

constexpr uid_t kNobody = 65534;

}  // namespace

std::optional<bool> AsAnotherUser(const std::function<void()>& body) {
  if (geteuid() != 0) return std::nullopt;
  // Otherwise output still buffered would be printed by both processes.
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child < 0) return std::nullopt;
  if (child == 0) {
    // Group first: once the user is changed, the right to change the group is gone.
    if (setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(2);
    body();
    std::fflush(nullptr);
    _exit(::testing::Test::HasFailure() ? 1 : 0);  // no destructor may remove the files
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return std::nullopt;
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace testing_support
