/*
 * Deactivates its object at start unless the stored flag is exactly "1"; a flag never stored reads
 * as "0".
 */
#include "game/ui/ActiveMode.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/prefs/Preferences.h"

namespace lumbro {

void ActiveMode::Start() {
  const std::string flag = eng::Preferences::Instance()->GetString("ActiveModernMap", "0");
  eng::Log::Info("ActiveModernMap " + flag);
  if (flag != "1") gameObject().SetActive(false);
}

}  // namespace lumbro
