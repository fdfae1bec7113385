// Reading the settings file: the store's parse of large files, side by side with a reference that
// only reads the same bytes and splits them into lines, the least any reader must do.
//
//   settings_read_bench [runs=5] [shape ...]
//
// Shapes: keys-5000, keys-20000, keys-40000 (one key with two values each), keys-16MB (as many
// of those as fit the store's 16 MB limit), values-40000 (one key holding them all), mixed-16MB
// (keys, strings, dwords, long continued hex values and deletions, just under the limit). For
// each it prints the medians of the processor time of the parse, of the whole start-up read
// through the registry (file, parse, key test) and of the reference, and the ratios to the
// reference.

#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "Statistics.h"
#include "settings/Registry.h"
#include "settings/RegistryFile.h"

namespace {

const std::string kHeader = "Windows Registry Editor Version 5.00\r\n\r\n";

std::string ManyKeys(int count) {
  std::string text = kHeader;
  for (int i = 0; i < count; ++i) {
    text += "[HKEY_CURRENT_USER\\Software\\Vendor" + std::to_string(i % 97) + "\\Product" +
            std::to_string(i) + "]\r\n";
    text += "\"Name\"=\"value " + std::to_string(i) + "\"\r\n\"Count\"=dword:0000002a\r\n\r\n";
  }
  return text;
}

std::string ManyValues(int count) {
  std::string text = kHeader + "[HKEY_CURRENT_USER\\Software\\Quarnex\\Mosswick\\1.2\\Ext]\r\n";
  for (int i = 0; i < count; ++i)
    text += "\"NR" + std::to_string(i) + "\"=\"." + std::to_string(i) + "\"\r\n";
  return text;
}

std::string Mixed(std::size_t limit) {
  std::string text = kHeader;
  std::string hex;
  for (int b = 0; b < 4000; ++b) {  // a long value, continued over some 160 lines
    char piece[4];
    std::snprintf(piece, sizeof piece, "%02x", b & 0xFF);
    hex += piece;
    hex += b % 25 == 24 ? ",\\\r\n  " : ",";
  }
  hex += "00";
  for (int i = 0; text.size() < limit - 20000; ++i) {
    const std::string key = "[HKEY_CURRENT_USER\\Software\\Vendor" + std::to_string(i % 53) +
                            "\\Product" + std::to_string(i) + "]\r\n";
    text += key + "@=\"default\"\r\n\"Path\"=\"C:\\\\Programme\\\\P" + std::to_string(i) +
            "\"\r\n\"Flags\"=dword:" + std::to_string(10000000 + i) + "\r\n";
    if (i % 10 == 0) text += "\"Blob\"=hex:" + hex + "\r\n";
    if (i % 7 == 0) text += "\"Path\"=-\r\n";
    if (i % 11 == 0)
      text += "[-HKEY_CURRENT_USER\\Software\\Vendor" + std::to_string(i % 53) + "\\Product" +
              std::to_string(i - 1) + "]\r\n";
    text += "\r\n";
  }
  return text;
}

std::size_t Reference(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  const std::string text = bytes.str();
  std::vector<std::string_view> lines;
  for (std::size_t start = 0; start <= text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(std::string_view(text).substr(start, end - start));
    start = end + 1;
  }
  return lines.size();
}

double CpuSeconds() {
  timespec now;
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// Processor time: on a shared machine it varies far less than the time on the clock.
double Seconds(const std::function<void()>& run) {
  const double start = CpuSeconds();
  run();
  return CpuSeconds() - start;
}

}  // namespace

int main(int argc, char* argv[]) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  std::vector<std::string> shapes;
  for (int i = 2; i < argc; ++i) shapes.push_back(argv[i]);
  if (shapes.empty())
    shapes = {"keys-5000", "keys-20000", "keys-40000", "values-40000", "keys-16MB", "mixed-16MB"};

  char home[] = "/tmp/mosswick-settings-bench-XXXXXX";
  if (!::mkdtemp(home)) throw std::runtime_error("mkdtemp");
  ::setenv("XDG_CONFIG_HOME", home, 1);
  const std::string directory = std::string(home) + "/mosswick";
  ::mkdir(directory.c_str(), 0700);
  const std::string path = directory + "/settings.reg";

  std::printf("%-14s %10s %12s %12s %12s %8s %8s\n", "shape", "bytes", "parse s", "start-up s",
              "reference s", "ratio", "ratio");
  for (const std::string& shape : shapes) {
    std::string text;
    if (shape == "keys-16MB")
      text = ManyKeys(16 * 1024 * 1024 / 102);
    else if (shape.starts_with("keys-"))
      text = ManyKeys(std::atoi(shape.c_str() + 5));
    else if (shape.starts_with("values-"))
      text = ManyValues(std::atoi(shape.c_str() + 7));
    else
      text = Mixed(16 * 1024 * 1024);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;

    std::vector<double> parse, startUp, reference;
    for (int run = 0; run < runs; ++run) {
      reference.push_back(Seconds([&] { Reference(path); }));
      parse.push_back(Seconds([&] {
        mosswick::RegistryData data;
        std::string error;
        if (!mosswick::ParseRegistryFile(text, data, error))
          throw std::runtime_error(shape + ": " + error);
      }));
      startUp.push_back(Seconds([&] {
        mosswick::Registry registry;
        registry.KeyExists("Software\\Quarnex\\Mosswick\\1.2\\Main");
      }));
    }
    const double p = Median(parse), s = Median(startUp), r = Median(reference);
    std::printf("%-14s %10zu %12.4f %12.4f %12.4f %8.1f %8.1f\n", shape.c_str(), text.size(), p, s,
                r, p / r, s / r);
    std::fflush(stdout);
  }
  ::unlink(path.c_str());
  ::unlink((path + ".lock").c_str());
  ::rmdir(directory.c_str());
  ::rmdir(home);
}
