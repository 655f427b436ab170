#pragma once
// What draws in world space: everything a game object can carry to be seen. Drawing order:
// sorting layer, then sorting order, then depth (larger world z is further away and drawn
// first). Only renderers whose bounds meet the camera's view are drawn (see RenderSystem).
#include "engine/render/Renderer2D.h"
#include "engine/render/ScrollingQuad.h"
#include "engine/render/SpriteAnimation.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/render/Texture.h"
