# The layer check, checked: scripts/check-layers.cmake run on small trees, each with one planted
# upward include or link, must fail naming it, and the clean tree must pass.
#
#   cmake -DSCRIPT=scripts/check-layers.cmake -DWORK_DIR=<scratch folder> -P tests/layers/CheckLayersTest.cmake

cmake_minimum_required(VERSION 3.25)
if(NOT SCRIPT OR NOT WORK_DIR)
  message(FATAL_ERROR "CheckLayersTest: give -DSCRIPT=<check-layers.cmake> and -DWORK_DIR=<folder>")
endif()

# The clean tree: engine/window links engine/core, which links engine/log; the game's modules
# include downward only, down to game/core: the scene's builders use the data loaders and the bots,
# which sit on the lower modules.
set(clean_files
  "engine/log/Log.h|#pragma once"
  "engine/core/Scene.h|#include \"engine/log/Log.h\""
  "engine/window/Window.h|#include \"engine/core/Scene.h\""
  "game/core/IGameManager.h|#include \"engine/core/Scene.h\""
  "game/monster/Monster.h|#include \"game/core/IGameManager.h\""
  "game/data/GameAssets.h|#include \"game/monster/Monster.h\""
  "game/flow/MyGameManager.h|#include \"game/monster/Monster.h\""
  "game/bots/SteeringBot.cpp|#include \"game/flow/MyGameManager.h\""
  "game/scene/GameScene.h|#include \"game/monster/Monster.h\""
  "game/scene/SceneAssets.h|#include \"game/data/GameAssets.h\""
  "game/scene/GameScene.cpp|#include \"game/bots/SteeringBot.h\""
  "apps/main.cpp|#include \"game/scene/GameScene.h\"")
set(clean_links
  "engine_core|engine/core|engine_log|engine/log"
  "engine_window|engine/window|engine_core|engine/core"
  "game_core|game/core|engine_core|engine/core"
  "game_monster|game/monster|game_core|game/core"
  "game_data|game/data|game_monster|game/monster"
  "game_flow|game/flow|game_monster|game/monster"
  "game_bots|game/bots|game_flow|game/flow"
  "game_scene|game/scene|game_monster|game/monster"
  "game_scene|game/scene|game_data|game/data"
  "game_scene|game/scene|game_bots|game/bots")

set(tree "${WORK_DIR}/check-layers-tree")

# Runs the check on the clean tree plus `planted_file` (path|text entries, or "-") and `planted_link` (a
# link line, or "-"); it must pass when `expected` is empty, else fail printing `expected`.
function(run_case name planted_file planted_link expected)
  file(REMOVE_RECURSE "${tree}")
  set(files ${clean_files})
  if(NOT planted_file STREQUAL "-")
    list(APPEND files ${planted_file})
  endif()
  foreach(entry IN LISTS files)
    string(FIND "${entry}" "|" bar)
    string(SUBSTRING "${entry}" 0 ${bar} path)
    math(EXPR start "${bar} + 1")
    string(SUBSTRING "${entry}" ${start} -1 text)
    file(WRITE "${tree}/${path}" "${text}\n")
  endforeach()
  set(links ${clean_links})
  if(NOT planted_link STREQUAL "-")
    list(APPEND links "${planted_link}")
  endif()
  list(JOIN links "\n" link_text)
  file(WRITE "${tree}/layer-links.txt" "${link_text}\n")
  execute_process(
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${tree} -DLINKS=${tree}/layer-links.txt -P ${SCRIPT}
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(APPEND out "${err}")
  if(expected STREQUAL "")
    if(NOT status EQUAL 0)
      message(SEND_ERROR "${name}: the check failed on a clean tree:\n${out}")
    endif()
  else()
    string(FIND "${out}" "${expected}" at)
    if(status EQUAL 0)
      message(SEND_ERROR "${name}: the check passed, it must fail:\n${out}")
    elseif(at LESS 0)
      message(SEND_ERROR "${name}: the check failed without naming \"${expected}\":\n${out}")
    endif()
  endif()
endfunction()

run_case("clean tree" - - "")
run_case("engine/core includes engine/window"
  "engine/core/Planted.h|#include \"engine/window/Window.h\"" -
  "engine/core/Planted.h (module engine/core) includes \"engine/window/Window.h\"")
run_case("engine/log includes engine/core, spaced and in angle brackets"
  "engine/log/Planted.cpp|  #  include <engine/core/Scene.h>" -
  "engine/log/Planted.cpp (module engine/log) includes \"engine/core/Scene.h\"")
run_case("engine/window included from a module it does not link"
  "engine/log/Planted.h|#include \"engine/window/Window.h\"" -
  "no target of engine/log links one of engine/window")
run_case("engine modules linked both ways" - "engine_core|engine/core|engine_window|engine/window"
  "link cycle: engine_window (engine/window) links engine_core (engine/core)")
run_case("engine includes a higher layer"
  "engine/core/Planted.h|#include \"game/monster/Monster.h\"" -
  "upward include: engine/core/Planted.h (layer engine)")
run_case("a layer links a higher one" - "engine_core|engine/core|game_monster|game/monster"
  "upward link: engine_core (engine/core, layer engine) links game_monster")
run_case("game/monster includes game/scene"
  "game/monster/Planted.cpp|#include \"game/scene/GameScene.h\"" -
  "game/monster/Planted.cpp (module game/monster) includes \"game/scene/GameScene.h\": game/scene is above game/monster")
run_case("game/monster links game/scene" - "game_monster|game/monster|game_scene|game/scene"
  "upward link: game_monster (game/monster) links game_scene (game/scene): game/scene is above game/monster")
run_case("a game folder outside the module order"
  "game/extra/Planted.h|#include \"game/monster/Monster.h\"" -
  "game/extra is not in the game's module order")
run_case("game/core includes game/flow"
  "game/core/Planted.h|#include \"game/flow/MyGameManager.h\"" -
  "game/core/Planted.h (module game/core) includes \"game/flow/MyGameManager.h\": game/flow is above game/core")
run_case("game/monster includes game/flow"
  "game/monster/Planted.cpp|#include \"game/flow/MyGameManager.h\"" -
  "game/monster/Planted.cpp (module game/monster) includes \"game/flow/MyGameManager.h\": game/flow is above game/monster")
run_case("game/core links game/flow" - "game_core|game/core|game_flow|game/flow"
  "upward link: game_core (game/core) links game_flow (game/flow): game/flow is above game/core")
run_case("game/data includes the builders"
  "game/data/Planted.cpp|#include \"game/scene/Visuals.h\"" -
  "game/data/Planted.cpp (module game/data) includes \"game/scene/Visuals.h\": game/scene is above game/data")
run_case("game/data includes game/flow"
  "game/data/Planted.h|#include \"game/flow/MyGameManager.h\"" -
  "game/data/Planted.h (module game/data) includes \"game/flow/MyGameManager.h\": game/flow is above game/data")
run_case("game/bots includes the builders"
  "game/bots/Planted.cpp|#include \"game/scene/GameScene.h\"" -
  "game/bots/Planted.cpp (module game/bots) includes \"game/scene/GameScene.h\": game/scene is above game/bots")
run_case("game/bots links game/scene" - "game_bots|game/bots|game_scene|game/scene"
  "upward link: game_bots (game/bots) links game_scene (game/scene): game/scene is above game/bots")
