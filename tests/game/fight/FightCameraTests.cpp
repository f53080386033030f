// The fight's camera keeps both fighters, and the damage numbers over them, on the screen, on a
// tall phone screen and on a wide window alike.

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "FightPlay.h"
#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "game/fight/FightCamera.h"
#include "game/fight/FloatingTextBehaviour.h"

namespace GameTests {
namespace {

// Where `world` lands on the screen through `viewProjection`: x and y from -1 to 1 when shown, and
// whether it is in front of the camera.
struct Projected {
  glm::vec2 ndc{0.0f};
  bool inFront = false;
};

Projected Project(const glm::mat4& viewProjection, const glm::vec3& world) {
  const glm::vec4 clip = viewProjection * glm::vec4(world, 1.0f);
  if (clip.w <= 0) return {};
  return {glm::vec2(clip) / clip.w, true};
}

bool OnScreen(const Projected& p, float margin = 0.0f) {
  return p.inFront && std::abs(p.ndc.x) <= 1.0f - margin && std::abs(p.ndc.y) <= 1.0f - margin;
}

struct Screen {
  const char* name;
  int width;
  int height;
};

void PrintTo(const Screen& s, std::ostream* os) { *os << s.name; }

class FightCameraView : public ::testing::TestWithParam<Screen> {};

// Every frame of whole fights, once the blend from the run's camera is over: each fighter's feet,
// body and head, and every damage number in its first moments, project inside the screen.
TEST_P(FightCameraView, ShowsBothFightersAndTheirNumbersAllFightLong) {
  const Screen& screen = GetParam();
  for (std::uint64_t seed = 1; seed <= 3; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    int framesLooked = 0, numbersSeen = 0;
    std::vector<std::string> outside;
    FightPlayOptions options;
    options.seed = seed;
    options.levelIndex = static_cast<int>(seed) - 1;
    options.screenWidth = screen.width;
    options.screenHeight = screen.height;
    options.eachFrame = [&](GameSceneParts& parts, double seconds) {
      if (seconds < 0.8) return;  // the brain blends into the fight's camera for 0.6 s
      Engine::Camera* camera = Engine::Camera::main();
      ASSERT_NE(camera, nullptr);
      const glm::mat4 vp = camera->ViewProjectionMatrix();
      ++framesLooked;
      const auto look = [&](const char* what, const glm::vec3& at) {
        if (!OnScreen(Project(vp, at))) outside.push_back(std::string(what) + " at " + std::to_string(seconds) + " s");
      };
      for (const auto& [who, root] :
           {std::pair{"player", &parts.player->transform()}, std::pair{"enemy", &parts.enemy->transform()}}) {
        for (float up : {0.0f, 0.8f, 1.4f}) look(who, root->position() + glm::vec3(0, up, 0));
      }
      for (FloatingTextBehaviour* number :
           parts.player->gameObject().scene().FindObjectsOfType<FloatingTextBehaviour>()) {
        if (number->gameObject().IsDestroying() || number->_remaininglifeTime < number->_lifeTime * 0.8f) continue;
        ++numbersSeen;
        look(number->Text->text.c_str(), number->transform().position());
      }
    };
    const FightPlayResult r = PlayFight(options);
    ASSERT_TRUE(r.decided);
    EXPECT_GT(framesLooked, 60);
    EXPECT_GT(numbersSeen, 5);
    EXPECT_TRUE(outside.empty()) << outside.size() << " off the screen, first " << outside.front();
  }
}

INSTANTIATE_TEST_SUITE_P(Fight, FightCameraView,
                         ::testing::Values(Screen{"Portrait540x960", 540, 960}, Screen{"Landscape900x500", 900, 500}),
                         [](const auto& info) { return info.param.name; });

// The framing alone, for fighters anywhere on a turned track: every point of the monsters' boxes
// and of the columns their numbers rise in lands inside the window it keeps them in.
TEST(FightCameraTest, FramesBothFightersInsideItsWindowOnAnyScreenAndHeading) {
  FightCamera framing;
  for (float aspect : {0.5625f, 1.0f, 1.8f, 2.4f})
    for (float heading : {0.0f, 90.0f, 215.0f})
      for (float apart : {2.0f, 4.0f, 7.0f}) {
        SCOPED_TRACE("aspect " + std::to_string(aspect) + ", heading " + std::to_string(heading) + ", apart " +
                     std::to_string(apart));
        const glm::vec3 along = glm::angleAxis(glm::radians(heading), glm::vec3(0, 1, 0)) * glm::vec3(0, 0, 1);
        const glm::vec3 player(3, 0.2f, -5), enemy = player + along * apart;
        const float fov = framing.FieldOfViewFor(aspect);
        EXPECT_GE(2.0f * glm::degrees(std::atan(std::tan(glm::radians(fov) * 0.5f) * aspect)),
                  framing.minHorizontalFov - 0.01f);
        const FightCamera::Framing shot = framing.Frame(player, enemy, aspect, fov);
        const glm::mat4 view =
            glm::inverse(glm::translate(glm::mat4(1.0f), shot.position) * glm::mat4_cast(shot.rotation));
        const glm::mat4 vp = glm::perspectiveLH_NO(glm::radians(fov), aspect, 0.1f, 500.0f) * view;
        const glm::vec3 side = glm::cross(glm::vec3(0, 1, 0), along);
        for (const glm::vec3& root : {player, enemy})
          for (float a : {-1.0f, 1.0f})
            for (float s : {-1.0f, 1.0f})
              for (float up : {0.0f, framing.fighterHeight}) {
                const glm::vec3 p = root + (along * a + side * s) * framing.fighterRadius + glm::vec3(0, up, 0);
                const Projected at = Project(vp, p);
                ASSERT_TRUE(at.inFront);
                const glm::vec2 viewport = at.ndc * 0.5f + 0.5f;
                EXPECT_GE(viewport.x, framing.viewMin.x - 1e-3f);
                EXPECT_LE(viewport.x, framing.viewMax.x + 1e-3f);
                EXPECT_GE(viewport.y, framing.viewMin.y - 1e-3f);
                EXPECT_LE(viewport.y, framing.viewMax.y + 1e-3f);
              }
        // The player's monster is on the left, the enemy on the right, the player nearer.
        const Projected p = Project(vp, player), e = Project(vp, enemy);
        EXPECT_LT(p.ndc.x, e.ndc.x);
        EXPECT_LT(glm::length(player - shot.position), glm::length(enemy - shot.position));
      }
}

}  // namespace
}  // namespace GameTests
