/*
 * Draws one name from the Materials list and hands the matching library material to a
 * MeshRenderer. Start shares the draw with outside callers, and _drawn stops it from drawing
 * again. Each check throws before the renderer is touched, so a failed draw leaves its material
 * and the flag unchanged.
 */
#include "engine/render/MaterialRandomizer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/random/RandomElement.h"
#include "engine/render/MaterialLibrary.h"

namespace Engine {

void MaterialRandomizer::Start() {
  if (!_drawn) Randomize();
}

const std::shared_ptr<const Material>& MaterialRandomizer::Randomize() {
  const std::string who = "MaterialRandomizer on \"" + gameObject().name() + "\"";
  if (Materials.empty()) throw MaterialError(who + ": Materials is empty");
  MeshRenderer* target = Renderer ? Renderer.Get() : gameObject().GetComponent<MeshRenderer>();
  if (!target) throw MaterialError(who + ": no Renderer and no MeshRenderer on the object");
  const MaterialLibrary& library = Runtime::Current().Service<MaterialLibrary>();
  // Every name is checked, not just the drawn one, so a misspelt entry fails on every run.
  std::vector<const std::shared_ptr<const Material>*> choices;
  for (const std::string& name : Materials) {
    try {
      // Keeps the address of what Get refers to, so the returned reference does not point into
      // this local vector.
      choices.push_back(&library.Get(name));
    } catch (const MaterialError& e) {
      throw MaterialError(who + ": " + e.what());
    }
  }
  const std::shared_ptr<const Material>* drawn = RandomElement(choices);
  target->SetSharedMaterial(*drawn);
  _drawn = true;
  return *drawn;
}

}  // namespace Engine
