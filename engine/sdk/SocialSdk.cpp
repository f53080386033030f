/*
 * Records the Initialize call and sets the flag that initialized() reports.
 */
#include "engine/sdk/SocialSdk.h"

namespace Engine::Sdk {

SocialSdk::SocialSdk() : _recorder("social") {}

void SocialSdk::Initialize() {
  _recorder.Record("Initialize", {{"callbacks", "none"}});
  _initialized = true;
}

}  // namespace Engine::Sdk
