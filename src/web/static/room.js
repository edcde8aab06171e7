// A room's week: seven days by the periods, week navigation, and the link
// to the room's calendar feed.
'use strict';

const params = new URLSearchParams(location.search);
const roomId = params.get('id') || '';
let current = null;

function render(w) {
  current = w;
  document.getElementById('title').textContent = w.room.name + ' 周课表';
  document.title = w.room.name + ' 周课表';
  document.getElementById('info').textContent =
    w.room.buildingName + ' ' + w.room.room + '，' + w.room.seats + '座' + (w.room.restricted ? '，限制借用' : '');
  document.getElementById('week').textContent = w.semester.name + ' 第' + w.week + '周（共' + w.semester.weeks + '周）';
  document.getElementById('prev').disabled = w.week <= 1;
  document.getElementById('next').disabled = w.week >= w.semester.weeks;
  document.getElementById('feed').href = 'api/room.ics?id=' + encodeURIComponent(w.room.id);
  const grid = document.getElementById('grid');
  grid.textContent = '';
  const head = el('tr');
  head.appendChild(el('th', '节次'));
  for (const d of w.days) {
    const th = el('th', d.name);
    th.appendChild(el('small', d.date.slice(5)));
    head.appendChild(th);
  }
  const thead = el('thead');
  thead.appendChild(head);
  grid.appendChild(thead);
  const body = el('tbody');
  w.periods.forEach((p, i) => {
    const tr = el('tr');
    const th = el('th', p.name);
    if (p.start) th.appendChild(el('small', p.start + '–' + p.end));
    tr.appendChild(th);
    for (const d of w.days) {
      const t = d.cells[i];
      if (t === '') tr.appendChild(el('td', '', 'free-cell'));
      else if (t === '禁用') tr.appendChild(el('td', '不开放', 'closed'));
      else tr.appendChild(el('td', t, 'used'));
    }
    body.appendChild(tr);
  });
  grid.appendChild(body);
  document.body.dataset.ready = '1';
}

async function load(week) {
  const q = new URLSearchParams();
  q.set('id', roomId);
  if (week) q.set('week', week);
  showMessage('');
  try {
    render(await getJson('api/room?' + q.toString()));
    history.replaceState(null, '', '?id=' + encodeURIComponent(roomId) + '&week=' + current.week);
  } catch (e) {
    showMessage(e.message);
    document.body.dataset.ready = '1';
  }
}

async function start() {
  try { showSchool(await getJson('api/meta')); } catch (e) { /* the week still loads */ }
  document.getElementById('prev').addEventListener('click', () => load(current.week - 1));
  document.getElementById('next').addEventListener('click', () => load(current.week + 1));
  let week = params.get('week');
  const date = params.get('date');
  if (!week && date) {
    // The week of the day the free-room search was for.
    const first = await getJson('api/room?id=' + encodeURIComponent(roomId)).catch(() => null);
    if (first) {
      const n = Math.round((new Date(date + 'T00:00:00Z') - new Date(first.semester.first + 'T00:00:00Z')) / 86400000);
      if (n >= 0 && n < first.semester.weeks * 7) week = String(Math.floor(n / 7) + 1);
    }
  }
  load(week);
}

start();
