#include "formats.h"

#include <array>

#include "lzh/lzh_archive.h"
#include "zip/zip_extract.h"

namespace cli {

std::span<const ArchiveFormat> archiveFormats() {
  // LZH comes last: it also looks for an archive behind a self-extracting program.
  static const std::array kFormats = {
      ArchiveFormat{"ZIP", zip::isZipArchive, zip::extractArchive, zip::printArchive, zip::listArchive},
      ArchiveFormat{"LZH", lzh::isLzhArchive, lzh::extractArchive,
                    [](const std::string& path, archiver::ByteSink& out, archiver::ExtractCallbacks& callbacks) {
                      return lzh::printArchive(path, out, callbacks.threads());  // LZH members carry no password
                    },
                    lzh::listArchive},
  };
  return kFormats;
}

const ArchiveFormat* formatOf(const std::string& archivePath) {
  for (const auto& format : archiveFormats())
    if (format.recognise(archivePath)) return &format;
  return nullptr;
}

}  // namespace cli
