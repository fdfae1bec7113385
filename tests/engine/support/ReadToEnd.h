#pragma once
// What a child process wrote into a pipe: everything up to the end, once the child has closed its
// end. Closes ours.

#include <unistd.h>

#include <cstddef>
#include <string>

namespace mosswick::testing {

inline std::string ReadToEnd(int fd) {
  std::string bytes;
  char buffer[65536];
  for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) > 0;)
    bytes.append(buffer, static_cast<std::size_t>(got));
  ::close(fd);
  return bytes;
}

}  // namespace mosswick::testing
