-- room_data_backup: the semester rollover (mode 0), the vacation store and
-- clear (mode 2), and the stored semesters' summary (room_ap_hz_from_backup).
begin;
select plan(20);
\ir fixtures/campus.sql

update configer set xueqi_weekcount = 20, xueqi_startday = date '2027-03-01' where xueqi = 1;
select room_ap_makeup(1);
select room_ap_fill(11, '英语系', 1, 1, 9, '1', 0, 0, 0);
select room_ap_fill(14, '化学系', 3, 2, 3, '2', 0, 0, 0);
select room_ap_fill(21, '下学期课', 2, 1, 20, '1', 0, 0, 1);

create temp table before_hz as select * from room_ap_hz(1, 0, ',1,2', '');

-- Rollback undoes a rollover run inside the caller's transaction.
savepoint s;
select room_data_backup('2026-2027.1', 0);
rollback to s;
select is((select count(*)::int from room_xueqi where room_xueqi = 1), 2, 'a rolled back rollover changes nothing');

select lives_ok($$ select room_data_backup(' 2026-2027.1 ', 0) $$, 'the rollover runs');

-- This semester is stored under the label (trimmed).
select results_eq($$ select distinct xueqi::text from room_backup order by 1 $$, $$ values ('2026-2027.1') $$,
                  'the label is listed');
select results_eq($$ select distinct louname::text collate "default", building from room_backup
                      where xueqi = '2026-2027.1' order by 2 $$,
                  $$ values ('一教', 1), ('二教', 2) $$, 'the stored rooms'' buildings');
select results_eq($$ select jieci::text, jieciid from room_jieci_backup where jb_xueqi = '2026-2027.1' order by showorder $$,
                  $$ select jieci::text, jieciid from room_jieci order by showorder $$, 'the stored periods');
select results_eq($$ select * from room_ap_hz_from_backup('2026-2027.1', ',1,2', '') $$,
                  $$ select * from before_hz $$,
                  'the stored summary equals the summary before the rollover');
select is((select count(*)::int from room_ap_hz_from_backup('2026-2027.1', '2', '2')), 7 * 2,
          'the stored summary filters buildings and periods');

-- Next semester became this semester, under the same per-semester ids.
select results_eq($$ select id, croomid from room_xueqi where room_xueqi = 0 order by id $$,
                  $$ values (21, 1), (22, 2) $$, 'next semester''s rooms are this semester''s');
select is_empty($$ select 1 from room_xueqi where room_xueqi = 1 $$, 'next semester has no rooms left');
select is_empty($$ select 1 from room_ap where ap_roomid in (11, 12, 13, 14) $$, 'the old cells are gone');
select results_eq($$ select xueqi_weekcount, xueqi_startday from configer where xueqi = 0 $$,
                  $$ values (20, date '2027-03-01') $$, 'next semester''s dates are this semester''s');
select is(room_ap_check(0), 0, 'the new semester is complete');
select is((select count(*)::int from room_ap_search(1, 2, 20, 0, -2, '1', '', '') where ap_user = '下学期课'), 1,
          'its arrangement is found in semester 0');

-- A label already stored is refused: that store is the only copy left of
-- its semester.  Nothing moves.
select throws_ok($$ select room_data_backup('2026-2027.1', 0) $$, '23505', null, 'a reused label is refused');
select results_eq($$ select (select count(*)::int from room_backup where xueqi = '2026-2027.1'),
                            (select count(*)::int from room_xueqi where room_xueqi = 0) $$,
                  $$ values (4, 2) $$, 'the first store and this semester stay as they were');

-- Vacation: stored, then emptied (closed for restricted rooms); rooms stay.
insert into room_xueqi (id, room_xueqi, croomid, limit_xz) values (31, 2, 1, 1000), (32, 2, 4, 1001);
select room_ap_makeup(2);
select room_ap_fill(31, '暑期班', 1, 1, 4, '1', 0, 0, 2);
select room_ap_fill(32, '夏令营', 1, 1, 4, '1', 0, 0, 2);
select room_data_backup('2026-2027暑假', 2);
select is((select count(*)::int from room_ap_backup where xueqi = '2026-2027暑假' and ap_user in ('暑期班', '夏令营')), 8,
          'the vacation''s lendings are stored');
select results_eq($$ select ap_roomid, string_agg(distinct ap_user, ',')::text from room_ap where ap_roomid in (31, 32)
                      group by 1 order by 1 $$,
                  $$ values (31, ''), (32, '禁用') $$, 'the vacation is emptied, restricted rooms closed');
select is((select count(*)::int from room_xueqi where room_xueqi = 2), 2, 'the vacation''s rooms stay enabled');

select throws_ok($$ select room_data_backup('  ', 0) $$, '22023', null, 'an empty label is refused');
select throws_ok($$ select room_data_backup('x', 1) $$, '22023', null, 'an unknown mode is refused');

select * from finish();
rollback;
