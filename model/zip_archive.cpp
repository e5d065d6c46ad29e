#include "model/zip_archive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "minizip/unzip.h"
#include "minizip/zip.h"
#include "platform/base/file.h"
#include "platform/base/fs_path.h"

namespace {

constexpr std::size_t kChunk = 64 * 1024;

// The name part of a path, after the last "/" or "\" (CString's search steps over
// double-byte characters, whose second byte may be "\").
CString EntryName(const CString& path) {
  const int slash = std::max(path.ReverseFind('/'), path.ReverseFind('\\'));
  return slash >= 0 ? path.Mid(slash + 1) : path;
}

// Closes an open zip file on every way out.
struct ZipCloser {
  zipFile zip;
  ~ZipCloser() {
    if (zip) zipClose(zip, nullptr);
  }
};

struct UnzipCloser {
  unzFile zip;
  ~UnzipCloser() {
    if (zip) unzClose(zip);
  }
};

// A file descriptor closed on every way out.
struct Fd {
  int fd = -1;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written <= 0) return false;
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

}  // namespace

int ZipFileToArchive(const CString& zipPath, const CString& sourcePath) {
  if (zipPath.IsEmpty() || sourcePath.IsEmpty()) return 0;
  const std::string zipName = ToFsName(zipPath);
  std::remove(zipName.c_str());
  Fd source;
  source.fd = ::open(ToFsName(sourcePath).c_str(), O_RDONLY | O_CLOEXEC);
  if (source.fd < 0) return 0;
  struct stat info {};
  if (::fstat(source.fd, &info) != 0 || !S_ISREG(info.st_mode)) return 0;

  bool ok = false;
  {
    ZipCloser zip{zipOpen64(zipName.c_str(), APPEND_STATUS_CREATE)};
    if (!zip.zip) return 0;
    zip_fileinfo entryInfo{};
    const CString entry = EntryName(sourcePath);
    if (zipOpenNewFileInZip64(zip.zip, entry.GetString(), &entryInfo, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                              Z_DEFAULT_COMPRESSION, info.st_size >= 0xFFFFFFFFLL ? 1 : 0) == ZIP_OK) {
      ok = true;
      std::vector<char> buffer(kChunk);
      for (;;) {
        const ssize_t got = ::read(source.fd, buffer.data(), buffer.size());
        if (got < 0) ok = false;
        if (got <= 0) break;
        if (zipWriteInFileInZip(zip.zip, buffer.data(), static_cast<unsigned>(got)) != ZIP_OK) {
          ok = false;
          break;
        }
      }
      if (zipCloseFileInZip(zip.zip) != ZIP_OK) ok = false;
    }
    if (zipClose(zip.zip, nullptr) != ZIP_OK) ok = false;
    zip.zip = nullptr;
  }
  if (!ok) std::remove(zipName.c_str());
  return ok ? 1 : 0;
}

int UnzipArchiveToFile(const CString& zipPath, const CString& destinationPath) {
  if (zipPath.IsEmpty() || destinationPath.IsEmpty()) return 0;
  UnzipCloser zip{unzOpen64(ToFsName(zipPath).c_str())};
  if (!zip.zip || unzGoToFirstFile(zip.zip) != UNZ_OK) return 0;
  if (unzOpenCurrentFile(zip.zip) != UNZ_OK) return 0;

  // Written beside the destination under a new name, then put in its place: a damaged
  // archive leaves the destination as it was, and a link standing at the destination is
  // replaced, never followed.
  const std::string destination = ToFsName(destinationPath);
  std::string temp = destination + ".XXXXXX";
  Fd out;
  out.fd = ::mkstemp(temp.data());
  if (out.fd < 0) {
    unzCloseCurrentFile(zip.zip);
    return 0;
  }
  bool ok = true;
  std::vector<char> buffer(kChunk);
  for (;;) {
    const int got = unzReadCurrentFile(zip.zip, buffer.data(), static_cast<unsigned>(buffer.size()));
    if (got < 0) ok = false;
    if (got <= 0) break;
    if (!WriteAll(out.fd, buffer.data(), static_cast<std::size_t>(got))) {
      ok = false;
      break;
    }
  }
  // A check sum that does not match is reported when the entry is closed.
  if (unzCloseCurrentFile(zip.zip) != UNZ_OK) ok = false;
  // A replaced file keeps its permissions; a new one gets what the user's umask allows
  // (the temporary file is its owner's alone).
  struct stat existing {};
  const mode_t mode = ::stat(destination.c_str(), &existing) == 0 ? existing.st_mode & 07777
                                                                  : static_cast<mode_t>(NewFileMode());
  if (::fchmod(out.fd, mode) != 0 || ::close(out.fd) != 0) ok = false;
  out.fd = -1;
  if (ok && ::rename(temp.c_str(), destination.c_str()) != 0) ok = false;
  if (!ok) ::unlink(temp.c_str());
  return ok ? 1 : 0;
}
