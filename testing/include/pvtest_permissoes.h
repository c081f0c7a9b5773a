// For tests of files that cannot be written: a process of the superuser ignores file permissions, so the case
// drops that privilege first (it runs in a process of its own); another user's process has none to drop.
#ifndef PVTEST_PERMISSOES_H
#define PVTEST_PERMISSOES_H

#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace pvtest {

// From now on the process obeys file permissions. False when it could not drop the privilege.
inline bool respeita_permissoes() {
  if (geteuid() != 0) return true;
  __user_cap_header_struct cabecalho{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct dados[_LINUX_CAPABILITY_U32S_3] = {};
  if (syscall(SYS_capget, &cabecalho, dados) != 0) return false;
  dados[0].effective &= ~(1u << CAP_DAC_OVERRIDE);
  return syscall(SYS_capset, &cabecalho, dados) == 0;
}

// The file can then only be read.
inline bool somente_leitura(const char *caminho) { return respeita_permissoes() && chmod(caminho, 0444) == 0; }

}  // namespace pvtest

#endif
