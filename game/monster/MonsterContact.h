#pragma once
// Which monster touched a pickup or a door: the collider belongs to the player's root (or a part
// below it) while the monster composition sits on a child of that root.

#include "engine/physics/Collider.h"

class MonsterApearenceBehaviour;

/// The monster of the object whose collider touched, or nullptr when that object has none: the
/// player root's monster (IMonsterPlayer) on it or an ancestor (also through its rigid body), else a composition on it,
/// an ancestor or below it.
MonsterApearenceBehaviour* MonsterOf(Engine::Collider& other);
