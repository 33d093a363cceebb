// The floor the GEDCOM reader is measured against: a plain program that reads the file with
// read(2) in blocks of 1 MiB and splits it into lines (LF, CR LF), and does nothing else with
// them but count them and their level digits, so that the work cannot be left out.
//
//   gedcom_floor FILE      prints the lines and the sum of the level digits
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: gedcom_floor FILE\n");
    return 2;
  }
  const int descriptor = open(argv[1], O_RDONLY);
  if (descriptor < 0) {
    std::perror(argv[1]);
    return 1;
  }
  std::vector<char> buffer(1 << 20);
  uint64_t lines = 0;
  uint64_t levels = 0;
  bool lineStart = true;
  for (;;) {
    const ssize_t count = read(descriptor, buffer.data(), buffer.size());
    if (count <= 0) break;
    const char* at = buffer.data();
    const char* end = at + count;
    while (at < end) {
      if (lineStart) levels += static_cast<unsigned char>(*at) - '0';
      const auto* lineFeed = static_cast<const char*>(std::memchr(at, '\n', end - at));
      if (lineFeed == nullptr) {
        lineStart = false;
        break;
      }
      ++lines;
      at = lineFeed + 1;
      lineStart = true;
    }
  }
  close(descriptor);
  std::printf("%llu lines, levels %llu\n", static_cast<unsigned long long>(lines),
              static_cast<unsigned long long>(levels));
  return 0;
}
