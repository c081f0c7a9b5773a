// The serial bench's device tree: /dev entries and the /sys nodes of USB-serial adapters, in the test's folder.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>

#include "pvbancada.h"
#include "pvbancada_canal.h"

namespace pvbancada {

namespace {

std::string raiz() {
    const char *r = std::getenv(PVBANCADA_ARVORE_AMBIENTE);
    return r != nullptr && r[0] != '\0' ? r : PVBANCADA_ARVORE;
}

void cria_pastas(const std::string &caminho) {
    for (size_t p = caminho.find('/', 1); ; p = caminho.find('/', p + 1)) {
        const std::string parte = caminho.substr(0, p);
        if (mkdir(parte.c_str(), 0755) != 0 && errno != EEXIST) {
            throw std::runtime_error("pvbancada: mkdir " + parte + ": " + std::strerror(errno));
        }
        if (p == std::string::npos) break;
    }
}

void escreve(const std::string &arquivo, const std::string &texto) {
    std::ofstream(arquivo) << texto;
}

void liga(const std::string &alvo, const std::string &ligacao) {
    unlink(ligacao.c_str());
    if (symlink(alvo.c_str(), ligacao.c_str()) != 0) {
        throw std::runtime_error("pvbancada: symlink " + ligacao + ": " + std::strerror(errno));
    }
}

}  // namespace

void arvore_usb() {
    cria_pastas(raiz() + "/dev");
    cria_pastas(raiz() + "/sys/class/tty");
}

void entrada_dev(const std::string &nome) {
    arvore_usb();
    escreve(raiz() + "/dev/" + nome, "");
}

void dispositivo_usb(int numero, const std::string &idVendor, const std::string &idProduct) {
    const std::string tty = "ttyUSB" + std::to_string(numero);
    entrada_dev(tty);
    // As the kernel lays them out: the root hub, the device on its port, the interface, the serial port and
    // its tty node; /sys/class/tty links to the node, and the node's "device" to the port.
    const std::string hub = "devices/pci0000:00/0000:00:14.0/usb" + std::to_string(numero + 1);
    const std::string usb = hub + "/" + std::to_string(numero + 1) + "-1";
    const std::string porta = usb + "/" + std::to_string(numero + 1) + "-1:1.0/" + tty;
    const std::string sys = raiz() + "/sys/";
    cria_pastas(sys + porta + "/tty/" + tty);
    escreve(sys + hub + "/idVendor", "1d6b\n");
    escreve(sys + hub + "/idProduct", "0002\n");
    escreve(sys + usb + "/idVendor", idVendor + "\n");
    escreve(sys + usb + "/idProduct", idProduct + "\n");
    liga("../../" + porta + "/tty/" + tty, sys + "class/tty/" + tty);
    liga("../../../" + tty, sys + porta + "/tty/" + tty + "/device");
}

}  // namespace pvbancada
