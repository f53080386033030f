#include "samples/kit_sample/CustomInterceptor.h"

namespace ORV::Kit::EventKit::Demo {

void CustomInterceptor::Intercept(Event::Builder& builder) { builder.Put(_key, _value); }

}  // namespace ORV::Kit::EventKit::Demo
