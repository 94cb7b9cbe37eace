#pragma once
// A test body run as another user than the one who made the files: what a syndicate member meets
// in an installation that belongs to someone else (readable, not writable).
#include <functional>
#include <optional>

namespace testing_support {

// Where the test runs as root, runs the body in a child process as the unprivileged user
// "nobody" and tells whether its checks held (the child's failures are printed as usual).
// Elsewhere nothing: a user cannot become another.
std::optional<bool> AsAnotherUser(const std::function<void()>& body);

}  // namespace testing_support
