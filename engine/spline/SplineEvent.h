#pragma once
// What a spline user raises with the percent at which something happened on its spline.

#include "engine/core/Connection.h"

namespace Engine {

/// Raised with the percent (0..1) where the event happened; Connect returns the subscription.
using SplineEvent = Signal<double>;

}  // namespace Engine
