/*
 * Reads a JSON file once, in the constructor, and answers GetInt from the map built there. Each
 * member goes through ValueOf, which keeps either a whole number or the reason why it is none, so
 * one bad value does not spoil the others. A fault of the whole file goes into m_problem instead
 * and overrides every key. Nothing is thrown or logged here for a bad value; the text travels back
 * in the RemoteValue.
 */
#include "engine/platform/RemoteSettings.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <utility>

namespace eng {
namespace {

// Texts from a file the player can edit end up in log lines: no line breaks or control bytes.
std::string Printable(std::string_view text) {
  std::string out(text.substr(0, 40));
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  // The mark is added outside the 40 bytes kept, so a shortened text is 43 bytes long.
  if (text.size() > 40) out += "...";
  return out;
}

RemoteValue Invalid(std::string problem) {
  RemoteValue v;
  v.kind = RemoteValue::Kind::Invalid;
  v.problem = std::move(problem);
  return v;
}

RemoteValue ValueOf(const rapidjson::Value& json) {
  RemoteValue whole;
  whole.kind = RemoteValue::Kind::Int;
  if (json.IsInt64()) {
    whole.number = json.GetInt64();
    return whole;
  }
  // Reached only by integers above the int64_t range, since IsInt64 has already taken the smaller
  // ones.
  if (json.IsUint64()) return Invalid("is " + std::to_string(json.GetUint64()) + ", too large");
  if (json.IsNumber()) {
    // A number written with a point ("120.0") is still whole when it has no fraction.
    const double d = json.GetDouble();
    constexpr double kExact = 9007199254740992.0;  // 2^53: doubles are exact integers up to here
    std::ostringstream shown;
    shown << d;
    // 17.5 stops here, while 120.0 passes and becomes 120. 1e300 equals its own floor, so it needs
    // the range check below, which also keeps the cast to int64_t defined.
    if (d != std::floor(d)) return Invalid("is " + shown.str() + ", not a whole number");
    if (std::fabs(d) > kExact) return Invalid("is " + shown.str() + ", too large");
    whole.number = static_cast<int64_t>(d);
    return whole;
  }
  if (json.IsString()) return Invalid("is the text \"" + Printable(json.GetString()) + "\", not a number");
  if (json.IsBool()) return Invalid("is true or false, not a number");
  if (json.IsNull()) return Invalid("is null, not a number");
  return Invalid("is a list or an object, not a number");
}

}  // namespace

FileRemoteSettings::FileRemoteSettings(std::string path) : m_path(std::move(path)) {
  std::ifstream file(m_path, std::ios::binary);
  if (!file) {
    // No file is the ordinary desktop case; a file we may not read is a fault worth naming.
    if (errno != ENOENT) {
      // Marks the file as present so that GetInt reports the problem as Invalid; with m_exists
      // false it would answer NoSource, as for a missing file.
      m_exists = true;
      m_problem = "cannot be read (" + std::string(std::strerror(errno)) + ")";
    }
    return;
  }
  m_exists = true;
  std::ostringstream text;
  text << file.rdbuf();
  const std::string json = text.str();
  rapidjson::Document doc;
  doc.Parse<rapidjson::kParseValidateEncodingFlag>(json.data(), json.size());
  if (doc.HasParseError()) {
    m_problem = std::string("is not JSON (") + rapidjson::GetParseError_En(doc.GetParseError()) + " at byte " +
                std::to_string(doc.GetErrorOffset()) + ")";
    return;
  }
  if (!doc.IsObject()) {
    m_problem = "is not a JSON object";
    return;
  }
  // emplace keeps the first value when a name occurs twice. Passing the length keeps a name whole
  // even if it contains a zero byte.
  for (const auto& member : std::as_const(doc).GetObject())
    m_values.emplace(std::string(member.name.GetString(), member.name.GetStringLength()), ValueOf(member.value));
}

std::string FileRemoteSettings::PathIn(const std::string& folder) {
  return folder.empty() ? std::string(kFileName) : folder + "/" + std::string(kFileName);
}

RemoteValue FileRemoteSettings::GetInt(std::string_view key) const {
  if (!m_exists) return {};
  if (!m_problem.empty()) return Invalid(m_path + " " + m_problem);
  const auto it = m_values.find(key);
  if (it == m_values.end()) {
    RemoteValue v;
    v.kind = RemoteValue::Kind::Missing;
    return v;
  }
  // Works on a copy, because the path is put in front of the problem at each call and would pile
  // up in the stored value.
  RemoteValue v = it->second;
  if (v.kind == RemoteValue::Kind::Invalid) v.problem = "the value in " + m_path + " " + v.problem;
  return v;
}

}  // namespace eng
