#include "gameplay_template/UnversionedClass.h"

#include "core/Debugging/Debugger.h"
#include "engine/reflect/Reflect.h"

UnversionedClass::UnversionedClass() {
    // Haptics logs every pulse; the game keeps its log readable without it.
    LMCore::Debugging::Debugger::SetLoggingEnabled(false, LMCore::Debugging::DebugSystems::HAPTICS);
}

GP_REFLECT(UnversionedClass) {}
