#include "game/services/OpenOtherApp.h"

#include <optional>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/UrlOpener.h"
#include "game/services/HostActivity.h"
#include "game/services/ServiceSettings.h"

namespace lumbro {

void OpenOtherApp::Open() {
  std::string why;
  const ServiceSettings* settings = ServiceSettings::Current(why);
  if (!settings) {
    eng::Log::Error("cannot promote the other app: " + why);
    return;
  }
  const std::string& package = settings->OtherAppPackageId;
  if (HostActivity* host = HostActivity::Instance()) {
    // The intent holds the platform's objects; they go when it does, at the end of this block.
    if (const std::optional<LaunchIntent> intent = host->GetLaunchIntentForPackage(package)) {
      if (host->StartActivity(*intent)) return;
      eng::Log::Warning("could not start " + package + ": opening its store page instead");
    }
  }
  eng::OpenUrl(settings->StorePageOf(package));
}

}  // namespace lumbro
