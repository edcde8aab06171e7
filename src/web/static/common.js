// Shared by the pages: reading the JSON interface and building elements.
// Every text from the server is put in with textContent, never as HTML.
'use strict';

async function getJson(url) {
  const res = await fetch(url, { headers: { Accept: 'application/json' } });
  let body = null;
  try { body = await res.json(); } catch (e) { body = null; }
  if (!res.ok) throw new Error(body && body.error ? body.error : '服务器没有回答，请稍后再试。');
  return body;
}

function el(tag, text, cls) {
  const e = document.createElement(tag);
  if (text !== undefined && text !== null) e.textContent = String(text);
  if (cls) e.className = cls;
  return e;
}

function showMessage(text) {
  const m = document.getElementById('message');
  m.textContent = text || '';
  m.hidden = !text;
}

function showSchool(meta) {
  const s = document.getElementById('school');
  s.textContent = meta.school || '';
  if (meta.school) document.title = document.title + ' - ' + meta.school;
}
