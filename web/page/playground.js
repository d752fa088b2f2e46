// The playground page: forwards pointer, wheel and key events to the widgets in the WebAssembly
// module, puts the pixels they repaint on the canvas (scaled down to fit the window, or one canvas
// pixel per device pixel), shows the focused widget and lets its fields be edited.
// window.playground holds what the browser test reads.
//
// The first picture comes from the module without text. When a scene first draws a text, the
// page fetches the module with text and the font (once), hosts the scene there as an export of
// it would give it (its widgets and every event so far), and goes on with it.
'use strict';

const BUTTONS = [1, 2, 3];  // DOM buttons 0, 1, 2: left, middle, right
const BUTTON_BITS = [1, 4, 2];  // the same buttons in a pointer event's `buttons`
const WHEEL_UP = 4;
const WHEEL_DOWN = 5;
const ARROWS = { ArrowLeft: 0, ArrowRight: 1, ArrowUp: 2, ArrowDown: 3 };
const KEY_CHAR = 17;
const TEXT_MODULE = 'tarnic-playground-text.js';
const FONT_FILE = 'DejaVuSans.ttf';

const $ = (id) => document.getElementById(id);

createPlayground().then((plainModule) => {
  // The module in use and its playground: the one without text until texts are drawn.
  let module = plainModule;
  let p = module._playground_new();
  const canvas = $('canvas');
  const context = canvas.getContext('2d');
  // `forwarded` lists every event given to the widgets as a scene file writes events;
  // `eventTimes` the milliseconds from each handled event to its pixels on the canvas.
  // `textShownAt` when the texts were first drawn, and `textEventsFrom` the first of
  // `eventTimes` with them.
  const stats = { firstPaintAt: 0, textShownAt: 0, textEventsFrom: 0, eventTimes: [],
                  forwarded: [], lastResult: 0 };
  window.playground = { module, handle: p, stats, ready: false, text: false };

  // Text in the memory of module `target`, freed after `use`.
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

  // Text in the memory of the module in use.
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
    canvas.width = module._playground_width(p);
    canvas.height = module._playground_height(p);
    fitCanvas();
    putDirty();
    showFocus();
    $('error').textContent = '';
  }

  // One canvas pixel per device pixel, scaled down (nearest neighbour) to fit the stage unless
  // 1:1 is asked for.
  function fitCanvas() {
    const ratio = window.devicePixelRatio || 1;
    const stage = $('stage');
    const width = canvas.width / ratio;
    const height = canvas.height / ratio;
    const scale = $('one-to-one').checked ? 1
      : Math.min(1, stage.clientWidth / width, stage.clientHeight / height);
    canvas.style.width = `${width * scale}px`;
    canvas.style.height = `${height * scale}px`;
  }

  // A change of the device pixel ratio (zoom, another screen) refits the canvas.
  function watchPixelRatio() {
    const query = window.matchMedia(`(resolution: ${window.devicePixelRatio || 1}dppx)`);
    query.addEventListener('change', () => {
      fitCanvas();
      watchPixelRatio();
    }, { once: true });
  }

  // The picker shows the hosted scene: a built-in by its entry, a file by its name.
  let fileText = null;
  function showSceneName() {
    const name = module.UTF8ToString(module._playground_name(p));
    const option = $('file-option');
    if (fileText === null) {
      $('builtin').value = name;
      return;
    }
    option.textContent = name;
    option.hidden = false;
    $('builtin').value = 'file';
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

  // The module with text, started with the font, both fetched once.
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

  // Hands the font to the module with text, hosts there the scene an export writes now, and
  // makes it the module in use.
  function switchToText(textModule, font) {
    const handle = textModule._playground_new();
    const bytes = textModule._malloc(font.length);
    textModule.HEAPU8.set(font, bytes);
    const status = withTextIn(textModule, FONT_FILE,
      (name) => textModule._playground_set_font(handle, bytes, font.length, name));
    textModule._free(bytes);
    if (status !== 0) throw new Error(textModule.UTF8ToString(textModule._playground_text(handle)));
    const scene = exportScene();
    const fileName = `${sceneName()}.json`;
    const hosted = withTextIn(textModule, scene, (t) => withTextIn(textModule, fileName,
      (name) => textModule._playground_load_scene(handle, t, name)));
    if (hosted !== 0) throw new Error(textModule.UTF8ToString(textModule._playground_text(handle)));
    module._playground_free(p);
    module = textModule;
    p = handle;
    Object.assign(window.playground, { module, handle: p, text: true });
    showLoaded();
    stats.textShownAt = performance.now();
    stats.textEventsFrom = stats.eventTimes.length;
  }

  function loadBuiltin(name) {
    const ok = loaded(withText(name, (text) => module._playground_load_builtin(p, text)));
    if (ok) fileText = null;
    showSceneName();
    return ok;
  }

  function loadScene(text, fileName) {
    const ok = loaded(withText(text, (t) => withText(fileName,
      (name) => module._playground_load_scene(p, t, name))));
    if (ok) fileText = { text, fileName };
    showSceneName();
    return ok;
  }

  function sceneName() {
    return module.UTF8ToString(module._playground_name(p));
  }

  // The panel keeps its inputs while the same widget stays focused, so that an event does not
  // throw away a value being typed.
  let shownWidget = null;
  function showFocus() {
    const focus = JSON.parse(module.UTF8ToString(module._playground_focus_json(p)));
    const fields = $('fields');
    if (!focus) {
      shownWidget = null;
      fields.replaceChildren();
      $('focused').textContent = 'No widget focused';
      $('trace').textContent = '';
      return;
    }
    const key = `${focus.index} ${focus.type}`;
    if (key !== shownWidget) {
      shownWidget = key;
      fields.replaceChildren();
      for (const field of focus.fields) fields.append(fieldRow(...field));
    }
    // Numbered as a scene file and the reader's messages number it.
    $('focused').textContent = `widgets[${focus.index}]: ${focus.type}`;
    focus.fields.forEach(([, value], i) => {
      const input = fields.rows[i].querySelector('input');
      input.dataset.shown = value;
      if (document.activeElement !== input) input.value = value;
    });
    $('trace').textContent = focus.trace;
  }

  // One field: its name (with its type and range as a hint) and its value, edited in place.
  function fieldRow(name, value, type, range) {
    const row = document.createElement('tr');
    const label = row.insertCell();
    label.textContent = name;
    label.title = range ? `${type}, ${range}` : type;
    const input = document.createElement('input');
    input.value = value;
    input.dataset.shown = value;
    input.dataset.field = name;
    input.spellcheck = false;
    input.addEventListener('change', () => setField(name, input.value, type));
    input.addEventListener('keydown', (event) => {
      if (event.key !== 'Escape') return;
      input.value = input.dataset.shown;
      input.classList.remove('refused');
      $('error').textContent = '';
    });
    row.insertCell().append(input);
    if (range) {
      const hint = row.insertCell();
      hint.className = 'range';
      hint.textContent = range;
    }
    return row;
  }

  // A value as a scene file writes it; what is not JSON, and anything given to a text field
  // that is not a JSON string, is taken as a string, so that #ff8800, nan or a title need no
  // quotes.
  function asJson(text, type) {
    try {
      const value = JSON.parse(text);
      if (type !== 'text' || typeof value === 'string') return text;
    } catch {
      // not JSON: a string
    }
    return JSON.stringify(text);
  }

  // Sets a field of the focused widget; the module checks it as the scene reader would. A value
  // left as shown is no edit. Once set, keys go to the widgets again.
  function setField(name, text, type) {
    const input = [...$('fields').querySelectorAll('input')].find((i) => i.dataset.field === name);
    if (input && text === input.dataset.shown) return true;
    const status = withText(name, (n) => withText(asJson(text, type),
      (v) => module._playground_set_field(p, n, v)));
    if (status !== 0) {
      $('error').textContent = module.UTF8ToString(module._playground_text(p));
      input?.classList.add('refused');
      return false;
    }
    input?.classList.remove('refused');
    stats.forwarded.length = 0;  // the exported scene starts from the edited widgets
    showLoaded();
    $('stage').focus({ preventScroll: true });
    return true;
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

  // The canvas pixel under the pointer, from the event's fractional position against the
  // canvas's box as it is now, whatever its scale, the scroll or the device pixel ratio.
  function position(event) {
    const box = canvas.getBoundingClientRect();
    return [Math.floor((event.clientX - box.left) * (canvas.width / box.width)),
            Math.floor((event.clientY - box.top) * (canvas.height / box.height))];
  }

  // The DOM buttons the widgets were told are down, so that a cancelled pointer lets them go.
  const down = new Set();

  function press([x, y], domButton) {
    down.add(domButton);
    const button = BUTTONS[domButton];
    handle([{ type: 'press', at: [x, y], button }],
           () => module._playground_press(p, x, y, button));
  }

  function release([x, y], domButton) {
    down.delete(domButton);
    const button = BUTTONS[domButton];
    handle([{ type: 'release', at: [x, y], button }],
           () => module._playground_release(p, x, y, button));
  }

  // The position is read first: focusing the stage could scroll it. The canvas holds the
  // pointer until the last button is up, so a release outside it still ends a drag.
  let lastPointer = null;
  canvas.addEventListener('pointerdown', (event) => {
    if (!(event.button in BUTTONS)) return;
    const at = position(event);
    event.preventDefault();
    canvas.setPointerCapture(event.pointerId);
    $('stage').focus({ preventScroll: true });
    press(at, event.button);
  });
  canvas.addEventListener('pointerup', (event) => {
    if (event.button in BUTTONS) release(position(event), event.button);
  });
  // A second button pressed or released while one is down comes as a move with its `button`.
  canvas.addEventListener('pointermove', (event) => {
    const at = position(event);
    lastPointer = { clientX: event.clientX, clientY: event.clientY };
    if (event.button in BUTTONS) {
      if (event.buttons & BUTTON_BITS[event.button]) press(at, event.button);
      else release(at, event.button);
      return;
    }
    handle([{ type: 'motion', at }], () => module._playground_motion(p, ...at));
  });
  canvas.addEventListener('pointerleave', () => { lastPointer = null; });
  canvas.addEventListener('pointercancel', (event) => {
    for (const button of [...down]) release(position(event), button);
  });
  // The browser's own press handling (focus, selection) would come after ours.
  canvas.addEventListener('mousedown', (event) => event.preventDefault());

  // A wheel event carries whole CSS pixels only: the last pointer position, a fraction of a
  // pixel from it, reaches every canvas pixel where that does not.
  function wheelPosition(event) {
    const near = lastPointer && Math.abs(lastPointer.clientX - event.clientX) < 1 &&
      Math.abs(lastPointer.clientY - event.clientY) < 1;
    return position(near ? lastPointer : event);
  }

  canvas.addEventListener('contextmenu', (event) => event.preventDefault());
  canvas.addEventListener('wheel', (event) => {
    if (event.deltaY === 0) return;
    event.preventDefault();
    const [x, y] = wheelPosition(event);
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

  $('builtin').addEventListener('change', (event) => {
    if (event.target.value !== 'file') loadBuiltin(event.target.value);
    else if (fileText) loadScene(fileText.text, fileText.fileName);
  });
  $('open').addEventListener('click', () => $('file').click());
  $('one-to-one').addEventListener('change', fitCanvas);
  window.addEventListener('resize', fitCanvas);
  watchPixelRatio();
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
  // The scene as a file `tarnic render` paints as the canvas shows it: the widgets it started
  // from, its own events and every event given since.
  function exportScene() {
    return module.UTF8ToString(module._playground_export_scene(p));
  }

  function download(bytes, type, fileName) {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([bytes], { type }));
    link.download = fileName;
    link.click();
    URL.revokeObjectURL(link.href);
  }
  $('download').addEventListener('click',
    () => download(pngBytes(), 'image/png', `${sceneName()}.png`));
  $('export').addEventListener('click',
    () => download(exportScene(), 'application/json', `${sceneName()}.json`));

  Object.assign(window.playground,
                { loadBuiltin, loadScene, pngBytes, exportScene, setField, sceneName, loadText });
  loadBuiltin($('builtin').value);
  stats.firstPaintAt = performance.now();
  window.playground.ready = true;
});
