// Inside libpvhttpc: what the FTP client shares with its directory synchronisation.
#ifndef PVHTTPC_FTP_INTERNO_H
#define PVHTTPC_FTP_INTERNO_H

#include <string>
#include <string_view>

namespace pvurl {

// A name that a listing may hand on: not empty, not "." or "..", without '/' or a line end. A hostile server
// could otherwise make the client write, make or delete outside its local directory.
bool nome_listado_aceito(std::string_view nome);
// A relative path "/a/b" whose every segment is an accepted name.
bool caminho_relativo_aceito(std::string_view caminho);
// The path with each segment escaped for a URL (the '/' between them kept). Both throw std::bad_alloc when
// memory runs out, so that no URL or command goes out without the name.
std::string escapa_caminho(std::string_view caminho);
// A name taken from a URL as the server stores it (escapes undone).
std::string desescapa(std::string_view texto);
// A name that may reach the server: no CR, LF or NUL, which would end the command it goes into and start another
// (or cut it short). A name a URL carries is seen as it reaches the server, its escapes undone; a name that is
// escaped on its way into a URL reaches it as given.
bool nome_para_o_servidor(std::string_view nome, bool na_url);
// A name as a log line writes it: CR, LF and tab as \r, \n and \t, every other byte below 0x20 and 0x7F as \xHH,
// and a backslash doubled, so that a refused name stays on its one line and "C:\novo" is not read as a line end.
// Bytes from 0x80 up are left as they are (ISO 8859-1 or UTF-8 names). Throws nothing: it serves the log lines of
// the exports and of libcurl's callbacks.
std::string nome_para_o_log(std::string_view nome) noexcept;
// A line of the remote file list: the size at its start, the stamp text from "$$" up to "##", the relative
// path after "##"; false when either mark is missing.
struct LinhaRemota {
    long tamanho = 0;
    std::string carimbo;
    std::string relativo;
};
bool analisa_linha_remota(std::string_view linha, LinhaRemota *r);
// The stamp text kept in a stamp file's first line: from its first "$$" on ("" when none).
std::string carimbo_do_arquivo(std::string_view primeira_linha);
// The name matched against the mask, left to right without backtracking ('*' and '?').
bool casa_mascara(const char *nome, const char *mascara);

}  // namespace pvurl

#endif  // PVHTTPC_FTP_INTERNO_H
