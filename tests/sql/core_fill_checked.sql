-- The checked fill: room_ap_fill_checked writes a fill only when every
-- target cell is acceptable for its mode, and otherwise writes nothing and
-- returns the cells found taken; room_ap_fill_checked_many does the same
-- for many fills, all or none per group.
begin;
select plan(13);
\ir fixtures/campus.sql

-- One cell per case (room 11, week = case, Monday, period 1) holding the
-- given text before a fill of '物理系' with the given mode.
create temp table cases (week int, before text, mode int, taken int);
insert into cases values
    (1,  '',       0, 0), (2,  '',       1, 0), (3,  '',       2, 0),
    (4,  '物理系', 0, 0), (5,  '物理系', 1, 0), (6,  '物理系', 2, 0),
    (7,  '化学系', 0, 1), (8,  '化学系', 1, 1), (9,  '化学系', 2, 0),
    (10, '禁用',   0, 1), (11, '禁用',   1, 0), (12, '禁用',   2, 0);
update room_ap a set ap_user = c.before
  from cases c
 where a.ap_roomid = 11 and a.ap_dateid = c.week * 10 + 1 and a.ap_jiecidm = 1;
create temp table results as
select c.week, room_ap_fill_checked(11, '物理系', 1, c.week, c.week, '1', 0, 0, c.mode) as taken from cases c;

select results_eq($$ select week, taken from results order by week $$,
                  $$ select week, taken from cases order by week $$,
                  'each mode counts as taken exactly the cells it may not write over');
select results_eq($$ select c.week, a.ap_user::text collate "default"
                       from cases c
                       join room_ap a on a.ap_roomid = 11 and a.ap_dateid = c.week * 10 + 1 and a.ap_jiecidm = 1
                      order by c.week $$,
                  $$ select week, case when taken = 0 then '物理系' else before end from cases order by week $$,
                  'a fill with nothing taken is written, a fill with a taken cell is not');

-- A fill is all or none over its weeks and periods.
update room_ap set ap_user = '化学系' where ap_roomid = 12 and ap_dateid = 32 and ap_jiecidm = 2;
select is(room_ap_fill_checked(12, '物理系', 2, 1, 4, '1,2', 0, 0, 0), 1, 'one taken cell among eight is reported');
select is((select count(*)::int from room_ap where ap_roomid = 12 and ap_user = '物理系'), 0,
          'and none of the eight is written');
select is(room_ap_fill_checked(12, '物理系', 2, 1, 4, '1,2', 0, 0, 2), 0, 'overwriting everything writes');
select is((select count(*)::int from room_ap where ap_roomid = 12 and ap_user = '物理系'), 8, 'all eight cells');
select is(room_ap_fill_checked(12, '', 2, 1, 4, '1,2', 0, 0, 2), 0, 'an empty text overwriting everything');
select is((select count(*)::int from room_ap where ap_roomid = 12 and ap_dateid % 10 = 2 and ap_user <> ''), 0,
          'returns the cells');

-- Many fills: one row per fill in order; a group is written all or none.
update room_ap set ap_user = '化学系' where ap_roomid = 13 and ap_dateid = 13 and ap_jiecidm = 1;
select results_eq(
    $$ select k, taken from room_ap_fill_checked_many(0, '{1,1,2,null}', '{13,13,13,13}', '{甲,甲,乙,丙}',
                                                      '{3,3,4,5}', '{1,2,1,1}', '{1,2,1,1}', '{1,1,1,1}',
                                                      '{0,0,0,0}', '{0,0,0,0}') $$,
    $$ values (1, 1), (2, 1), (3, 0), (4, 0) $$,
    'the taken cells of a group are reported for each of its fills');
select results_eq($$ select ap_dateid, ap_user::text collate "default" from room_ap
                      where ap_roomid = 13 and ap_jiecidm = 1 and ap_dateid in (13, 23, 14, 15) order by ap_dateid $$,
                  $$ values (13, '化学系'), (14, '乙'), (15, '丙'), (23, '') $$,
                  'a group with a taken cell writes none of its fills; the others are written');

select throws_ok($$ select room_ap_fill_checked(21, 'x', 1, 1, 2, '1', 0, 0, 0) $$, '22023', null,
                 'a room of another semester is refused');
select throws_ok($$ select room_ap_fill_checked(11, 'x', 1, 1, 2, '1', 0, 0, 3) $$, '22023', null,
                 'an unknown mode is refused');
select throws_ok($$ select * from room_ap_fill_checked_many(0, null, '{11,12}', '{x}', '{1,1}', '{1,1}', '{1,1}',
                                                            '{1,1}', '{0,0}', '{0,0}') $$, '22023', null,
                 'arrays of different lengths are refused');

select * from finish();
rollback;
