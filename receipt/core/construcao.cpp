// The record of one build of the core and its texts. The build system compiles this file for each library with
// KTRCB_CONSTRUCAO (the build number of construcao.h) and KTRCB_SIMULADOR (1 in the spool simulator).
#include "construcao.h"

#include "pvktrcb.h"

#ifndef KTRCB_CONSTRUCAO
#error "KTRCB_CONSTRUCAO names the build this library carries"
#endif
#ifndef KTRCB_SIMULADOR
#define KTRCB_SIMULADOR 0
#endif
// The build date of the report's last line, set by the build (the reproducible stamp date).
#ifndef KTRCB_DATA_CONSTRUCAO
#define KTRCB_DATA_CONSTRUCAO "?"
#endif

// The 2.0.9 builds report an internal version of their own; 1.1.10 has no "(*)" after it.
#if KTRCB_CONSTRUCAO == 20029
#define KTRCB_VERSAO "KT7V 2.0.29"
#define KTRCB_ID "KTRCB 2.0.29"
#elif KTRCB_CONSTRUCAO == 20020
#define KTRCB_VERSAO "KT7V 2.0.20"
#define KTRCB_ID "KTRCB 2.0.20"
#elif KTRCB_CONSTRUCAO == 20016
#define KTRCB_VERSAO "KT7V 2.0.16"
#define KTRCB_ID "KTRCB 2.0.16"
#elif KTRCB_CONSTRUCAO == 20011
#define KTRCB_VERSAO "KT7V 2.0.11"
#define KTRCB_ID "KTRCB 2.0.11"
#elif KTRCB_CONSTRUCAO == 20009
#define KTRCB_VERSAO "KT7V 2.0.7"
#define KTRCB_ID "KTRCB 2.0.9"
#elif KTRCB_CONSTRUCAO == 10210
#define KTRCB_VERSAO "KT7V 1.2.9"
#define KTRCB_ID "KTRCB 1.2.10"
#elif KTRCB_CONSTRUCAO == 10110
#define KTRCB_VERSAO "KT7V 1.1.10"
#define KTRCB_ID "KTRCB 1.1.10"
#define KTRCB_SEM_MARCA
#else
#error "unknown build of the core"
#endif

#ifdef KTRCB_SEM_MARCA
#define KTRCB_MARCA ""
#else
#define KTRCB_MARCA "(*)"
#endif

extern "C" {
const char ktrcb_texto_id_versao[13] = KTRCB_ID;
// The export is the same bytes under the published name.
extern const char KTRCB_texto_id_versao[13] __attribute__((alias("ktrcb_texto_id_versao")));
}

namespace ktrcb {

const DadosConstrucao construcao = {
    static_cast<Construcao>(KTRCB_CONSTRUCAO),
    KTRCB_VERSAO,
    "[" KTRCB_VERSAO KTRCB_MARCA "; " KTRCB_DATA_CONSTRUCAO "]",
    KTRCB_SIMULADOR != 0,
};

}  // namespace ktrcb
