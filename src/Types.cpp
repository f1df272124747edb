/*
 * Holds the shared state: no listener and the start phase at first.
 */
#include "Types.h"

namespace Types {

const TListener* listener = nullptr;
TPhase phase = phStart;

void Init() {}

}  // namespace Types
