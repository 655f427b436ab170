#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace pixelart {

// The command line: "build" regenerates the assets, "check" proves the committed ones match.
class PixelartApp final {
 public:
  PixelartApp(std::ostream& out, std::ostream& err);

  PixelartApp(const PixelartApp&) = delete;
  PixelartApp& operator=(const PixelartApp&) = delete;

  int Run(const std::vector<std::string>& args);

 private:
  int Build(const std::string& artFolder, const std::string& assetsFolder);
  int Check(const std::string& artFolder, const std::string& assetsFolder, const std::string& freshFolder);
  int Usage();

  std::ostream& out_;
  std::ostream& err_;
};

}  // namespace pixelart
