// Every template of the shell builds cleanly and binds every field the
// panel's code relies on.
#include <gtest/gtest.h>

#include "engine/log.h"
#include "engine/resources.h"
#include "support/world.h"

namespace racer {
namespace {

// Builds each shell template by itself and checks that it logs no error and that the fields listed
// for it are bound. Each case pairs a template path with Class.field names; the test clears the
// log, so earlier lines cannot count against the template, then instantiates it and looks up each
// name. A case with no names checks the build alone.
struct TemplateCase {
  const char* path;
  std::vector<const char*> refs;  // fields that must be bound (Class.field)
};

class ShellTemplates : public World, public ::testing::WithParamInterface<TemplateCase> {};

TEST_P(ShellTemplates, BuildsWithoutErrorsAndBindsItsFields) {
  const TemplateCase& c = GetParam();
  ClearLog();
  GameObject* go = engine().resources().Instantiate(c.path);
  ASSERT_NE(go, nullptr);
  // Lets the new components run for a frame, so that errors from their first steps reach the log
  // as well.
  RunFrames(1);
  EXPECT_FALSE(Logged(c.path, true)) << "an error line names the template";
  EXPECT_FALSE(Logged(".json", true));
  for (const char* ref : c.refs) {
    // An unbound field does not stop the loop, so one run reports them all.
    auto node = Query(ref);
    EXPECT_TRUE(node.is_object() && node.contains("name")) << ref << " is not bound";
  }
}

// Only listed fields are checked: a field that a panel's code comes to rely on has to be added
// here.
INSTANTIATE_TEST_SUITE_P(
    All, ShellTemplates,
    ::testing::Values(
        TemplateCase{"UI/Canvas", {}},
        TemplateCase{"UI/StartPanel", {"StartPanel.slider", "StartPanel.bgImg", "StartPanel.formTransForm"}},
        TemplateCase{"UI/LoadPanel", {"LoadPanel.slider", "LoadPanel.bgImg", "LoadPanel.formTransForm"}},
        TemplateCase{"UI/SettingPanel",
                     {"SettingPanel.closeBtn", "SettingPanel.musicOpenBtn", "SettingPanel.musicCloseBtn",
                      "SettingPanel.soundOpenBtn", "SettingPanel.soundCloseBtn", "SettingPanel.logoutBtn",
                      "SettingPanel.exitBtn", "SettingPanel.email"}},
        TemplateCase{"UI/ExitPanel", {"ExitPanel.noBtn", "ExitPanel.yesBtn"}},
        TemplateCase{"UI/LogoutPanel", {"LogoutPanel.noBtn", "LogoutPanel.yesBtn"}},
        TemplateCase{"UI/MsgPanel", {"MsgPanel.message", "MsgPanel.okBtm"}},
        TemplateCase{"UI/TipsPanel", {"TipsPanel.image", "TipsPanel.countText", "TipsPanel.getBtn"}},
        TemplateCase{"UI/SidebarPanel", {"SidebarPanel.okBtm", "SidebarPanel.closeBtn"}},
        TemplateCase{"Scenes/LoadFromFile", {"LoadFromFileExample.LodingImage"}}),
    [](const auto& info) {
      // Test names may not contain a slash, so "UI/StartPanel" becomes "StartPanel". The part
      // after the first slash must stay unique across the cases.
      std::string n = info.param.path;
      return n.substr(n.find('/') + 1);
    });

}  // namespace
}  // namespace racer
