// Reading and writing fields through the field tables, as JSON values.
// Templates, scene data and the automation interface all go through here.
#pragma once
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "gameobject.h"

namespace racer {

class Resources;

// How a field that names another object finds it (a path in a template).
struct RefResolver {
  std::function<GameObject*(const std::string& path)> find;
  Resources* resources = nullptr;  // for pictures and sounds
};

nlohmann::json ReadField(Object* o, const FieldInfo& f);
// False with `error` set when the value does not fit the field.
bool WriteField(Object* o, const FieldInfo& f, const nlohmann::json& v, const RefResolver& r, std::string& error);
// Every field of the object's class with its value.
nlohmann::json DumpFields(Object* o);
// The object a reference of class `target` would take from `go`: the object
// itself for GameObject, else its component of that class (null if none).
Object* RefTargetFor(GameObject* go, const ClassInfo& target);

}  // namespace racer
