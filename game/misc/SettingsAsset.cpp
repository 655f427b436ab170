/*
 * Provides the two steps a settings Parse can share, to be run in order: first the text becomes a
 * JSON object, then its string members are copied out.
 */
#include "game/misc/SettingsAsset.h"

#include <rapidjson/error/en.h>

namespace lumbro {

bool ParseSettingsObject(std::string_view json, rapidjson::Document& doc, std::string& why) {
  doc.Parse<rapidjson::kParseValidateEncodingFlag>(json.data(), json.size());
  if (doc.HasParseError()) {
    why = std::string("not JSON (") + rapidjson::GetParseError_En(doc.GetParseError()) + " at byte " +
          std::to_string(doc.GetErrorOffset()) + ")";
    return false;
  }
  if (!doc.IsObject()) {
    why = "not a JSON object";
    return false;
  }
  return true;
}

// doc must already be an object, as FindMember requires. Targets are filled in list order, so
// after a failure the earlier ones hold new values and the rest their old ones.
bool ReadSettingsTexts(const rapidjson::Document& doc, const std::vector<std::pair<const char*, std::string*>>& fields,
                       std::string& why) {
  for (const auto& [key, target] : fields) {
    const auto it = doc.FindMember(key);
    if (it == doc.MemberEnd()) {
      why = std::string("no \"") + key + "\"";
      return false;
    }
    if (!it->value.IsString()) {
      why = std::string("\"") + key + "\" is not a string";
      return false;
    }
    target->assign(it->value.GetString(), it->value.GetStringLength());
  }
  return true;
}

}  // namespace lumbro
