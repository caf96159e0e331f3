#pragma once

// The animator's parameter enums apart from the controller, so the Animator's header needs no field codecs.

namespace Platform {

/// Authored as "float", "int", "bool" or "trigger".
enum class AnimatorParameterType { Float, Int, Bool, Trigger };
/// Authored as "If", "IfNot" (bools, "If" for triggers), "Greater", "Less" (floats and ints), "Equals",
/// "NotEqual" (ints and floats).
enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

}  // namespace Platform
