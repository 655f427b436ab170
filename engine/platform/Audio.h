#pragma once
// The audio layer in one include: device, clips, players, music and the per-scene system.
#include "engine/platform/AudioClip.h"
#include "engine/platform/AudioDevice.h"
#include "engine/platform/AudioPlayer.h"
#include "engine/platform/AudioSystem.h"
#include "engine/platform/Music.h"
