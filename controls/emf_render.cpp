#include "controls/emf_render.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <algorithm>
#include <mutex>

#include "controls/core/svg_sanitize.h"
#include "controls/wmf_render.h"

namespace {

std::mutex g_limitsMutex;
EmfConverterLimits g_limits;

EmfConverterLimits CurrentLimits() {
  std::lock_guard<std::mutex> lock(g_limitsMutex);
  return g_limits;
}

QString ConverterPath() { return QStandardPaths::findExecutable(QString::fromLatin1(kEmfConverterProgram)); }

// Runs in the child between fork and exec: only calls that are safe there. What runs the
// metafile helper ends it with everything below the helper when it is done with it
// (helper_process.h), and it dies with the process that runs it: the
// parent-death signal is set before the parent is looked at, so a parent that died in
// between is seen.
void LimitChild(const EmfConverterLimits& limits, pid_t parent) {
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (::getppid() != parent) ::_exit(127);
  auto limit = [](int resource, rlim_t soft, rlim_t hard) {
    const rlimit bound{soft, hard};
    ::setrlimit(resource, &bound);
  };
  const rlim_t cpuSeconds = static_cast<rlim_t>((std::max(limits.cpuMilliseconds, 1) + 999) / 1000);
  limit(RLIMIT_AS, limits.memoryBytes, limits.memoryBytes);
  limit(RLIMIT_FSIZE, limits.outputBytes, limits.outputBytes);
  limit(RLIMIT_CPU, cpuSeconds, cpuSeconds + 1);
  limit(RLIMIT_CORE, 0, 0);
}

// Whether Qt's image readers, which the SVG renderer decodes an embedded picture with
// (picking the reader by the bytes), read `bytes` as a picture of `format`.
bool QtReadsPicture(std::string_view bytes, std::string_view format) {
  QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
  QBuffer buffer(&data);
  if (!buffer.open(QIODevice::ReadOnly)) return false;
  QImageReader reader(&buffer);
  if (reader.format() != QByteArrayView(format.data(), static_cast<qsizetype>(format.size()))) return false;
  return !reader.read().isNull();
}

}  // namespace

bool CanRenderEnhancedMetafile() { return !ConverterPath().isEmpty(); }

EmfConverterLimits SetEmfConverterLimits(const EmfConverterLimits& limits) {
  std::lock_guard<std::mutex> lock(g_limitsMutex);
  const EmfConverterLimits before = g_limits;
  g_limits = limits;
  return before;
}

QByteArray ConvertEnhancedMetafile(const BYTE* bytes, std::size_t length) {
  if (bytes == nullptr || length == 0) return {};
  const QString converter = ConverterPath();
  if (converter.isEmpty()) return {};
  // A folder only this user may enter: the converter reads and writes there only.
  QTemporaryDir folder;
  if (!folder.isValid()) return {};
  const QString input = folder.filePath(QStringLiteral("picture.emf"));
  const QString output = folder.filePath(QStringLiteral("picture.svg"));
  {
    QFile file(input);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(reinterpret_cast<const char*>(bytes), static_cast<qint64>(length)) !=
            static_cast<qint64>(length))
      return {};
  }

  const EmfConverterLimits limits = CurrentLimits();
  QProcess process;
  process.setProgram(converter);
  process.setArguments({QStringLiteral("-i"), input, QStringLiteral("-o"), output});
  process.setWorkingDirectory(folder.path());
  // Nothing is read from it: a chatty converter must not block on a full pipe.
  process.setStandardInputFile(QProcess::nullDevice());
  process.setStandardOutputFile(QProcess::nullDevice());
  process.setStandardErrorFile(QProcess::nullDevice());
  const pid_t self = ::getpid();
  process.setChildProcessModifier([limits, self] { LimitChild(limits, self); });
  process.start();
  const int wait = limits.milliseconds > 0 ? limits.milliseconds : -1;
  if (!process.waitForStarted(wait)) return {};
  if (!process.waitForFinished(wait)) {
    // What it started stays in the caller's group until the caller ends it.
    process.kill();
    process.waitForFinished(-1);
    return {};
  }
  if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) return {};

  QFile svg(output);
  if (QFileInfo(output).size() > static_cast<qint64>(limits.outputBytes) || !svg.open(QIODevice::ReadOnly))
    return {};
  return svg.readAll();
}

QImage RenderEnhancedMetafile(const BYTE* bytes, std::size_t length, int width, int height) {
  if (width <= 0 || height <= 0) return {};
  const QByteArray svg = ConvertEnhancedMetafile(bytes, length);
  if (svg.isEmpty()) return {};
  return RenderSvgSafely(svg, width, height);
}

QImage RenderSvgSafely(const QByteArray& svg, int width, int height) {
  if (width <= 0 || height <= 0) return {};
  // The converter copies the metafile's text into its SVG unescaped: what it wrote may
  // name local files, which Qt would read, or a FIFO, which it would wait on for ever.
  const std::string clean =
      SanitizeSvg(std::string_view(svg.constData(), static_cast<std::size_t>(svg.size())), QtReadsPicture);
  if (clean.empty()) return {};
  QSvgRenderer renderer(QByteArray(clean.data(), static_cast<qsizetype>(clean.size())));
  if (!renderer.isValid()) return {};
  QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
  if (image.isNull()) return {};
  image.fill(Qt::transparent);
  QPainter painter(&image);
  renderer.render(&painter, QRectF(0, 0, width, height));
  return image;
}

bool IsEnhancedMetafile(const BYTE* bytes, std::size_t length) {
  return bytes != nullptr && length >= 4 && bytes[0] == 1 && bytes[1] == 0 && bytes[2] == 0 && bytes[3] == 0;
}

QImage RenderMetafile(const BYTE* bytes, std::size_t length, int width, int height) {
  return IsEnhancedMetafile(bytes, length) ? RenderEnhancedMetafile(bytes, length, width, height)
                                           : RenderWindowsMetafile(bytes, length, width, height);
}
