// The tape signer's log channel, shared by its parts.
#ifndef PV_TAPESIGN_INTERNAL_H
#define PV_TAPESIGN_INTERNAL_H

#include "signkit.h"

namespace pvtapesign {

extern pvassina::Canal canal;

}  // namespace pvtapesign

#endif  // PV_TAPESIGN_INTERNAL_H
