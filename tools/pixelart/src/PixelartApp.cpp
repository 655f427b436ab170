/*
 * Runs the two commands. Both load the art folder and render every output into memory first, so an
 * error in the sources stops the run before any file is written. Build then compares each result
 * with the file on disk and replaces those that differ, while Check only reports differences and
 * can write a second copy elsewhere. Errors thrown on the way end up in Run, which turns them into
 * a message and an exit code.
 */
#include "PixelartApp.h"

#include "ArtError.h"
#include "ArtLoader.h"
#include "PngReader.h"
#include "Renderer.h"

#include <filesystem>
#include <fstream>

namespace pixelart {

namespace {

// Returns false when the file cannot be opened, which callers treat as a missing file. The stream
// buffer iterators copy raw bytes without skipping whitespace.
bool ReadBytes(const std::filesystem::path& file, std::vector<std::uint8_t>& bytes) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    return false;
  }
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

// Creates missing parent folders first. A failed open leaves the stream in a failed state, so the
// check after the write reports that case too.
void WriteBytes(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) {
    throw ArtError("cannot write '" + file.string() + "'");
  }
}

bool EndsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Says how a committed file differs from the fresh one, in terms a person can act on.
std::string Difference(const std::string& path, const std::vector<std::uint8_t>& committed,
                       const std::vector<std::uint8_t>& fresh) {
  if (!EndsWith(path, ".png")) {
    return "content differs";
  }
  // Only the decoding of the committed file is guarded here: if it is damaged, that is itself the
  // answer to give. A failure to decode the fresh bytes is passed on to Run as an error.
  Canvas old;
  try {
    old = PngReader::Decode(committed);
  } catch (const ArtError& e) {
    return std::string("committed file is not a readable PNG (") + e.what() + ")";
  }
  const Canvas now = PngReader::Decode(fresh);
  if (old.Width() != now.Width() || old.Height() != now.Height()) {
    return "size differs: committed " + std::to_string(old.Width()) + "x" + std::to_string(old.Height()) +
           ", sources make " + std::to_string(now.Width()) + "x" + std::to_string(now.Height());
  }
  for (int y = 0; y < now.Height(); ++y) {
    for (int x = 0; x < now.Width(); ++x) {
      // Two clear pixels count as equal whatever colour they hold, because PngWriter stores clear
      // pixels as zeros and another tool may not.
      if (!(old.Get(x, y) == now.Get(x, y)) && !(old.Get(x, y).IsClear() && now.Get(x, y).IsClear())) {
        return "pixels differ, first at " + std::to_string(x) + "," + std::to_string(y);
      }
    }
  }
  // Check calls this function only after the bytes were found unequal, so matching pixels leave
  // the encoding as the difference.
  return "same pixels but different bytes (was it written by another zlib or tool?)";
}

}  // namespace

PixelartApp::PixelartApp(std::ostream& out, std::ostream& err) : out_(out), err_(err) {}

int PixelartApp::Usage() {
  err_ << "usage: pixelart build ART_FOLDER ASSETS_FOLDER\n"
          "       pixelart check ART_FOLDER ASSETS_FOLDER [--fresh FOLDER]\n"
          "build writes every sheet, image and JSON file the sources describe into ASSETS_FOLDER;\n"
          "check renders them in memory and fails if any committed file differs (--fresh also\n"
          "writes the renders into FOLDER so they can be compared by eye).\n";
  return 2;
}

// Exit codes are 0 for success, 1 for an error or for stale files, and 2 for arguments that fit no
// command.
int PixelartApp::Run(const std::vector<std::string>& args) {
  try {
    if (args.size() == 3 && args[0] == "build") {
      return Build(args[1], args[2]);
    }
    if (args.size() == 3 && args[0] == "check") {
      // An empty folder name tells Check not to write fresh copies.
      return Check(args[1], args[2], "");
    }
    if (args.size() == 5 && args[0] == "check" && args[3] == "--fresh") {
      return Check(args[1], args[2], args[4]);
    }
    return Usage();
  } catch (const ArtError& e) {
    err_ << "pixelart: error: " << e.what() << "\n";
  } catch (const std::exception& e) {
    err_ << "pixelart: error: " << e.what() << "\n";
  }
  return 1;
}

int PixelartApp::Build(const std::string& artFolder, const std::string& assetsFolder) {
  const ArtProject project = ArtLoader::LoadFolder(artFolder);
  const auto files = Renderer(project).RenderAll();
  int written = 0;
  for (const auto& file : files) {
    const std::filesystem::path target = std::filesystem::path(assetsFolder) / file.path;
    std::vector<std::uint8_t> existing;
    // Leave equal files alone so their timestamps do not trigger needless rebuilds.
    if (ReadBytes(target, existing) && existing == file.bytes) {
      continue;
    }
    WriteBytes(target, file.bytes);
    out_ << "pixelart: wrote " << file.path << "\n";
    ++written;
  }
  out_ << "pixelart: " << files.size() << " files, " << written << " rewritten\n";
  return 0;
}

// Goes through all files before failing, so one run lists every missing or differing output.
int PixelartApp::Check(const std::string& artFolder, const std::string& assetsFolder, const std::string& freshFolder) {
  const ArtProject project = ArtLoader::LoadFolder(artFolder);
  const auto files = Renderer(project).RenderAll();
  int stale = 0;
  for (const auto& file : files) {
    // Fresh copies are written before the comparison, so the folder receives the matching files as
    // well as the stale ones.
    if (!freshFolder.empty()) {
      WriteBytes(std::filesystem::path(freshFolder) / file.path, file.bytes);
    }
    std::vector<std::uint8_t> committed;
    if (!ReadBytes(std::filesystem::path(assetsFolder) / file.path, committed)) {
      err_ << "pixelart: " << file.path << ": missing\n";
      ++stale;
    } else if (committed != file.bytes) {
      err_ << "pixelart: " << file.path << ": " << Difference(file.path, committed, file.bytes) << "\n";
      ++stale;
    }
  }
  if (stale > 0) {
    err_ << "pixelart: " << stale << " of " << files.size()
         << " files do not match the art sources; run the 'art' target and commit the result\n";
    return 1;
  }
  out_ << "pixelart: all " << files.size() << " files match the art sources\n";
  return 0;
}

}  // namespace pixelart
