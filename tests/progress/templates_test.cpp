// Every screen of this folder builds from its template without an error and
// binds every reference its code reads: the panel's own fields and those of
// the components they name (the running light, the rain, the shop items).
#include <set>

#include "engine/log.h"
#include "progress_world.h"

namespace racer {
namespace {

struct TemplateCase {
  const char* panel;
  std::set<std::string> unbound;  // Class.field left empty on purpose
};

class ProgressTemplates : public ProgressWorld, public ::testing::WithParamInterface<TemplateCase> {
 protected:
  // Ref and list fields declared below BasePanel that hold nothing.
  void CollectUnbound(Object* o, std::set<const Object*>& seen, std::vector<std::string>& out) {
    if (!o || !seen.insert(o).second) return;
    const ClassInfo& cls = o->GetClass();
    for (const ClassInfo* c = &cls; c && c != &BasePanel::StaticClass() && c != &Component::StaticClass(); c = c->base)
      for (const FieldInfo& f : c->fields) {
        std::string name = cls.name + "." + f.name;
        void* at = f.address(o);
        if (f.kind == FieldKind::Ref) {
          Object* target = f.refOps->get(at);
          if (!target) out.push_back(name);
          else Follow(target, seen, out);
        } else if (f.kind == FieldKind::RefList) {
          size_t n = f.refOps->size(at);
          if (n == 0) out.push_back(name + " (empty)");
          for (size_t i = 0; i < n; ++i) {
            Object* target = f.refOps->getAt(at, i);
            if (!target) out.push_back(name + "[" + std::to_string(i) + "]");
            else Follow(target, seen, out);
          }
        }
      }
  }
  // Components of this game's own classes are checked in turn.
  void Follow(Object* target, std::set<const Object*>& seen, std::vector<std::string>& out) {
    auto* c = dynamic_cast<Component*>(target);
    if (!c || dynamic_cast<BasePanel*>(c)) return;
    static const std::set<std::string> engineKinds = {"Button", "Text", "Image", "RectTransform", "Transform",
                                                      "Slider", "CanvasGroup", "GameObject"};
    if (engineKinds.count(c->GetClass().name)) return;
    CollectUnbound(c, seen, out);
  }
};

TEST_P(ProgressTemplates, BuildsCleanlyAndBindsWhatItsCodeReads) {
  const TemplateCase& c = GetParam();
  ClearLog();
  BasePanel* panel = ui().ShowPanel(*ClassInfo::Find(c.panel));
  ASSERT_NE(panel, nullptr);
  RunFrames(1);
  EXPECT_FALSE(Logged(".json", true)) << "an error line names a template";
  EXPECT_TRUE(panel->formTransForm) << "the panels' fade needs its frame";
  std::set<const Object*> seen;
  std::vector<std::string> unbound;
  CollectUnbound(panel, seen, unbound);
  for (const std::string& u : unbound)
    EXPECT_TRUE(c.unbound.count(u)) << u << " is not bound in UI/" << c.panel;
}

INSTANTIATE_TEST_SUITE_P(
    Panels, ProgressTemplates,
    ::testing::Values(
        TemplateCase{"MainPanel", {}}, TemplateCase{"GetCoinsPanel", {}}, TemplateCase{"BrawnPanel", {}},
        TemplateCase{"UnlockPanel", {}}, TemplateCase{"SignPanel", {}},
        // The chosen box is set by a draw.
        TemplateCase{"DrawPanel", {"goLuckyDraw.chooseBox"}}, TemplateCase{"GirdPanel", {}},
        TemplateCase{"TurnPanel", {}}, TemplateCase{"FDPanel", {}},
        // The rain starts with no bag on screen.
        TemplateCase{"FDYPanel", {"RainAnime.buttons (empty)"}},
        TemplateCase{"SkinShopPanel", {}}, TemplateCase{"ShopPanel", {}}, TemplateCase{"UnlockSkinShopPanel", {}},
        TemplateCase{"GunShopPanel", {}}, TemplateCase{"StorePanel", {}}),
    [](const auto& info) { return std::string(info.param.panel); });

}  // namespace
}  // namespace racer
