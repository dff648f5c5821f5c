// Materials in field tables: a template names a registered material or
// describes one in place; a bad one is logged with its field and skipped.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include "engine/engine.h"
#include "engine/fieldio.h"
#include "engine/render.h"
#include "engine/resources.h"
#include "support/world.h"

namespace racer {

// Turns JSON values into materials held by component fields and checks both the result and the
// error text. PaintedThing offers a single material, a list of them and a plain number to write
// to. Most tests go through the fixture's Write, which sets one field directly; the last one loads
// a template file, so the same errors are seen with the file and field path in front.
class PaintedThing : public Component {
  RACER_CLASS(PaintedThing, Component)
  MaterialPtr paint;
  std::vector<MaterialPtr> trims;
  int32_t coats = 0;
};
// These strings are the names that FindField looks up and that a template uses as keys.
RACER_REGISTER(PaintedThing, c.Field("paint", &PaintedThing::paint); c.Field("trims", &PaintedThing::trims);
               c.Field("coats", &PaintedThing::coats))

namespace {
using nlohmann::json;

class MaterialFieldTest : public World {
 protected:
  // Clears error first, so a message from an earlier write can't pass for this one. The field must
  // be registered above, because the result of FindField is dereferenced at once.
  bool Write(const char* field, const json& v) {
    error.clear();
    return WriteField(thing, *PaintedThing::StaticClass().FindField(field), v, RefResolver{nullptr, &engine().resources()},
                      error);
  }
  // The base set-up runs first, as the object is created in its engine.
  void SetUp() override {
    World::SetUp();
    thing = engine().CreateObject("Thing")->AddComponent<PaintedThing>();
  }
  PaintedThing* thing = nullptr;
  std::string error;
};

TEST_F(MaterialFieldTest, ANamedMaterialIsTheSharedOne) {
  MaterialPtr body = Material::Create("Racer/Standard", "materials/CarBody");
  Material::Register("materials/CarBody", body);
  ASSERT_TRUE(Write("paint", "materials/CarBody"));
  EXPECT_EQ(thing->paint, body);
  // Reading gives back the registered name and not a description of the material.
  EXPECT_EQ(ReadField(thing, *PaintedThing::StaticClass().FindField("paint")), "materials/CarBody");
  // A JSON null empties the field and counts as a successful write.
  ASSERT_TRUE(Write("paint", nullptr));
  EXPECT_FALSE(thing->paint);
}

TEST_F(MaterialFieldTest, AnInlineMaterialTakesItsShaderColourAndProperties) {
  // The kind of each property follows from its JSON value: 0.9 is read back as a float, the list
  // of four numbers as a colour.
  ASSERT_TRUE(Write("paint", {{"shader", "Racer/Standard"},
                              {"color", "#FF3D5A"},
                              {"renderQueue", 2100},
                              {"properties", {{"_ReflectionStrength", 0.9}, {"_ReflectionColor", {0.5, 0.5, 0.5, 1}}}}}))
      << error;
  ASSERT_TRUE(thing->paint);
  EXPECT_EQ(thing->paint->shader()->name, "Racer/Standard");
  EXPECT_EQ(thing->paint->color(), Color::Hex(0xFF3D5A));
  EXPECT_EQ(thing->paint->renderQueue(), 2100);
  EXPECT_FLOAT_EQ(thing->paint->GetFloat("_ReflectionStrength"), 0.9f);
  EXPECT_EQ(thing->paint->GetColor("_ReflectionColor"), Color(0.5f, 0.5f, 0.5f, 1));
  // The engine's particle and text shaders, before any system or text exists.
  ASSERT_TRUE(Write("paint", {{"shader", "Racer/Particles/Alpha"}})) << error;
  ASSERT_TRUE(Write("paint", {{"shader", "Racer/Text"}})) << error;
  // Without a shader: the standard one.
  ASSERT_TRUE(Write("trims", json::array({{{"color", {0, 1, 0, 1}}}, nullptr})));
  // The null item keeps its place as an empty pointer, so the list still has two entries.
  ASSERT_EQ(thing->trims.size(), 2u);
  EXPECT_EQ(thing->trims[0]->shader()->name, "Racer/Standard");
  EXPECT_FALSE(thing->trims[1]);
}

TEST_F(MaterialFieldTest, BadMaterialsSayWhatIsWrongAndLeaveTheFieldAsItWas) {
  struct Case {
    json value;
    const char* error;
  };
  // The messages are compared whole. A problem inside properties carries the path to its key, as
  // in properties._Glossiness.
  const Case cases[] = {
      {"materials/Nope", "no material \"materials/Nope\""},
      {{{"shader", "Racer/Chrome"}}, "no shader \"Racer/Chrome\""},
      {{{"shader", 5}}, "shader: expected a shader name"},
      {{{"color", "red"}}, "color: expected [r, g, b, a] or \"#rrggbb\""},
      {{{"colour", "#FFFFFF"}}, "unknown material key \"colour\" (shader, name, color, renderQueue, properties)"},
      {{{"properties", {{"_Glossiness", true}}}}, "properties._Glossiness: expected a number, a colour or a picture path"},
      {{{"properties", {{"_MainTex", "UI/Sprites/none_such"}}}}, "properties._MainTex: no picture \"UI/Sprites/none_such\""},
      {42, "expected a material name or {\"shader\": ..., \"color\": ...}"},
  };
  // The field starts out with a material, so a failed write that cleared or replaced it would show
  // in the loop.
  MaterialPtr kept = Material::Create("Racer/Unlit");
  thing->paint = kept;
  for (const Case& c : cases) {
    EXPECT_FALSE(Write("paint", c.value)) << c.value;
    EXPECT_EQ(error, c.error) << c.value;
    EXPECT_EQ(thing->paint, kept);
  }
  EXPECT_FALSE(Write("trims", json::array({"materials/Nope"})));
  // Errors in a list start with the item's index, counted from zero.
  EXPECT_EQ(error, "item 0: no material \"materials/Nope\"");
}

TEST_F(MaterialFieldTest, ATemplateLogsTheFileAndFieldAndBuildsTheRest) {
  // The process id keeps test runs going on at the same time out of each other's directory.
  const auto dir = std::filesystem::temp_directory_path() / ("racer_material_field_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir / "Test");
  // The unnamed stream closes at the end of this statement, so the file is complete before
  // Instantiate reads it.
  std::ofstream(dir / "Test" / "Lamp.json")
      << R"({"name": "Lamp", "components": [{"class": "PaintedThing", "paint": "materials/Missing", "coats": 3,
            "trims": [{"shader": "Racer/Unlit", "color": "#22D3FF"}]}]})";
  engine().resources().AddSearchRoot(dir.string());
  GameObject* lamp = engine().resources().Instantiate("Test/Lamp");
  // Removed ahead of the assertion, which would leave the test early and the directory behind.
  std::filesystem::remove_all(dir);
  ASSERT_TRUE(lamp);
  auto* p = lamp->GetComponent<PaintedThing>();
  EXPECT_TRUE(Logged("Test/Lamp.json: root.components[0].paint: no material \"materials/Missing\"", true));
  EXPECT_FALSE(p->paint);
  // coats comes after the bad paint entry in the template, so 3 shows that reading went on past
  // the error.
  EXPECT_EQ(p->coats, 3);
  ASSERT_EQ(p->trims.size(), 1u);
  EXPECT_EQ(p->trims[0]->shader()->name, "Racer/Unlit");
}

}  // namespace
}  // namespace racer
