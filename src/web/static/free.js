// 空教室查询: a date of a semester and periods, optionally building,
// minimum seats and use type; the free rooms grouped by building.
'use strict';

let meta = null;

function placeDate(iso) {
  const d = new Date(iso + 'T00:00:00Z');
  for (const s of meta.semesters) {
    if (s.weeks < 1) continue;
    const n = Math.round((d - new Date(s.first + 'T00:00:00Z')) / 86400000);
    if (n >= 0 && n < s.weeks * 7) return { semester: s, week: Math.floor(n / 7) + 1, weekday: (n % 7) + 1 };
  }
  return null;
}

const weekdayNames = ['星期一', '星期二', '星期三', '星期四', '星期五', '星期六', '星期日'];

function describeDay() {
  const v = document.getElementById('date').value;
  const p = v ? placeDate(v) : null;
  document.getElementById('day').textContent =
    p ? p.semester.name + ' 第' + p.week + '周' + weekdayNames[p.weekday - 1] : (v ? '不在任何学期之内' : '');
}

function chosenPeriods() {
  return Array.from(document.querySelectorAll('#periods input:checked')).map(c => c.value);
}

function render(answer) {
  const out = document.getElementById('result');
  out.textContent = '';
  out.appendChild(el('p', answer.semesterName + ' 第' + answer.week + '周' + answer.weekdayName +
    '：共' + answer.count + '间空教室', 'summary'));
  for (const b of answer.buildings) {
    const sec = el('section', null, 'building');
    sec.appendChild(el('h2', b.name + '（' + b.rooms.length + '间）'));
    const list = el('ul', null, 'rooms');
    for (const r of b.rooms) {
      const li = el('li');
      const a = el('a', r.room);
      a.href = 'room.html?id=' + encodeURIComponent(r.id) + '&date=' + encodeURIComponent(answer.date);
      a.dataset.room = r.id;
      li.appendChild(a);
      li.appendChild(el('span', r.seats + '座', 'seats'));
      list.appendChild(li);
    }
    sec.appendChild(list);
    out.appendChild(sec);
  }
}

async function search(ev) {
  if (ev) ev.preventDefault();
  const q = new URLSearchParams();
  q.set('date', document.getElementById('date').value);
  q.set('periods', chosenPeriods().join(','));
  const b = document.getElementById('building').value;
  if (b) q.set('building', b);
  const s = document.getElementById('seats').value.trim();
  if (s) q.set('seats', s);
  const u = document.getElementById('use').value;
  if (u) q.set('use', u);
  history.replaceState(null, '', '?' + q.toString());
  document.getElementById('result').textContent = '';
  showMessage('');
  try {
    render(await getJson('api/free?' + q.toString()));
  } catch (e) {
    showMessage(e.message);
  }
}

async function start() {
  try {
    meta = await getJson('api/meta');
  } catch (e) {
    showMessage(e.message);
    return;
  }
  showSchool(meta);
  const given = new URLSearchParams(location.search);
  const date = document.getElementById('date');
  date.value = given.get('date') || meta.today;
  const firsts = meta.semesters.filter(s => s.weeks > 0);
  if (firsts.length) {
    date.min = firsts.map(s => s.first).sort()[0];
    date.max = firsts.map(s => s.last).sort().reverse()[0];
  }
  const wanted = (given.get('periods') || '').split(',');
  const box = document.getElementById('periods');
  for (const p of meta.periods) {
    const label = el('label', null, 'period');
    const c = el('input');
    c.type = 'checkbox';
    c.value = p.id;
    c.checked = wanted.includes(String(p.id));
    label.appendChild(c);
    label.appendChild(el('span', p.name));
    if (p.start) label.appendChild(el('small', p.start + '–' + p.end));
    box.appendChild(label);
  }
  for (const b of meta.buildings) {
    const o = el('option', b.name);
    o.value = b.id;
    document.getElementById('building').appendChild(o);
  }
  for (const u of meta.useTypes) {
    const o = el('option', u.name);
    o.value = u.id;
    document.getElementById('use').appendChild(o);
  }
  if (given.get('building')) document.getElementById('building').value = given.get('building');
  if (given.get('seats')) document.getElementById('seats').value = given.get('seats');
  if (given.get('use')) document.getElementById('use').value = given.get('use');
  date.addEventListener('change', describeDay);
  describeDay();
  document.getElementById('query').addEventListener('submit', search);
  document.body.dataset.ready = '1';
  if (given.get('periods')) search();
}

start();
