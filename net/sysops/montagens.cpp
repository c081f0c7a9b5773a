// Lines of "mount" output: which network mount holds a destination, and the destination on its host.
#include "sysops_interno.h"

namespace pvsysops {

bool reescreve_destino(std::string_view linha, std::string *destino) {
    const size_t on = linha.find(" on ");
    if (on == std::string_view::npos) return false;
    std::string dispositivo(linha.substr(0, on));
    std::string_view ponto = linha.substr(on + 4);
    ponto = ponto.substr(0, ponto.find(' '));
    if (ponto.empty() || ponto == "/") return false;
    // Only "host:path" names a place rsync reaches over ssh; a local device is no destination.
    const size_t dois_pontos = dispositivo.find(':');
    if (dois_pontos == std::string::npos || dois_pontos == 0 || dispositivo.find('/') < dois_pontos) return false;
    const bool barra_no_fim = ponto.back() == '/';
    std::string_view base = ponto;
    if (barra_no_fim) base.remove_suffix(1);
    // At a path boundary: /mnt/network/x is not under /mnt/net.
    const std::string_view d = *destino;
    if (d.compare(0, base.size(), base) != 0 || (d.size() > base.size() && d[base.size()] != '/')) return false;
    if (barra_no_fim && dispositivo.back() != '/') dispositivo += '/';
    if (!barra_no_fim && dispositivo.back() == '/') dispositivo.pop_back();
    *destino = dispositivo + std::string(d.substr(ponto.size() <= d.size() ? ponto.size() : d.size()));
    return true;
}

}  // namespace pvsysops
