#include "tests/support/TestTrack.h"

namespace TestSupport {

std::string TrackChunks(std::string_view end, std::string_view straights) {
  std::string text = R"({
  "start": {"name": "S", "points": [[0,0,0],[0,0,10]], "startposition": {"position": [0,0,1]}},
  "turnLeft": {"name": "L", "points": [
      {"position": [0,0,0], "tangent": [0,0,-1], "tangent2": [0,0,4.418]},
      {"position": [-8,0,8], "tangent": [-3.582,0,8], "tangent2": [-9,0,8]}]},
  "turnRight": {"name": "R", "points": [
      {"position": [0,0,0], "tangent": [0,0,-1], "tangent2": [0,0,4.418]},
      {"position": [8,0,8], "tangent": [3.582,0,8], "tangent2": [9,0,8]}]},
  "end": )";
  text.append(end).append(",\n  \"straights\": ").append(straights).append("\n}");
  return text;
}

}  // namespace TestSupport
