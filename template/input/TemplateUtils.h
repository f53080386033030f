#pragma once
// Small helpers of the template.

namespace ORV::PrototypeTemplate {

class TemplateUtils {
 public:
  /// The index into a list whose tail, from `startRepeatingIndex` on, repeats for ever:
  /// `index` below `length`, otherwise start + (index − start) mod (length − start).
  /// (12, 3, 10) → 5, (9, 3, 10) → 9, (10, 3, 10) → 3. A start outside [0, length) raises
  /// std::invalid_argument once the index reaches the tail.
  static int GetModularIndexOfCollection(int index, int startRepeatingIndex, int length);
  /// True when the interface under the current pointer position has at least one element.
  static bool IsPointerOverUI();
};

}  // namespace ORV::PrototypeTemplate
