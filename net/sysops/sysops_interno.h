// Inside libpvsysops: the rsync copy and the rewriting of destinations on mounted network file systems.
#ifndef SYSOPS_INTERNO_H
#define SYSOPS_INTERNO_H

#include <string>
#include <string_view>

namespace pvsysops {

// Paths longer than this are refused by the rsync copy.
constexpr size_t kCaminhoMaximo = 255;

// The destination with the mount point of one line of "mount" output replaced by its device, when the line
// mounts a network file system (device "host:path") at a point other than "/" that holds the destination (at a
// path boundary). The device gets the mount point's trailing '/' or loses its own. False: not rewritten.
bool reescreve_destino(std::string_view linha_mount, std::string *destino);

// rsync -trv over ssh: true when it ended with status 0; *bytes from its "size is" line.
bool copia_rsync(const char *origem, const char *destino, long *bytes);

}  // namespace pvsysops

#endif  // SYSOPS_INTERNO_H
