// The SOAP reader and writer of the back-office client: CXml, a writer first and a reader once the reply is
// loaded, with its entity table and its Base64 codec. Every failure throws CZExcecao.
#ifndef PVSOAP_XML_H
#define PVSOAP_XML_H

#include <cstddef>
#include <string>
#include <string_view>

// The byte a numeric character reference names (the name after '&', such as "#233" or "#xE9"): a whole decimal
// or hexadecimal number naming tab, line feed, carriage return or a character from the blank up to 0xFF, all
// that an ISO-8859-1 text may hold as XML allows it; -1 for any other name.
int caractereNumerico(std::string_view nome);

class CCodec {
public:
    virtual void codifica(std::string &saida, const std::string &entrada) = 0;
    virtual void decodifica(std::string &saida, const std::string &entrada) = 0;
    virtual ~CCodec() = default;
};

// Base64 of RFC 4648 without line breaks; decoding skips every character outside the alphabet.
class CCodecBase64 : public CCodec {
public:
    void codifica(std::string &saida, const std::string &entrada) override;
    void decodifica(std::string &saida, const std::string &entrada) override;
};

class CXml {
public:
    // Room of the reader's fixed buffers, terminator apart.
    static constexpr size_t kTamTag = 255;
    static constexpr size_t kTamAtributos = 1023;
    static constexpr size_t kTamTipo = 31;
    static constexpr size_t kTamEntidade = 7;

    CXml() = default;
    virtual ~CXml() = default;
    CXml(const CXml &) = delete;
    CXml &operator=(const CXml &) = delete;

    // Ends the writing and reads the text from its start (once per object).
    void carregaTexto(const char *texto);
    bool lendo() const { return lendo_; }
    bool gravando() const { return !lendo_; }

    bool abreElemento(const char *nome);
    void fechaElemento(const char *nome);
    // Reads the next tag; false for a closing tag.
    bool leTag(bool *autoFechada = nullptr);
    const char *nomeLocal() const { return local_; }
    const char *tipo() const { return tipo_; }
    void leConteudo(std::string &texto);
    // Escapes at the level given: 0 for texts ('<', '>', '&'), 100 for values (also '"', blank, '\'').
    void gravaTexto(const char *texto, int nivel);
    void gravaValor(const char *texto) { gravaTexto(texto, 100); }
    // After '&': the character of the reference.
    char leEntidade();
    // The index of the content in a table of texts ended by nullptr.
    int leSimbolo(const char *const *tabela);
    // SOAP-ENC arrays: the writer writes the type and quantos; the reader checks the type and reads quantos.
    bool abreArray(const char *tipo, unsigned &quantos);
    void fechaArray() { fechaElemento("SOAP-ENC:Array"); }

    const std::string &textoGravado() const { return gravado_; }
    size_t posicao() const { return pos_; }
    void reposiciona(size_t posicao) { pos_ = posicao; }

    CCodecBase64 codec;

private:
    bool fim() const { return pos_ >= resposta_.size(); }
    char proximo() { return resposta_[pos_++]; }
    void pulaAte(char c, int codigo, const char *texto);

    bool lendo_ = false;
    std::string gravado_;
    std::string resposta_;
    size_t pos_ = 0;
    char tag_[kTamTag + 1] = {};
    const char *local_ = tag_;
    char tipo_[kTamTipo + 1] = {};
};

#endif  // PVSOAP_XML_H
