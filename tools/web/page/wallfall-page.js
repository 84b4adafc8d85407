// The page's side of the game: the command line from the page's address, the canvas, the
// browser's storage for the saved progress, the language, sound after the first touch, the
// back gesture, and the bot's lines in #wallfall-log.
'use strict';
(function () {
  const query = new URLSearchParams(window.location.search);
  const canvas = document.getElementById('canvas');
  const logElement = document.getElementById('wallfall-log');
  const status = document.getElementById('wallfall-status');
  const userDir = '/user';
  const config = window.WALLFALL_CONFIG || {};
  if (query.has('log')) document.body.classList.add('show-log');

  // The game's screen is the canvas in device pixels; the safe area comes from the CSS insets.
  function screenArguments() {
    const ratio = window.devicePixelRatio || 1;
    const width = Math.round(canvas.clientWidth * ratio), height = Math.round(canvas.clientHeight * ratio);
    if (width <= 0 || height <= 0) return [];
    const args = ['--screen', width + 'x' + height];
    const probe = getComputedStyle(document.getElementById('safe-area-probe'));
    const inset = (side) => Math.round((parseFloat(probe['padding' + side]) || 0) * ratio);
    const top = inset('Top'), right = inset('Right'), bottom = inset('Bottom'), left = inset('Left');
    if (top || right || bottom || left) {
      args.push('--safe-area', [left, bottom, width - left - right, height - top - bottom].join(','));
    }
    return args;
  }

  function commandLine() {
    const args = ['--user-dir', userDir];
    if (query.has('autoplay')) args.push('--autoplay');
    for (const name of ['stages', 'seed']) {
      if (query.has(name)) args.push('--' + name, query.get(name));
    }
    return args.concat(screenArguments());
  }

  // The bot's lines, one element line each; every printed line also goes to the console.
  function print(line) {
    console.log(line);
    if (/^(stage \d|autoplay: \d)/.test(line)) {
      logElement.textContent += line + '\n';
      document.body.classList.toggle('show-log', true);
    }
  }
  function printErr(line) {
    if (line.includes('[error]') || line.includes('[critical]')) console.error(line);
    else if (line.includes('[warning]')) console.warn(line);
    else console.log(line);
  }

  // Browsers start audio only after a gesture: every audio context made so far resumes on the
  // first touch, click or key.
  const audioContexts = [];
  for (const name of ['AudioContext', 'webkitAudioContext']) {
    const Original = window[name];
    if (!Original) continue;
    window[name] = function (...args) {
      const context = new Original(...args);
      audioContexts.push(context);
      return context;
    };
    window[name].prototype = Original.prototype;
  }
  function resumeAudio() {
    for (const context of audioContexts) {
      if (context.state === 'suspended') context.resume();
    }
  }
  for (const type of ['pointerdown', 'touchend', 'keydown']) {
    window.addEventListener(type, resumeAudio, { capture: true });
  }

  // The back gesture and Escape reach the game's back-key stack: going back returns to this
  // page's own history entry and sends Escape to the game.
  function sendEscape() {
    for (const type of ['keydown', 'keyup']) {
      const event = new KeyboardEvent(type, { key: 'Escape', code: 'Escape', bubbles: true, cancelable: true });
      Object.defineProperty(event, 'keyCode', { get: () => 27 });
      Object.defineProperty(event, 'which', { get: () => 27 });
      window.dispatchEvent(event);
    }
  }
  history.replaceState({ wallfall: 'base' }, '');
  history.pushState({ wallfall: 'game' }, '');
  window.addEventListener('popstate', () => {
    history.pushState({ wallfall: 'game' }, '');
    sendEscape();
  });

  // The page never scrolls, zooms or selects under a finger.
  for (const type of ['touchmove', 'gesturestart', 'dblclick']) {
    document.addEventListener(type, (e) => e.preventDefault(), { passive: false });
  }

  // The saved progress lives in the browser's IndexedDB, mounted at userDir; it is read before
  // the game starts and written back after changes (the game asks every second) and when the
  // page is hidden or closed.
  let syncing = false, again = false;
  function syncStorage() {
    if (syncing) { again = true; return; }
    keepStages();
    syncing = true;
    Module.FS.syncfs(false, (error) => {
      syncing = false;
      if (error) console.warn('storage: not written to the browser: ' + error);
      else window.wallfallSyncs = (window.wallfallSyncs || 0) + 1;
      if (again) { again = false; syncStorage(); }
    });
  }
  document.addEventListener('visibilitychange', () => { if (document.hidden) syncStorage(); });
  window.addEventListener('pagehide', syncStorage);

  // The editor's stage files: the game reads and writes them in its data folder; the page keeps
  // a copy in its storage once they differ from the shipped pair, and puts it back at the start.
  const stageFolder = '/data/Resources', storedStages = userDir + '/stages';
  const stageFiles = ['ItemData.json', 'levelinfo.json'];
  const shippedStages = {};
  function readText(path) {
    try { return Module.FS.readFile(path, { encoding: 'utf8' }); } catch (e) { return null; }
  }
  function restoreStages() {
    for (const name of stageFiles) shippedStages[name] = readText(stageFolder + '/' + name);
    const stored = stageFiles.map((name) => readText(storedStages + '/' + name));
    if (stored.every((text) => text !== null)) {
      stageFiles.forEach((name, i) => Module.FS.writeFile(stageFolder + '/' + name, stored[i]));
    }
  }
  function keepStages() {
    if (!Module.FS || !shippedStages[stageFiles[0]]) return;
    const now = stageFiles.map((name) => readText(stageFolder + '/' + name));
    const stored = stageFiles.map((name) => readText(storedStages + '/' + name));
    const changed = now.some((text, i) => text !== null && text !== (stored[i] ?? shippedStages[stageFiles[i]]));
    if (!changed || now.some((text) => text === null)) return;
    try { Module.FS.mkdir(storedStages); } catch (e) { /* there already */ }
    stageFiles.forEach((name, i) => Module.FS.writeFile(storedStages + '/' + name, now[i]));
  }
  // The pair as the game has it now, and an import that is refused, with the reason, unless the
  // game would load it; an accepted pair is stored and the page starts again on it.
  window.wallfallSync = syncStorage;
  window.wallfallStagePair = () => stageFiles.map((name) => readText(stageFolder + '/' + name));
  window.wallfallImportStages = (obstacles, heights) => {
    const reason = Module.ccall('WallfallPageCheckStagePair', 'string', ['string', 'string'], [obstacles, heights]);
    if (reason) return reason;
    try { Module.FS.mkdir(storedStages); } catch (e) { /* there already */ }
    Module.FS.writeFile(storedStages + '/' + stageFiles[0], obstacles);
    Module.FS.writeFile(storedStages + '/' + stageFiles[1], heights);
    Module.FS.syncfs(false, () => window.location.reload());
    return '';
  };
  const stagesStatus = document.getElementById('wallfall-stages-status');
  document.getElementById('wallfall-export').addEventListener('click', () => {
    keepStages();
    window.wallfallStagePair().forEach((text, i) => {
      const link = document.createElement('a');
      link.href = URL.createObjectURL(new Blob([text], { type: 'application/json' }));
      link.download = stageFiles[i];
      document.body.appendChild(link);
      link.click();
      link.remove();
      setTimeout(() => URL.revokeObjectURL(link.href), 10000);
    });
    stagesStatus.textContent = 'exported ItemData.json and levelinfo.json';
  });
  const picker = document.getElementById('wallfall-import-files');
  document.getElementById('wallfall-import').addEventListener('click', () => picker.click());
  picker.addEventListener('change', async () => {
    const files = Array.from(picker.files);
    picker.value = '';
    const byName = Object.fromEntries(files.map((f) => [f.name, f]));
    if (files.length !== 2 || !stageFiles.every((name) => byName[name])) {
      stagesStatus.textContent = 'import refused: choose ItemData.json and levelinfo.json together';
      return;
    }
    const texts = await Promise.all(stageFiles.map((name) => byName[name].text()));
    const reason = window.wallfallImportStages(texts[0], texts[1]);
    stagesStatus.textContent = reason ? 'import refused: ' + reason : 'imported: starting again on the new stages';
  });
  // The stage controls show while the editor is open.
  setInterval(() => {
    if (!Module._WallfallPageState) return;
    document.body.classList.toggle('editor', Boolean(window.wallfallState().editor));
  }, 500);
  window.wallfallUiAction = (handler, arg) =>
    Module.ccall('WallfallPageUiAction', null, ['string', 'string'], [handler, arg || '']);

  function browserLanguage() {
    const tag = (navigator.languages && navigator.languages[0]) || navigator.language || 'en';
    return tag.replace('-', '_') + '.UTF-8';
  }

  // What the tests read of the game (see WallfallPageState in app/WebMain.cpp).
  window.wallfallState = () => JSON.parse(Module.UTF8ToString(Module._WallfallPageState()));

  window.Module = {
    canvas: canvas,
    arguments: commandLine(),
    print: print,
    printErr: printErr,
    preRun: [function () {
      Module.ENV.LANG = browserLanguage();
      if (config.collectorUrl) Module.ENV.WALLFALL_ANALYTICS_URL = config.collectorUrl;
      if (query.has('autoplay') && query.has('progress')) Module.ENV.WALLFALL_PAGE_BOT_PROGRESS = '1';
      Module.FS.mkdir(userDir);
      Module.FS.mount(Module.FS.filesystems.IDBFS, {}, userDir);
      Module.addRunDependency('user-storage');
      Module.FS.syncfs(true, (error) => {
        if (error) console.warn('storage: the saved progress could not be read: ' + error);
        Module.removeRunDependency('user-storage');
      });
    }],
    // Every file is in place by now: the shipped ones and the page's storage.
    onRuntimeInitialized: restoreStages,
    setStatus: (text) => { status.textContent = text; },
    wallfallSync: syncStorage,
    wallfallFirstFrame: () => {
      // From the start of the navigation, as the browser counts it.
      window.wallfallFirstFrameMs = performance.now();
      status.textContent = '';
      document.body.dataset.state = 'playing';
      console.log('page: first frame ' + Math.round(window.wallfallFirstFrameMs) + ' ms after the navigation started');
    },
    wallfallFinished: () => {
      document.body.dataset.state = 'finished';
      if (!query.has('autoplay')) status.textContent = 'The game has ended: reload the page to play again.';
    },
    onAbort: (what) => { status.textContent = 'The game stopped: ' + what; console.error('page: the game stopped: ' + what); },
  };
})();
