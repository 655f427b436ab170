#pragma once

#include "ImageDef.h"
#include "LayoutDef.h"
#include "Legend.h"
#include "Palette.h"
#include "Picture.h"
#include "SheetDef.h"

#include <map>
#include <string>
#include <vector>

namespace pixelart {

// Everything read from palette.txt and the .art files. Names are global across files, so a
// sheet in one file may use pictures drawn in another.
class ArtProject final {
 public:
  explicit ArtProject(Palette palette);

  ArtProject(const ArtProject&) = delete;
  ArtProject& operator=(const ArtProject&) = delete;
  ArtProject(ArtProject&&) = default;
  ArtProject& operator=(ArtProject&&) = default;

  const Palette& Colours() const { return palette_; }

  void AddLegend(Legend legend);
  void AddPicture(Picture picture);
  void AddLayout(LayoutDef layout);
  void AddSheet(SheetDef sheet);
  void AddImage(ImageDef image);

  // Fills in mirrored pictures and checks that every name used anywhere exists.
  void Finish();

  const Legend* FindLegend(const std::string& name) const;
  const Picture* FindPicture(const std::string& name) const;
  const LayoutDef* FindLayout(const std::string& name) const;
  const std::vector<SheetDef>& Sheets() const { return sheets_; }
  const std::vector<ImageDef>& Images() const { return images_; }

 private:
  void ClaimOutput(const std::string& path, const SourceLocation& where);

  Palette palette_;
  std::map<std::string, Legend> legends_;
  std::map<std::string, Picture> pictures_;
  std::map<std::string, LayoutDef> layouts_;
  std::map<std::string, SourceLocation> outputs_;
  std::vector<SheetDef> sheets_;
  std::vector<ImageDef> images_;
};

}  // namespace pixelart
