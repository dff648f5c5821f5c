/*
 * Keeps a process-wide table of classes by name and answers field and method lookups by walking
 * from a class up through its bases.
 */
#include "object.h"

#include <map>

namespace racer {
namespace {
// Created on first use, so classes can register during static initialisation in any order.
std::map<std::string, const ClassInfo*, std::less<>>& Registry() {
  static std::map<std::string, const ClassInfo*, std::less<>> r;
  return r;
}
}  // namespace

const ClassInfo& Object::StaticClass() {
  static const ClassInfo info = [] {
    ClassInfo i;
    i.name = "Object";
    return i;
  }();
  return info;
}

// The most derived class is searched first, so its field hides a base field of the same name.
const FieldInfo* ClassInfo::FindField(std::string_view n) const {
  for (const ClassInfo* c = this; c; c = c->base)
    for (auto& f : c->fields)
      if (f.name == n) return &f;
  return nullptr;
}

const MethodInfo* ClassInfo::FindMethod(std::string_view n) const {
  for (const ClassInfo* c = this; c; c = c->base)
    for (auto& m : c->methods)
      if (m.name == n) return &m;
  return nullptr;
}

std::vector<const FieldInfo*> ClassInfo::AllFields() const {
  std::vector<const ClassInfo*> chain;
  for (const ClassInfo* c = this; c; c = c->base) chain.insert(chain.begin(), c);
  std::vector<const FieldInfo*> out;
  for (auto* c : chain)
    for (auto& f : c->fields) out.push_back(&f);
  return out;
}

const ClassInfo* ClassInfo::Find(std::string_view name) {
  auto& r = Registry();
  auto it = r.find(name);
  return it == r.end() ? nullptr : it->second;
}

// Stores only the address, so `info` must outlive the registry's use. A repeated name replaces the
// earlier entry.
void ClassInfo::Register(const ClassInfo& info) { Registry()[info.name] = &info; }

std::vector<const ClassInfo*> ClassInfo::All() {
  std::vector<const ClassInfo*> out;
  for (auto& [n, c] : Registry()) out.push_back(c);
  return out;
}

}  // namespace racer
