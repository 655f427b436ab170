#pragma once
// Opens text sealed with the game's key: Base64 of AES-256-CBC without padding, the key drawn
// from the password and salt of CryptoSettings with PBKDF2 (HMAC-SHA-1, 1000 rounds), the plain
// text UTF-8 with NUL characters filling the last block.
#include <optional>
#include <string>
#include <string_view>

namespace lumbro {

class CryptoSettings;

class Decrypt final {
 public:
  static constexpr int Iterations = 1000;
  static constexpr int KeyBytes = 32;

  /// The plain text, trailing NULs trimmed, with CryptoSettings::Current(). Text that is not
  /// Base64, not whole AES blocks, or does not open to UTF-8 (a wrong key, a damaged text) gives
  /// nullopt and an error line saying which.
  static std::optional<std::string> DecryptString(std::string_view encryptText);
  /// The same with the given settings.
  static std::optional<std::string> DecryptString(std::string_view encryptText, const CryptoSettings& settings);

  /// Base64 to bytes, spaces and line breaks ignored; nullopt with the fault in why.
  static std::optional<std::string> FromBase64(std::string_view text, std::string& why);
};

}  // namespace lumbro
