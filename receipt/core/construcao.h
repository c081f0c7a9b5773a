// The build of the emulation core this archive carries: its texts live here alone (libraries that carry an
// older build of the core give their own).
#ifndef KTRCB_CONSTRUCAO_H
#define KTRCB_CONSTRUCAO_H

#define KTRCB_VERSAO_INTERNA "KT7V 2.0.29"
#define KTRCB_TEXTO_ID "KTRCB 2.0.29"
// The build date of the report's last line, set by the build (the reproducible stamp date).
#ifndef KTRCB_DATA_CONSTRUCAO
#define KTRCB_DATA_CONSTRUCAO "?"
#endif

namespace ktrcb {

// The report's build line: "[" the internal version, "(*); ", the build date, "]".
constexpr const char kLinhaConstrucao[] = "[" KTRCB_VERSAO_INTERNA "(*); " KTRCB_DATA_CONSTRUCAO "]";

}  // namespace ktrcb

#endif
