#include "game/misc/RunOnBackground.h"

#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace lumbro {

eng::Co RunOnBackground::WaitForRealTime(float time, std::function<void()> callBack) {
  float counter = 0;
  while (true) {
    // The sequence is resumed by its scene's tick, which makes that scene current.
    const eng::Scene* scene = eng::Scene::Current();
    counter += scene ? scene->time().fixedDeltaTime : eng::Time{}.fixedDeltaTime;
    co_await eng::NextFrame();
    if (counter >= time) break;
  }
  if (callBack) callBack();
}

}  // namespace lumbro
