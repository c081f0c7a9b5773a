// For the SAT core and adapters (not part of the library's interface): the activation code as their log lines
// show it. The code unlocks the device, so the log only tells whether one was given.
#ifndef ZSATLOG_MASCARA_H
#define ZSATLOG_MASCARA_H

inline const char *zsatlog_codigo_mascarado(const char *codigo) {
  if (codigo == nullptr) return "(null)";
  return codigo[0] == '\0' ? "" : "********";
}

#endif
