// The device tables and the discovery of USB-serial adapters: /dev's ttyUSB entries counted, and each
// device's ancestors in /sys searched for the wanted idVendor and idProduct.
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "pvusb.h"

namespace {

// The field must hold largura + 1 bytes; the text is cut at largura characters. NULL leaves the
// field as it is, which is all zeros for a new entry.
void copia(char *campo, size_t largura, const char *texto) {
    if (texto == nullptr) return;
    const size_t n = strnlen(texto, largura);
    std::memcpy(campo, texto, n);
    campo[n] = '\0';
}

// The number of "ttyUSB*" names in /dev.
int conta_ttyusb() {
    DIR *d = opendir("/dev");
    if (d == nullptr) return 0;
    int n = 0;
    // Only the name prefix is checked. The count N, not the numbers in the names, sets which
    // devices are tried, as ttyUSB0 to ttyUSB<N-1>.
    while (const dirent *e = readdir(d)) {
        if (std::strncmp(e->d_name, "ttyUSB", 6) == 0) ++n;
    }
    closedir(d);
    return n;
}

// The path without symbolic links, resolved one component at a time with readlink; empty when it cannot be
// resolved.
std::string sem_ligacoes(const std::string &caminho) {
    // A relative link target is resolved against feito, which at that point is the directory
    // holding the link.
    std::string feito;      // resolved so far, without a trailing '/'
    std::string resto = caminho;
    for (int saltos = 0; !resto.empty();) {
        const size_t barra = resto.find('/');
        const std::string parte = resto.substr(0, barra);
        resto = barra == std::string::npos ? "" : resto.substr(barra + 1);
        if (parte.empty() || parte == ".") continue;
        if (parte == "..") {
            const size_t p = feito.rfind('/');
            // ".." drops the last component, so "/a/b" becomes "/a", and "/a" becomes "", the
            // root.
            feito = p == std::string::npos ? "" : feito.substr(0, p);
            continue;
        }
        const std::string proximo = feito + "/" + parte;
        char alvo[4096];
        const ssize_t n = readlink(proximo.c_str(), alvo, sizeof alvo - 1);
        // A readlink failure, whether the component is not a link or does not exist, takes the
        // component as it is. So a missing node still yields a path, and its attribute reads later
        // fail.
        if (n < 0) {
            feito = proximo;
            continue;
        }
        // More than 40 links followed gives up with an empty result, so a loop of links ends.
        if (++saltos > 40) return "";
        const std::string destino(alvo, static_cast<size_t>(n));
        resto = resto.empty() ? destino : destino + "/" + resto;
        // An absolute target restarts from the root; its remaining components are then read from
        // resto.
        if (!destino.empty() && destino[0] == '/') feito.clear();
    }
    return feito;
}

// The first line of a small attribute file, without its line end.
bool le_atributo(const std::string &arquivo, std::string *valor) {
    const int fd = open(arquivo.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char buffer[64];
    // One read of at most 64 bytes; the text is then cut at its first CR or LF.
    const ssize_t n = read(fd, buffer, sizeof buffer);
    close(fd);
    if (n < 0) return false;
    valor->assign(buffer, static_cast<size_t>(n));
    const size_t fim = valor->find_first_of("\r\n");
    if (fim != std::string::npos) valor->resize(fim);
    return true;
}

// True when some ancestor of the device holds the attribute with exactly the wanted text.
bool algum_ancestral_tem(const std::string &dispositivo, const char *atributo, const char *procurado) {
    std::string valor;
    // The walk goes up one component at a time while the path starts with "/sys/", so "/sys"
    // itself is never read. The vendor and the product may match on different ancestors.
    for (std::string d = dispositivo; d.size() > 4 && d.compare(0, 5, "/sys/") == 0;) {
        if (le_atributo(d + "/" + atributo, &valor) && valor == procurado) return true;
        d = d.substr(0, d.rfind('/'));
    }
    return false;
}

MRVUSB_DISPOSITIVO *entrada(MRVUSB_TABELA *t, int i) {
    if (t == nullptr || i < 0 || i >= t->quantos) return nullptr;
    return &t->dispositivos[i];
}

int pegou(const char *texto, char *buffer, int tamanho) {
    // The buffer must hold tamanho + 1 bytes: the text is cut at tamanho characters and
    // NUL-terminated, and buffer[tamanho] is set to NUL as well.
    if (texto == nullptr || buffer == nullptr || tamanho < 0) return 0;
    const size_t n = strnlen(texto, static_cast<size_t>(tamanho));
    std::memcpy(buffer, texto, n);
    buffer[n] = '\0';
    buffer[tamanho] = '\0';
    return 1;
}

}  // namespace

extern "C" {

// calloc gives quantos 0 and a NULL array, and realloc of NULL allocates, so the first add needs
// no special case.
MRVUSB_TABELA *MRVUSB_cria(void) { return static_cast<MRVUSB_TABELA *>(std::calloc(1, sizeof(MRVUSB_TABELA))); }

MRVUSB_TABELA *MRVUSB_destroi(MRVUSB_TABELA *tabela) {
    if (tabela != nullptr) {
        std::free(tabela->dispositivos);
        std::free(tabela);
    }
    return nullptr;
}

int MRVUSB_adiciona_dispositivo(MRVUSB_TABELA *tabela, const char *idVendor, const char *idProduct,
                                const char *porta) {
    if (tabela == nullptr) return 0;
    const size_t n = static_cast<size_t>(tabela->quantos) + 1;
    // On failure realloc keeps the old array, and the table stays unchanged.
    auto *novo = static_cast<MRVUSB_DISPOSITIVO *>(std::realloc(tabela->dispositivos, n * sizeof(MRVUSB_DISPOSITIVO)));
    if (novo == nullptr) return 0;
    tabela->dispositivos = novo;
    MRVUSB_DISPOSITIVO *e = &novo[n - 1];
    // The whole entry is zeroed first, so each field is NUL-terminated even when its text is NULL.
    std::memset(e, 0, sizeof *e);
    copia(e->porta, MRVUSB_TAM_PORTA, porta);
    copia(e->idVendor, MRVUSB_TAM_ID, idVendor);
    copia(e->idProduct, MRVUSB_TAM_ID, idProduct);
    tabela->quantos = static_cast<int>(n);
    return 1;
}

int MRVUSB_escaneia_dispositivos(MRVUSB_TABELA *procurados, MRVUSB_TABELA *achados) {
    if (procurados == nullptr || achados == nullptr) return 0;
    const int n = conta_ttyusb();
    if (n == 0) return 0;
    for (int i = 0; i < procurados->quantos; ++i) {
        // The entry is copied, so its texts stay readable even if adding to achados moves the
        // array that holds them.
        const MRVUSB_DISPOSITIVO p = procurados->dispositivos[i];
        for (int k = 0; k < n; ++k) {
            char nome[32];
            std::snprintf(nome, sizeof nome, "ttyUSB%d", k);
            const std::string dispositivo = sem_ligacoes(std::string("/sys/class/tty/") + nome + "/device");
            if (dispositivo.empty()) continue;
            if (algum_ancestral_tem(dispositivo, "idVendor", p.idVendor) &&
                algum_ancestral_tem(dispositivo, "idProduct", p.idProduct)) {
                // Each matching device is appended, so one device that fits two wanted entries
                // appears twice.
                MRVUSB_adiciona_dispositivo(achados, p.idVendor, p.idProduct, (std::string("/dev/") + nome).c_str());
            }
        }
    }
    // The return is the number of wanted entries, not the number found.
    return procurados->quantos;
}

int MRVUSB_quantos_na_tabela(MRVUSB_TABELA *tabela) { return tabela == nullptr ? 0 : tabela->quantos; }

int MRVUSB_pegou_porta(MRVUSB_TABELA *tabela, int indice, char *buffer, int tamanho) {
    const MRVUSB_DISPOSITIVO *e = entrada(tabela, indice);
    return e == nullptr ? 0 : pegou(e->porta, buffer, tamanho);
}

int MRVUSB_pegou_idVendor(MRVUSB_TABELA *tabela, int indice, char *buffer, int tamanho) {
    const MRVUSB_DISPOSITIVO *e = entrada(tabela, indice);
    return e == nullptr ? 0 : pegou(e->idVendor, buffer, tamanho);
}

int MRVUSB_pegou_idProduct(MRVUSB_TABELA *tabela, int indice, char *buffer, int tamanho) {
    const MRVUSB_DISPOSITIVO *e = entrada(tabela, indice);
    return e == nullptr ? 0 : pegou(e->idProduct, buffer, tamanho);
}

}  // extern "C"
