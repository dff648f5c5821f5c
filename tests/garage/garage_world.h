// The world of the garage tests: the shell's process objects, and small
// cars made by hand (a vehicle root, an intermediate object and the model
// with its rig, materials, part groups and plate), so that each test shows
// exactly the parts it is about.
#pragma once
#include <string>
#include <vector>

#include "../progress/progress_world.h"
#include "engine/render.h"
#include "engine/text/text_mesh.h"
#include "garage/car_shaders.h"
#include "garage/car_store.h"
#include "garage/config_manager.h"
#include "garage/init_car.h"
#include "garage/menu_scene.h"
#include "engine/audio.h"

namespace racer {

// A vehicle controller as the drive has one: only the torque matters here.
class FakeVehicle : public Component {
  RACER_CLASS(FakeVehicle, Component)
  float torque = 400;
};

struct TestCar {
  GameObject* root = nullptr;  // the vehicle root
  InitCar* rig = nullptr;
  std::vector<GameObject*> group[8];  // group[g]: parts of group g (4: the first wheel)
  std::vector<GameObject*> wheels[4];  // group 4, per wheel
};

class GarageWorld : public ProgressWorld {
 protected:
  // parts: how many parts each group holds; the first of each is fitted.
  TestCar MakeCar(int id, const std::string& name, int price = 0, int parts = 3) {
    TestCar car;
    car.root = engine().CreateObject("Car" + std::to_string(id));
    GameObject* mid = engine().CreateObject("Visual", false, car.root->transform());
    GameObject* model = engine().CreateObject("Model", false, mid->transform());
    InitCar* rig = model->AddComponent<InitCar>();
    car.rig = rig;
    rig->id = id;
    rig->name = name;
    rig->price = price;
    RegisterCarShaders(engine());
    rig->BodyMaterial = Material::Create("Racer/CarPaint", name + " body");
    rig->WheelsMaterial = Material::Create("Racer/CarPaint", name + " rims");
    rig->GlassMaterial = Material::Create("Racer/Glass", name + " glass");
    rig->NeonMaterial = Material::Create("Racer/Neon", name + " neon");
    std::vector<Ref<GameObject>>* lists[7] = {&rig->partsType1, &rig->partsType2, &rig->partsType3, nullptr,
                                              &rig->partsType5, &rig->partsType6, &rig->partsType7};
    auto part = [&](const std::string& n, int i) {
      GameObject* g = engine().CreateObject(n, false, model->transform());
      g->SetActive(i == 0);
      return g;
    };
    for (int g = 1; g <= 7; ++g) {
      if (g == 4) continue;
      for (int i = 0; i < parts; ++i) {
        GameObject* p = part("P" + std::to_string(g) + "_" + std::to_string(i), i);
        lists[g - 1]->push_back(p);
        car.group[g].push_back(p);
      }
    }
    std::vector<Ref<GameObject>>* wheelLists[4] = {&rig->partsType4_1, &rig->partsType4_2, &rig->partsType4_3,
                                                   &rig->partsType4_4};
    for (int w = 0; w < 4; ++w)
      for (int i = 0; i < parts; ++i) {
        GameObject* p = part("W" + std::to_string(w) + "_" + std::to_string(i), i);
        wheelLists[w]->push_back(p);
        car.wheels[w].push_back(p);
        if (w == 0) car.group[4].push_back(p);
      }
    GameObject* plate = engine().CreateObject("Plate", false, model->transform());
    rig->plateText = plate->AddComponent<TextMesh>();
    return car;
  }

  // Cars with ids 0..n-1 at their positions, as the scenes hold them.
  std::vector<TestCar> MakeCars(int n, int parts = 3) {
    std::vector<TestCar> cars;
    for (int i = 0; i < n; ++i) cars.push_back(MakeCar(i, "Car " + std::to_string(i), i * 1000, parts));
    return cars;
  }
  static CarList ListOf(const std::vector<TestCar>& cars) {
    CarList list;
    for (auto& c : cars) list.push_back(c.root);
    return list;
  }

  // Which of a group's parts are active, as "100", "010", "000".
  static std::string Fitted(const std::vector<GameObject*>& parts) {
    std::string s;
    for (GameObject* g : parts) s += g && g->activeSelf() ? '1' : '0';
    return s;
  }

  // The main menu's catalogue over `n` hand-made cars, started.
  MenuScene* MakeCatalogue(int n, int parts = 3) {
    garageCars = MakeCars(n, parts);
    for (size_t i = 1; i < garageCars.size(); ++i) garageCars[i].root->SetActive(false);
    auto* menu = engine().CreateObject("MenuScene")->AddComponent<MenuScene>();
    menu->Cars = ListOf(garageCars);
    RunFrames(1);
    return menu;
  }
  std::vector<TestCar> garageCars;

  // One-shot sounds of this clip playing now.
  int SoundsOf(const std::string& clip) {
    int n = 0;
    for (GameObject* g : engine().FindGameObjectsWithTag("TempSounds"))
      if (auto* a = g->GetComponent<AudioSource>(); a && a->clip && a->clip->name == clip) ++n;
    return n;
  }
  float SavedFloat(const std::string& key) {
    auto v = Saved(key);
    return v && std::holds_alternative<float>(*v) ? std::get<float>(*v) : -999.0f;
  }
};

}  // namespace racer
