// Tests' look at a dated log: every file a log service wrote into its folder, in one text.
#ifndef PVTEST_LOGS_H
#define PVTEST_LOGS_H

#include <dirent.h>

#include <string>

#include "pvtest_conteudo.h"

namespace pvtest {

inline std::string logs_da_pasta(const std::string &pasta) {
    std::string tudo;
    if (DIR *d = opendir(pasta.c_str())) {
        while (dirent *e = readdir(d)) {
            if (e->d_name[0] != '.') tudo += conteudo(pasta + "/" + e->d_name);
        }
        closedir(d);
    }
    return tudo;
}

}  // namespace pvtest

#endif  // PVTEST_LOGS_H
