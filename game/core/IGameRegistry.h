#pragma once
// The scene registry as the lower modules see it: ReferenceManager (game/flow) implements it with
// the monster's and the fight's own registry interfaces, which a module asks for with RegistryAs.
//
//   if (IGameManager* manager = IGameRegistry::FindGameManager()) manager->ReachEndGame();
//   auto* links = IGameRegistry::RegistryAs<IFightRegistry>();

#include "game/core/IGameManager.h"
#include "game/core/IPlayer.h"

namespace Engine {
class GameObject;
}

class IGameRegistry {
 public:
  /// The current runtime's cached registry; when none is cached or it was destroyed, the first one
  /// of the loaded scene (as ReferenceManager::instance finds it).
  static IGameRegistry* instance();
  /// The registry's game manager, main camera and player, or nullptr when there is no registry.
  static IGameManager* FindGameManager();
  static Engine::GameObject* FindMainCamera();
  static IPlayer* FindPlayer();

  /// The registry as a module's own interface of it, or nullptr.
  template <typename Links>
  static Links* RegistryAs() {
    return dynamic_cast<Links*>(instance());
  }
  /// The player's root as a module's own interface of it, or nullptr.
  template <typename View>
  static View* PlayerAs() {
    return dynamic_cast<View*>(FindPlayer());
  }

  virtual IGameManager* gameManager() const = 0;
  virtual Engine::GameObject* mainCameraObject() const = 0;
  virtual IPlayer* playerRoot() const = 0;

  virtual ~IGameRegistry() = default;
};
