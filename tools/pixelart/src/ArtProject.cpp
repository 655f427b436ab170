/*
 * Collects the parsed definitions and checks them as a whole. The Add methods refuse duplicates at
 * once, naming both places, but accept references to names not yet known, so sources can come in
 * any order. Finish then resolves mirrors and checks the references, and must run after the last
 * Add; it stops at the first problem by throwing ArtError.
 */
#include "ArtProject.h"

#include "ArtError.h"

#include <set>

namespace pixelart {

ArtProject::ArtProject(Palette palette) : palette_(std::move(palette)) {}

void ArtProject::AddLegend(Legend legend) {
  const auto found = legends_.find(legend.Name());
  if (found != legends_.end()) {
    throw ArtError(legend.Where(),
                   "legend '" + legend.Name() + "' is already defined at " + found->second.Where().ToString());
  }
  // Copied first, because the same call that needs the key also moves the legend away.
  const std::string name = legend.Name();
  legends_.emplace(name, std::move(legend));
}

void ArtProject::AddPicture(Picture picture) {
  const auto found = pictures_.find(picture.Name());
  if (found != pictures_.end()) {
    throw ArtError(picture.Where(),
                   "picture '" + picture.Name() + "' is already defined at " + found->second.Where().ToString());
  }
  const std::string name = picture.Name();
  pictures_.emplace(name, std::move(picture));
}

void ArtProject::AddLayout(LayoutDef layout) {
  const auto found = layouts_.find(layout.name);
  if (found != layouts_.end()) {
    throw ArtError(layout.where,
                   "layout '" + layout.name + "' is already defined at " + found->second.where.ToString());
  }
  const std::string name = layout.name;
  layouts_.emplace(name, std::move(layout));
}

// Sheets and images share this one table, so a sheet and an image cannot claim the same path
// either. On a clash emplace leaves the earlier entry in place, which is where the message gets
// the first location.
void ArtProject::ClaimOutput(const std::string& path, const SourceLocation& where) {
  const auto [found, fresh] = outputs_.emplace(path, where);
  if (!fresh) {
    throw ArtError(where, "'" + path + "' is already written by the definition at " + found->second.ToString());
  }
}

void ArtProject::AddSheet(SheetDef sheet) {
  // Has to come before the move, which would empty the path; a clash also throws before the list
  // grows.
  ClaimOutput(sheet.path, sheet.where);
  sheets_.push_back(std::move(sheet));
}

void ArtProject::AddImage(ImageDef image) {
  ClaimOutput(image.path, image.where);
  images_.push_back(std::move(image));
}

// Returns null for an unknown name. The pointer survives later additions, since std::map does not
// move its entries.
const Legend* ArtProject::FindLegend(const std::string& name) const {
  const auto found = legends_.find(name);
  return found == legends_.end() ? nullptr : &found->second;
}

const Picture* ArtProject::FindPicture(const std::string& name) const {
  const auto found = pictures_.find(name);
  return found == pictures_.end() ? nullptr : &found->second;
}

const LayoutDef* ArtProject::FindLayout(const std::string& name) const {
  const auto found = layouts_.find(name);
  return found == layouts_.end() ? nullptr : &found->second;
}

void ArtProject::Finish() {
  // Mirrors may chain (a mirror of a mirror); walk each chain down to a drawn picture.
  for (auto& [name, picture] : pictures_) {
    if (picture.IsResolved()) {
      continue;
    }
    std::vector<Picture*> chain{&picture};
    // Starts with the picture's own name, so one that mirrors itself is caught on the first step.
    std::set<std::string> seen{name};
    while (!chain.back()->IsResolved()) {
      const std::string& next = chain.back()->MirrorSource();
      const auto found = pictures_.find(next);
      if (found == pictures_.end()) {
        throw ArtError(chain.back()->Where(),
                       "picture '" + chain.back()->Name() + "' mirrors unknown picture '" + next + "'");
      }
      if (!seen.insert(next).second) {
        throw ArtError(picture.Where(), "picture '" + name + "' is part of a mirror loop through '" + next + "'");
      }
      // Pointers into the map stay good here, as nothing is inserted while the chain is walked.
      chain.push_back(&found->second);
    }
    // Works back from the drawn end, since each mirror needs its source filled in first. With A
    // mirroring B and B mirroring the drawn C, the chain is A, B, C: i = 1 fills B from C, then i
    // = 0 fills A from B.
    for (std::size_t i = chain.size() - 1; i-- > 0;) {
      chain[i]->ResolveMirror(*chain[i + 1]);
    }
  }

  // Parents are only checked here, not merged. If a extends b and b extends a, the walk from a
  // adds b, then fails to add a again and throws; without that check it would never end.
  for (const auto& [name, legend] : legends_) {
    std::set<std::string> seen{name};
    const Legend* at = &legend;
    while (!at->Parent().empty()) {
      const Legend* parent = FindLegend(at->Parent());
      if (parent == nullptr) {
        // Reported at the legend that names the missing parent, which may be further up than the
        // one the walk began with.
        throw ArtError(at->Where(), "legend '" + at->Name() + "' extends unknown legend '" + at->Parent() + "'");
      }
      if (!seen.insert(parent->Name()).second) {
        throw ArtError(legend.Where(), "legend '" + name + "' is part of an extends loop");
      }
      at = parent;
    }
  }

  // Must follow the mirror pass only in that a missing mirror source is reported first; the lookup
  // itself just needs the name to exist.
  const auto checkLayers = [this](const std::vector<Layer>& layers) {
    for (const auto& layer : layers) {
      if (FindPicture(layer.picture) == nullptr) {
        throw ArtError(layer.where, "unknown picture '" + layer.picture + "'");
      }
    }
  };
  for (const auto& [name, layout] : layouts_) {
    for (const auto& frame : layout.frames) {
      checkLayers(frame.layers);
    }
  }
  for (const auto& sheet : sheets_) {
    if (FindLegend(sheet.legend) == nullptr) {
      throw ArtError(sheet.where, "sheet '" + sheet.path + "' uses unknown legend '" + sheet.legend + "'");
    }
    for (const auto& layoutName : sheet.layouts) {
      if (FindLayout(layoutName) == nullptr) {
        throw ArtError(sheet.where, "sheet '" + sheet.path + "' uses unknown layout '" + layoutName + "'");
      }
    }
    for (const auto& frame : sheet.frames) {
      checkLayers(frame.layers);
    }
  }
  for (const auto& image : images_) {
    if (FindLegend(image.legend) == nullptr) {
      throw ArtError(image.where, "image '" + image.path + "' uses unknown legend '" + image.legend + "'");
    }
    for (const auto& step : image.steps) {
      // Only these two kinds have their layer checked; the layer of another kind is ignored, so
      // its picture name may be anything.
      if (step.kind == ImageDef::Step::Kind::Stamp || step.kind == ImageDef::Step::Kind::Repeat) {
        checkLayers({step.layer});
      }
    }
  }
}

}  // namespace pixelart
