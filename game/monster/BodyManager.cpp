/*
 * Selects a torso by family through a map built on first use. Bodies added to Bodys after that are
 * not picked up by SetBody.
 */
#include "game/monster/BodyManager.h"

#include <stdexcept>
#include <string>

const std::map<LimbType, Engine::Ref<BodyBehaviour>>& BodyManager::_bodysSorted() {
  if (BodysSorted.empty()) SortBodys();
  return BodysSorted;
}

void BodyManager::SortBodys() {
  for (const auto& body : Bodys)
    if (body) BodysSorted.try_emplace(body->bodyType, body);
}

void BodyManager::SetBody(LimbType limbType) {
  const auto& map = _bodysSorted();
  // Hiding comes before the lookup, so a family with no body raises the exception with the mapped
  // bodies already hidden.
  for (const auto& [family, body] : map)
    if (body) body->gameObject().SetActive(false);
  auto it = map.find(limbType);
  if (it == map.end() || !it->second)
    throw std::out_of_range("BodyManager on \"" + gameObject().name() + "\" has no body of family " +
                            std::string(LimbTypeName(limbType)));
  it->second->Activate();
}

void BodyManager::TakeDamage() {
  for (const auto& body : Bodys)
    if (body && body->gameObject().activeSelf()) body->TakeDamage();
}
