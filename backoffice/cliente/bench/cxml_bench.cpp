// Reading 1 MB replies: the SOAP reader (the Body found and the result read out) against libxml2 parsing the
// same text into a tree, for a result of escaped text and one of base64Binary.
#include <benchmark/benchmark.h>
#include <libxml/parser.h>

#include <string>

#include "excecao.h"
#include "operacao.h"
#include "porta.h"

namespace {

// Each payload loop stops at the first whole item that reaches this size, so a reply's result
// holds slightly more than 1 MB of text, plus the envelope around it.
constexpr size_t kTamanho = 1 << 20;

// The result sits in one return element under ns1:opResponse in the Body. Its attributes and text
// are inserted verbatim, so the content must already be escaped XML.
std::string envelope(const std::string &atributos, const std::string &conteudo) {
    return "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><SOAP-ENV:Envelope "
           "xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
           "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">"
           "<SOAP-ENV:Body><ns1:opResponse xmlns:ns1=\"urn:halvern\"><return " +
           atributos + ">" + conteudo + "</return></ns1:opResponse></SOAP-ENV:Body></SOAP-ENV:Envelope>";
}

// An XML document as a result text: escaped markup, accented letters as references.
const std::string &resposta_texto() {
    // The static lambda builds the reply once, on the first call. Every later call and every timed
    // iteration reuse the same string, so building it is never measured.
    static const std::string r = [] {
        std::string conteudo = "&lt;?xml version=\"1.0\"?&gt;&lt;REGISTRO&gt;";
        // Only whole items are appended. The text therefore overshoots kTamanho by less than one
        // item before the closing REGISTRO tag is added.
        while (conteudo.size() < kTamanho) {
            conteudo += "&lt;ITEM codigo=&quot;7891000100103&quot;&gt;P&#227;o de a&#xE7;&#xFA;car &amp; "
                        "caf&#233; torrado e mo&#237;do 500 g&lt;/ITEM&gt;";
        }
        return envelope("xsi:type=\"xsd:string\"", conteudo + "&lt;/REGISTRO&gt;");
    }();
    return r;
}

const std::string &resposta_base64() {
    static const std::string r = [] {
        std::string bytes;
        // The loop makes 1 << 20 / 4 * 3 = 786432 bytes. Base64 turns each 3 bytes into 4
        // characters, so the result text is exactly 1048576 characters, with no padding because
        // 786432 divides by 3.
        for (size_t i = 0; bytes.size() < kTamanho / 4 * 3; ++i) bytes += static_cast<char>(i * 131 % 251);
        std::string conteudo;
        CCodecBase64().codifica(conteudo, bytes);
        return envelope("xsi:type=\"xsd:base64Binary\"", conteudo);
    }();
    return r;
}

// A fresh CXml and a fresh string are created on each iteration, so no parse state or buffer from
// one run helps the next. DoNotOptimize keeps the extracted value from being dropped as unused.
void cxml(benchmark::State &estado, const std::string &texto) {
    for (auto _ : estado) {
        CXml xml;
        std::string valor;
        soap::abreResposta(xml, texto.c_str());
        soap::leRetorno(xml, "ns:opResponse", "return", valor);
        benchmark::DoNotOptimize(valor.data());
    }
    // Throughput is counted on the whole reply text, the same way as the libxml2 variant, so their
    // bytes-per-second figures compare directly.
    estado.SetBytesProcessed(static_cast<int64_t>(estado.iterations() * texto.size()));
}

// Only parses the reply into a tree and frees it. It neither looks for the Body nor extracts the
// result.
void libxml2(benchmark::State &estado, const std::string &texto) {
    for (auto _ : estado) {
        // XML_PARSE_HUGE lifts libxml2's built-in size limits for this large input.
        xmlDocPtr doc = xmlReadMemory(texto.data(), static_cast<int>(texto.size()), nullptr, nullptr, XML_PARSE_HUGE);
        // A failed parse ends this benchmark with an error. The break stops the loop, so the byte
        // count covers only the iterations that ran.
        if (doc == nullptr) {
            estado.SkipWithError("libxml2 did not parse the reply");
            break;
        }
        xmlFreeDoc(doc);
    }
    estado.SetBytesProcessed(static_cast<int64_t>(estado.iterations() * texto.size()));
}

// Each reader runs on each of the two replies, and both readers share the same cached text.
void BM_CXml_Texto(benchmark::State &estado) { cxml(estado, resposta_texto()); }
void BM_Libxml2_Texto(benchmark::State &estado) { libxml2(estado, resposta_texto()); }
void BM_CXml_Base64(benchmark::State &estado) { cxml(estado, resposta_base64()); }
void BM_Libxml2_Base64(benchmark::State &estado) { libxml2(estado, resposta_base64()); }

// Milliseconds are the unit because each iteration handles about 1 MB.
BENCHMARK(BM_CXml_Texto)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Libxml2_Texto)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CXml_Base64)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Libxml2_Base64)->Unit(benchmark::kMillisecond);

}  // namespace
