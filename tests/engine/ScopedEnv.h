/*
 * Copies the variable's current value, then sets or unsets it; the destructor writes the copy
 * back, or unsets a name that had none before. Objects on the same name must therefore end in
 * reverse order of creation.
 */
#pragma once
// Sets an environment variable for a scope (null: unsets it), restoring it afterwards.
#include <cstdlib>
#include <optional>
#include <string>

namespace eng::test {

class ScopedEnv final {
 public:
  ScopedEnv(const char* name, std::optional<std::string> value) : m_name(name) {
    if (const char* old = std::getenv(name)) m_old = old;
    if (value)
      setenv(name, value->c_str(), 1);
    else
      unsetenv(name);
  }
  ScopedEnv(const char* name, const char* value)
      : ScopedEnv(name, value ? std::optional<std::string>(value) : std::nullopt) {}
  ~ScopedEnv() {
    if (m_old)
      setenv(m_name, m_old->c_str(), 1);
    else
      unsetenv(m_name);
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  // Kept as a pointer, so the name must outlive this object, as a literal does.
  const char* m_name;
  std::optional<std::string> m_old;
};

}  // namespace eng::test
