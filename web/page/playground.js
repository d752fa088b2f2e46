// The playground page: forwards pointer, wheel and key events to the widgets in the WebAssembly
// module, puts the pixels they repaint on the canvas at one canvas pixel per device pixel, and
// shows the focused widget. window.playground holds what the browser test reads.
//
// The first picture comes from the module without text. When a scene first draws a text, the
// page fetches the module with text and the font (once), hosts the scene there with the events
// played so far, and goes on with it.
'use strict';

const BUTTONS = [1, 2, 3];  // DOM buttons 0, 1, 2: left, middle, right
const WHEEL_UP = 4;
const WHEEL_DOWN = 5;
const ARROWS = { ArrowLeft: 0, ArrowRight: 1, ArrowUp: 2, ArrowDown: 3 };
const KEY_CHAR = 17;

const $ = (id) => document.getElementById(id);

const TEXT_MODULE = 'tarnic-playground-text.js';
const FONT_FILE = 'DejaVuSans.ttf';

createPlayground().then((plainModule) => {
  // The module in use and its playground: the one without text until texts are drawn.
  let module = plainModule;
  let p = module._playground_new();
  const canvas = $('canvas');
  const context = canvas.getContext('2d');
  // `forwarded` lists every event given to the widgets as a scene file writes events;
  // `eventTimes` the milliseconds from each handled event to its pixels on the canvas.
  const stats = { firstPaintAt: 0, textShownAt: 0, textEventsFrom: 0, eventTimes: [],
                  forwarded: [], lastResult: 0 };
  window.playground = { module, handle: p, stats, ready: false, text: false };
  // The scene shown, to host it again in the module with text: a built-in name or a file.
  let shownScene = null;

  // Text in the module's memory, freed after `use`.
  function withText(text, use) {
    return withTextIn(module, text, use);
  }

  // Puts the rectangle the module changed onto the canvas, straight from its memory.
  function putDirty() {
    const dirty = new Int32Array(module.HEAP8.buffer, module._playground_dirty(p), 4);
    const [x, y, w, h] = dirty;
    if (w <= 0 || h <= 0) return;
    const width = canvas.width;
    const bytes = new Uint8ClampedArray(module.HEAP8.buffer, module._playground_rgba(p),
                                        width * canvas.height * 4);
    context.putImageData(new ImageData(bytes, width, canvas.height), 0, 0, x, y, w, h);
  }

  function showLoaded() {
    const width = module._playground_width(p);
    const height = module._playground_height(p);
    const ratio = window.devicePixelRatio || 1;
    canvas.width = width;
    canvas.height = height;
    canvas.style.width = `${width / ratio}px`;
    canvas.style.height = `${height / ratio}px`;
    putDirty();
    showFocus();
    $('error').textContent = '';
  }

  function loaded(status) {
    if (status !== 0) {
      $('error').textContent = module.UTF8ToString(module._playground_text(p));
      return false;
    }
    stats.forwarded.length = 0;  // the log starts afresh with each scene
    showLoaded();
    if (!window.playground.text && module._playground_has_text(p)) loadText();
    return true;
  }

  // Hosts `scene` in the module in use; answers the module's status.
  function host(scene) {
    if (scene.builtin) {
      return withText(scene.builtin, (text) => module._playground_load_builtin(p, text));
    }
    return withText(scene.text, (t) => withText(scene.fileName,
      (name) => module._playground_load_scene(p, t, name)));
  }

  function loadBuiltin(name) {
    const status = host({ builtin: name });
    if (status === 0) shownScene = { builtin: name };
    return loaded(status);
  }

  function loadScene(text, fileName) {
    const status = host({ text, fileName });
    if (status === 0) shownScene = { text, fileName };
    return loaded(status);
  }

  // The module with text, started with the font, fetched once; resolves to its playground.
  let textLoading = null;
  function loadText() {
    textLoading ||= Promise.all([
      new Promise((resolve, reject) => {
        const script = document.createElement('script');
        script.src = TEXT_MODULE;
        script.onload = () => resolve(createTextPlayground());
        script.onerror = () => reject(new Error(`cannot load ${TEXT_MODULE}`));
        document.head.append(script);
      }),
      fetch(FONT_FILE).then((response) => {
        if (!response.ok) throw new Error(`cannot load ${FONT_FILE}: ${response.status}`);
        return response.arrayBuffer();
      }),
    ]).then(([textModule, font]) => switchToText(textModule, new Uint8Array(font)))
      .catch((error) => { $('error').textContent = `Texts are not drawn: ${error.message}`; });
    return textLoading;
  }

  // Hands the font to the module with text, hosts the shown scene there with the events the
  // widgets had so far, and makes it the module in use.
  function switchToText(textModule, font) {
    const handle = textModule._playground_new();
    const bytes = textModule._malloc(font.length);
    textModule.HEAPU8.set(font, bytes);
    const status = withTextIn(textModule, FONT_FILE,
      (name) => textModule._playground_set_font(handle, bytes, font.length, name));
    textModule._free(bytes);
    if (status !== 0) throw new Error(textModule.UTF8ToString(textModule._playground_text(handle)));
    const events = [...stats.forwarded];
    module._playground_free(p);
    module = textModule;
    p = handle;
    Object.assign(window.playground, { module, handle: p });
    if (shownScene) {
      host(shownScene);
      for (const event of events) replay(event);
      stats.forwarded.push(...events);
      showLoaded();
      putWhole();
    }
    window.playground.text = true;
    stats.textShownAt = performance.now();
    stats.textEventsFrom = stats.eventTimes.length;
  }

  // Puts all the module's pixels on the canvas.
  function putWhole() {
    const bytes = new Uint8ClampedArray(module.HEAP8.buffer, module._playground_rgba(p),
                                        canvas.width * canvas.height * 4);
    context.putImageData(new ImageData(bytes, canvas.width, canvas.height), 0, 0);
  }

  // `withText` for another module than the one in use.
  function withTextIn(target, text, use) {
    const size = target.lengthBytesUTF8(text) + 1;
    const pointer = target._malloc(size);
    target.stringToUTF8(text, pointer, size);
    try {
      return use(pointer);
    } finally {
      target._free(pointer);
    }
  }

  // Gives the module in use one event of the log, in its scene-file form.
  function replay(event) {
    const [x, y] = event.at || [0, 0];
    if (event.type === 'press') module._playground_press(p, x, y, event.button);
    else if (event.type === 'release') module._playground_release(p, x, y, event.button);
    else if (event.type === 'motion') module._playground_motion(p, x, y);
    else if (event.key === 'tab' || event.key === 'shift+tab') {
      module._playground_focus_step(p, event.key === 'tab' ? 1 : 0);
    } else if (event.char !== undefined) {
      module._playground_key(p, KEY_CHAR, event.char.codePointAt(0));
    } else {
      module._playground_key(p, event.key, 0);
    }
  }

  function showFocus() {
    const focus = JSON.parse(module.UTF8ToString(module._playground_focus_json(p)));
    const fields = $('fields');
    fields.replaceChildren();
    if (!focus) {
      $('focused').textContent = 'No widget focused';
      $('trace').textContent = '';
      return;
    }
    $('focused').textContent = `Widget ${focus.index + 1}: ${focus.type}`;
    for (const [name, value] of focus.fields) {
      const row = fields.insertRow();
      row.insertCell().textContent = name;
      row.insertCell().textContent = value;
    }
    $('trace').textContent = focus.trace;
  }

  // Runs one event in the module; repaints and refreshes the panel when it changed anything.
  function handle(events, run) {
    const start = performance.now();
    stats.forwarded.push(...events);
    const result = run();
    if (result & 2) putDirty();
    if (result !== 0) stats.eventTimes.push(performance.now() - start);
    stats.lastResult = result;
    if (result !== 0) showFocus();
    $('status').textContent = `${result & 1 ? 'handled' : 'not handled'}` +
      `${result & 2 ? ', repainted' : ''} in ${(performance.now() - start).toFixed(2)} ms`;
    return result;
  }

  // Canvas pixels under the pointer: one per device pixel.
  function position(event) {
    const box = canvas.getBoundingClientRect();
    const scale = canvas.width / box.width;
    return [Math.floor((event.clientX - box.left) * scale),
            Math.floor((event.clientY - box.top) * scale)];
  }

  canvas.addEventListener('mousedown', (event) => {
    if (!(event.button in BUTTONS)) return;
    event.preventDefault();
    $('stage').focus();
    const [x, y] = position(event);
    const button = BUTTONS[event.button];
    handle([{ type: 'press', at: [x, y], button }],
           () => module._playground_press(p, x, y, button));
  });
  // A release outside the canvas still ends a drag.
  window.addEventListener('mouseup', (event) => {
    if (!(event.button in BUTTONS)) return;
    const [x, y] = position(event);
    const button = BUTTONS[event.button];
    handle([{ type: 'release', at: [x, y], button }],
           () => module._playground_release(p, x, y, button));
  });
  window.addEventListener('mousemove', (event) => {
    if (event.target !== canvas && event.buttons === 0) return;
    const [x, y] = position(event);
    handle([{ type: 'motion', at: [x, y] }], () => module._playground_motion(p, x, y));
  });
  canvas.addEventListener('contextmenu', (event) => event.preventDefault());
  canvas.addEventListener('wheel', (event) => {
    if (event.deltaY === 0) return;
    event.preventDefault();
    const [x, y] = position(event);
    const button = event.deltaY < 0 ? WHEEL_UP : WHEEL_DOWN;
    handle([{ type: 'press', at: [x, y], button }, { type: 'release', at: [x, y], button }],
           () => {
             // Each call reports only its own changes: put the press's before the release.
             const pressed = module._playground_press(p, x, y, button);
             if (pressed & 2) putDirty();
             return pressed | module._playground_release(p, x, y, button);
           });
  }, { passive: false });
  $('stage').addEventListener('keydown', (event) => {
    if (event.ctrlKey || event.metaKey || event.altKey) return;
    if (event.key === 'Tab') {
      event.preventDefault();
      handle([{ type: 'key', key: event.shiftKey ? 'shift+tab' : 'tab' }],
             () => module._playground_focus_step(p, event.shiftKey ? 0 : 1));
    } else if (event.key in ARROWS) {
      event.preventDefault();
      handle([{ type: 'key', key: ARROWS[event.key] }],
             () => module._playground_key(p, ARROWS[event.key], 0));
    } else if ([...event.key].length === 1) {
      event.preventDefault();
      handle([{ type: 'key', char: event.key }],
             () => module._playground_key(p, KEY_CHAR, event.key.codePointAt(0)));
    }
  });

  $('builtin').addEventListener('change', (event) => loadBuiltin(event.target.value));
  const loadFile = (file) => file.text().then((text) => loadScene(text, file.name));
  $('file').addEventListener('change', (event) => {
    if (event.target.files.length) loadFile(event.target.files[0]);
  });
  $('load-paste').addEventListener('click', () => loadScene($('paste').value, 'pasted.json'));
  document.addEventListener('dragover', (event) => {
    event.preventDefault();
    document.body.classList.add('dragging');
  });
  document.addEventListener('dragleave', () => document.body.classList.remove('dragging'));
  document.addEventListener('drop', (event) => {
    event.preventDefault();
    document.body.classList.remove('dragging');
    if (event.dataTransfer.files.length) loadFile(event.dataTransfer.files[0]);
  });

  // The bytes the core's PNG writer gives for the picture.
  function pngBytes() {
    const size = module._playground_encode_png(p);
    return new Uint8Array(module.HEAPU8.buffer, module._playground_png(p), size).slice();
  }
  $('download').addEventListener('click', () => {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([pngBytes()], { type: 'image/png' }));
    link.download = `${$('builtin').value}.png`;
    link.click();
    URL.revokeObjectURL(link.href);
  });

  Object.assign(window.playground, { loadBuiltin, loadScene, pngBytes, loadText });
  loadBuiltin($('builtin').value);
  stats.firstPaintAt = performance.now();
  window.playground.ready = true;
});
