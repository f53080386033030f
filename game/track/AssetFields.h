#pragma once
// Checks shared by the designer-data loaders: a field name the loader does not know is a typo
// (it would otherwise load silently with a default), and integer sums must fit.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "engine/json/Reader.h"
#include "engine/json/Value.h"

/// Raises TrackAssetError naming `file` and the field when `obj` has a member not in `known`.
/// `path` is the object's own field path ("" at the top, "Levels[2]" below).
void RejectUnknownFields(const Engine::Json::Document& obj, std::initializer_list<std::string_view> known,
                         const std::string& file, const std::string& path);

/// Adds `value` to `sum`; raises the reader's FieldError at the member `key` of `obj` when the total
/// leaves the signed 32-bit range.
void AddWithinInt(std::int64_t& sum, std::int64_t value, const Engine::Json::Value& obj, std::string_view key);
