// Mutated enhanced metafiles through the metafile converter and the SVG sanitizer the
// metafile helper runs before drawing (controls/core/svg_sanitize.h). The helper's own
// drawing needs Qt, which this build has not, so what is fuzzed is the part that stands
// between the converter's output and the renderer: the converter copies a metafile's
// text into its SVG unescaped, so every mutation of a text record is markup the sanitizer
// must tame. The input is also sanitized as SVG text itself, which reaches the sanitizer's
// corners faster than the converter does.
//
// What comes out must be SVG that references nothing outside itself (an href only as a
// raster picture embedded by the renderer's own rule, case included), in the form the
// sanitizer keeps unchanged; anything else, a crash or a hang is a bug.
//   metafile_svg_fuzz -max_len=4096 fuzz/corpus/metafile_svg
// The converter (emf2svg-conv, which scripts/setup.sh installs) is looked up on PATH; a
// machine without it fuzzes the sanitizer alone.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>

#include "controls/core/svg_sanitize.h"
#include "fuzz/scratch_file.h"

namespace {

constexpr std::string_view kRoot = "<svg xmlns=\"http://www.w3.org/2000/svg\"";

// The renderer's rule (Qt SVG's), case included: an href is embedded data only when it
// begins with exactly "data:image/"; anything else is a file name. What stays must be
// such data, of a raster format, base64 of the alphabet alone, whose bytes begin as that
// format does. Written apart from the sanitizer, so that the two check each other.
bool IsEmbeddedRasterPicture(std::string_view href) {
  static constexpr std::string_view kAlphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  static constexpr std::pair<std::string_view, std::string_view> kFormats[] = {
      {"data:image/png;base64,", "\x89PNG"},
      {"data:image/jpeg;base64,", "\xFF\xD8\xFF"},
      {"data:image/gif;base64,", "GIF8"},
      {"data:image/bmp;base64,", "BM"}};
  for (const auto& [prefix, magic] : kFormats) {
    if (href.substr(0, prefix.size()) != prefix) continue;
    std::string_view payload = href.substr(prefix.size());
    std::size_t padding = 0;
    for (; !payload.empty() && payload.back() == '='; ++padding) payload.remove_suffix(1);
    if (padding > 2) return false;
    std::string bytes;
    unsigned bits = 0;
    int count = 0;
    for (const char c : payload) {
      const std::size_t value = kAlphabet.find(c);
      if (value == std::string_view::npos) return false;
      bits = bits << 6 | static_cast<unsigned>(value);
      count += 6;
      if (count >= 8) {
        count -= 8;
        bytes.push_back(static_cast<char>(bits >> count & 0xFF));
      }
    }
    return bytes.compare(0, magic.size(), magic) == 0;
  }
  return false;
}

void Check(std::string_view in, const std::string& out) {
  if (out.empty()) return;
  if (out.compare(0, kRoot.size(), kRoot) != 0) __builtin_trap();
  if (out.size() > in.size() * 6 + 200) __builtin_trap();
  if (out.find("<!") != std::string::npos || out.find("<?") != std::string::npos) __builtin_trap();
  // Every attribute naming something is an embedded picture. Quotes in text and values
  // are escaped, so a quote outside a value opens one and the next closes it.
  bool inTag = false;
  for (std::size_t at = 0; at < out.size(); ++at) {
    if (!inTag) {
      inTag = out[at] == '<';
    } else if (out[at] == '>') {
      inTag = false;
    } else if (out[at] == '"') {
      const std::size_t end = out.find('"', at + 1);
      if (end == std::string::npos) __builtin_trap();
      if (at >= 5 && out.compare(at - 5, 5, "href=") == 0 &&
          !IsEmbeddedRasterPicture(std::string_view(out).substr(at + 1, end - at - 1)))
        __builtin_trap();
      at = end;
    }
  }
  // What the sanitizer writes is what it keeps whole.
  if (SanitizeSvg(out) != out) __builtin_trap();
}

// The converter on PATH, looked up once; empty when there is none.
const std::string& Converter() {
  static const std::string path = [] {
    const char* search = std::getenv("PATH");
    std::string folders = search != nullptr ? search : "";
    for (std::size_t start = 0; start <= folders.size();) {
      const std::size_t end = std::min(folders.find(':', start), folders.size());
      const std::string candidate = folders.substr(start, end - start) + "/emf2svg-conv";
      if (end > start && access(candidate.c_str(), X_OK) == 0) return candidate;
      start = end + 1;
    }
    return std::string();
  }();
  return path;
}

// The converter's SVG of the metafile at `input`, empty when it fails; it runs under the
// limits the helper gives it.
std::string Convert(const std::string& input) {
  const std::string output = fuzz::ScratchFolder() + "/picture.svg";
  std::remove(output.c_str());
  const char* const argv[] = {Converter().c_str(), "-i", input.c_str(), "-o", output.c_str(), nullptr};
  const pid_t child = fork();
  if (child < 0) std::abort();
  if (child == 0) {
    const rlimit memory{std::size_t{512} << 20, std::size_t{512} << 20}, file{std::size_t{64} << 20, std::size_t{64} << 20},
        cpu{5, 5};
    setrlimit(RLIMIT_AS, &memory);
    setrlimit(RLIMIT_FSIZE, &file);
    setrlimit(RLIMIT_CPU, &cpu);
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    execv(argv[0], const_cast<char* const*>(argv));
    _exit(127);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
  std::string svg;
  if (std::FILE* file = std::fopen(output.c_str(), "rb")) {
    char buffer[65536];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) svg.append(buffer, n);
    std::fclose(file);
  }
  return svg;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  Check(text, SanitizeSvg(text));
  if (!Converter().empty()) {
    const std::string svg = Convert(fuzz::WriteScratch(data, size));
    Check(svg, SanitizeSvg(svg));
  }
  return 0;
}
