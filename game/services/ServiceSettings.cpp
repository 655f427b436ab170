/*
 * Turns the settings JSON into a checked set of identifiers, accepting all of it or nothing. Parse
 * goes through the object, its texts, the test-mode flag and then Problem, and the first fault
 * ends it with a message in why. Load and Current hand the work to the shared settings helpers,
 * and g_current holds the set in use.
 */
#include "game/services/ServiceSettings.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cctype>

#include "engine/assets/AssetStore.h"
#include "engine/platform/UrlOpener.h"
#include "game/misc/SettingsAsset.h"

namespace lumbro {
namespace {

std::optional<ServiceSettings> g_current;

bool IsDigits(std::string_view s) {
  if (s.empty()) return false;
  // The cast matters: the character tests of the C library are undefined for negative values,
  // which bytes above 127 become where char is signed.
  for (const char c : s)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

bool IsPlainId(std::string_view s) {
  if (s.empty() || s.size() > 64) return false;
  for (const char c : s)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_' && c != '.') return false;
  return true;
}

// Makes sure that an appended id lands in the query. "details?id=" passes; "details&id=" fails for
// want of a '?'; "a?b#c&id=" fails because the id would end up in the fragment.
bool EndsWithEmptyId(std::string_view url) {
  const size_t q = url.find('?');
  return q != std::string_view::npos && url.find('#') == std::string_view::npos &&
         (url.ends_with("?id=") || url.ends_with("&id="));
}

}  // namespace

bool IsPackageId(std::string_view id) {
  if (id.empty() || id.size() > 255) return false;
  int parts = 0;
  size_t start = 0;
  // The bound includes size() so that a trailing dot is caught: for "com." start reaches 4, the
  // part there is empty and the name is refused. For "a.b" the parts begin at 0 and 2, then start
  // becomes 4, past the size of 3, and the loop ends with two parts.
  while (start <= id.size()) {
    const size_t end = std::min(id.find('.', start), id.size());
    const std::string_view part = id.substr(start, end - start);
    if (part.empty() || !std::isalpha(static_cast<unsigned char>(part[0]))) return false;
    for (const char c : part)
      if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
    ++parts;
    start = end + 1;
  }
  return parts >= 2;
}

// Reports the first fault only, so a file with several shows them one at a time.
std::string ServiceSettings::Problem() const {
  if (!IsPlainId(RewardedVideoGameId))
    return "\"rewardedVideoGameId\" must be 1 to 64 letters, digits, '-', '_' or '.'";
  if (AdAccountGameId.size() != 7 || !IsDigits(AdAccountGameId)) return "\"adAccountGameId\" must be seven digits";
  if (!eng::IsWebUrl(StoreAppPage) || !EndsWithEmptyId(StoreAppPage))
    return "\"storeAppPage\" must be an http(s) link ending in \"?id=\" or \"&id=\"";
  if (!IsPackageId(GamePackageId)) return "\"gamePackageId\" is not a dotted package name";
  if (!IsPackageId(OtherAppPackageId)) return "\"otherAppPackageId\" is not a dotted package name";
  return {};
}

std::optional<ServiceSettings> ServiceSettings::Parse(std::string_view json, std::string& why) {
  rapidjson::Document doc;
  if (!ParseSettingsObject(json, doc, why)) return std::nullopt;
  ServiceSettings settings;
  const std::vector<std::pair<const char*, std::string*>> texts = {{"rewardedVideoGameId", &settings.RewardedVideoGameId},
                                                        {"adAccountGameId", &settings.AdAccountGameId},
                                                        {"storeAppPage", &settings.StoreAppPage},
                                                        {"gamePackageId", &settings.GamePackageId},
                                                        {"otherAppPackageId", &settings.OtherAppPackageId}};
  if (!ReadSettingsTexts(doc, texts, why)) return std::nullopt;
  const rapidjson::Value& root = doc;
  const auto testMode = root.FindMember("rewardedVideoTestMode");
  // The end test must come first, as there is no value to look at when the member is missing. The
  // field's default of true is no fallback for a file that leaves it out.
  if (testMode == root.MemberEnd() || !testMode->value.IsBool()) {
    why = "\"rewardedVideoTestMode\" must be true or false";
    return std::nullopt;
  }
  settings.RewardedVideoTestMode = testMode->value.GetBool();
  // On success this also empties why, wiping any text the caller had in it.
  why = settings.Problem();
  if (!why.empty()) return std::nullopt;
  return settings;
}

std::optional<ServiceSettings> ServiceSettings::Load(const eng::AssetStore& store, std::string& why) {
  return LoadSettingsAsset<ServiceSettings>(store, why);
}

const ServiceSettings* ServiceSettings::Current(std::string& why) { return CurrentSettings(g_current, why); }

void ServiceSettings::SetCurrent(std::optional<ServiceSettings> settings) { g_current = std::move(settings); }

}  // namespace lumbro
