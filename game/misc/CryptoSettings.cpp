/*
 * Reads the three settings texts from JSON, checks them and keeps one set for the whole program in
 * g_current. Parse gives up at the first step that fails, so settings it returns have passed
 * Problem; Current works on the shared set and SetCurrent replaces or empties it.
 */
#include "game/misc/CryptoSettings.h"

#include <rapidjson/document.h>

#include "engine/assets/AssetStore.h"
#include "game/misc/SettingsAsset.h"

namespace lumbro {
namespace {

std::optional<CryptoSettings> g_current;

bool IsPrintableAscii(std::string_view s) {
  for (const char c : s)
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7e) return false;
  return true;
}

}  // namespace

std::string CryptoSettings::Problem() const {
  if (Password.empty()) return "the password is empty";
  if (Password.find('\0') != std::string::npos) return "the password holds a NUL character";
  // Checked before the length: in ASCII one byte is one character, so the size reported below is a
  // true character count.
  if (!IsPrintableAscii(Salt)) return "the salt is not printable ASCII";
  if (Salt.size() < 8) return "the salt has " + std::to_string(Salt.size()) + " characters, at least 8 are needed";
  if (!IsPrintableAscii(Iv)) return "the iv is not printable ASCII";
  if (Iv.size() != 16) return "the iv has " + std::to_string(Iv.size()) + " characters, 16 are needed";
  return {};
}

std::optional<CryptoSettings> CryptoSettings::Parse(std::string_view json, std::string& why) {
  rapidjson::Document doc;
  if (!ParseSettingsObject(json, doc, why)) return std::nullopt;
  CryptoSettings settings;
  // The pointers lead into the local settings, so the texts read land there directly.
  const std::vector<std::pair<const char*, std::string*>> fields = {
      {"password", &settings.Password}, {"salt", &settings.Salt}, {"iv", &settings.Iv}};
  if (!ReadSettingsTexts(doc, fields, why)) return std::nullopt;
  // Overwrites why even on success, leaving it empty then.
  why = settings.Problem();
  if (!why.empty()) return std::nullopt;
  return settings;
}

std::optional<CryptoSettings> CryptoSettings::Load(const eng::AssetStore& store, std::string& why) {
  return LoadSettingsAsset<CryptoSettings>(store, why);
}

const CryptoSettings* CryptoSettings::Current(std::string& why) { return CurrentSettings(g_current, why); }

void CryptoSettings::SetCurrent(std::optional<CryptoSettings> settings) { g_current = std::move(settings); }

}  // namespace lumbro
