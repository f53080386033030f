#pragma once
// A monster's fighter (its health and attacks), filled in by the fight.

#include "engine/core/Component.h"

class MonsterFightBehaviour : public Engine::Component {};
