/*
 * Keeps the object templates that pools build from and finds them by name. Register checks a
 * template before storing it, using Find to spot a taken name. One list owns the entries in
 * registration order and a hash map points into it, so both must gain each entry together.
 */
#include "engine/pool/TemplateRegistry.h"

#include "engine/core/Log.h"

namespace eng {

TemplateRegistry& TemplateRegistry::Default() {
  static TemplateRegistry registry;
  return registry;
}

bool TemplateRegistry::Register(std::string_view folder, std::string_view name, Builder build) {
  if (name.empty()) {
    Log::Error("TemplateRegistry: a template in folder '" + std::string(folder) + "' has an empty name");
    return false;
  }
  if (name.find('/') != std::string_view::npos) {
    Log::Error("TemplateRegistry: template name '" + std::string(name) +
               "' must not contain '/' (put it in the folder)");
    return false;
  }
  if (!build) {
    Log::Error("TemplateRegistry: template '" + std::string(name) + "' has no builder");
    return false;
  }
  if (const Entry* taken = Find(name)) {
    Log::Error("TemplateRegistry: template '" + std::string(name) + "' is already registered in folder '" +
               taken->folder + "'");
    return false;
  }
  auto entry = std::make_unique<Entry>(Entry{std::string(folder), std::string(name), std::move(build)});
  // The entry lives on the heap, so this pointer stays valid when its owner moves into the list.
  m_byName.emplace(entry->name, entry.get());
  m_entries.push_back(std::move(entry));
  return true;
}

std::vector<std::string> TemplateRegistry::Names(std::string_view folder) const {
  std::vector<std::string> names;
  for (const auto& e : m_entries)
    if (e->folder == folder) names.push_back(e->name);
  return names;
}

const TemplateRegistry::Entry* TemplateRegistry::Find(std::string_view name) const {
  if (auto it = m_byName.find(name); it != m_byName.end()) return it->second;
  const size_t slash = name.rfind('/');
  if (slash == std::string_view::npos) return nullptr;
  // "Prefabs/Enemies/Bat" splits at its last slash into folder "Prefabs/Enemies" and name "Bat"; a
  // "Bat" registered under another folder gives null.
  auto it = m_byName.find(name.substr(slash + 1));
  return it != m_byName.end() && it->second->folder == name.substr(0, slash) ? it->second : nullptr;
}

}  // namespace eng
