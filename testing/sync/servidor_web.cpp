// The web server fixture: nginx with a configuration of its own, started once per test program.
#include "pvtest_sinc.h"

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

namespace pvtest {

ServidorWeb &ServidorWeb::global() {
    static ServidorWeb servidor;
    // The function-local static runs inicia only on the first call of global, and C++ makes that
    // first run thread-safe; its result is not kept here, so callers ask the object itself, as
    // with ativo(), whether the server started.
    static const bool iniciou = servidor.inicia();
    (void)iniciou;
    return servidor;
}

bool ServidorWeb::inicia() {
    // Without the binary, motivo_ records why, and no folder, configuration or process is made.
    if (access("/usr/sbin/nginx", X_OK) != 0) {
        motivo_ = "no /usr/sbin/nginx (nginx-light)";
        return false;
    }
    if (!cria_pasta("pvsinc")) return false;
    raiz_ = pasta_ + "/www";
    mkdir(raiz_.c_str(), 0755);
    const int porta = porta_livre();
    {
        // The stream lives only in this block, so the configuration is flushed and closed before
        // nginx is started to read it.
        std::ofstream cfg(pasta_ + "/nginx.conf");
        cfg << "daemon off;\nmaster_process off;\npid " << pasta_ << "/nginx.pid;\nerror_log " << pasta_
            << "/erros.log;\nevents { worker_connections 64; }\nhttp {\n  access_log off;\n";
        // Every temporary path of nginx's http modules is pointed into pasta_.
        for (const char *temporario : {"client_body", "proxy", "fastcgi", "uwsgi", "scgi"}) {
            cfg << "  " << temporario << "_temp_path " << pasta_ << ";\n";
        }
        cfg << "  server { listen 127.0.0.1:" << porta << "; root " << raiz_ << "; }\n}\n";
    }
    return inicia_servidor("/usr/sbin/nginx -e " + pasta_ + "/erros.log -p " + pasta_ + " -c " + pasta_ +
                               "/nginx.conf",
                           pasta_ + "/saida.log", porta, "nginx");
}

std::string ServidorWeb::url() const { return "http://127.0.0.1:" + std::to_string(porta_); }

// Emptying the root by deleting the whole tree and making the folder again keeps the server's root
// present between cases.
void ServidorWeb::limpa() const {
    apaga_arvore(raiz_);
    mkdir(raiz_.c_str(), 0755);
}

}  // namespace pvtest
