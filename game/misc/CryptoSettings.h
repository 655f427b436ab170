#pragma once
// The password, salt and initialisation vector Decrypt works with. They are data, not code: the
// game reads them from the asset "Settings/crypto" (assets/Settings/crypto.json):
//   {"password": "...", "salt": "...", "iv": "..."}
// The salt and vector are ASCII (the salt at least 8 characters, the vector exactly 16, one AES
// block); the password is any non-empty UTF-8 text.
#include <optional>
#include <string>
#include <string_view>

namespace eng {
class AssetStore;
}

namespace lumbro {

class CryptoSettings final {
 public:
  static constexpr std::string_view AssetName = "Settings/crypto";

  std::string Password;
  std::string Salt;
  std::string Iv;

  /// Settings from JSON text; nullopt with the fault in why.
  static std::optional<CryptoSettings> Parse(std::string_view json, std::string& why);
  /// Settings from the store's AssetName; nullopt with the fault in why.
  static std::optional<CryptoSettings> Load(const eng::AssetStore& store, std::string& why);
  /// Checks settings made in code the same way Parse checks a file. Empty: all is well.
  std::string Problem() const;

  /// The settings Decrypt uses: those given to SetCurrent, else read once from the running game's
  /// asset store. Null, with the fault in why, when there are none or they are broken.
  static const CryptoSettings* Current(std::string& why);
  /// Replaces the settings in use (nullopt: read them from the asset store again on next use).
  static void SetCurrent(std::optional<CryptoSettings> settings);
};

}  // namespace lumbro
