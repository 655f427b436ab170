/*
 * Turns sealed Base64 text back into readable text in stages: decode, check for whole blocks,
 * derive the key, decrypt, check for UTF-8, trim the filling. A fault found before the trim ends
 * the run with a logged reason. The one-argument DecryptString only fetches the current settings
 * and hands over to the other. FromBase64 reports through why and logs nothing, while
 * DecryptString sends its faults through Fail.
 */
#include "game/misc/Decrypt.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cstdint>
#include <memory>

#include "engine/core/Log.h"
#include "game/misc/CryptoSettings.h"

namespace lumbro {
namespace {

constexpr size_t kBlock = 16;

bool IsBase64Char(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

/// Length of the valid UTF-8 prefix; equals the size when the whole text is valid.
size_t ValidUtf8Prefix(std::string_view s) {
  // Each pass takes one whole character, so the i returned is the first byte of the character that
  // failed, not the bad byte inside it. For C3 A9, n is 1 and cp starts at 3; A9 adds its low six
  // bits, 0x29, giving 3 * 64 + 41 = 233, which is U+00E9.
  size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    size_t n;
    uint32_t cp;
    if (c < 0x80) {
      ++i;
      continue;
    }
    // C0 and C1 are left out because they could only begin overlong two-byte forms, which is why
    // the range check below needs no case for n == 1.
    if (c >= 0xc2 && c <= 0xdf) {
      n = 1;
      cp = c & 0x1fu;
    } else if (c >= 0xe0 && c <= 0xef) {
      n = 2;
      cp = c & 0x0fu;
    } else if (c >= 0xf0 && c <= 0xf4) {
      n = 3;
      cp = c & 0x07u;
    } else
      return i;
    if (i + n >= s.size()) return i;  // cut short
    for (size_t k = 1; k <= n; ++k) {
      const auto d = static_cast<unsigned char>(s[i + k]);
      if ((d & 0xc0u) != 0x80u) return i;
      cp = (cp << 6) | (d & 0x3fu);
    }
    // overlong forms, UTF-16 surrogates and code points past U+10FFFF
    if ((n == 2 && cp < 0x800) || (n == 3 && cp < 0x10000) || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return i;
    i += n + 1;
  }
  return i;
}

struct CtxFree {
  void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};

std::optional<std::string> Fail(const std::string& why) {
  eng::Log::Error("Decrypt: " + why);
  return std::nullopt;
}

}  // namespace

std::optional<std::string> Decrypt::FromBase64(std::string_view text, std::string& why) {
  std::string compact;
  compact.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
    if (!IsBase64Char(c) && c != '=') {
      // The position counts in the text as given, blanks included.
      why = "not Base64: character " + std::to_string(static_cast<unsigned char>(c)) + " at " + std::to_string(i);
      return std::nullopt;
    }
    compact.push_back(c);
  }
  if (compact.size() % 4 != 0) {
    why = "not Base64: " + std::to_string(compact.size()) + " characters, not a multiple of 4";
    return std::nullopt;
  }
  size_t padding = 0;
  while (padding < compact.size() && compact[compact.size() - 1 - padding] == '=') ++padding;
  // find gives the first '=' anywhere; if that lies before the trailing run, one stands inside the
  // text. With no '=' it gives npos, which is not below the size.
  if (padding > 2 || compact.find('=') < compact.size() - padding) {
    why = "not Base64: '=' inside the text";
    return std::nullopt;
  }
  std::string bytes(compact.size() / 4 * 3, '\0');
  if (compact.empty()) return bytes;
  const int n =
      EVP_DecodeBlock(reinterpret_cast<unsigned char*>(bytes.data()),
                      reinterpret_cast<const unsigned char*>(compact.data()), static_cast<int>(compact.size()));
  if (n < 0 || static_cast<size_t>(n) != bytes.size()) {
    why = "not Base64";
    return std::nullopt;
  }
  // EVP_DecodeBlock counts padding as zero bytes, so its length is a multiple of 3. "TQ==" decodes
  // to 3 bytes with a padding of 2, which leaves the single byte 'M'.
  bytes.resize(bytes.size() - padding);
  return bytes;
}

std::optional<std::string> Decrypt::DecryptString(std::string_view encryptText) {
  std::string why;
  const CryptoSettings* settings = CryptoSettings::Current(why);
  if (!settings) return Fail("no settings: " + why);
  return DecryptString(encryptText, *settings);
}

std::optional<std::string> Decrypt::DecryptString(std::string_view encryptText, const CryptoSettings& settings) {
  // The settings are checked before the text, so bad ones fail even when the text is empty.
  if (const std::string problem = settings.Problem(); !problem.empty()) return Fail("bad settings: " + problem);
  std::string why;
  const std::optional<std::string> cipher = FromBase64(encryptText, why);
  if (!cipher) return Fail(why);
  if (cipher->size() % kBlock != 0)
    return Fail("the text holds " + std::to_string(cipher->size()) + " bytes, not whole 16-byte blocks");
  if (cipher->empty()) return std::string();
  if (cipher->size() > (1u << 30)) return Fail("the text is too long");

  unsigned char key[KeyBytes];
  if (PKCS5_PBKDF2_HMAC(settings.Password.data(), static_cast<int>(settings.Password.size()),
                        reinterpret_cast<const unsigned char*>(settings.Salt.data()),
                        static_cast<int>(settings.Salt.size()), Iterations, EVP_sha1(), KeyBytes, key) != 1)
    return Fail("the key could not be derived");

  const std::unique_ptr<EVP_CIPHER_CTX, CtxFree> ctx(EVP_CIPHER_CTX_new());
  // The extra block is room that EVP_DecryptUpdate may need beyond the input length.
  std::string plain(cipher->size() + kBlock, '\0');
  int written = 0, last = 0;
  // The chain stops at the first failing step instead of returning, so success and failure both
  // pass through the wiping of the key below.
  const bool ok = ctx &&
                  EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, key,
                                     reinterpret_cast<const unsigned char*>(settings.Iv.data())) == 1 &&
                  EVP_CIPHER_CTX_set_padding(ctx.get(), 0) == 1 &&
                  EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()), &written,
                                    reinterpret_cast<const unsigned char*>(cipher->data()),
                                    static_cast<int>(cipher->size())) == 1 &&
                  EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()) + written, &last) == 1;
  OPENSSL_cleanse(key, sizeof key);
  if (!ok) return Fail("AES could not open the text");
  // No more bytes than came in, whatever the cipher reports.
  plain.resize(std::min(static_cast<size_t>(written + last), cipher->size()));

  // Without padding a wrong key cannot be told from the right one by the cipher; what it opens to
  // is noise, which is almost never UTF-8. Refuse it rather than hand mojibake to the caller.
  if (const size_t valid = ValidUtf8Prefix(plain); valid != plain.size())
    return Fail("the text does not open to UTF-8 (byte " + std::to_string(valid) + "): a wrong key or a damaged text");
  // NUL is valid UTF-8, so the filling passes the check above and is cut only here. NULs between
  // other characters stay, and a text of nothing but NULs becomes empty.
  const size_t end = plain.find_last_not_of('\0');
  plain.resize(end == std::string::npos ? 0 : end + 1);
  return plain;
}

}  // namespace lumbro
