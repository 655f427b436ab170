#include "game/misc/AutoRemove.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/pool/ObjectPool.h"

namespace lumbro {

void AutoRemove::OnEnable() {
  // Deactivation already drops a pending call; a component disabled and enabled again on a live
  // object would keep it, so the fresh activation always starts a fresh countdown.
  CancelInvoke("RemoveObject");
  Invoke("RemoveObject", DelayTime, [this] { RemoveObject(); });
}

void AutoRemove::RemoveObject() {
  CancelInvoke("RemoveObject");
  eng::GameObject& object = gameObject();
  if (object.Destroyed()) return;
  if (eng::ObjectPool* pool = object.OriginPool())
    pool->Recycle(object);
  else
    scene().Destroy(object);
}

}  // namespace lumbro
