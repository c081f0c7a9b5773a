#!/bin/sh
# Makes the test PKI in folder $1 with the openssl tool (EC keys, quick to make): a CA (ca.pem), a server
# certificate for the host name "localhost" only (servidor.pem, servidor.key), and a client certificate
# "pdv-teste" with its key encrypted under the password $2, both in one file (cliente.pem).
set -eu
pasta=$1
senha=$2
cd "$pasta"
ec() { openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes "$@" 2>/dev/null; }
ec -x509 -days 30 -keyout ca.key -out ca.pem -subj "/CN=Teste CA"
ec -keyout servidor.key -out servidor.csr -subj "/CN=localhost"
printf 'subjectAltName=DNS:localhost\nextendedKeyUsage=serverAuth\n' > servidor.ext
openssl x509 -req -days 30 -in servidor.csr -CA ca.pem -CAkey ca.key -CAcreateserial -extfile servidor.ext \
  -out servidor.pem 2>/dev/null
ec -keyout cliente.chave -out cliente.csr -subj "/CN=pdv-teste"
printf 'extendedKeyUsage=clientAuth\n' > cliente.ext
openssl x509 -req -days 30 -in cliente.csr -CA ca.pem -CAkey ca.key -CAcreateserial -extfile cliente.ext \
  -out cliente.crt 2>/dev/null
openssl pkey -in cliente.chave -aes256 -passout "pass:$senha" -out cliente.key
cat cliente.crt cliente.key > cliente.pem
rm -f cliente.chave ./*.csr ./*.ext
