#include "engine/tiled/TiledMap.h"

#include <rapidjson/error/en.h>
#include <rapidjson/reader.h>

#include <algorithm>
#include <exception>

#include "engine/tiled/MapReader.h"

namespace eng::tiled {
namespace {

// Where an offset falls, for people who open the file in an editor.
std::string Location(std::string_view text, size_t offset) {
  offset = std::min(offset, text.size());
  const std::string_view before = text.substr(0, offset);
  const size_t line = 1 + static_cast<size_t>(std::count(before.begin(), before.end(), '\n'));
  const size_t lineStart = before.rfind('\n');
  const size_t column = 1 + (lineStart == std::string_view::npos ? offset : offset - lineStart - 1);
  return "offset " + std::to_string(offset) + " (line " + std::to_string(line) + ", column " + std::to_string(column) +
         ")";
}

bool Read(std::string_view text, std::string_view fileName, Map& out, ParseError& err) {
  const std::string file(fileName);
  if (text.size() > kMaxTextBytes) {
    err.message = file + ": the document has " + std::to_string(text.size()) + " bytes; at most " +
                  std::to_string(kMaxTextBytes) + " are allowed";
    return false;
  }
  // Some editors put a byte order mark in front of UTF-8 text; it is not part of the JSON.
  const size_t start = text.starts_with("\xEF\xBB\xBF") ? 3 : 0;
  const std::string_view json = text.substr(start);

  MapReader handler(fileName, out);
  // In place: strings and numbers are handed over as pointers into this copy, never copied again.
  // The reader's UTF-8 check takes up to three bytes after a lead byte without looking for the
  // end, so a text cut inside a character would read past it: the zero bytes stop it.
  std::string buffer;
  buffer.reserve(json.size() + 4);
  buffer.append(json).append(4, '\0');
  rapidjson::InsituStringStream stream(buffer.data());
  rapidjson::Reader reader;
  // Recursive, RapidJSON's faster parser: its depth is the reader's, which stops the parse past
  // kMaxDepth, so no text can nest it deeper. Numbers parsed: tile numbers need nothing more, and
  // the handler reads any other number's text behind the stream's cursor.
  constexpr unsigned kFlags = rapidjson::kParseInsituFlag | rapidjson::kParseValidateEncodingFlag;
  handler.WatchCursor(buffer.data(), &stream.src_);
  const rapidjson::ParseResult result = reader.Parse<kFlags>(stream, handler);
  if (!handler.Error().empty()) {
    err.message = handler.Error();
    if (handler.ErrorWantsOffset()) err.message += " at " + Location(text, start + result.Offset());
    return false;
  }
  if (result.IsError()) {
    err.message = file + ": malformed JSON at " + Location(text, start + result.Offset()) + ": " +
                  rapidjson::GetParseError_En(result.Code());
    return false;
  }
  // The reader takes a zero byte for the end of the text.
  if (stream.Tell() != json.size()) {
    err.message = file + ": malformed JSON at " + Location(text, start + stream.Tell()) + ": a zero byte";
    return false;
  }
  if (!handler.Complete()) {
    err.message = file + ": the document ends before the map is complete";
    return false;
  }
  return true;
}

}  // namespace

const std::string* Object::Property(std::string_view wanted) const {
  const tiled::Property* p = FindProperty(wanted);
  return p ? &p->value : nullptr;
}

const tiled::Property* Object::FindProperty(std::string_view wanted) const {
  for (const tiled::Property& p : properties)
    if (p.name == wanted) return &p;
  return nullptr;
}

bool Parse(std::string_view text, std::string_view fileName, Map& out, ParseError& err) {
  out = Map{};
  err = ParseError{};
  bool ok = false;
  try {
    ok = Read(text, fileName, out, err);
  } catch (const std::exception& e) {  // allocation failure is the only thing that can throw
    err.message = std::string(fileName) + ": " + e.what();
    ok = false;
  }
  if (!ok) out = Map{};
  return ok;
}

}  // namespace eng::tiled
