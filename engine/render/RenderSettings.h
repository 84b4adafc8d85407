#pragma once
/// The look of the 3D scene: one directional light, a sky-to-ground ambient term, the sky
/// gradient and the fog that fades distant things into it.

#include "engine/core/Math.h"

namespace eng {

/// Lighting, sky and fog of a render system. Colours are display colours (no gamma handling).
struct RenderSettings {
  Vec3 vLightDirection{0.35f, -0.6f, 0.72f};        // the way the light travels (towards the wall)
  Color lightColor{1.0f, 0.95f, 0.86f};             // the light's colour times its strength
  Color ambientSky{0.46f, 0.5f, 0.58f};             // ambient on surfaces facing up
  Color ambientGround{0.28f, 0.26f, 0.26f};         // ambient on surfaces facing down
  Color skyTop = Color::Hex(0x3F78C8);              // the sky straight up
  Color skyHorizon = Color::Hex(0xC9DCEB);          // the sky at the horizon (and the fog)
  Color skyGround = Color::Hex(0x8F9C95);           // below the horizon
  bool bFog = true;                                 // = true
  float fFogDensity = 0.0045f;                      // = 0.0045  // exponential fog per world unit
  float fBlobShadowStrength = 0.45f;                // = 0.45    // darkness of a blob shadow at contact
  float fBlobShadowReach = 25.0f;                   // = 25      // distance along the light at which it fades out
};

}  // namespace eng
