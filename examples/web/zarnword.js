// The door in a browser: xterm.js as an 80 by 25 PC screen, a telnet
// client of its own over the bridge's WebSocket, keys a phone lacks, and a
// plain message whenever the call cannot go on.
'use strict';
(function () {
  // The PC's 16 text colours, in the order of the ANSI colour numbers.
  const PALETTE = {
    background: '#000000', foreground: '#aaaaaa', cursor: '#aaaaaa',
    black: '#000000', red: '#aa0000', green: '#00aa00', yellow: '#aa5500',
    blue: '#0000aa', magenta: '#aa00aa', cyan: '#00aaaa', white: '#aaaaaa',
    brightBlack: '#555555', brightRed: '#ff5555', brightGreen: '#55ff55', brightYellow: '#ffff55',
    brightBlue: '#5555ff', brightMagenta: '#ff55ff', brightCyan: '#55ffff', brightWhite: '#ffffff',
  };
  const KEYS = {
    up: '\x1b[A', down: '\x1b[B', right: '\x1b[C', left: '\x1b[D',
    esc: '\x1b', enter: '\r', backspace: '\x7f',
  };
  const FONT = '"Zarnword Mono", "DejaVu Sans Mono", monospace';
  const COLUMNS = 80, ROWS = 25;

  const status = document.getElementById('status');

  function tell(text, kind, again) {
    status.textContent = text;
    status.className = kind || '';
    if (again) {
      const button = document.createElement('button');
      button.type = 'button';
      button.textContent = 'Call again';
      button.addEventListener('click', () => location.reload());
      status.appendChild(button);
    }
    status.hidden = false;
  }

  // Debian's node-xterm installs xterm.js as CommonJS modules, and the
  // browser file of libjs-xterm (bookworm) only requires them, so they are
  // fetched here in parallel and run with a require() of their own.
  async function loadCommonJs(entry) {
    const wanted = /\brequire\("(\.\.?\/[^"]+)"\)/g;
    const resolve = (name, from) => new URL(name.endsWith('.js') ? name : name + '.js', from).href;
    const sources = new Map();
    const jobs = [];
    function want(url) {
      if (sources.has(url)) return;
      sources.set(url, null);
      jobs.push(fetch(url).then(async (response) => {
        if (!response.ok) throw new Error(url + ': ' + response.status + ' ' + response.statusText);
        const text = await response.text();
        sources.set(url, text);
        for (const match of text.matchAll(wanted)) want(resolve(match[1], url));
      }));
    }
    const first = resolve(entry, location.href);
    want(first);
    // Modules require each other in circles: wait for the list, not the tree.
    for (let i = 0; i < jobs.length; i++) await jobs[i];
    const modules = new Map();
    function load(url) {
      if (modules.has(url)) return modules.get(url).exports;
      const module = { exports: {} };
      modules.set(url, module);
      const run = new Function('exports', 'require', 'module', sources.get(url) + '\n//# sourceURL=' + url);
      run(module.exports, (name) => load(resolve(name, url)), module);
      return module.exports;
    }
    return load(first);
  }

  // Telnet as a character-mode client: the door echoes, both sides suppress
  // go-ahead and send binary, the terminal type is xterm, the rest refused.
  // On a raw line the door never sends IAC, and UTF-8 has no byte 255.
  const IAC = 255, DONT = 254, DO = 253, WONT = 252, WILL = 251, SB = 250, SE = 240;
  const BINARY = 0, ECHO = 1, SGA = 3, TTYPE = 24;
  class Telnet {
    constructor(reply) {
      this.reply = reply;
      this.state = 'data';
      this.verb = 0;
      this.sub = [];
      this.on = new Set();  // 'door:N' or 'us:N'
    }

    answer(verb, option) {
      const door = verb === WILL || verb === WONT;
      const key = (door ? 'door:' : 'us:') + option;
      const agreed = door ? [BINARY, ECHO, SGA] : [BINARY, SGA, TTYPE];
      const [yes, no] = door ? [DO, DONT] : [WILL, WONT];
      if (verb === WILL || verb === DO) {
        if (agreed.includes(option)) {
          if (!this.on.has(key)) {
            this.on.add(key);
            this.reply([IAC, yes, option]);
          }
        } else {
          this.reply([IAC, no, option]);
        }
      } else if (this.on.delete(key)) {
        this.reply([IAC, no, option]);
      }
    }

    // The door's bytes with telnet taken out.
    receive(bytes) {
      const out = [];
      for (const b of bytes) {
        switch (this.state) {
          case 'data':
            if (b === IAC) this.state = 'iac'; else out.push(b);
            break;
          case 'iac':
            if (b === IAC) {
              out.push(IAC);
              this.state = 'data';
            } else if (b >= WILL && b <= DONT) {
              this.verb = b;
              this.state = 'option';
            } else if (b === SB) {
              this.sub = [];
              this.state = 'sub';
            } else {
              this.state = 'data';
            }
            break;
          case 'option':
            this.answer(this.verb, b);
            this.state = 'data';
            break;
          case 'sub':
            if (b === IAC) this.state = 'sub-iac'; else this.sub.push(b);
            break;
          case 'sub-iac':
            if (b === SE) {
              if (this.sub[0] === TTYPE && this.sub[1] === 1 && this.on.has('us:' + TTYPE)) {
                this.reply([IAC, SB, TTYPE, 0, ...new TextEncoder().encode('XTERM'), IAC, SE]);
              }
              this.state = 'data';
            } else {
              this.sub.push(b);
              this.state = 'sub';
            }
            break;
        }
      }
      return new Uint8Array(out);
    }

    static encode(bytes) {
      const out = [];
      for (const b of bytes) {
        out.push(b);
        if (b === IAC) out.push(IAC);
      }
      return new Uint8Array(out);
    }
  }

  // A ZMODEM sender or receiver starts with "**", ZDLE, "B0": this page
  // cannot take part, so it cancels at once rather than leave the caller
  // waiting for the program to give up.
  const ZMODEM_START = [0x2a, 0x2a, 0x18, 0x42, 0x30];
  const ZMODEM_CANCEL = new Uint8Array([...Array(10).fill(0x18), ...Array(10).fill(0x08)]);
  class ZmodemWatch {
    constructor() {
      this.seen = 0;
    }

    found(bytes) {
      let hit = false;
      for (const b of bytes) {
        if (b === ZMODEM_START[this.seen]) this.seen++;
        else if (b === ZMODEM_START[0]) this.seen = this.seen === 2 ? 2 : 1;  // "***" still ends in "**"
        else this.seen = 0;
        if (this.seen === ZMODEM_START.length) {
          this.seen = 0;
          hit = true;
        }
      }
      return hit;
    }
  }

  function fontSizeFor(width, height) {
    // DejaVu Sans Mono is 0.6 em wide and about 1.2 em high; the keys take
    // some 7 em below.
    const byWidth = Math.floor((width - 16) / (COLUMNS * 0.61));
    const byHeight = Math.floor((height - 120) / (ROWS * 1.2));
    return Math.max(6, Math.min(24, byWidth, byHeight));
  }

  async function start() {
    let Terminal;
    try {
      await document.fonts.load('16px "Zarnword Mono"');
      Terminal = (await loadCommonJs('xterm/public/Terminal.js')).Terminal;
    } catch (error) {
      tell('The terminal could not be loaded (' + error.message + '). The sysop needs '
           + 'node-xterm installed and the page\'s xterm link pointing at /usr/share/nodejs/xterm/lib.');
      return;
    }
    const term = new Terminal({
      cols: COLUMNS, rows: ROWS, scrollback: 0, fontFamily: FONT,
      fontSize: fontSizeFor(window.innerWidth, window.innerHeight), lineHeight: 1.0,
      enableBold: false, drawBoldTextInBrightColors: true, theme: PALETTE, bellStyle: 'sound',
    });
    term.open(document.getElementById('screen'));
    window.addEventListener('resize', () => {
      term.setOption('fontSize', fontSizeFor(window.innerWidth, window.innerHeight));
    });

    const url = new URL(document.body.dataset.socket || 'websockify', location.href);
    url.protocol = location.protocol === 'https:' ? 'wss:' : 'ws:';
    // websockify takes the subprotocol "binary" and refuses others.
    const socket = new WebSocket(url.href, ['binary']);
    socket.binaryType = 'arraybuffer';
    const send = (bytes) => {
      if (socket.readyState === WebSocket.OPEN) socket.send(Telnet.encode(bytes));
    };
    const telnet = new Telnet((bytes) => {
      if (socket.readyState === WebSocket.OPEN) socket.send(new Uint8Array(bytes));
    });
    const zmodem = new ZmodemWatch();
    const text = new TextDecoder('utf-8');
    const typed = new TextEncoder();
    let opened = false;

    socket.addEventListener('open', () => {
      opened = true;
      term.focus();
    });
    socket.addEventListener('message', (event) => {
      const data = telnet.receive(new Uint8Array(event.data));
      term.write(text.decode(data, { stream: true }));
      if (zmodem.found(data)) {
        send(ZMODEM_CANCEL);
        tell('This page cannot send or receive files, so the transfer was cancelled. '
             + 'To get the puzzle maker or send a puzzle, call with a terminal program '
             + 'that speaks ZMODEM, such as SyncTERM.', 'notice');
      }
    });
    socket.addEventListener('close', (event) => {
      term.write('\r\n\x1b[0;1;37;41m Connection closed \x1b[0m');
      if (opened) {
        tell('The connection has closed: the call has ended, or the network or a proxy dropped it.', '', true);
      } else {
        tell('The door could not be reached at ' + url.href + ' (code ' + event.code + '). '
             + 'Is the bridge (websockify) running, and does a page served over HTTPS reach it through wss:?',
             '', true);
      }
    });

    const onData = (data) => send(typed.encode(data));
    if (term.onData) term.onData(onData); else term.on('data', onData);

    for (const button of document.querySelectorAll('#keys button')) {
      // Keep the focus (and a phone's keyboard) on the terminal.
      button.addEventListener('mousedown', (event) => event.preventDefault());
      button.addEventListener('click', () => {
        send(typed.encode(KEYS[button.dataset.key]));
        term.focus();
      });
    }

    // For tests: the screen as the terminal holds it, each cell's character
    // and its attribute word (flags << 18 | foreground << 9 | background).
    window.zarnword = {
      term, Telnet, ZmodemWatch,
      screen() {
        const buffer = term._core.buffer;
        const rows = [];
        for (let y = 0; y < ROWS; y++) {
          const line = buffer.lines.get(buffer.ydisp + y);
          const cells = [];
          for (let x = 0; x < COLUMNS; x++) {
            const cell = line.get(x);
            cells.push([cell[1] || ' ', cell[0]]);
          }
          rows.push(cells);
        }
        return rows;
      },
    };
  }

  start();
})();
