#pragma once
// Assets by path without extension ("Maps/level1_1", "Maps/map1"), from one root folder.
// Names that come from data (map files, pipe targets) are checked: no absolute paths, no "..",
// no backslashes, colons or control characters, nothing that resolves outside the root (through
// symbolic links either). Everything loaded is cached, failures too: a missing or broken asset
// logs one error line naming its file, once, and gives null.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/render/Renderers.h"
#include "engine/render/Texture.h"

namespace eng {

class Font;

class AssetStore final {
 public:
  explicit AssetStore(std::string root);
  ~AssetStore();
  AssetStore(const AssetStore&) = delete;
  AssetStore& operator=(const AssetStore&) = delete;

  /// The store of the running game (set by the app; tests make their own). May be null.
  static AssetStore* Instance() { return s_instance; }
  static void SetInstance(AssetStore* store) { s_instance = store; }

  /// The most a text asset may hold.
  static constexpr size_t kMaxTextBytes = 64u << 20;

  const std::string& Root() const { return m_root; }
  /// True if the relative asset name is safe to resolve under the root.
  static bool IsSafeName(std::string_view name);
  /// Why the name is refused, or null if it is safe.
  static const char* UnsafeReason(std::string_view name);
  /// Full file path for a safe name plus extension, or nullopt (with an error logged) if unsafe.
  std::optional<std::string> Resolve(std::string_view name, std::string_view extension) const;

  /// Text asset: "<name>.json", then "<name>.txt". nullopt if missing (quietly: the caller says
  /// what it was looking for), unsafe or unreadable. With `why`, the reason is only put there, as
  /// words that follow the name ("does not exist", "is refused: ...", "is 70000000 bytes, over the
  /// limit of ..."), so that the caller writes the one true message; without, a refusal and an
  /// unreadable file are logged.
  std::optional<std::string> LoadText(std::string_view name, std::string* why = nullptr) const;
  /// Reads any file path (not checked: for --map and tests). nullopt if missing, a folder,
  /// unreadable or over maxBytes; `why` as for LoadText (without it, all but missing are logged).
  static std::optional<std::string> ReadFile(const std::string& path, size_t maxBytes = kMaxTextBytes,
                                             std::string* why = nullptr);

  /// Sliced sheet "<name>.png" + "<name>.sheet.json" (cached). Null if missing or malformed.
  const SpriteSheet* LoadSheet(std::string_view name);
  /// A single texture "<name>.png" (cached).
  std::shared_ptr<Texture> LoadTexture(std::string_view name);
  /// Clips "<name>.anim.json" referring to a sheet (cached). Null if it or its sheet is broken,
  /// or a clip names a sprite the sheet does not have.
  const AnimationSet* LoadAnimations(std::string_view name);
  /// A font file by absolute path or asset name with extension (cached per size).
  const Font* LoadFont(std::string_view path, int pixelSize);

 private:
  /// Resolve without logging: nullopt with the reason in why.
  std::optional<std::string> ResolveQuietly(std::string_view name, std::string_view extension, std::string& why) const;
  std::shared_ptr<Texture> LoadImage(const std::string& path, const std::string& what);

  static AssetStore* s_instance;
  std::string m_root;
  std::string m_canonicalRoot;  // symbolic links resolved: what every resolved path must stay under
  std::unordered_map<std::string, std::unique_ptr<SpriteSheet>> m_sheets;
  std::unordered_map<std::string, std::shared_ptr<Texture>> m_textures;
  std::unordered_map<std::string, std::unique_ptr<AnimationSet>> m_animations;
  std::unordered_map<std::string, std::unique_ptr<Font>> m_fonts;
};

}  // namespace eng
