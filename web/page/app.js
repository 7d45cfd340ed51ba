// The keypad page: keys typed into the entry are kept here until an operation
// ends the entry; then the typed keys and the operation go to the calculator
// in one request, and the reply's state is shown. Requests go one after the
// other, in the order of the keys.
'use strict';

const token = document.querySelector('meta[name="stackcalc-token"]').content;
const typingKeys = {
  '0': 'Type0', '1': 'Type1', '2': 'Type2', '3': 'Type3', '4': 'Type4',
  '5': 'Type5', '6': 'Type6', '7': 'Type7', '8': 'Type8', '9': 'Type9',
  '.': 'TypeDecimalPoint', 'e': 'TypeE', '-': 'TypeMinusSign',
};
const maxTyped = 255;
// Families on the keypad itself; every other family gets a menu.
const keypadFamilies = new Set(['modes and precision', 'entry and display', 'stack', 'arithmetic', 'memories']);
const shortFamily = {
  'comparisons (queries: 1, 0 or -1)': 'compare',
  'powers and logarithms': 'powers & logs',
  'integrals and hypergeometric series': 'integrals & series',
  'Bessel functions': 'Bessel',
  'gamma family': 'gamma',
};
const levelNames = ['x', 'y', 'z', 't', '5', '6', '7'];

const el = (id) => document.getElementById(id);
let typed = '';           // keys typed since the entry began, not sent yet
let state = null;         // the last state from the calculator
let allLevels = false;
let queue = Promise.resolve();

function api(path, keys) {
  const options = { headers: { 'X-StackCalc-Token': token }, cache: 'no-store' };
  if (keys !== undefined) {
    options.method = 'POST';
    options.headers['Content-Type'] = 'application/json';
    options.body = JSON.stringify({ keys });
  }
  return fetch(path, options).then(async (response) => {
    const body = await response.json().catch(() => ({ error: 'the server sent no answer' }));
    if (!response.ok) throw new Error(body.error || ('refused with status ' + response.status));
    return body;
  });
}

// Shows "computing" with the seconds so far once a request takes over half a
// second; while the server is busy with a call that began before this request
// was sent (another page's), it says that this one waits.
function watchBusy() {
  const started = performance.now();
  const elapsed = () => (performance.now() - started) / 1000;
  const busy = el('busy');
  let waiting = false;
  const tick = () => {
    const seconds = elapsed();
    if (seconds < 0.5) return;
    busy.hidden = false;
    el('busy-text').textContent = (waiting ? 'waiting for another call… ' : 'computing… ') + seconds.toFixed(1) + ' s';
  };
  const timer = setInterval(tick, 100);
  const poll = setInterval(() => {
    api('/api/busy').then((b) => { waiting = b.busy && b.seconds > elapsed() + 0.1; }).catch(() => {});
  }, 400);
  return () => { clearInterval(timer); clearInterval(poll); busy.hidden = true; };
}

function send(keys) {
  queue = queue.then(() => {
    const done = watchBusy();
    return api('/api/keys', keys)
      .then((reply) => { show(reply); showMessages(reply.messages, reply.results); })
      .catch((error) => showMessages([error.message], []))
      .finally(done);
  });
  return queue;
}

// An operation: ends the entry being typed and runs `key` (a name or {key, arg}).
function press(key) {
  const keys = Array.from(typed, (c) => typingKeys[c]);
  typed = '';
  keys.push(key);
  renderEntry();
  send(keys);
}

function type(c) {
  if (typed.length >= maxTyped) {
    showMessages(['the entry takes at most ' + maxTyped + ' keys'], []);
    return;
  }
  typed += c;
  renderEntry();
}

function backspace() {
  if (typed === '') return;
  typed = typed.slice(0, -1);
  renderEntry();
}

function clearX() {
  if (typed !== '') {
    typed = '';
    renderEntry();
  } else {
    press('Clearx');
  }
}

function copyText(text) {
  const done = () => showMessages(['copied ' + (text.length > 40 ? text.length + ' characters' : text)], []);
  if (navigator.clipboard && window.isSecureContext) {
    navigator.clipboard.writeText(text).then(done, () => showMessages(['the browser did not allow copying'], []));
    return;
  }
  const area = document.createElement('textarea');
  area.value = text;
  document.body.appendChild(area);
  area.select();
  document.execCommand('copy');
  area.remove();
  done();
}

function renderLevels() {
  const list = el('levels');
  list.textContent = '';
  if (!state) return;
  const shown = allLevels ? 7 : 4;
  for (let level = shown - 1; level >= 0; --level) {
    const item = document.createElement('li');
    item.className = 'level level-' + levelNames[level];
    const label = document.createElement('span');
    label.className = 'label';
    label.textContent = levelNames[level];
    const value = document.createElement('output');
    value.className = 'value';
    value.id = 'level-' + levelNames[level];
    value.textContent = state.levels[level];
    const copy = document.createElement('button');
    copy.type = 'button';
    copy.className = 'copy';
    copy.title = 'copy the whole number';
    copy.textContent = 'copy';
    copy.addEventListener('click', () => copyText(state.levels[level]));
    item.append(label, value, copy);
    list.append(item);
  }
}

function renderEntry() {
  const entry = el('entry');
  let text = '';
  if (typed !== '') text = typed + '▌';
  else if (state && state.entry !== null) text = state.entry + (state.typing ? '▌' : '');
  entry.textContent = text;
  entry.classList.toggle('active', text !== '');
}

function show(reply) {
  state = reply;
  renderLevels();
  renderEntry();
  el('angle').textContent = reply.radians ? 'RAD' : 'DEG';
  el('angle').dataset.mode = reply.radians ? 'rad' : 'deg';
  const field = el('precision');
  if (document.activeElement !== field) field.value = reply.precision;
  el('precision-form').dataset.digits = reply.precision;
}

function showMessages(messages, results) {
  const box = el('messages');
  box.textContent = '';
  for (const text of messages) {
    const line = document.createElement('p');
    line.className = 'message';
    line.textContent = text;
    box.append(line);
  }
  for (const result of results) {
    const line = document.createElement('p');
    line.className = 'result';
    line.textContent = result.key + ' = ' + result.value;
    box.append(line);
  }
}

function buildMenus(methods) {
  const families = new Map();
  for (const method of methods) {
    if (keypadFamilies.has(method.family) || method.argument !== 'none') continue;
    if (!families.has(method.family)) families.set(method.family, []);
    families.get(method.family).push(method);
  }
  const nav = el('menus');
  const tabs = document.createElement('div');
  tabs.className = 'tabs';
  const panel = document.createElement('div');
  panel.className = 'panel';
  panel.id = 'menu-panel';
  panel.hidden = true;
  let open = null;
  for (const [family, members] of families) {
    const tab = document.createElement('button');
    tab.type = 'button';
    tab.className = 'tab';
    tab.textContent = shortFamily[family] || family;
    tab.title = family;
    tab.dataset.family = family;
    tab.setAttribute('aria-expanded', 'false');
    tab.addEventListener('click', () => {
      for (const other of tabs.children) other.setAttribute('aria-expanded', 'false');
      if (open === family) {
        open = null;
        panel.hidden = true;
        return;
      }
      open = family;
      tab.setAttribute('aria-expanded', 'true');
      panel.textContent = '';
      for (const method of members) {
        const item = document.createElement('button');
        item.type = 'button';
        item.className = 'item';
        item.dataset.method = method.name;
        item.title = method.details.join('\n');
        const name = document.createElement('strong');
        name.textContent = method.name;
        const help = document.createElement('span');
        const colon = method.help.indexOf(': ');
        help.textContent = colon >= 0 ? method.help.slice(colon + 2) : method.help;
        item.append(name, help);
        item.addEventListener('click', () => {
          press(method.name);
          open = null;
          panel.hidden = true;
          tab.setAttribute('aria-expanded', 'false');
        });
        panel.append(item);
      }
      panel.hidden = false;
    });
    tabs.append(tab);
  }
  nav.append(tabs, panel);
}

function onKey(event) {
  if (event.target instanceof HTMLInputElement || event.ctrlKey || event.metaKey || event.altKey) return;
  const k = event.key;
  let handled = true;
  if (k >= '0' && k <= '9' && k.length === 1) type(k);
  else if (k === '.' || k === ',') type('.');
  else if (k === 'e' || k === 'E') type('e');
  else if (k === 'Enter' || k === '=') press('Enter');
  else if (k === '+') press('Add');
  else if (k === '-') press('Subtract');
  else if (k === '*') press('Multiply');
  else if (k === '/') press('Divide');
  else if (k === 'Backspace') backspace();
  else if (k === 'Escape') clearX();
  else handled = false;
  if (handled) event.preventDefault();
}

function start() {
  for (const button of document.querySelectorAll('[data-key]')) {
    button.addEventListener('click', () => press(button.dataset.key));
  }
  for (const button of document.querySelectorAll('[data-type]')) {
    const c = button.dataset.type;
    if (c === '-') {
      // CHS: the sign of the entry while typing, else of x.
      button.addEventListener('click', () => (typed !== '' ? type('-') : press('ChangeSignx')));
    } else {
      button.addEventListener('click', () => type(c));
    }
  }
  el('backspace').addEventListener('click', backspace);
  el('clx').addEventListener('click', clearX);
  el('angle').addEventListener('click', () => press(state && !state.radians ? 'SetRadianMode' : 'SetDegreeMode'));
  el('precision-form').addEventListener('submit', (event) => {
    event.preventDefault();
    const digits = Number(el('precision').value);
    if (!Number.isInteger(digits)) {
      showMessages(['the precision is a whole number of digits, 1 to 30000'], []);
      return;
    }
    el('precision').blur();
    press({ key: 'SetPrecision', arg: digits });
  });
  el('more-levels').addEventListener('click', () => {
    allLevels = !allLevels;
    el('more-levels').setAttribute('aria-expanded', String(allLevels));
    el('more-levels').textContent = allLevels ? 'hide levels 5 to 7' : 'show levels 5 to 7';
    renderLevels();
  });
  document.addEventListener('keydown', onKey);
  api('/api/methods').then(buildMenus).catch((error) => showMessages([error.message], []));
  queue = api('/api/state').then(show).catch((error) => showMessages([error.message], []));
}

start();
