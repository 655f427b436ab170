/*
 * Gives the level's template names compile-time constants, so that code asking the pool for an
 * object goes through an identifier the compiler checks. Nothing is registered here: each value
 * has to match the name in "Prefabs" letter for letter. A mistyped identifier stops the build,
 * while a mistyped value still compiles and shows only when the name is looked up, so a template's
 * registration and its value here change together. The constant Pipe shares its name with the
 * component class lumbro::Pipe, so code in lumbro keeps the Templates:: prefix to tell them apart.
 */
#pragma once
// The names the level's templates are registered under in "Prefabs": what the builders and the
// effect spawners take from the pool.
#include <string_view>

namespace lumbro::Templates {

// Tiles and ground.
inline constexpr std::string_view TilePrefab = "TilePrefab";
// As an inline constant it is one object shared by the source files that include this header. The
// view points at a string literal, which lives as long as the program, so a copy of the view can
// be kept.
inline constexpr std::string_view ColliderPrefab = "ColliderPrefab";
inline constexpr std::string_view TileBoxColliderPrefab = "TileBoxColliderPrefab";
inline constexpr std::string_view BlockPrefabs = "BlockPrefabs";

// Boxes, coins and pickups.
inline constexpr std::string_view CoinPrefabs = "CoinPrefabs";
inline constexpr std::string_view CoinBonus = "CoinBonus";
inline constexpr std::string_view CoinBox = "CoinBox";
inline constexpr std::string_view CoinBoxHidden = "CoinBoxHidden";
// A separate key from CoinBoxHidden above: the same words in another order make a different
// string, so the two can't stand in for each other.
inline constexpr std::string_view HiddenCoinBox = "HiddenCoinBox";
inline constexpr std::string_view StarBox = "StarBox";
inline constexpr std::string_view Star = "Star";
inline constexpr std::string_view MushroomBox = "MushroomBox";
inline constexpr std::string_view MushroomLiveHiddenBox = "MushroomLiveHiddenBox";
inline constexpr std::string_view MushroomLiveHiddenNormalBox = "MushroomLiveHiddenNormalBox";
inline constexpr std::string_view MushroomHiddenBox = "MushroomHiddenBox";
inline constexpr std::string_view Mushroom = "Mushroom";
inline constexpr std::string_view MushroomLive = "MushroomLive";
inline constexpr std::string_view FireItem = "FireItem";
inline constexpr std::string_view ScoreText = "ScoreText";

// Hazards, springs and markers.
inline constexpr std::string_view BarUpDown = "BarUpDown";
inline constexpr std::string_view Loxo = "Loxo";
inline constexpr std::string_view FireUpDown = "FireUpDown";
inline constexpr std::string_view FireRotate = "FireRotate";
inline constexpr std::string_view BayChong = "BayChong";
inline constexpr std::string_view Gun = "Gun";
inline constexpr std::string_view GunBullet = "GunBullet";
inline constexpr std::string_view GunBullet2 = "GunBullet2";
inline constexpr std::string_view LimitMonster = "LimitMonster";

// Monsters.
inline constexpr std::string_view Monster1 = "Monster1";
inline constexpr std::string_view Monster2 = "Monster2";
inline constexpr std::string_view Monster3 = "Monster3";
inline constexpr std::string_view Monster4 = "Monster4";
inline constexpr std::string_view Monster5 = "Monster5";
inline constexpr std::string_view Monster6 = "Monster6";
inline constexpr std::string_view Monster7 = "Monster7";
inline constexpr std::string_view Monster8 = "Monster8";
inline constexpr std::string_view SpawnFish = "SpawnFish";
inline constexpr std::string_view Boss1 = "Boss1";
inline constexpr std::string_view Boss2 = "Boss2";

// Pipes and tutorial signs.
inline constexpr std::string_view Pipe = "Pipe";
inline constexpr std::string_view HuongDan = "HuongDan";
inline constexpr std::string_view OtherMapPipe = "OtherMapPipe";

// Platforms and the saw of the other maps.
inline constexpr std::string_view PlatformHorizontal = "PlatformHorizontal";
inline constexpr std::string_view PlatformHorizontalBig = "PlatformHorizontalBig";
// The H before Vertical is part of the key; dropping it from the value here alone would ask for a
// different name.
inline constexpr std::string_view PlatformHVertical = "PlatformHVertical";
inline constexpr std::string_view PlatformZigzag = "PlatformZigzag";
inline constexpr std::string_view PlatformGravity = "PlatformGravity";
inline constexpr std::string_view Motor = "Motor";
inline constexpr std::string_view StandDestroyBlock = "StandDestroyBlock";

// Effects.
inline constexpr std::string_view HitGroundEffect = "HitGroundEffect";
inline constexpr std::string_view HitCoinEffect = "HitCoinEffect";
inline constexpr std::string_view HitMushroomEffect = "HitMushroomEffect";
inline constexpr std::string_view CoinEffectFollowPlayer = "CoinEffectFollowPlayer";
inline constexpr std::string_view BrickBreakEffect = "BrickBreakEffect";
inline constexpr std::string_view PlayerBulletKillMonsterEffect = "PlayerBulletKillMonsterEffect";

}  // namespace lumbro::Templates
