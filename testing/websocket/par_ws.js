// WebSocket peer on node-ws (protocol versions 8 and 13).
//   par_ws.js servidor                      echo server on a free loopback port; prints "PORTA <port>"
//   par_ws.js cliente URL [--versao 8|13] [--protocolo P] [--proxy host:port] [--ca FILE] PASSO...
// with the steps and answers of par_ws.py (texto:, binario:, ping:, espera), then "FECHADO <code>"; a wss:// URL
// trusts the authorities of FILE, else node's own; a connection that fails prints "ERRO <message>", ends with 2.
// The echo server answers "ping-me", "close-me" and "diga:" as par_ws.py does.
'use strict';
const WebSocket = require('ws');

// JSON with every character beyond ASCII escaped, as par_ws.py writes it.
const ascii = (t) => t.replace(/[\u007f-\uffff]/g, (c) => '\\u' + c.charCodeAt(0).toString(16).padStart(4, '0'));

function servidor() {
  const wss = new WebSocket.WebSocketServer({
    host: '127.0.0.1', port: 0, perMessageDeflate: false,
    handleProtocols: (ps) => (ps.has('eco') ? 'eco' : ps.has('morvath-websocket') ? 'morvath-websocket' : false),
  });
  wss.on('listening', () => console.log('PORTA ' + wss.address().port));
  wss.on('connection', (ws) => {
    ws.on('message', (m, binario) => {
      const t = binario ? null : m.toString('utf8');
      if (t === 'ping-me') ws.ping('pg');
      else if (t === 'close-me') ws.close(1000, 'tchau');
      else if (t !== null && t.startsWith('diga:')) ws.send('viu:' + ascii(JSON.stringify(t.slice(5))));
      else ws.send(binario ? m : t, { binary: binario });
    });
  });
}

function cliente(args) {
  const url = args.shift();
  const opcoes = { perMessageDeflate: false, handshakeTimeout: 5000 };
  let protocolo;
  while (args.length && args[0].startsWith('--')) {
    const [nome, valor] = [args.shift(), args.shift()];
    if (nome === '--versao') opcoes.protocolVersion = Number(valor);
    if (nome === '--protocolo') protocolo = valor;
    if (nome === '--ca') opcoes.ca = require('fs').readFileSync(valor);
    if (nome === '--proxy') {
      const HttpsProxyAgent = require('https-proxy-agent');
      opcoes.agent = new HttpsProxyAgent('http://' + valor);
    }
  }
  const ws = new WebSocket(url, protocolo ? [protocolo] : [], opcoes);
  const mostra = (m, binario) =>
    binario ? JSON.stringify({ binario: Buffer.from(m).toString('hex') }) : ascii(JSON.stringify(m.toString('utf8')));
  let espera = null;
  ws.on('message', (m, binario) => { if (espera) { const e = espera; espera = null; e(mostra(m, binario)); } });
  const proxima = () => new Promise((ok) => { espera = ok; });
  ws.on('error', (e) => { console.log('ERRO ' + e.message); process.exit(2); });
  ws.on('open', async () => {
    for (const passo of args) {
      const i = passo.indexOf(':');
      const tipo = i < 0 ? passo : passo.slice(0, i);
      const valor = i < 0 ? '' : passo.slice(i + 1);
      if (tipo === 'ping') {
        await new Promise((ok) => { ws.once('pong', ok); ws.ping(valor); });
        console.log('PONG');
        continue;
      }
      const r = proxima();
      if (tipo === 'texto') ws.send(valor);
      if (tipo === 'binario') ws.send(Buffer.from(valor, 'hex'));
      console.log('RX ' + await r);
    }
    ws.on('close', (codigo) => { console.log('FECHADO ' + codigo); process.exit(0); });
    ws.close(1000);
  });
}

const modo = process.argv[2];
if (modo === 'servidor') servidor();
else cliente(process.argv.slice(3));
