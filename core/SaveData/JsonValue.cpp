/*
 * Compares held type and content, so a 32-bit 1 differs from a 64-bit 1.
 */
#include "core/SaveData/JsonValue.h"

namespace LMCore::SaveData {

bool operator==(const JsonValue& a, const JsonValue& b) { return a.m_storage == b.m_storage; }

}  // namespace LMCore::SaveData
