/*
 * Simulates and draws a one-shot burst of particles that fly out from the object, shrink or grow,
 * and fade. Play fills the pool, Update steps it through Advance, and Draw reads the result. A
 * life of zero or less marks a dead slot throughout. Advance also keeps the live count and the
 * world bounds current.
 */
#include "engine/render/ParticleBurst.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/Texture.h"

namespace eng {
namespace {
constexpr int kMaxParticles = 1024;
}

void ParticleBurst::Play() {
  const int n = std::clamp(count, 0, kMaxParticles);
  // The pool only grows, so replaying a burst reuses its memory; slots beyond n are marked dead
  // below.
  if (static_cast<int>(m_particles.size()) < n) m_particles.resize(static_cast<size_t>(n));
  Random& random = scene().random();
  const Vec2 origin = transform().Position().xy();
  const float lo = std::min(speedMin, speedMax), hi = std::max(speedMin, speedMax);
  const float jitter = Clamp01(lifetimeJitter);
  m_alive = 0;
  for (size_t i = 0; i < m_particles.size(); ++i) {
    Particle& p = m_particles[i];
    if (static_cast<int>(i) >= n || lifetime <= 0) {
      p.life = 0;
      continue;
    }
    // spread is the full cone in degrees: direction 90 with spread 60 gives angles from 60 to 120.
    const float angle = (direction + random.Range(-0.5f, 0.5f) * spread) * kDegToRad;
    const float speed = random.Range(lo, hi);
    p.position = origin;
    p.velocity = {std::cos(angle) * speed, std::sin(angle) * speed};
    p.age = 0;
    p.life = lifetime * (1 + random.Range(-jitter, jitter));
    // A jitter of 1 can bring the life down to 0, which would mean dead.
    if (p.life <= 0) p.life = 1e-3f;
    ++m_alive;
  }
  // A zero step moves nothing but sets the bounds now, without waiting for the next Update.
  Advance(0);
}

void ParticleBurst::Stop() {
  for (Particle& p : m_particles) p.life = 0;
  m_alive = 0;
  Advance(0);
}

void ParticleBurst::OnDisable() {
  Stop();
  Renderer2D::OnDisable();
}

void ParticleBurst::Update() {
  if (m_alive > 0) Advance(scene().time().deltaTime);
}

void ParticleBurst::Advance(float dt) {
  m_alive = 0;
  Vec2 min{1e30f, 1e30f}, max{-1e30f, -1e30f};
  const float half = std::max(startSize, endSize) * 0.5f;
  for (Particle& p : m_particles) {
    if (p.life <= 0) continue;
    p.age += dt;
    if (p.age >= p.life) {
      p.life = 0;
      continue;
    }
    p.velocity.y += gravity * dt;
    p.position += p.velocity * dt;
    min = {std::min(min.x, p.position.x - half), std::min(min.y, p.position.y - half)};
    max = {std::max(max.x, p.position.x + half), std::max(max.y, p.position.y + half)};
    ++m_alive;
  }
  if (m_alive == 0) {
    // Min above max stands for empty bounds, replacing the 1e30 starting values.
    min = {1, 1};
    max = {0, 0};
  }
  if (min == m_min && max == m_max) return;
  m_min = min;
  m_max = max;
  BoundsChanged();
}

void ParticleBurst::WorldBounds(Vec2& min, Vec2& max) const {
  min = m_min;
  max = m_max;
}

void ParticleBurst::Draw(Graphics& g, const RenderView& view) const {
  const bool textured = sprite && sprite->texture;
  for (const Particle& p : m_particles) {
    if (p.life <= 0) continue;
    // Advance retires a particle once age reaches life, so t stays below 1.
    const float t = p.age / p.life;
    const float size = LerpUnclamped(startSize, endSize, t) * view.pixelsPerUnit;
    if (size <= 0) continue;
    Color c = color;
    c.a *= 1 - t;
    const Vec2 centre = view.ToScreen(p.position);
    if (textured) {
      // size is the width, and height follows the sprite's shape: a 32 by 16 sprite at size 40
      // draws 40 by 20.
      const float aspect = static_cast<float>(sprite->rect.h) / static_cast<float>(std::max(1, sprite->rect.w));
      const Vec2 box{size, size * aspect};
      g.DrawTexture(*sprite->texture, sprite->rect, centre - box * 0.5f, box, false, false, c);
    } else {
      g.FillRect(centre - Vec2{size, size} * 0.5f, {size, size}, c);
    }
  }
}

}  // namespace eng
