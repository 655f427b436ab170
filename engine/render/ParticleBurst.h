#pragma once
// A small burst of particles (brick pieces, sparks): Play() throws count particles from the
// object's position with a spread of speeds and directions; they fall with gravity, shrink and
// fade over their lifetime, in world space. Randomness comes from the scene's seeded random, so
// a replay throws the same pieces. The particle array is sized by the first Play (and grows only
// if count does); frames after that allocate nothing. Deactivating the object clears the burst.
#include <vector>

#include "engine/render/Renderer2D.h"

namespace eng {

struct Sprite;

class ParticleBurst final : public Renderer2D {
 public:
  ParticleBurst() : Renderer2D(kHookUpdate) {}
  int count = 12;                            // particles per Play (at most 1024)
  float lifetime = 0.6f;                     // seconds
  float lifetimeJitter = 0.25f;              // each particle lives lifetime × (1 ± this)
  float speedMin = 2, speedMax = 4;          // world units per second
  float direction = 90;                      // degrees, 0 = +x, 90 = up
  float spread = 360;                        // full width of the cone of directions, degrees
  float gravity = -12;                       // world units per second², along y
  float startSize = 0.12f, endSize = 0.04f;  // world units
  /// Drawn for each particle, tinted by color; null draws squares of color.
  const Sprite* sprite = nullptr;

  /// Throws a new burst (particles still flying from the last one are replaced).
  void Play();
  void Stop();
  bool IsPlaying() const { return m_alive > 0; }
  int AliveCount() const { return m_alive; }

  void Update() override;
  void OnDisable() override;
  void WorldBounds(Vec2& min, Vec2& max) const override;
  void Draw(Graphics& g, const RenderView& view) const override;

 private:
  struct Particle {
    Vec2 position, velocity;
    float age = 0, life = 0;  // life 0: dead
  };
  void Advance(float dt);
  std::vector<Particle> m_particles;
  int m_alive = 0;
  Vec2 m_min{1, 1}, m_max{0, 0};
};

}  // namespace eng
