#pragma once
// A 1280x720 canvas whose elements are placed by window-pixel rects, with buttons that log their
// press, release and click.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIRect.h"

namespace eng::test {

class CanvasFixture : public testing::Test {
 protected:
  CanvasFixture() { canvas.SetWindowSize(1280, 720); }

  UIRect& Element(const std::string& name, GameObject* parent = nullptr) {
    GameObject& o = scene.CreateObject(name, &(parent ? *parent : root).transform());
    return o.AddComponent<UIRect>();
  }
  // An element at a window-pixel rect of the 1280x720 window (scale 1, y down).
  GameObject& At(const std::string& name, float x, float y, float w, float h, GameObject* parent = nullptr) {
    UIRect& r = Element(name, parent);
    r.SetAnchor({0, 1});
    r.pivot = {0, 1};
    r.anchoredPosition = {x, -y};
    r.sizeDelta = {w, h};
    return r.gameObject();
  }
  UIButton& Button(const std::string& name, float x, float y, float w, float h, GameObject* parent = nullptr) {
    auto& button = At(name, x, y, w, h, parent).AddComponent<UIButton>();
    button.onPress = [this, name] { log.push_back(name + ":press"); };
    button.onRelease = [this, name] { log.push_back(name + ":release"); };
    button.onClick = [this, name] { log.push_back(name + ":click"); };
    return button;
  }

  std::vector<std::string> log;  // outlives the scene
  Scene scene;
  GameObject& root = scene.CreateObject("Canvas");
  Canvas& canvas = root.AddComponent<Canvas>();
};

}  // namespace eng::test
