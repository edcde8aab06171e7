-- Arrangement summaries (room_ap_hz) and writing an edited usage string
-- back (the summary save: clearing update, then updateroomfromhz per entry).
begin;
select plan(17);
\ir fixtures/campus.sql

-- Room 11, Monday, period 1: 英语系 weeks 1-9 and 12, 物理 week 11.
select room_ap_fill(11, '英语系', 1, 1, 9, '1', 0, 0, 0);
select room_ap_fill(11, '英语系', 1, 12, 12, '1', 0, 0, 0);
select room_ap_fill(11, '物理', 1, 11, 11, '1', 0, 0, 0);
select room_ap_fill(11, '数学系', 2, 2, 2, '3', 0, 0, 0);

-- The usage string of one cell, found by its place in the room's group
-- (weekday-major, periods in the order of the list ',1,2,3').
create function pg_temp.usage(p_first int, p_room int, p_day int, p_period int) returns text language sql as $$
    select h.usage::text
      from (select h.id, h.usage, row_number() over (partition by h.id order by h.n) as k
              from room_ap_hz(p_first, 0, ',1,2,3', '') with ordinality
                   as h(roomname, zws, zkrs, use_sm, limit_sm, id, usage, n)) h
     where h.id = p_room and h.k = (p_day - 1) * 3 + p_period
$$;

select is((select count(*)::int from room_ap_hz(1, 0, ',1,2,3', '')), 4 * 7 * 3,
          'all rooms, 7 x n rows each (leading comma ignored, empty building list = all)');
select results_eq($$ select id, count(*)::int from room_ap_hz(1, 0, '3,1', '2') group by id order by id $$,
                  $$ values (13, 14), (14, 14) $$, 'a building list keeps only its rooms');
select results_eq($$ select roomname::text collate "default", zws, zkrs, use_sm::text, limit_sm::text
                       from room_ap_hz(1, 0, '1', '') where id in (12, 14) group by 1, 2, 3, 4, 5 order by 2 $$,
                  $$ values ('二教202', 40, 20, '', '限制借用'), ('一教102', 120, 60, '考试', '') $$,
                  'room name, seats, exam places, use type and restriction');
select is(pg_temp.usage(1, 11, 1, 1), '英语系(1-9,12)物理(11)', 'entries by first week, runs compressed');
select is(pg_temp.usage(1, 11, 2, 3), '数学系(2)', 'the weekday and period order of the groups');
select is(pg_temp.usage(1, 11, 1, 2), '', 'a free cell gives an empty string');
select is(pg_temp.usage(1, 14, 1, 1), '禁用(1-18)', 'closed slots appear as an entry');
select is(pg_temp.usage(10, 11, 1, 1), '物理(11)英语系(12)', 'from the current week on');
select is(pg_temp.usage(-3, 11, 1, 1), '英语系(1-9,12)物理(11)', 'a first week before the semester starts at week 1');
select is(pg_temp.usage(40, 11, 1, 1), '', 'a first week after the semester shows nothing');
select results_eq($$ select id from room_ap_hz(1, 0, '1,2', '') group by id order by id $$,
                  $$ values (11), (12), (13), (14) $$, 'the summary lists every room');

-- Saving an edited cell: "英语系(1-9,12)物理(11)" becomes "英语系(1-4)李四(5,7-8)".
update room_ap set ap_user='' where ap_roomid =11 and ap_jiecidm=1 and ap_dateid%10=1;
select updateroomfromhz(11, 1, 1, '英语系', '1,2,3,4');
select updateroomfromhz(11, 1, 1, '李四', '5,7,8,7');
select is(pg_temp.usage(1, 11, 1, 1), '英语系(1-4)李四(5,7-8)', 'the saved string reads back the same');

-- Week lists as the expansion produces them: items that are not a week of
-- the semester are ignored.
select updateroomfromhz(11, 2, 1, '王五', ',0,-3,19,2,,abc,18');
select is(pg_temp.usage(1, 11, 1, 2), '王五(2,18)', 'empty, 0, negative, too large and bad items are ignored');
select lives_ok($$ select updateroomfromhz(11, 2, 1, '王五', '') $$, 'an empty week list does nothing');
select updateroomfromhz(11, 2, 1, '   ', '2');
select is(pg_temp.usage(1, 11, 1, 2), '王五(18)', 'an all-blank text frees the cell');
select updateroomfromhz(11, 2, 1, '退还', '18');
select is(pg_temp.usage(1, 11, 1, 2), '', 'the word 退还 frees the cell instead of becoming its user');
select throws_ok($$ select updateroomfromhz(999, 1, 1, 'x', '1') $$, '22023', null, 'an unknown room is refused');

select * from finish();
rollback;
