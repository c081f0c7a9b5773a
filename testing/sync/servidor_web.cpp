// The web server fixture: nginx with a configuration of its own, started once per test program.
#include "pvtest_sinc.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "pvtest_ftp.h"

namespace pvtest {

ServidorWeb &ServidorWeb::global() {
    static ServidorWeb servidor;
    static const bool iniciou = servidor.inicia();
    (void)iniciou;
    return servidor;
}

bool ServidorWeb::inicia() {
    dono_ = getpid();
    if (access("/usr/sbin/nginx", X_OK) != 0) {
        motivo_ = "no /usr/sbin/nginx (nginx-light)";
        return false;
    }
    std::string modelo = "/tmp/pvsinc.XXXXXX";
    if (mkdtemp(modelo.data()) == nullptr) {
        motivo_ = "no folder";
        return false;
    }
    pasta_ = modelo;
    raiz_ = pasta_ + "/www";
    mkdir(raiz_.c_str(), 0755);
    const int porta = porta_livre();
    {
        std::ofstream cfg(pasta_ + "/nginx.conf");
        cfg << "daemon off;\nmaster_process off;\npid " << pasta_ << "/nginx.pid;\nerror_log " << pasta_
            << "/erros.log;\nevents { worker_connections 64; }\nhttp {\n  access_log off;\n";
        for (const char *temporario : {"client_body", "proxy", "fastcgi", "uwsgi", "scgi"}) {
            cfg << "  " << temporario << "_temp_path " << pasta_ << ";\n";
        }
        cfg << "  server { listen 127.0.0.1:" << porta << "; root " << raiz_ << "; }\n}\n";
    }
    // nginx does not read its standard input: a shell does, and stops it when it closes.
    const std::string comando = "/usr/sbin/nginx -e " + pasta_ + "/erros.log -p " + pasta_ + " -c " + pasta_ +
                                "/nginx.conf & p=$!; cat >/dev/null; kill $p";
    if (!processo_.inicia({"/bin/sh", "-c", comando}, pasta_ + "/saida.log", nullptr)) {
        motivo_ = "nginx could not be started";
        return false;
    }
    for (int i = 0; i < 1000; ++i) {
        if (!pode_usar("127.0.0.1", porta)) {
            porta_ = porta;
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    motivo_ = "nginx did not listen";
    return false;
}

ServidorWeb::~ServidorWeb() {
    processo_.para();
    if (getpid() == dono_) apaga_arvore(pasta_);
}

std::string ServidorWeb::url() const { return "http://127.0.0.1:" + std::to_string(porta_); }

void ServidorWeb::limpa() const {
    apaga_arvore(raiz_);
    mkdir(raiz_.c_str(), 0755);
}

}  // namespace pvtest
