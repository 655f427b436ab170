/*
 * Passes motion settings on to a Box2D body, which the scene's PhysicsWorld is told to enable or
 * disable along with the component. Setters keep their value in a member, unpark the body, then
 * write to it if there is one. Velocities differ: they go to the body, or to a pending member
 * while there is none.
 */
#include <box2d/b2_body.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"

namespace eng {
namespace {
bool Finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }
}  // namespace

Rigidbody2D::Rigidbody2D() : Component(kHookNone) {}

void Rigidbody2D::OnEnable() {
  m_world = &PhysicsWorld::Of(scene());
  WatchTransform();
  m_world->EnableBody(*this);
}

void Rigidbody2D::OnDisable() {
  if (m_world) m_world->DisableBody(*this);
}

void Rigidbody2D::OnDestroy() {
  if (m_world) m_world->DisableBody(*this);
}

void Rigidbody2D::OnTransformChanged() {
  // Changes made while m_writingBack is set do not mark the body dirty, and with neither a live
  // nor a parked body there is nothing to mark.
  if ((!m_body && !m_parked) || m_writingBack) return;
  m_world->MarkDirty(*this);
}

void Rigidbody2D::Unpark() {
  if (m_parked) m_world->Unpark(*this);
}

void Rigidbody2D::SetBodyType(BodyType type) {
  if (type == m_type) return;
  m_type = type;
  // Unparking comes before the m_body test, so the test sees the state it leaves behind.
  Unpark();
  if (m_body) m_world->ChangeBodyType(*this);
}

void Rigidbody2D::SetGravityScale(float scale) {
  if (!std::isfinite(scale)) {
    Log::Error("Rigidbody2D::SetGravityScale: the scale is not finite");
    return;
  }
  m_gravityScale = scale;
  Unpark();
  if (!m_body) return;
  m_body->SetGravityScale(scale);
  m_body->SetAwake(true);  // a sleeping body would not notice
}

Vec2 Rigidbody2D::Velocity() const {
  if (!m_body) return m_pendingVelocity;
  const b2Vec2 v = m_body->GetLinearVelocity();
  return {v.x, v.y};
}

void Rigidbody2D::SetVelocity(Vec2 v) {
  if (!Finite(v)) {
    Log::Error("Rigidbody2D::SetVelocity: the velocity is not finite");
    return;
  }
  Unpark();
  if (m_body)
    m_body->SetLinearVelocity({v.x, v.y});
  else
    m_pendingVelocity = v;
}

float Rigidbody2D::AngularVelocity() const {
  // Box2D turns in radians and this class in degrees, so a body at pi radians per second reads as
  // 180. The pending value is already in degrees.
  return m_body ? m_body->GetAngularVelocity() / kDegToRad : m_pendingAngularVelocity;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
  if (!std::isfinite(degreesPerSecond)) {
    Log::Error("Rigidbody2D::SetAngularVelocity: the velocity is not finite");
    return;
  }
  Unpark();
  if (m_body)
    m_body->SetAngularVelocity(degreesPerSecond * kDegToRad);
  else
    m_pendingAngularVelocity = degreesPerSecond;
}

void Rigidbody2D::SetFixedRotation(bool fixed) {
  m_fixedRotation = fixed;
  Unpark();
  if (m_body) m_body->SetFixedRotation(fixed);
}

void Rigidbody2D::AddTorque(float torque) {
  Unpark();
  // A torque is not stored: without a body, or when not finite, it is dropped. The true wakes a
  // sleeping body.
  if (m_body && std::isfinite(torque)) m_body->ApplyTorque(torque, true);
}

void Rigidbody2D::AddForce(Vec2 force) {
  Unpark();
  if (m_body && Finite(force)) m_body->ApplyForceToCenter({force.x, force.y}, true);
}

// Reading the mass does not unpark; a parked body answers with the mass kept for it.
float Rigidbody2D::Mass() const { return m_body ? m_body->GetMass() : m_parked ? m_parkedMass : 0.f; }

void Rigidbody2D::SetLinearDamping(float damping) {
  if (!std::isfinite(damping) || damping < 0) {
    Log::Error("Rigidbody2D::SetLinearDamping: damping must be finite and not negative");
    return;
  }
  m_linearDamping = damping;
  Unpark();
  if (m_body) m_body->SetLinearDamping(damping);
}

}  // namespace eng
