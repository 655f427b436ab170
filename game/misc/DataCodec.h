#pragma once
// How ReadWriteFile turns a value into text and back. Every value names its type ("i32",
// "string", "list<map<f64>>"), so a file written for one type is never read as another.
//   integers, floats  decimal text and a line break (floats in the shortest form that reads back exactly)
//   bool              "true" or "false" and a line break
//   string            "<byte count>:<bytes>" and a line break: any bytes, line breaks included
//   vector<T>         "<count>" and a line break, then each element
//   map<string, T>    "<count>" and a line break, then each key (as a string) and its value
// A type of the game's own can be stored by giving it a DataCodec of the same shape.
#include <charconv>
#include <concepts>
#include <map>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace lumbro {

template <class T>
struct DataCodec;  // no codec for the type: the compiler says which type

namespace datacodec {

/// The text up to the next line break, which is consumed. False if there is none.
inline bool ReadLine(std::string_view& in, std::string_view& line) {
  const size_t end = in.find('\n');
  if (end == std::string_view::npos) return false;
  line = in.substr(0, end);
  in.remove_prefix(end + 1);
  return true;
}

template <class N>
void WriteNumber(std::string& out, N value) {
  char buffer[64];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, ec == std::errc() ? end : buffer);
  out += '\n';
}

template <class N>
bool ReadNumber(std::string_view& in, N& value) {
  std::string_view line;
  if (!ReadLine(in, line) || line.empty()) return false;
  const auto [end, ec] = std::from_chars(line.data(), line.data() + line.size(), value);
  return ec == std::errc() && end == line.data() + line.size();
}

inline bool ReadCount(std::string_view& in, size_t& count) { return ReadNumber(in, count); }

}  // namespace datacodec

template <class T>
requires std::integral<T> &&(!std::same_as<T, bool>)struct DataCodec<T> {
  static std::string Name() { return (std::signed_integral<T> ? "i" : "u") + std::to_string(sizeof(T) * 8); }
  static void Write(std::string& out, const T& value) { datacodec::WriteNumber(out, value); }
  static bool Read(std::string_view& in, T& value) { return datacodec::ReadNumber(in, value); }
};

template <std::floating_point T>
struct DataCodec<T> {
  static std::string Name() { return "f" + std::to_string(sizeof(T) * 8); }
  static void Write(std::string& out, const T& value) { datacodec::WriteNumber(out, value); }
  static bool Read(std::string_view& in, T& value) { return datacodec::ReadNumber(in, value); }
};

template <>
struct DataCodec<bool> {
  static std::string Name() { return "bool"; }
  static void Write(std::string& out, const bool& value) { out += value ? "true\n" : "false\n"; }
  static bool Read(std::string_view& in, bool& value) {
    std::string_view line;
    if (!datacodec::ReadLine(in, line)) return false;
    if (line != "true" && line != "false") return false;
    value = line == "true";
    return true;
  }
};

template <>
struct DataCodec<std::string> {
  static std::string Name() { return "string"; }
  static void Write(std::string& out, const std::string& value) {
    out += std::to_string(value.size());
    out += ':';
    out += value;
    out += '\n';
  }
  static bool Read(std::string_view& in, std::string& value) {
    const size_t colon = in.find(':');
    if (colon == std::string_view::npos || colon == 0 || colon > 20) return false;
    size_t size = 0;
    const auto [end, ec] = std::from_chars(in.data(), in.data() + colon, size);
    if (ec != std::errc() || end != in.data() + colon) return false;
    in.remove_prefix(colon + 1);
    if (size >= in.size() || in[size] != '\n') return false;  // no size + 1: it may wrap
    value.assign(in.data(), size);
    in.remove_prefix(size + 1);
    return true;
  }
};

template <class T>
struct DataCodec<std::vector<T>> {
  static std::string Name() { return "list<" + DataCodec<T>::Name() + ">"; }
  static void Write(std::string& out, const std::vector<T>& value) {
    datacodec::WriteNumber(out, value.size());
    for (const T& element : value) DataCodec<T>::Write(out, element);
  }
  static bool Read(std::string_view& in, std::vector<T>& value) {
    size_t count = 0;
    if (!datacodec::ReadCount(in, count)) return false;
    value.clear();
    // No reserve: a count from the file is not trusted with memory; the input runs out first.
    for (size_t i = 0; i < count; ++i) {
      T element{};
      if (!DataCodec<T>::Read(in, element)) return false;
      value.push_back(std::move(element));
    }
    return true;
  }
};

template <class T>
struct DataCodec<std::map<std::string, T>> {
  static std::string Name() { return "map<" + DataCodec<T>::Name() + ">"; }
  static void Write(std::string& out, const std::map<std::string, T>& value) {
    datacodec::WriteNumber(out, value.size());
    for (const auto& [key, element] : value) {
      DataCodec<std::string>::Write(out, key);
      DataCodec<T>::Write(out, element);
    }
  }
  static bool Read(std::string_view& in, std::map<std::string, T>& value) {
    size_t count = 0;
    if (!datacodec::ReadCount(in, count)) return false;
    value.clear();
    for (size_t i = 0; i < count; ++i) {
      std::string key;
      T element{};
      if (!DataCodec<std::string>::Read(in, key) || !DataCodec<T>::Read(in, element)) return false;
      if (!value.emplace(std::move(key), std::move(element)).second) return false;  // a key twice
    }
    return true;
  }
};

}  // namespace lumbro
