#pragma once
// A check shared by the designer-data loaders: integer sums must fit.

#include <cstdint>
#include <string_view>

#include "engine/json/Value.h"

/// Adds `value` to `sum`; raises the reader's FieldError at the member `key` of `obj` when the total
/// leaves the signed 32-bit range.
void AddWithinInt(std::int64_t& sum, std::int64_t value, const Engine::Json::Value& obj, std::string_view key);
