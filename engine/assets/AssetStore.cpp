/*
 * Turns asset names into files under one root, and those files into text, textures, sliced sheets,
 * animation sets and fonts. A relative name is checked as text and then as a canonical path before
 * its file is read; ReadFile and absolute font paths go round both checks. LoadAnimations calls
 * LoadSheet, which shares its image with LoadTexture through the texture map. The raw pointers
 * handed out belong to the maps, whose entries are not removed, so they last as long as the store.
 */
#include "engine/assets/AssetStore.h"

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>
#include <fstream>

#include "engine/assets/SidecarFormats.h"
#include "engine/core/Log.h"
#include "engine/render/Font.h"

namespace eng {

AssetStore* AssetStore::s_instance = nullptr;

namespace {
namespace fs = std::filesystem;

// A name as it can be shown in a log line: control bytes escaped.
std::string Shown(std::string_view name) {
  std::string out;
  for (char c : name) {
    // Where char is signed, a UTF-8 byte above 0x7f would be negative and pass the "below 0x20"
    // test, so the comparison is made unsigned.
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f) {
      static const char* hex = "0123456789abcdef";
      // Two hex digits, high half first: a newline (0x0a) has halves 0 and 10 and is shown as
      // \x0a.
      out += "\\x";
      out += hex[u >> 4];
      out += hex[u & 15];
    } else {
      out += c;
    }
  }
  return out;
}

fs::path Canonical(const fs::path& p) {
  std::error_code ec;
  fs::path absolute = fs::absolute(p, ec);
  if (ec) return p.lexically_normal();
  // The weak form also accepts a path whose last parts do not exist yet: it resolves the links in
  // the part that does and tidies the rest. A failure falls back to tidying by text alone, without
  // throwing.
  fs::path canonical = fs::weakly_canonical(absolute, ec);
  return ec ? absolute.lexically_normal() : canonical;
}

// Whether path lies under root, compared component by component ("/a/assets2" is not under "/a/assets").
bool Under(const fs::path& path, const fs::path& root) {
  auto p = path.begin();
  for (auto r = root.begin(); r != root.end(); ++r, ++p) {
    if (r->empty()) continue;  // a trailing separator of the root
    if (p == path.end() || *p != *r) return false;
  }
  return true;
}

// A folder, or a path that cannot be queried, counts as absent.
bool Exists(const std::string& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}
}  // namespace

AssetStore::AssetStore(std::string root) : m_root(std::move(root)) {
  // An empty root means the working directory. Made canonical once, so that ResolveQuietly
  // compares two paths in the same form.
  m_canonicalRoot = Canonical(m_root.empty() ? fs::path(".") : fs::path(m_root)).string();
}

AssetStore::~AssetStore() {
  // Only the registered store clears the pointer; a second store that goes away leaves the
  // registered one in place.
  if (s_instance == this) s_instance = nullptr;
}

// ---------------------------------------------------------------- names

const char* AssetStore::UnsafeReason(std::string_view name) {
  if (name.empty()) return "it is empty";
  for (char c : name) {
    if (c == '\0') return "it holds a NUL byte";
    if (c == '\\') return "it holds a backslash (use '/')";
    if (c == ':') return "it holds a colon (drive letters and streams are not asset names)";
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return "it holds a control character";
  }
  if (name.front() == '/') return "it is an absolute path";
  // Walks the components between slashes. "Maps//a" fails at the empty middle one and "Maps/" at
  // the empty last one, while "a..b" passes because only a whole component ".." is refused.
  size_t start = 0;
  while (true) {
    const size_t end = name.find('/', start);
    const std::string_view part =
        name.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (part.empty()) return "it has an empty path component";
    if (part == "..") return "it climbs out with \"..\"";
    if (end == std::string_view::npos) return nullptr;
    start = end + 1;
  }
}

bool AssetStore::IsSafeName(std::string_view name) { return UnsafeReason(name) == nullptr; }

std::optional<std::string> AssetStore::Resolve(std::string_view name, std::string_view extension) const {
  std::string why;
  auto path = ResolveQuietly(name, extension, why);
  if (!path) Log::Error("asset name \"" + Shown(std::string(name) + std::string(extension)) + "\" " + why);
  return path;
}

std::optional<std::string> AssetStore::ResolveQuietly(std::string_view name, std::string_view extension,
                                                      std::string& why) const {
  std::string full(name);
  full.append(extension);
  // The check covers name and extension joined, since that is the string that reaches the file
  // system.
  if (const char* unsafe = UnsafeReason(full)) {
    why = std::string("refused: ") + unsafe;
    return std::nullopt;
  }
  const fs::path path = fs::path(m_canonicalRoot) / full;
  // A link inside the root can still point elsewhere even when the name reads well, so the test is
  // made on the resolved path. The path returned below keeps its links unresolved.
  if (!Under(Canonical(path), fs::path(m_canonicalRoot))) {
    why = "refused: it leads outside the asset folder " + m_canonicalRoot;
    return std::nullopt;
  }
  return path.string();
}

// ---------------------------------------------------------------- files

std::optional<std::string> AssetStore::ReadFile(const std::string& path, size_t maxBytes, std::string* why) {
  // A missing file is quiet without `why`: the caller says what it was looking for.
  auto fail = [&](std::string reason, bool log) -> std::optional<std::string> {
    if (why)
      *why = std::move(reason);
    else if (log)
      Log::Error(path + " " + reason);
    return std::nullopt;
  };
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  if (!fs::exists(status)) return fail("does not exist", false);
  if (fs::is_directory(status)) return fail("is a folder, not a file", true);
  // A pipe or device has no useful size to hold against the limit, and reading one could block.
  if (!fs::is_regular_file(status)) return fail("is not a regular file", true);
  const auto size = fs::file_size(path, ec);
  if (ec) return fail("cannot be read: " + ec.message(), true);
  // Tested before the buffer is allocated, so an oversized file costs no memory.
  if (size > maxBytes)
    return fail("is " + std::to_string(size) + " bytes, over the limit of " + std::to_string(maxBytes), true);
  std::ifstream in(path, std::ios::binary);
  std::string text(static_cast<size_t>(size), '\0');
  // A file that shrank since it was measured gives a short read and fails here. An empty file
  // reads zero bytes and succeeds with an empty string, which is not the same as nullopt.
  if (!in || !in.read(text.data(), static_cast<std::streamsize>(text.size()))) return fail("cannot be read", true);
  return text;
}

std::optional<std::string> AssetStore::LoadText(std::string_view name, std::string* why) const {
  for (std::string_view ext : {std::string_view(".json"), std::string_view(".txt")}) {
    std::string refused;
    const auto path = why ? ResolveQuietly(name, ext, refused) : Resolve(name, ext);
    if (!path) {
      if (why) *why = "is " + refused;
      return std::nullopt;
    }
    std::error_code ec;
    // The first name that exists decides: a .json that is a folder or too large is a failure and
    // does not fall through to the .txt.
    if (fs::exists(*path, ec)) return ReadFile(*path, kMaxTextBytes, why);
  }
  if (why) *why = "does not exist";
  return std::nullopt;
}

std::shared_ptr<Texture> AssetStore::LoadImage(const std::string& path, const std::string& what) {
  if (!Exists(path)) {
    Log::Error(what + ": missing image " + path);
    return nullptr;
  }
  SDL_Surface* surface = IMG_Load(path.c_str());
  if (!surface) {
    Log::Error(what + ": cannot decode " + path + ": " + IMG_GetError());
    return nullptr;
  }
  auto texture = std::make_shared<Texture>(surface, path);
  // A texture without width is turned into null, so callers have a single failure value to test.
  return texture->Width() > 0 ? texture : nullptr;
}

// ---------------------------------------------------------------- art

std::shared_ptr<Texture> AssetStore::LoadTexture(std::string_view name) {
  const std::string key(name);
  // The lookup comes before Resolve, so a name that was refused once is not logged again; the
  // stored null is returned.
  if (auto it = m_textures.find(key); it != m_textures.end()) return it->second;
  std::shared_ptr<Texture> texture;
  if (auto path = Resolve(name, ".png")) texture = LoadImage(*path, "texture " + key);
  m_textures[key] = texture;
  return texture;
}

const SpriteSheet* AssetStore::LoadSheet(std::string_view name) {
  const std::string key(name);
  if (auto it = m_sheets.find(key); it != m_sheets.end()) return it->second.get();
  std::unique_ptr<SpriteSheet>& slot = m_sheets[key];  // stays null if anything below fails
  const std::string what = "sprite sheet " + key;
  const auto png = Resolve(name, ".png");
  // Skipped when the first name was refused, so that one bad name does not log twice.
  const auto sidecar = png ? Resolve(name, ".sheet.json") : std::nullopt;
  if (!png || !sidecar) return nullptr;
  // Both files are looked for before anything is logged, so one line can name both.
  const bool havePng = Exists(*png), haveSidecar = Exists(*sidecar);
  if (!havePng || !haveSidecar) {
    Log::Error(what + ": missing " +
               (!havePng && !haveSidecar ? *png + " and " + *sidecar : (havePng ? *sidecar : *png)));
    return nullptr;
  }
  const auto text = ReadFile(*sidecar, 1u << 20);
  if (!text) return nullptr;
  SheetFormat format;
  std::string error;
  if (!ParseSheetFormat(*text, *sidecar, format, error)) {
    Log::Error(what + ": " + error);
    return nullptr;
  }
  std::shared_ptr<Texture> texture;
  // A null left by an earlier LoadTexture failure is not reused: the image is tried again, and a
  // success replaces the null below.
  if (auto cached = m_textures.find(key); cached != m_textures.end() && cached->second)
    texture = cached->second;
  else
    texture = LoadImage(*png, what);
  if (!texture) return nullptr;
  // Only whole cells count: a 130x112 image with 56x56 cells gives 2 columns and 2 rows, and the
  // last 18 pixels of width are ignored. The parser guarantees cell sizes of at least 1, so the
  // division is defined.
  const int columns = texture->Width() / format.cellWidth, rows = texture->Height() / format.cellHeight;
  const int cells = columns * rows;
  if (cells == 0 || format.count > cells) {
    Log::Error(what + ": " + *png + " is " + std::to_string(texture->Width()) + "x" +
               std::to_string(texture->Height()) + ", which holds " + std::to_string(cells) + " cells of " +
               std::to_string(format.cellWidth) + "x" + std::to_string(format.cellHeight) +
               (format.count > cells ? ", fewer than count " + std::to_string(format.count) : ""));
    return nullptr;
  }
  auto sheet = std::make_unique<SpriteSheet>();
  sheet->texture = texture;
  const int count = format.count < 0 ? cells : format.count;
  sheet->sprites.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    Sprite s;
    // A plain pointer: the sheet's own shared_ptr, set above, keeps the texture alive for its
    // sprites.
    s.texture = texture.get();
    // Sprites run along a row, then on to the next. With 2 columns of 56x56 cells, sprite 5 is
    // column 1, row 2, so its rect starts at (56, 112).
    s.rect = {(i % columns) * format.cellWidth, (i / columns) * format.cellHeight, format.cellWidth, format.cellHeight};
    s.pivot = format.pivot;
    s.pixelsPerUnit = format.pixelsPerUnit;
    sheet->sprites.push_back(s);
  }
  // Stored only once the sheet is complete, so that LoadTexture with the same name shares this
  // image.
  m_textures[key] = texture;
  slot = std::move(sheet);
  return slot.get();
}

const AnimationSet* AssetStore::LoadAnimations(std::string_view name) {
  const std::string key(name);
  if (auto it = m_animations.find(key); it != m_animations.end()) return it->second.get();
  m_animations[key] = nullptr;  // a failure is remembered, and a sheet naming this file cannot loop
  const std::string what = "animations " + key;
  const auto path = Resolve(name, ".anim.json");
  if (!path) return nullptr;
  if (!Exists(*path)) {
    Log::Error(what + ": missing " + *path);
    return nullptr;
  }
  const auto text = ReadFile(*path, 1u << 20);
  if (!text) return nullptr;
  AnimationFormat format;
  std::string error;
  if (!ParseAnimationFormat(*text, *path, format, error)) {
    Log::Error(what + ": " + error);
    return nullptr;
  }
  // LoadSheet checks this name from the file like any other and logs its own reason, but only the
  // first time; the line below tells which animation file asked for it.
  const SpriteSheet* sheet = LoadSheet(format.sheet);
  if (!sheet) {
    Log::Error(what + ": its sheet \"" + Shown(format.sheet) + "\" did not load (" + *path + ")");
    return nullptr;
  }
  auto set = std::make_unique<AnimationSet>();
  // Not owned: the sheet belongs to m_sheets. That map is declared before m_animations, so the
  // sets are destroyed first.
  set->sheet = sheet;
  for (auto& [clipName, clip] : format.clips) {
    for (int frame : clip.frames) {
      // The parser has already refused negative numbers. A sheet of 4 sprites allows 0 to 3, and
      // one frame beyond that rejects the whole set.
      if (frame >= sheet->Count()) {
        Log::Error(what + ": " + *path + ": clip \"" + clipName + "\" shows sprite " + std::to_string(frame) +
                   " but sheet " + format.sheet + " has " + std::to_string(sheet->Count()));
        return nullptr;
      }
    }
    set->clips.emplace(std::move(clipName), std::move(clip));
  }
  auto& slot = m_animations[key];
  slot = std::move(set);
  return slot.get();
}

const Font* AssetStore::LoadFont(std::string_view path, int pixelSize) {
  std::string file;
  if (!path.empty() && path.front() == '/') {
    file.assign(path);  // code names fonts by absolute path; data never does
  } else if (auto resolved = Resolve(path, "")) {
    file = *resolved;
  } else {
    return nullptr;
  }
  // The size is part of the key, as in "/fonts/a.ttf@16", so each size is a separate font. An
  // asset name and an absolute path share an entry when they give the same file string.
  const std::string key = file + "@" + std::to_string(pixelSize);
  if (auto it = m_fonts.find(key); it != m_fonts.end()) return it->second.get();
  // The entry is made before loading, so a missing file leaves a null that later calls find
  // without another log line.
  auto& slot = m_fonts[key];
  if (!Exists(file))
    Log::Error("font " + file + ": missing");
  else
    slot = Font::Load(file, pixelSize);
  return slot.get();
}

}  // namespace eng
