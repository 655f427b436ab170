#pragma once
// What every settings file of the assets does alike: read once from the asset store by the
// kind's AssetName and checked by its Parse, with the fault named in `why`.
#include <rapidjson/document.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/assets/AssetStore.h"

namespace lumbro {

/// Settings of kind T from the store's T::AssetName; nullopt with the fault in why.
template <class T>
std::optional<T> LoadSettingsAsset(const eng::AssetStore& store, std::string& why) {
  const std::optional<std::string> text = store.LoadText(T::AssetName);
  if (!text) {
    why = "no settings asset " + std::string(T::AssetName) + " under " + store.Root();
    return std::nullopt;
  }
  std::optional<T> settings = T::Parse(*text, why);
  if (!settings) why = std::string(T::AssetName) + ": " + why;
  return settings;
}

/// The settings in `current`, read from the running game's asset store the first time.
template <class T>
const T* CurrentSettings(std::optional<T>& current, std::string& why) {
  if (current) return &*current;
  const eng::AssetStore* store = eng::AssetStore::Instance();
  if (!store) {
    why = "no asset store to read " + std::string(T::AssetName) + " from";
    return nullptr;
  }
  current = T::Load(*store, why);
  return current ? &*current : nullptr;
}

/// Parses `json` into `doc` as one JSON object; false with the fault in why.
bool ParseSettingsObject(std::string_view json, rapidjson::Document& doc, std::string& why);

/// Copies each named string member of `doc` into its target; false with the first missing or
/// non-string member named in why.
bool ReadSettingsTexts(const rapidjson::Document& doc, const std::vector<std::pair<const char*, std::string*>>& fields,
                       std::string& why);

}  // namespace lumbro
