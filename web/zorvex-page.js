// The page around the game: its options from the address, the progress kept in the browser's storage
// (IndexedDB), the loading bar, sound started by the first touch, the tab put away, the safe area.
(function () {
  'use strict';

  const params = new URLSearchParams(location.search);
  // ?profile=NAME keeps a progress of its own beside the player's (tests, a second player).
  const profile = (params.get('profile') || '').replace(/[^A-Za-z0-9_-]/g, '').slice(0, 40);
  const kDataDir = profile ? '/zorvex-' + profile : '/zorvex';
  const kScript = '/page/script.txt';
  const fill = document.getElementById('loader-fill');
  const label = document.getElementById('loader-text');
  const loader = document.getElementById('loader');
  const canvas = document.getElementById('canvas');

  // The command line, from the address: ?seed=5&clock=2026-12-23T10:00:00Z&lang=ru&headless&script=URL
  // (?rooms=ws://HOST:PORT: a room service; without it the page runs its own rooms with bots)
  const valueOptions = ['seed', 'clock', 'lang', 'records', 'rooms', 'scene', 'frames', 'msaa', 'ads-fill', 'ads-delay'];
  const flagOptions = ['headless', 'bot', 'stats', 'verbose', 'ads-fail-load', 'ads-fail-show'];
  const args = ['--data', '/share/zorvex', '--data-dir', kDataDir];
  for (const name of valueOptions)
    if (params.has(name)) args.push('--' + name, params.get(name));
  for (const name of flagOptions)
    if (params.has(name) && params.get(name) !== '0') args.push('--' + name);
  const scriptUrl = params.get('script');
  if (scriptUrl) args.push('--script', kScript);

  // The safe area in the canvas's pixels: the probe is laid out on the CSS safe-area insets, or on
  // ?inset=TOP,RIGHT,BOTTOM,LEFT (CSS pixels) to try a phone's notch on a desktop.
  const probe = document.getElementById('safe-probe');
  const forced = (params.get('inset') || '').split(',').map(Number);
  let insets = [0, 0, 0, 0];  // left, top, right, bottom
  function measureInsets() {
    const r = probe.getBoundingClientRect();
    const ratio = window.devicePixelRatio || 1;
    let css = [r.left, r.top, window.innerWidth - r.right, window.innerHeight - r.bottom];
    if (forced.length === 4 && forced.every((v) => v >= 0)) css = [forced[3], forced[0], forced[1], forced[2]];
    insets = css.map((v) => Math.max(0, v) * ratio);
  }
  measureInsets();
  window.addEventListener('resize', measureInsets);
  window.addEventListener('orientationchange', () => setTimeout(measureInsets, 100));

  function status(text, fraction) {
    if (fraction !== undefined) fill.style.width = Math.round(Math.min(1, fraction) * 100) + '%';
    if (text !== undefined) label.textContent = text;
  }

  // Every committed write of the SQLite stores syncs its file; each sync sends the data directory to
  // IndexedDB, one transfer at a time, the last write always included.
  let syncing = false, again = false, saved = 0, lastError = '';
  const idle = [];
  let scheduled = false;
  // Run once the frame that wrote is over: a transaction's journal is gone by then.
  function persist() {
    if (scheduled || !Module.FS || !storageMounted) return;
    scheduled = true;
    setTimeout(() => {
      scheduled = false;
      sync();
    }, 0);
  }
  function sync() {
    if (syncing) {
      again = true;
      return;
    }
    syncing = true;
    Module.FS.syncfs(false, (err) => {
      syncing = false;
      if (err) {
        lastError = String(err);
        console.warn('zorvex: the progress could not be kept in the browser storage: ' + lastError);
      }
      if (again) {
        again = false;
        sync();
        return;
      }
      ++saved;
      while (idle.length) idle.shift()();
    });
  }
  let storageMounted = false;
  // For the tests and the page: resolves once everything written so far is in IndexedDB.
  window.zorvexStored = () =>
    new Promise((resolve) => (scheduled || syncing || again ? idle.push(() => resolve({saved, lastError})) : resolve({saved, lastError})));

  // Sends what the data directory holds now (the tests damage a store this way).
  window.zorvexSave = () => {
    persist();
    return window.zorvexStored();
  };

  function mountStorage() {
    const FS = Module.FS;
    FS.mkdir(kDataDir);
    try {
      FS.mount(Module.IDBFS, {}, kDataDir);
    } catch (e) {
      console.warn('zorvex: no browser storage (' + e + '); progress lasts until the tab closes');
      return;
    }
    Module.addRunDependency('zorvex-storage');
    FS.syncfs(true, (err) => {
      // A store that cannot be read is as on a desktop whose disk lost it: the game starts afresh.
      if (err) console.warn('zorvex: the browser storage could not be read (' + err + '); starting afresh');
      storageMounted = !err;
      const fileStream = Module.MEMFS.ops_table && Module.MEMFS.ops_table.file.stream;
      if (fileStream) {
        fileStream.fsync = (stream) => {
          if (stream.node && stream.node.mount && stream.node.mount.type === Module.IDBFS) persist();
          return 0;
        };
      }
      Module.removeRunDependency('zorvex-storage');
    });
  }

  // The records service's health, asked before the game starts, as the desktop's client asks it.
  function askRecords(url) {
    const base = url.replace(/\/+$/, '');
    Module.addRunDependency('zorvex-records');
    const controller = new AbortController();
    setTimeout(() => controller.abort(), 3000);
    fetch(base + '/v1/health', {signal: controller.signal})
      .then((r) => (Module.recordsHealth = {url: base, ok: r.status === 200}))
      .catch(() => (Module.recordsHealth = {url: base, ok: false}))
      .finally(() => Module.removeRunDependency('zorvex-records'));
  }

  function fetchScript() {
    Module.addRunDependency('zorvex-script');
    fetch(scriptUrl)
      .then((r) => {
        if (!r.ok) throw new Error('HTTP ' + r.status);
        return r.text();
      })
      .then((text) => {
        Module.FS.mkdirTree('/page');
        Module.FS.writeFile(kScript, text);
        Module.removeRunDependency('zorvex-script');
      })
      .catch((e) => {
        console.error('zorvex: cannot fetch the script ' + scriptUrl + ': ' + e);
        status('The script could not be loaded.');
      });
  }

  // Browsers start sound only from a user's gesture: every touch, click or key tries until it runs.
  function resumeAudio() {
    const ctx = Module.SDL2 && Module.SDL2.audioContext;
    if (ctx && ctx.state === 'suspended') ctx.resume();
  }
  let askedFullscreen = params.get('fullscreen') === '0';
  function firstTouch(e) {
    resumeAudio();
    // A phone plays full screen; on a desktop F11 is there.
    if (!askedFullscreen && e.type === 'touchstart' && document.documentElement.requestFullscreen) {
      askedFullscreen = true;
      document.documentElement.requestFullscreen({navigationUI: 'hide'}).catch(() => {});
    }
  }
  for (const type of ['touchstart', 'pointerdown', 'mousedown', 'keydown'])
    window.addEventListener(type, firstTouch, {capture: true, passive: true});

  let firstFrame = false;
  let mainStarted = 0;
  function onFirstFrame() {
    firstFrame = true;
    const ms = performance.now();
    window.zorvexFirstFrameMs = ms;
    console.log('zorvex: first frame after ' + ms.toFixed(0) + ' ms');
    loader.classList.add('done');
    // After the game's own listener: the frame run here must already see the tab hidden.
    document.addEventListener('visibilitychange', () => {
      if (!document.hidden) return;
      if (Module._zorvex_web_frame) Module._zorvex_web_frame();
      persist();
    });
    window.addEventListener('pagehide', persist);
    canvas.focus();
  }

  window.Module = {
    canvas,
    arguments: args,
    noInitialRun: true,
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    setStatus: (text) => {
      const m = /\((\d+)\/(\d+)\)/.exec(text || '');
      if (m) status('Loading ' + (Number(m[1]) / 1048576).toFixed(1) + ' of ' + (Number(m[2]) / 1048576).toFixed(1) + ' MB', Number(m[1]) / Number(m[2]));
      else if (text) status(text === 'Running...' ? 'Starting…' : text);
    },
    preRun: [
      () => {
        mountStorage();
        if (scriptUrl) fetchScript();
        if (params.get('records')) askRecords(params.get('records'));
      },
    ],
    onRuntimeInitialized: () => {
      status('Starting…', 1);
      // The window's game returns at once and runs on the animation frames; a headless run returns
      // when its script is done.
      setTimeout(() => {
        mainStarted = performance.now();
        Module.callMain(args);
      }, 0);
    },
    postMainLoop: () => {
      if (!firstFrame) onFirstFrame();
    },
    onGameEnd: (code) => {
      window.zorvexExit = code;
      console.log('zorvex: exit ' + code + ' after ' + Math.round(performance.now() - mainStarted) + ' ms');
      persist();
      if (!firstFrame) loader.classList.add('done');
    },
    onAbort: (what) => {
      console.error('zorvex: stopped: ' + what);
      status('The game stopped: ' + what);
    },
    safeInset: (i) => insets[i] || 0,
  };
  status('Loading…', 0);
})();
