#pragma once
// Object templates by name, grouped in folders ("Prefabs", "Prefabs/Enemies"). A template is a
// builder that makes a fresh object tree in a scene and returns its root, inactive: the pool
// activates it once it has its place, so its OnEnable sees where it is. (A builder that returns
// an active root still works: the pool deactivates it before use, after its first OnEnable.)
//
// Names are unique across folders, so a map can name a template without knowing its folder;
// Find also takes "folder/name".
//
// The game registers its templates in the process-wide Default() registry at start-up; tests
// make their own registry and give it to their ObjectPool.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace eng {

class GameObject;
class Scene;

class TemplateRegistry final {
 public:
  using Builder = std::function<GameObject&(Scene&)>;
  struct Entry {
    std::string folder;
    std::string name;
    Builder build;
  };

  TemplateRegistry() = default;
  TemplateRegistry(const TemplateRegistry&) = delete;
  TemplateRegistry& operator=(const TemplateRegistry&) = delete;

  static TemplateRegistry& Default();

  /// False, with an error logged, for an empty name, a missing builder or a name already taken.
  bool Register(std::string_view folder, std::string_view name, Builder build);
  /// Template names of one folder, in the order they were registered.
  std::vector<std::string> Names(std::string_view folder) const;
  /// By "name" or "folder/name"; null if there is none.
  const Entry* Find(std::string_view name) const;
  size_t Count() const { return m_entries.size(); }

 private:
  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::vector<std::unique_ptr<Entry>> m_entries;  // stable addresses: pools keep Entry pointers
  std::unordered_map<std::string, const Entry*, NameHash, std::equal_to<>> m_byName;
};

}  // namespace eng
