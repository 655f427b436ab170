#pragma once
// The identifiers the game shows to the services around it. They are data, not code: the game
// reads them from the asset "Settings/services" (assets/Settings/services.json):
//   {"rewardedVideoGameId": "...",   the game at the rewarded-video network (RewardedVideoAds)
//    "rewardedVideoTestMode": true,  ask that network for test adverts
//    "adAccountGameId": "1234567",   the ad account's seven-digit game number (NewBase::Base)
//    "storeAppPage": "https://.../details?id=",  the store's app page, a package id follows
//    "gamePackageId": "...",         this game in the store (the rating popup's fifth star)
//    "otherAppPackageId": "..."}     the other app "MORE GAMES" promotes
// Package ids are dotted names ("com.example.app"); the store page is an http(s) link whose
// query ends in an empty "id=", so a package id appended to it is the whole value.
#include <optional>
#include <string>
#include <string_view>

namespace eng {
class AssetStore;
}

namespace lumbro {

class ServiceSettings final {
 public:
  static constexpr std::string_view AssetName = "Settings/services";

  std::string RewardedVideoGameId;
  bool RewardedVideoTestMode = true;
  std::string AdAccountGameId;
  std::string StoreAppPage;
  std::string GamePackageId;
  std::string OtherAppPackageId;

  /// The store's page of a package.
  std::string StorePageOf(std::string_view packageId) const { return StoreAppPage + std::string(packageId); }

  /// Settings from JSON text; nullopt with the fault in why.
  static std::optional<ServiceSettings> Parse(std::string_view json, std::string& why);
  /// Settings from the store's AssetName; nullopt with the fault in why.
  static std::optional<ServiceSettings> Load(const eng::AssetStore& store, std::string& why);
  /// Checks settings made in code the same way Parse checks a file. Empty: all is well.
  std::string Problem() const;

  /// The settings in use: those given to SetCurrent, else read once from the running game's asset
  /// store. Null, with the fault in why, when there are none or they are broken.
  static const ServiceSettings* Current(std::string& why);
  /// Replaces the settings in use (nullopt: read them from the asset store again on next use).
  static void SetCurrent(std::optional<ServiceSettings> settings);
};

/// A dotted package name: two or more parts of letters, digits and '_', each starting with a letter.
bool IsPackageId(std::string_view id);

}  // namespace lumbro
