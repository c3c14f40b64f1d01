/*
 * Gives the word for each argument type, for use in text; a value outside the enumerators yields
 * "?".
 */
#include "engine/core/Arg.h"

namespace stackup {

const char* ArgTypeName(ArgType t) {
  switch (t) {
    case ArgType::Int: return "int";
    case ArgType::Float: return "float";
    case ArgType::Bool: return "bool";
    case ArgType::Byte: return "byte";
    case ArgType::Text: return "text";
    case ArgType::Vector: return "vector3";
    case ArgType::Rotation: return "quaternion";
  }
  return "?";
}

}  // namespace stackup
