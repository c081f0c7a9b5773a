// What the line and dump sources of libpvdebuglog share (not exported).
#ifndef PVDEBUGLOG_INTERNAL_H
#define PVDEBUGLOG_INTERNAL_H

#include <string>

namespace pvdepulog {

// Appends the bracketed head of a line to out.
void cabecalho(std::string &out, const char *tag, int numero, int flags);
// Appends the whole text to the log file in one write; false when it cannot be opened or written.
bool grava(const std::string &texto);

}  // namespace pvdepulog

#endif  // PVDEBUGLOG_INTERNAL_H
