// The value exchange of the SOAP framework (troca): one element holding one typed value, written or read by the
// mode of the CXml, so that one routine per record serves both directions.
#ifndef PVSOAP_BASESOAP_H
#define PVSOAP_BASESOAP_H

#include <cstdint>
#include <string>

#include "xml.h"

namespace soap {

// A null name exchanges the value alone: the content up to the next tag, then the element's closing tag.
void troca(CXml &xml, const char *nome, double &valor);
void troca(CXml &xml, const char *nome, int32_t &valor);
void troca(CXml &xml, const char *nome, int16_t &valor);
void troca(CXml &xml, const char *nome, uint8_t &valor);
void troca(CXml &xml, const char *nome, uint16_t &valor);
void troca(CXml &xml, const char *nome, bool &valor);
void troca(CXml &xml, const char *nome, std::string &valor);
void troca(CXml &xml, const char *nome, int64_t &valor);
// The element with nothing inside.
void trocaVazio(CXml &xml, const char *nome);
// The element read and its content dropped (written empty).
void ignora(CXml &xml, const char *nome);

// The decimal text as an int: leading blanks, a sign, the digits up to the first other character; the low
// 32 bits of the number, alike on every target (0 without digits or for a null text).
int32_t inteiro32(const char *texto);

}  // namespace soap

#endif  // PVSOAP_BASESOAP_H
