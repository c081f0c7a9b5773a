// Fuzz targets' try block: what the library throws on bad input is the expected outcome, not a finding.
#ifndef PVOBJ_FUZZ_PROTEGIDO_H
#define PVOBJ_FUZZ_PROTEGIDO_H

#include "pvobj.h"

template <typename F>
inline void protegido(F corpo) {
    ZContextoTry ctx;
    ZTRY(ctx) { corpo(); }
    ZCATCH(ctx, ZExc_rtti) {}
    ZTRY_FIM(ctx);
}

#endif  // PVOBJ_FUZZ_PROTEGIDO_H
