// The page: files in, one card per file, the converter in a worker.
'use strict';

const PALM_EPOCH_OFFSET = 2082844800;

// ---- the worker --------------------------------------------------------

const worker = new Worker('worker.js');
const pending = new Map();
let nextId = 1;
let markReady;
const engineReady = new Promise((resolve) => { markReady = resolve; });

worker.onmessage = (event) => {
  const message = event.data;
  if (message.ready) {
    markReady();
    return;
  }
  const job = pending.get(message.id);
  pending.delete(message.id);
  if (message.ok) job.resolve(message.result);
  else job.reject(message.error);
};

worker.onerror = (event) => {
  event.preventDefault();
  const state = document.getElementById('engine-state');
  state.textContent = 'The converter could not start in this browser: ' + (event.message || 'unknown error');
  state.className = 'loading failed';
};

async function runJob(job, file, options) {
  await engineReady;
  const bytes = await file.arrayBuffer();
  return new Promise((resolve, reject) => {
    const id = nextId++;
    pending.set(id, { resolve, reject });
    worker.postMessage({ id, job, bytes, options }, [bytes]);
  });
}

engineReady.then(() => {
  const state = document.getElementById('engine-state');
  state.textContent = 'Ready.';
  state.className = 'loading ready';
});

// Copies of the page's files for opening it offline later (only where the
// browser allows service workers: https, or a server on this machine).
if ('serviceWorker' in navigator && window.isSecureContext) {
  navigator.serviceWorker.register('sw.js').catch(() => {});
}

// ---- words ---------------------------------------------------------------

function sizeInWords(bytes) {
  if (bytes < 1024) return `${bytes} bytes`;
  if (bytes < 1024 * 1024) return `${(bytes / 1024).toFixed(1)} KB`;
  return `${(bytes / 1024 / 1024).toFixed(1)} MB`;
}

// The library's reason as a sentence, with where the RTF reader stopped and
// what to try where there is something to try.
function errorInWords(error) {
  const reason = String(error.message || 'something went wrong');
  let words = reason.charAt(0).toUpperCase() + reason.slice(1) + '.';
  if (error.offset !== undefined && !reason.includes(String(error.offset))) {
    words += ` It stopped at byte ${Number(error.offset).toLocaleString('en')}.`;
  }
  const advice = {
    3: ' Only Palm text databases (PalmDOC and Quillon rich documents) can be read.',
    7: ' Close other tabs, or convert this file with the command-line program.',
  };
  return words + (advice[error.status] || '');
}

// A date of the facts: an ISO 8601 text, or Palm seconds since 1904.
function factDate(value) {
  if (!value) return 'not set';
  const date = typeof value === 'string' ? new Date(value) : new Date((value - PALM_EPOCH_OFFSET) * 1000);
  return Number.isNaN(date.getTime()) ? String(value) : date.toLocaleString();
}

// Record 0's compression value: 1 and 5 uncompressed, 2 and 6 compressed.
function compressionValue(facts) {
  return typeof facts.compressionValue === 'number' ? facts.compressionValue : facts.compression;
}

const COMPRESSION = {
  1: 'PalmDOC text, uncompressed',
  2: 'PalmDOC text, compressed',
  5: 'rich document, uncompressed',
  6: 'rich document, compressed',
};

// The look-inside facts as label and value, in the order given.
function factRows(facts) {
  const rows = [];
  for (const [key, value] of Object.entries(facts)) {
    if (value === null || value === undefined || key === 'ok' || key === 'file') continue;
    const label = key.replace(/([A-Z])/g, ' $1').toLowerCase();
    let text;
    if (key === 'created' || key === 'modified' || key === 'backedUp') text = factDate(value);
    else if (key === 'compression' && COMPRESSION[value]) text = `${value}: ${COMPRESSION[value]}`;
    else if (Array.isArray(value)) text = value.length ? value.join(', ') : 'none';
    else if (typeof value === 'boolean') text = value ? 'yes' : 'no';
    else if (typeof value === 'object') text = JSON.stringify(value);
    else text = String(value);
    rows.push([label, text]);
  }
  return rows;
}

// ---- cards -----------------------------------------------------------------

function setState(card, state, words) {
  const badge = card.querySelector('.state');
  badge.textContent = words;
  badge.dataset.state = state;
  card.dataset.state = state;
}

function say(card, words, failed) {
  const message = card.querySelector('.message');
  message.textContent = words;
  message.classList.toggle('error', Boolean(failed));
}

function offerDownload(card, bytes, name, type, label) {
  const url = URL.createObjectURL(new Blob([bytes], { type }));
  const link = document.createElement('a');
  link.href = url;
  link.download = name;
  link.className = 'button download';
  link.textContent = `${label} ${name} (${sizeInWords(bytes.length)})`;
  const downloads = card.querySelector('.downloads');
  downloads.replaceChildren(link);
  return link;
}

function baseName(name) {
  const dot = name.lastIndexOf('.');
  return dot > 0 ? name.slice(0, dot) : name;
}

function newCard(templateId, file) {
  const card = document.getElementById(templateId).content.firstElementChild.cloneNode(true);
  card.querySelector('.file-name').textContent = file.name;
  card.querySelector('.file-facts').textContent =
    `${sizeInWords(file.size)}, last changed ${new Date(file.lastModified).toLocaleString()}`;
  document.getElementById('results').prepend(card);
  return card;
}

function rtfCard(file) {
  const card = newCard('rtf-card', file);
  card.classList.add('rtf');
  const form = card.querySelector('form');
  form.elements.title.value = baseName(file.name);
  setState(card, 'ready', 'RTF');
  form.addEventListener('submit', async (event) => {
    event.preventDefault();
    const title = form.elements.title.value.trim();
    if (!title) {
      say(card, 'Give the document a title: it becomes the Palm database name.', true);
      return;
    }
    const button = form.querySelector('button');
    button.disabled = true;
    setState(card, 'working', 'Converting…');
    say(card, '');
    try {
      // A browser knows no creation date: the last change stands for both.
      const options = {
        title,
        compress: form.elements.compress.checked,
        keepStyleSheet: form.elements.keepStyleSheet.checked,
        keepPictures: form.elements.keepPictures.checked,
        created: file.lastModified,
        modified: file.lastModified,
      };
      const pdb = await runJob('convert', file, options);
      offerDownload(card, pdb, `${baseName(file.name)}.pdb`, 'application/vnd.palm', 'Download');
      setState(card, 'done', 'Converted');
      say(card, `A rich document named “${title}”.`);
    } catch (error) {
      setState(card, 'failed', 'Failed');
      say(card, errorInWords(error), true);
    } finally {
      button.disabled = false;
    }
  });
}

async function pdbCard(file) {
  const card = newCard('pdb-card', file);
  card.classList.add('pdb');
  setState(card, 'working', 'Reading…');
  const buttons = card.querySelectorAll('.actions button');
  buttons.forEach((button) => { button.disabled = true; });
  let facts;
  try {
    facts = await runJob('info', file);
    const list = card.querySelector('.facts');
    for (const [label, text] of factRows(facts)) {
      const term = document.createElement('dt');
      term.textContent = label;
      const value = document.createElement('dd');
      value.textContent = text;
      list.append(term, value);
    }
  } catch (error) {
    setState(card, 'failed', 'Not readable');
    say(card, errorInWords(error), true);
    card.querySelector('.facts-box').remove();
    card.querySelector('.preview-box').remove();
    card.querySelector('.actions').remove();
    return;
  }
  try {
    // The fragment comes from the converter's HTML writer, which escapes
    // every text and name of the document.
    card.querySelector('.preview').innerHTML = await runJob('preview', file);
  } catch (error) {
    card.querySelector('.preview').textContent = `No preview: ${errorInWords(error)}`;
  }
  setState(card, 'ready', 'Palm document');
  buttons.forEach((button) => { button.disabled = false; });

  card.querySelector('[data-job="decode"]').addEventListener('click', async (event) => {
    const button = event.currentTarget;
    button.disabled = true;
    setState(card, 'working', 'Converting…');
    try {
      const rtf = await runJob('decode', file);
      offerDownload(card, rtf, `${baseName(file.name)}.rtf`, 'application/rtf', 'Download');
      setState(card, 'done', 'Converted');
      say(card, 'RTF ready.');
    } catch (error) {
      setState(card, 'failed', 'Failed');
      say(card, errorInWords(error), true);
    } finally {
      button.disabled = false;
    }
  });

  card.querySelector('[data-job="compress"]').addEventListener('click', async (event) => {
    const button = event.currentTarget;
    button.disabled = true;
    setState(card, 'working', 'Compressing…');
    try {
      const compressed = await runJob('compress', file);
      if (compressionValue(facts) === 2 || compressionValue(facts) === 6) {
        setState(card, 'done', 'Already compressed');
        say(card, 'This document is compressed already: nothing to do.');
      } else {
        offerDownload(card, compressed, file.name, 'application/vnd.palm', 'Download compressed');
        setState(card, 'done', 'Compressed');
        say(card, `${sizeInWords(file.size)} became ${sizeInWords(compressed.length)}.`);
      }
    } catch (error) {
      setState(card, 'failed', 'Failed');
      say(card, errorInWords(error), true);
    } finally {
      button.disabled = false;
    }
  });
}

// RTF by its content, as the command line decides: "\rtf" in the first
// nine bytes. Anything else is offered as a Palm database.
async function addFile(file) {
  const head = new Uint8Array(await file.slice(0, 9).arrayBuffer());
  const text = String.fromCharCode(...head);
  if (text.includes('\\rtf')) rtfCard(file);
  else pdbCard(file);
}

function addFiles(files) {
  for (const file of files) addFile(file);
}

const input = document.getElementById('files');
input.addEventListener('change', () => {
  addFiles(input.files);
  input.value = '';
});

const drop = document.getElementById('drop');
['dragenter', 'dragover'].forEach((type) => drop.addEventListener(type, (event) => {
  event.preventDefault();
  drop.classList.add('over');
}));
['dragleave', 'drop'].forEach((type) => drop.addEventListener(type, () => drop.classList.remove('over')));
drop.addEventListener('drop', (event) => {
  event.preventDefault();
  addFiles(event.dataTransfer.files);
});
// A file dropped beside the zone would make the browser open it instead.
window.addEventListener('dragover', (event) => event.preventDefault());
window.addEventListener('drop', (event) => event.preventDefault());
